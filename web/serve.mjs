// A static file server for the page, on 127.0.0.1 only.
//   node web/serve.mjs SITE_FOLDER [PORT]   serves the folder and prints its address
// It serves the folder's regular files to GET and HEAD and nothing else: not a file that a
// symbolic link places outside the folder, not a FIFO or a device. Where the build wrote a
// compressed copy beside a file (FILE.br, FILE.gz) and the browser accepts its encoding, the
// copy is sent in its place. Files are streamed, at the pace each browser reads them.
import { isUtf8 } from 'node:buffer';
import { constants } from 'node:fs';
import { open, readlink, realpath } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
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
const refusals = {
  400: 'bad request',
  403: 'forbidden',
  404: 'not found',
  500: 'cannot read the file',
  503: 'too busy to open the file: try again',
};

function plain(response, code, text, headers = {}) {
  response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(`${text}\n`);
}

// The answer to an error in opening a file: it is not there or cannot be one (404), it is not
// ours to read (403), the server is short of descriptors or memory just now (503), or the
// system failed to read it (500: EIO and the rest).
function failure(error) {
  switch (error.code) {
    case 'ENOENT': case 'ENOTDIR': case 'ELOOP': case 'ENAMETOOLONG': case 'ENXIO': case 'ENODEV':
      return { code: 404 };
    case 'EACCES': case 'EPERM':
      return { code: 403 };
    case 'EMFILE': case 'ENFILE': case 'ENOMEM': case 'EAGAIN':
      return { code: 503 };
    default:
      return { code: 500, reason: error.code ?? error.message };
  }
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
  return normalize(join(root.path, path.endsWith('/') ? path + 'index.html' : path));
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

// Whether a path (or the bytes the system names it with) is the site's root or beneath it;
// a root of `/` ends in the separator already.
const separator = sep.charCodeAt(0);
function inside(root, path) {
  const bytes = typeof path === 'string' ? Buffer.from(path) : path;
  const base = root.bytes;
  if (bytes.length < base.length || base.compare(bytes, 0, base.length) !== 0) return false;
  return bytes.length === base.length || base.at(-1) === separator || bytes[base.length] === separator;
}

// Opens `file`, then checks what was opened: a regular file that the system, naming the open
// descriptor, places inside the site. Checking the descriptor rather than the name leaves no
// moment in which a symbolic link swapped into the path changes what is read. Opened without
// blocking, so that a FIFO cannot hold the server, and never as a controlling terminal.
async function openSiteFile(root, file) {
  let handle;
  try {
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOCTTY);
  } catch (error) {
    return failure(error);
  }
  try {
    const [place, info] = await Promise.all([readlink(`/proc/self/fd/${handle.fd}`, { encoding: 'buffer' }), handle.stat()]);
    const refused = !inside(root, place) ? 403 : !info.isFile() ? 404 : 0;
    if (!refused) return { handle, size: info.size, modified: info.mtimeMs };
    await handle.close();
    return { code: refused };
  } catch (error) {
    await handle.close();
    return failure(error);
  }
}

// The copy of the opened file to send for the request: the compressed one of the best encoding
// the browser accepts where the build wrote it (and it is not older than the file, which would
// make it stale), else the file itself. Closes what it does not give.
async function chooseCopy(root, file, opened, acceptEncoding) {
  for (const encoding of acceptedEncodings(acceptEncoding)) {
    const copy = await openSiteFile(root, file + encoding.suffix);
    if (!copy.handle) continue;
    if (copy.modified >= opened.modified) {
      await opened.handle.close();
      return { ...copy, encoding: encoding.name };
    }
    await copy.handle.close();
  }
  return opened;
}

// Sends the opened file's first `size` bytes (its length when opened), as fast as the browser
// reads them; a file that ends sooner cuts the connection rather than leave the browser
// waiting for the rest.
async function send(request, response, sent) {
  if (request.method === 'HEAD' || sent.size === 0) {
    await sent.handle.close();
    response.end();
    return;
  }
  const stream = sent.handle.createReadStream({ start: 0, end: sent.size - 1 });
  await pipeline(stream, response, { end: false });
  if (stream.bytesRead === sent.size) response.end();
  else response.destroy();
}

async function answer(root, request, response) {
  if (!methods.includes(request.method)) {
    plain(response, 405, 'method not allowed', { Allow: methods.join(', ') });
    return;
  }
  const file = requestedFile(root, request.url);
  const found = file === null ? { code: 400 } : inside(root, file) ? await openSiteFile(root, file) : { code: 403 };
  if (!found.handle) {
    const reason = found.reason ? ` (${found.reason})` : '';
    plain(response, found.code, refusals[found.code] + reason, found.code === 503 ? { 'Retry-After': '1' } : {});
    return;
  }
  const sent = await chooseCopy(root, file, found, request.headers['accept-encoding']);
  response.writeHead(200, {
    'Content-Type': kinds[extname(file)] ?? 'application/octet-stream',
    'Content-Length': sent.size,
    ...(sent.encoding && { 'Content-Encoding': sent.encoding }),
    Vary: 'Accept-Encoding',
    'Cache-Control': 'no-cache',
  });
  await send(request, response, sent);
}

// The folder's real path, as text and as the bytes the system names it with; a missing folder
// is an error at start rather than a 404 for every request. The server checks where each file
// it opens is through /proc/self/fd, so a system without one is refused too.
async function siteRoot(folder) {
  let bytes;
  try {
    bytes = await realpath(folder, { encoding: 'buffer' });
  } catch (error) {
    throw new Error(`${folder}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
  }
  if (!isUtf8(bytes)) throw new Error(`${folder}: its real path is not UTF-8, which the server cannot join a URL's path to`);
  const root = { path: bytes.toString(), bytes };
  let handle;
  try {
    handle = await open(bytes, constants.O_RDONLY | constants.O_DIRECTORY);
  } catch (error) {
    throw new Error(`${folder}: ${error.code === 'ENOTDIR' ? 'not a folder' : error.message}`);
  }
  try {
    if (!(await readlink(`/proc/self/fd/${handle.fd}`, { encoding: 'buffer' })).equals(bytes)) throw new Error('it names another');
  } catch (error) {
    throw new Error(`this system does not name the files it opens through /proc/self/fd (${error.message})`);
  } finally {
    await handle.close();
  }
  return root;
}

// Resolves with { url, close }; rejects when the folder is not one or the port cannot be had.
export async function serve(folder, port = 0) {
  const root = await siteRoot(folder);
  const server = createServer((request, response) => {
    answer(root, request, response).catch((error) => {
      if (!response.headersSent) plain(response, 500, `${refusals[500]} (${error.code ?? error.message})`);
      else response.destroy();
    });
  });
  return new Promise((done, fail) => {
    const failToListen = (error) => fail(new Error(`cannot listen on 127.0.0.1:${port}: ${error.message}`));
    server.once('error', failToListen);
    server.listen(port, '127.0.0.1', () => {
      // A connection that cannot be taken (no descriptor left) is dropped; the server goes on.
      server.off('error', failToListen).on('error', () => {});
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
