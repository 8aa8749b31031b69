// The page's static server: what it serves, what it refuses, and that no request stops it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from '../serve.mjs';

const script = join(dirname(fileURLToPath(import.meta.url)), '../serve.mjs');

// Sends the path as it is (no normalising, no encoding) and gives { code, headers, body }.
function fetchRaw(url, path, method = 'GET') {
  return new Promise((done, fail) => {
    const { hostname, port } = new URL(url);
    const sent = request({ hostname, port, path, method }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ code: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString() }));
    });
    sent.on('error', fail);
    sent.end();
  });
}

let folder;
let server;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'curveplots-serve-'));
  const site = join(folder, 'site');
  mkdirSync(join(site, 'sub'), { recursive: true });
  writeFileSync(join(site, 'index.html'), '<p>index</p>');
  writeFileSync(join(site, 'sub', 'index.html'), '<p>sub</p>');
  writeFileSync(join(site, 'page.js'), 'page()');
  writeFileSync(join(folder, 'secret.txt'), 'secret');
  symlinkSync('page.js', join(site, 'inside.js'));
  symlinkSync('../secret.txt', join(site, 'outside.txt'));
  symlinkSync(folder, join(site, 'up'));
  spawnSync('mkfifo', [join(site, 'fifo.js')]);
  server = await serve(site);
});

after(async () => {
  await server?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe('serve.mjs', () => {
  test('serves the site\'s files, with their type and length, and index.html for a folder', async () => {
    const cases = [
      ['/', '<p>index</p>', 'text/html; charset=utf-8'],
      ['/sub/', '<p>sub</p>', 'text/html; charset=utf-8'],
      ['/page.js', 'page()', 'text/javascript; charset=utf-8'],
      ['/pa%67e.js', 'page()', 'text/javascript; charset=utf-8'],
      ['/inside.js', 'page()', 'text/javascript; charset=utf-8'],
    ];
    for (const [path, body, type] of cases) {
      const got = await fetchRaw(server.url, path);
      assert.deepEqual([got.code, got.body, got.headers['content-type']], [200, body, type], path);
      assert.equal(got.headers['content-length'], String(body.length), path);
    }
    const head = await fetchRaw(server.url, '/page.js', 'HEAD');
    assert.deepEqual([head.code, head.body, head.headers['content-length']], [200, '', '6']);
  });

  test('refuses what is not a file of the site, and goes on serving', async () => {
    const cases = [
      ['/%', 400],
      ['/%E0%A4%A', 400],
      ['/%ff', 400],
      ['/page.js%00.html', 400],
      ['/outside.txt', 403],
      ['/up/secret.txt', 403],
      ['/..%2fsecret.txt', 403],
      ['/../secret.txt', 404],  // the URL's own dot segments stay inside its root
      ['/missing.js', 404],
      ['/sub', 404],
      ['/fifo.js', 404],
    ];
    for (const [path, code] of cases) {
      const got = await fetchRaw(server.url, path);
      assert.equal(got.code, code, path);
      assert.doesNotMatch(got.body, /secret/, path);
      assert.equal((await fetchRaw(server.url, '/page.js')).code, 200, `after ${path}`);
    }
  });

  test('answers GET and HEAD only: 405 with Allow for the rest', async () => {
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH']) {
      const got = await fetchRaw(server.url, '/page.js', method);
      assert.deepEqual([got.code, got.headers.allow], [405, 'GET, HEAD'], method);
    }
  });

  test('a missing site folder is one line and exit 1 at start', () => {
    for (const [name, reason] of [[join(folder, 'none'), 'no such folder'], [join(folder, 'secret.txt'), 'not a folder']]) {
      const run = spawnSync(process.execPath, [script, name, '0'], { encoding: 'utf8', timeout: 30000 });
      assert.equal(run.status, 1, name);
      assert.equal(run.stdout, '');
      assert.equal(run.stderr, `serve: ${name}: ${reason}\n`);
    }
  });
});
