// serve.mjs - the studio's server answers only with files of its folder, and
// an address it cannot read is refused without taking the server down.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveFolder } from '../../studio/serve.mjs';

const PAGE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/studio/page');

// The status of a request for the path as it is written, '..' and all.
function statusOf(port, name) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: name }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
}

test('the server refuses what lies outside its folder and names it cannot read, and goes on', async () => {
  const server = await serveFolder(PAGE_DIR, 0);
  const { port } = server.address();
  try {
    assert.equal(server.address().address, '127.0.0.1');
    const cases = [
      ['/', 200],
      ['/index.html', 200],
      ['/../../etc/passwd', 404],       // the address's own '..' stop at its root
      ['/%2e%2e/%2e%2e/etc/passwd', 404],
      ['/..%2f..%2f..%2fetc%2fpasswd', 403],
      ['/%2fetc%2fpasswd', 404],
      ['/%', 400],
      ['/%E0%A4%A', 400],
      ['/%00', 400],
      ['/index.html%00.png', 400],
    ];
    for (const [name, status] of cases) assert.equal(await statusOf(port, name), status, name);
    assert.equal(await statusOf(port, '/'), 200, 'the server still answers');
  } finally {
    server.close();
  }
});
