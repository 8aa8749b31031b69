// Makes the page's icons from a program's own picture (docs/fociplot.png): the square of its
// world window, reduced so that a drawn line stays visible at every size.
//   node web/icon.mjs PICTURE.png OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/icon-SIZE.png
import { join } from 'node:path';

import { readPng, writePng } from './png.mjs';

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

const [picturePath, folder, ...sizes] = process.argv.slice(2);
if (!picturePath || !folder || sizes.length === 0 || !sizes.every((size) => /^[1-9]\d*$/.test(size))) {
  console.error('usage: node web/icon.mjs PICTURE.png OUTPUT_FOLDER SIZE...');
  process.exit(2);
}
try {
  const picture = readPng(picturePath);
  // The world window is square and fills the screen's height, in the middle of its width.
  const side = Math.min(picture.width, picture.height);
  const left = Math.floor((picture.width - side) / 2);
  for (const size of sizes) writePng(join(folder, `icon-${size}.png`), reduce(picture, left, side, Number(size)));
} catch (error) {
  console.error(`icon: ${error.message}`);
  process.exit(1);
}
