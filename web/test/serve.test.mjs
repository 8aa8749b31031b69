// The page's static server: what it serves, what it refuses, and that no request stops it.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, statSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { Agent, request } from 'node:http';
import { connect } from 'node:net';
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
function fetchRaw(url, path, method = 'GET', headers = {}, agent = undefined) {
  return new Promise((done, fail) => {
    const { hostname, port } = new URL(url);
    const sent = request({ hostname, port, path, method, headers, agent }, (response) => {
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

// Sends `count` GETs of `path`, `parallel` at a time on kept-alive connections; gives how many
// times each status and body came back.
async function fetchMany(url, path, count, parallel = 16) {
  const agent = new Agent({ keepAlive: true, maxSockets: parallel });
  const outcomes = {};
  let sent = 0;
  const client = async () => {
    while (sent++ < count) {
      const got = await fetchRaw(url, path, 'GET', {}, agent);
      const outcome = `${got.code} ${got.body}`;
      outcomes[outcome] = (outcomes[outcome] ?? 0) + 1;
    }
  };
  await Promise.all(Array.from({ length: parallel }, client));
  agent.destroy();
  return outcomes;
}

// The server as a process of its own, under the shell's `limits` (such as `ulimit -n 64`):
// gives { url, pid, stop }.
async function serveApart(site, limits = ':') {
  const child = spawn('sh', ['-c', `${limits} && exec "$0" "$1" "$2" 0`, process.execPath, script, site], { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  const url = await new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const address = / at (http:\S+) /.exec(output);
      if (address) done(address[1]);
    });
    child.once('exit', (status) => fail(new Error(`the server ended (${status}): ${output}`)));
  });
  return {
    url,
    pid: child.pid,
    async stop() {
      child.kill();
      await once(child, 'exit');
    },
  };
}

// Polls `done` until it holds, failing with `what` after 20 s.
async function until(done, what) {
  for (const end = Date.now() + 20000; !done();) {
    assert.ok(Date.now() < end, what);
    await new Promise((resume) => setTimeout(resume, 10));
  }
}

// How many of the process's descriptors name a file ending in `name`.
function descriptorsNaming(pid, name) {
  const named = (fd) => {
    try {
      return readlinkSync(`/proc/${pid}/fd/${fd}`).endsWith(name);
    } catch {
      return false;  // closed meanwhile
    }
  };
  return readdirSync(`/proc/${pid}/fd`).filter(named).length;
}

// How many connections to `port` the kernel holds that the server listening there has not
// taken yet: a listening socket's receive queue, in /proc/net/tcp, is its accept queue.
function notYetAccepted(port) {
  let waiting = 0;
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6'].filter(existsSync)) {
    for (const row of readFileSync(table, 'utf8').trim().split('\n').slice(1)) {
      const [, local, , state, queues] = row.trim().split(/\s+/);
      if (state === '0A' && Number.parseInt(local.split(':').at(-1), 16) === port) waiting += Number.parseInt(queues.split(':')[1], 16);
    }
  }
  return waiting;
}

// A connection that asks for `path`, takes the first bytes of the answer and then reads no more.
async function stalledReader(url, path) {
  const { hostname, port } = new URL(url);
  const socket = connect(Number(port), hostname);
  await once(socket, 'connect');
  socket.write(`GET ${path} HTTP/1.1\r\nHost: ${hostname}\r\n\r\n`);
  await once(socket, 'data');
  socket.pause();
  return socket;
}

// Swaps two names, again and again, as one step each (renameat2 with RENAME_EXCHANGE).
const exchangeSource = `
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
int main(int argc, char **argv) {
  if (argc != 3) return 2;
  for (;;) {
    if (renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
      perror("renameat2");
      return 1;
    }
  }
}
`;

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

describe('serve.mjs under pressure', () => {
  test('a folder swapped for a symbolic link to outside, over and over: no byte from outside in 20,000 requests', async (t) => {
    const race = join(folder, 'race');
    mkdirSync(join(race, 'site', 'folder'), { recursive: true });
    mkdirSync(join(race, 'outside'));
    writeFileSync(join(race, 'site', 'folder', 'file.txt'), 'inside');
    writeFileSync(join(race, 'outside', 'file.txt'), 'outside');
    symlinkSync('../outside', join(race, 'site', 'link'));
    const exchange = join(race, 'exchange');
    const built = spawnSync('cc', ['-O2', '-x', 'c', '-o', exchange, '-'], { input: exchangeSource, encoding: 'utf8' });
    assert.equal(built.status, 0, built.stderr);
    const own = await serve(join(race, 'site'));
    const swapper = spawn(exchange, [join(race, 'site', 'folder'), join(race, 'site', 'link')], { stdio: ['ignore', 'ignore', 'pipe'] });
    let outcomes;
    try {
      outcomes = await fetchMany(own.url, '/folder/file.txt', 20000);
    } finally {
      swapper.kill();
      await own.close();
    }
    const [status, signal] = await once(swapper, 'exit');
    assert.equal(signal, 'SIGTERM', `the swapper ended by itself (${status}): ${swapper.stderr.read()}`);
    t.diagnostic(`outcomes of 20000 requests: ${JSON.stringify(outcomes)}`);
    assert.deepEqual(Object.keys(outcomes).sort(), ['200 inside', '403 forbidden\n']);
  });

  test('a 50 MB file to 40 readers that stall: the server stays under 200 MB and goes on', async (t) => {
    const site = join(folder, 'large');
    mkdirSync(site);
    writeFileSync(join(site, 'large.bin'), Buffer.alloc(50 << 20, 'a large file '));
    writeFileSync(join(site, 'small.txt'), 'small');
    const own = await serveApart(site);
    try {
      const readers = await Promise.all(Array.from({ length: 40 }, () => stalledReader(own.url, '/large.bin')));
      await new Promise((done) => setTimeout(done, 500));
      const peak = Number(/^VmHWM:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${own.pid}/status`, 'utf8'))[1]) / 1024;
      t.diagnostic(`the server's peak resident memory with 40 stalled readers of 50 MB: ${peak.toFixed(0)} MB`);
      assert.ok(peak < 200, `${peak.toFixed(0)} MB`);
      for (const reader of readers) reader.destroy();
      assert.equal((await fetchRaw(own.url, '/small.txt')).body, 'small');
    } finally {
      await own.stop();
    }
  });

  test('with no descriptor left it answers 503, not 404, and goes on once there are', async () => {
    const own = await serveApart(join(folder, 'site'), 'ulimit -n 64');
    const agent = new Agent({ keepAlive: true, maxSockets: 1 });
    const hogs = [];
    try {
      assert.equal((await fetchRaw(own.url, '/page.js', 'GET', {}, agent)).code, 200);
      // The file sent is closed after the answer: until then a descriptor is still to come free.
      await until(() => descriptorsNaming(own.pid, '/page.js') === 0, 'the server still holds the file it sent');
      // More connections than the server has descriptors for: it takes what it can and drops
      // the rest, the first one dropped showing that none is left once it has taken them all
      // (as it drops one, it frees a descriptor for a moment).
      const { hostname, port } = new URL(own.url);
      let closed = 0;
      const settled = Array.from({ length: 100 }, () => {
        const hog = connect(Number(port), hostname).on('error', () => {}).on('close', () => ++closed);
        hogs.push(hog);
        return new Promise((done) => hog.once('connect', done).once('close', done));
      });
      await Promise.all(settled);
      await until(() => closed > 0 && notYetAccepted(Number(port)) === 0, 'the server never took every connection in, nor dropped one');
      const starved = await fetchRaw(own.url, '/page.js', 'GET', {}, agent);
      assert.deepEqual([starved.code, starved.headers['retry-after']], [503, '1']);
      for (const hog of hogs) hog.destroy();
      let got;
      for (let tries = 0; tries < 50 && got?.code !== 200; ++tries) got = await fetchRaw(own.url, '/page.js', 'GET', {}, agent);
      assert.deepEqual([got.code, got.body], [200, 'page()']);
    } finally {
      for (const hog of hogs) hog.destroy();
      agent.destroy();
      await own.stop();
    }
  });

  test('a site folder of / is served as any other', async () => {
    const own = await serve('/');
    try {
      assert.equal((await fetchRaw(own.url, join(folder, 'site', 'page.js'))).body, 'page()');
      assert.equal((await fetchRaw(own.url, join(folder, 'site', 'missing.js'))).code, 404);
    } finally {
      await own.close();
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
      await page.goto(`${session.url}?pace=instant&program=${wasm.name.replace(/\.wasm$/, '')}`);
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
