// Prints the Khronos glTF validator's report of one .glb or .gltf as
// "errors N warnings N infos N hints N", then one line a message.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: () => Promise.reject(new Error('the mesh should need no other file')),
  })
  .then((report) => {
    const issues = report.issues;
    console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} infos ${issues.numInfos} hints ${issues.numHints}`);
    for (const m of issues.messages) console.log(`${m.severity} ${m.code} ${m.pointer || ''} ${m.message}`);
  })
  .catch((error) => {
    console.log(`failed ${error}`);
    process.exit(1);
  });
