// Reads the PNG files the native programs write (8-bit indexed colour, not interlaced) into
// { width, height, rgba }.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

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
