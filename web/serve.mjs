// A static file server for the page, on 127.0.0.1 only.
//   node web/serve.mjs SITE_FOLDER [PORT]   serves the folder and prints its address
// It serves the folder's regular files to GET and HEAD and nothing else: not a file that a
// symbolic link places outside the folder, not a FIFO or a device. Where the build wrote a
// compressed copy beside a file (FILE.br, FILE.gz) and the browser accepts its encoding, the
// copy is sent in its place.
import { constants } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kinds = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const methods = ['GET', 'HEAD'];
// The encodings of the copies beside a file, best first.
const encodings = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];

function plain(response, code, text, headers = {}) {
  response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(`${text}\n`);
}

// The request's path as a file name inside the site, or null where it cannot be one (bad
// percent-encoding, a NUL).
function requestedFile(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  return normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
}

// The encodings that an Accept-Encoding header accepts, best first: the client's order of
// preference (its q-values), the server's where they tie. A q of 0 refuses one; `*` stands
// for every one not named.
function acceptedEncodings(header = '') {
  const weights = new Map();
  for (const item of header.toLowerCase().split(',')) {
    const [name, ...parameters] = item.split(';').map((part) => part.trim());
    const q = parameters.map((parameter) => /^q=([0-9.]+)$/.exec(parameter)).find(Boolean);
    if (name) weights.set(name, q ? Number(q[1]) : 1);
  }
  const weight = (encoding) => weights.get(encoding.name) ?? weights.get('*') ?? 0;
  return encodings.filter((encoding) => weight(encoding) > 0).sort((a, b) => weight(b) - weight(a));
}

const inside = (root, file) => file === root || file.startsWith(root + sep);
const refusal = (error) => ({ code: error.code === 'EACCES' ? 403 : 404 });

// Opens `file` if it is a regular file whose real place is inside `root`; otherwise gives the
// status to answer. Opened without blocking, so that a FIFO cannot hold the server.
async function openSiteFile(root, file) {
  let real;
  try {
    real = await realpath(file);
  } catch (error) {
    return refusal(error);
  }
  if (!inside(root, real)) return { code: 403 };
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
  } catch (error) {
    return refusal(error);
  }
  const info = await handle.stat().catch(async (error) => {
    await handle.close();
    throw error;
  });
  if (!info.isFile()) {
    await handle.close();
    return { code: 404 };
  }
  return { handle, size: info.size, modified: info.mtimeMs };
}

// The copy of the opened file to send for the request: the compressed one of the best encoding
// the browser accepts where the build wrote it (and it is not older than the file, which would
// make it stale), else the file itself. Closes what it does not give.
async function chooseCopy(root, file, opened, acceptEncoding) {
  for (const encoding of acceptedEncodings(acceptEncoding)) {
    const copy = await openSiteFile(root, file + encoding.suffix).catch(() => ({}));
    if (!copy.handle) continue;
    if (copy.modified >= opened.modified) {
      await opened.handle.close();
      return { ...copy, encoding: encoding.name };
    }
    await copy.handle.close();
  }
  return opened;
}

async function answer(root, request, response) {
  if (!methods.includes(request.method)) {
    plain(response, 405, 'method not allowed', { Allow: methods.join(', ') });
    return;
  }
  const file = requestedFile(root, request.url);
  if (file === null) {
    plain(response, 400, 'bad request');
    return;
  }
  const found = inside(root, file) ? await openSiteFile(root, file) : { code: 403 };
  if (!found.handle) {
    plain(response, found.code, found.code === 403 ? 'forbidden' : 'not found');
    return;
  }
  const sent = await chooseCopy(root, file, found, request.headers['accept-encoding']);
  try {
    const body = request.method === 'HEAD' ? null : await sent.handle.readFile();
    response.writeHead(200, {
      'Content-Type': kinds[extname(file)] ?? 'application/octet-stream',
      'Content-Length': body?.length ?? sent.size,
      ...(sent.encoding && { 'Content-Encoding': sent.encoding }),
      Vary: 'Accept-Encoding',
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  } finally {
    await sent.handle.close();
  }
}

// The folder's real path; a missing folder is an error at start rather than a 404 for
// every request.
async function siteRoot(folder) {
  let root;
  try {
    root = await realpath(folder);
  } catch (error) {
    throw new Error(`${folder}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
  }
  if (!(await stat(root)).isDirectory()) throw new Error(`${folder}: not a folder`);
  return root;
}

// Resolves with { url, close }; rejects when the folder is not one or the port cannot be had.
export async function serve(folder, port = 0) {
  const root = await siteRoot(folder);
  const server = createServer((request, response) => {
    answer(root, request, response).catch((error) => {
      if (!response.headersSent) plain(response, 500, `cannot read the file: ${error.message}`);
      else response.destroy();
    });
  });
  return new Promise((done, fail) => {
    server.once('error', (error) => fail(new Error(`cannot listen on 127.0.0.1:${port}: ${error.message}`)));
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((closed) => {
          server.close(closed);
          server.closeAllConnections();
        }),
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder || !/^\d+$/.test(port) || Number(port) > 65535) {
    console.error('usage: node web/serve.mjs SITE_FOLDER [PORT]');
    process.exit(2);
  }
  try {
    const { url } = await serve(folder, Number(port));
    console.log(`serving ${folder} at ${url} (Ctrl+C to stop)`);
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  }
}
