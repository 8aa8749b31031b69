// Reads the PNG files the native programs write (8-bit indexed colour, not interlaced) into
// { width, height, rgba }, and writes (or encodes) such pictures as 8-bit RGBA.
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync, inflateSync } from 'node:zlib';

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// One byte a pixel: each filter predicts from the pixel to the left (a), above (b) and above
// left (c).
function unfilter(data, width, height) {
  const out = Buffer.alloc(width * height);
  for (let y = 0, at = 0; y < height; ++y) {
    const filter = data[at++];
    const row = y * width;
    for (let x = 0; x < width; ++x, ++at) {
      const a = x > 0 ? out[row + x - 1] : 0;
      const b = y > 0 ? out[row - width + x] : 0;
      const c = x > 0 && y > 0 ? out[row - width + x - 1] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predicted === undefined) throw new Error(`PNG: unknown filter ${filter} in row ${y}`);
      out[row + x] = (data[at] + predicted) & 0xff;
    }
  }
  return out;
}

export function readPng(path) {
  const file = readFileSync(path);
  if (!file.subarray(0, 8).equals(signature)) throw new Error(`${path}: not a PNG file`);
  let header = null;
  let palette = null;
  const compressed = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  if (!header || header.depth !== 8 || header.colour !== 3 || header.interlace !== 0 || !palette) {
    throw new Error(`${path}: only 8-bit indexed, non-interlaced PNG files are read here`);
  }
  const { width, height } = header;
  const indices = unfilter(inflateSync(Buffer.concat(compressed)), width, height);
  const rgba = Buffer.alloc(4 * width * height);
  indices.forEach((index, i) => {
    rgba.set([palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 0xff], 4 * i);
  });
  return { width, height, rgba };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

export function writePng(path, picture) {
  writeFileSync(path, encodePng(picture));
}

export function encodePng({ width, height, rgba }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, no filter choice, not interlaced
  const rows = Buffer.alloc(height * (1 + 4 * width));
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (1 + 4 * width) + 1, 4 * width * y, 4 * width * (y + 1));
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0))]);
}
