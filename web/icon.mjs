// Makes a program's icons from its own picture (docs/fociplot.png), for the page, the desktop
// and Windows: the square of its world window, reduced so that a drawn line stays visible at
// every size. cmake/Icons.cmake runs it.
//   node web/icon.mjs PICTURE.png OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/icon-SIZE.png
//   node web/icon.mjs --ico FILE.ico PICTURE.png SIZE...  writes one Windows icon of those sizes
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { encodePng, readPng, writePng } from './png.mjs';

// Each icon pixel takes the colour drawn most in its block of the picture, the background
// only where nothing is drawn; blocks are whole picture pixels, at least one.
function reduce(picture, left, side, size) {
  const colour = (x, y) => picture.rgba.readUInt32BE(4 * (y * picture.width + x));
  const counts = new Map();
  for (let y = 0; y < side; ++y) {
    for (let x = 0; x < side; ++x) counts.set(colour(left + x, y), (counts.get(colour(left + x, y)) ?? 0) + 1);
  }
  const background = [...counts].reduce((most, entry) => (entry[1] > most[1] ? entry : most))[0];
  const span = (i) => [Math.floor((i * side) / size), Math.max(Math.floor(((i + 1) * side) / size), Math.floor((i * side) / size) + 1)];
  const rgba = Buffer.alloc(4 * size * size);
  for (let v = 0; v < size; ++v) {
    const [top, bottom] = span(v);
    for (let u = 0; u < size; ++u) {
      const [from, to] = span(u);
      const drawn = new Map();
      for (let y = top; y < bottom; ++y) {
        for (let x = from; x < to; ++x) {
          const c = colour(left + x, y);
          if (c !== background) drawn.set(c, (drawn.get(c) ?? 0) + 1);
        }
      }
      const chosen = drawn.size > 0 ? [...drawn].reduce((most, entry) => (entry[1] > most[1] ? entry : most))[0] : background;
      rgba.writeUInt32BE(chosen, 4 * (v * size + u));
    }
  }
  return { width: size, height: size, rgba };
}

// A Windows icon: a directory of the images, each stored as a PNG (256 written as 0).
function encodeIco(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(1, 2);  // an icon
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  const pngs = images.map((image) => encodePng(image));
  pngs.forEach((png, i) => {
    const entry = 6 + 16 * i;
    header.writeUInt8(images[i].width % 256, entry);
    header.writeUInt8(images[i].height % 256, entry + 1);
    header.writeUInt16LE(1, entry + 4);  // planes
    header.writeUInt16LE(32, entry + 6);  // bits a pixel
    header.writeUInt32LE(png.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...pngs]);
}

const args = process.argv.slice(2);
const ico = args[0] === '--ico' ? args[1] : null;
const [picturePath, ...rest] = ico === null ? args : args.slice(2);
const folder = ico === null ? rest.shift() : null;
const sizes = rest;
const validSize = (size) => /^[1-9]\d*$/.test(size) && (ico === null || Number(size) <= 256);
if (!picturePath || (ico === null && !folder) || sizes.length === 0 || !sizes.every(validSize)) {
  console.error('usage: node web/icon.mjs PICTURE.png OUTPUT_FOLDER SIZE...\n       node web/icon.mjs --ico FILE.ico PICTURE.png SIZE... (at most 256)');
  process.exit(2);
}
try {
  const picture = readPng(picturePath);
  // The world window is square and fills the screen's height, in the middle of its width.
  const side = Math.min(picture.width, picture.height);
  const left = Math.floor((picture.width - side) / 2);
  const icons = sizes.map((size) => reduce(picture, left, side, Number(size)));
  if (ico !== null) {
    writeFileSync(ico, encodeIco(icons));
  } else {
    icons.forEach((icon, i) => writePng(join(folder, `icon-${sizes[i]}.png`), icon));
  }
} catch (error) {
  console.error(`icon: ${error.message}`);
  process.exit(1);
}
