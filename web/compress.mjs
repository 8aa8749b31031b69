// Writes a brotli copy (FILE.br) and a gzip copy (FILE.gz) beside each file named, for a server
// that sends one to a browser that accepts it. Each copy is written beside and renamed into
// place, so that none is ever seen half written.
//   node web/compress.mjs FILE...
import { readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const copies = [
  ['.br', (data) => brotliCompressSync(data, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  })],
  ['.gz', (data) => gzipSync(data, { level: constants.Z_BEST_COMPRESSION })],
];

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node web/compress.mjs FILE...');
  process.exit(2);
}
for (const file of files) {
  let data;
  try {
    data = readFileSync(file);
  } catch (error) {
    console.error(`compress: ${file}: ${error.message}`);
    process.exit(1);
  }
  for (const [suffix, compress] of copies) {
    const copy = file + suffix;
    const partial = `${copy}.partial`;
    try {
      writeFileSync(partial, compress(data));
      renameSync(partial, copy);
    } catch (error) {
      rmSync(partial, { force: true });
      console.error(`compress: ${copy}: ${error.message}`);
      process.exit(1);
    }
  }
}
