// Writes brotli and gzip copies beside every file of the built site (FILE.br, FILE.gz), so the
// server sends them without compressing at the first request. Usage: node precompress.mjs SITE_DIR
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const site = process.argv[2];
if (!site) {
  console.error('usage: node precompress.mjs SITE_DIR');
  process.exit(2);
}
let raw = 0, br = 0;
const walk = (dir) => {
  for (const name of readdirSync(dir)) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) walk(full);
    else if (!/\.(br|gz)$/.test(name)) {
      const data = readFileSync(full);
      const b = brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length } });
      writeFileSync(`${full}.br`, b);
      writeFileSync(`${full}.gz`, gzipSync(data, { level: 9 }));
      raw += data.length;
      br += b.length;
    }
  }
};
walk(site);
console.log(`mw: site ${(raw / 1024).toFixed(0)} KiB, ${(br / 1024).toFixed(0)} KiB as brotli`);
