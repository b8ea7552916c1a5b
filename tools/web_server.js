// web_server.js [FOLDER] [PORT]: serves the web page's site (build-web/site,
// port 8000) on 127.0.0.1 until Ctrl+C, as any static web server would; a
// port that is taken or not allowed is one line on standard error and
// status 1. Its serve() is the page tests' server as well.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// serve(folder, port) serves the folder on 127.0.0.1 (port 0: a free one);
// the promise gives the server and its address, or fails with the error of
// listening (EADDRINUSE for a port that is taken). The service worker is
// asked for afresh at every visit.
function serve(folder, port) {
  folder = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch (error) {
      response.writeHead(400);
      response.end();
      return;
    }
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder + path.sep)) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-cache' });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port || 0, '127.0.0.1', () =>
      resolve({ server: server, url: 'http://127.0.0.1:' + server.address().port + '/' }));
  });
}

// The reason a server could not listen, in one line.
function listenFault(error, port) {
  if (error.code === 'EADDRINUSE') {
    return 'port ' + port + ' is taken (by another server?): make web-serve PORT=N serves on another';
  }
  if (error.code === 'EACCES') return 'port ' + port + ' is not allowed to this user: take one above 1023';
  return 'cannot serve on port ' + port + ': ' + error.message;
}

function main() {
  const folder = process.argv[2] || 'build-web/site';
  const portText = process.argv[3] || '8000';
  const port = Number(portText);
  if (!/^\d+$/.test(portText) || port < 1 || port > 65535) {
    console.error('web_server.js: the port is a number from 1 to 65535, not "' + portText + '"');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('web_server.js: ' + folder + ' holds no page: make web builds it');
    process.exit(1);
  }
  serve(folder, port).then(({ url }) => {
    console.log('serving ' + folder + ' on ' + url + ' (Ctrl+C ends)');
  }, (error) => {
    console.error('web_server.js: ' + listenFault(error, port));
    process.exit(1);
  });
}

if (require.main === module) main();

module.exports = { serve };
