// Prints the Khronos glTF validator's report of one .glb or .gltf as
// "errors N warnings N infos N hints N", then one line a message.
//   node validate_gltf.js FILE [--with-files]
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

// With --with-files, the files a .gltf names (its texture) are read from its folder.
const file = process.argv[2];
const withFiles = process.argv[3] === '--with-files';
const external = (uri) =>
  withFiles
    ? fs.promises.readFile(path.join(path.dirname(file), decodeURIComponent(uri))).then((b) => new Uint8Array(b))
    : Promise.reject(new Error('the mesh should need no other file'));
validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    externalResourceFunction: external,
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
