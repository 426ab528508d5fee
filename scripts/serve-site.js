#!/usr/bin/env node
// Serves a folder of static files on 127.0.0.1, as any static web host
// would: the page needs nothing more.
//
//   node scripts/serve-site.js FOLDER [PORT]     PORT 0 picks a free one
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

function serve(folder, port, ready) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    server.requested.push(name);
    const file = path.join(root, path.normalize(name));
    const known = request.method === 'GET' || request.method === 'HEAD';
    if (!file.startsWith(root + path.sep) || !known) {
      response.writeHead(known ? 404 : 405).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  server.requested = [];  // the paths asked for, for the tests
  server.listen(port, '127.0.0.1', () => ready(server));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('serve-site: no site in ' + (folder || '(no folder given)') + ': run make web first');
    process.exit(2);
  }
  const server = serve(folder, Number(port), (s) => {
    console.log('Ombrith is at http://127.0.0.1:' + s.address().port + '/ (Ctrl+C stops)');
  });
  server.on('error', (e) => {
    console.error('serve-site: ' + e.message);
    process.exit(1);
  });
}
