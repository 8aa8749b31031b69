// The page's static server: what it serves, what it refuses, and that no request stops it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { openBrowser } from './browser.mjs';
import { serve } from '../serve.mjs';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const script = join(web, 'serve.mjs');
const builtSite = process.env.CURVEPLOTS_SITE ?? resolve(web, '../build/web/site');  // the built page

// Sends the path as it is (no normalising, no encoding) and gives { code, headers, body, bytes }.
function fetchRaw(url, path, method = 'GET', headers = {}) {
  return new Promise((done, fail) => {
    const { hostname, port } = new URL(url);
    const sent = request({ hostname, port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        const bytes = Buffer.concat(chunks);
        done({ code: response.statusCode, headers: response.headers, body: bytes.toString(), bytes });
      });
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
  // Compressed copies as the build writes them; one stale, one without its file, one whose
  // copy a symbolic link places outside the site.
  writeFileSync(join(site, 'big.wasm'), Buffer.from(Array.from({ length: 4000 }, (_, i) => `word ${i % 97} `).join('')));
  writeFileSync(join(site, 'stale.js'), 'stale()');
  writeFileSync(join(site, 'lonely.js'), 'lonely()');
  const compress = spawnSync(process.execPath, [join(web, 'compress.mjs'), ...['big.wasm', 'stale.js', 'lonely.js'].map((name) => join(site, name))], { encoding: 'utf8' });
  assert.equal(compress.status, 0, compress.stderr);
  for (const suffix of ['.br', '.gz']) utimesSync(join(site, `stale.js${suffix}`), 0, 0);
  rmSync(join(site, 'lonely.js'));
  symlinkSync('../secret.txt', join(site, 'page.js.br'));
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

  test('sends the compressed copy of the best encoding the browser accepts, and the file where none', async () => {
    const big = readFileSync(join(folder, 'site', 'big.wasm'));
    const decoders = { br: brotliDecompressSync, gzip: gunzipSync };
    const cases = [
      ['gzip, deflate, br, zstd', 'br'],
      ['gzip', 'gzip'],
      ['GZIP;q=1, br;q=0.5', 'gzip'],
      ['br;q=0, gzip;q=0.1', 'gzip'],
      ['*', 'br'],
      ['*;q=0, gzip', 'gzip'],
      ['br;q=0, gzip;q=0', undefined],
      ['identity', undefined],
      ['deflate, zstd', undefined],
      ['', undefined],
    ];
    for (const [accept, encoding] of cases) {
      const got = await fetchRaw(server.url, '/big.wasm', 'GET', { 'Accept-Encoding': accept });
      assert.deepEqual([got.code, got.headers['content-encoding'], got.headers.vary], [200, encoding, 'Accept-Encoding'], accept);
      assert.equal(got.headers['content-type'], 'application/wasm', accept);
      assert.equal(got.headers['content-length'], String(got.bytes.length), accept);
      assert.ok((encoding ? decoders[encoding](got.bytes) : got.bytes).equals(big), accept);
      const head = await fetchRaw(server.url, '/big.wasm', 'HEAD', { 'Accept-Encoding': accept });
      assert.deepEqual([head.headers['content-encoding'], head.headers['content-length']], [encoding, String(got.bytes.length)], `HEAD ${accept}`);
    }
    const accepting = { 'Accept-Encoding': 'br, gzip' };
    for (const [path, code, body] of [['/stale.js', 200, 'stale()'], ['/lonely.js', 404, 'not found\n'], ['/page.js', 200, 'page()']]) {
      const got = await fetchRaw(server.url, path, 'GET', accepting);
      assert.deepEqual([got.code, got.headers['content-encoding'], got.body], [code, undefined, body], path);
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

describe('the built site in a browser', () => {
  test('the largest program is sent compressed to a browser that accepts it, at under half its size', async (t) => {
    const wasm = readdirSync(builtSite).filter((name) => name.endsWith('.wasm'))
      .map((name) => ({ name, size: statSync(join(builtSite, name)).size }))
      .reduce((largest, file) => (file.size > largest.size ? file : largest));
    const session = await openBrowser(builtSite);
    try {
      const page = await session.browser.newPage();
      const network = await page.createCDPSession();
      await network.send('Network.enable');
      const responses = new Map();
      network.on('Network.responseReceived', ({ requestId, response }) => responses.set(requestId, { url: response.url, headers: response.headers }));
      const received = new Promise((done) => {
        network.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
          const response = responses.get(requestId);
          if (response?.url === `${session.url}${wasm.name}`) done({ ...response, encodedDataLength });
        });
      });
      await page.goto(`${session.url}?program=${wasm.name.replace(/\.wasm$/, '')}`);
      const { headers, encodedDataLength } = await received;
      const encoding = headers['Content-Encoding'] ?? headers['content-encoding'];
      t.diagnostic(`${wasm.name}: ${wasm.size} bytes, sent as ${encoding} in ${encodedDataLength} (${(encodedDataLength / wasm.size).toFixed(2)} of it)`);
      assert.ok(encoding === 'br' || encoding === 'gzip', `sent with Content-Encoding ${encoding}`);
      assert.ok(encodedDataLength < wasm.size / 2, `${encodedDataLength} bytes sent for ${wasm.size}`);
    } finally {
      await session.close();
    }
  });
});
