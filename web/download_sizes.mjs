// What a first visit downloads, by kind, raw and as served compressed (gzip and brotli).
// Usage: node download_sizes.mjs SITE_DIR
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

const site = process.argv[2];
if (!site) {
  console.error('usage: node download_sizes.mjs SITE_DIR');
  process.exit(2);
}
const kindOf = (path) => {
  if (/\.wasm$/.test(path)) return 'module';
  if (/^sounds\//.test(path)) return 'sounds';
  if (/^fonts\//.test(path)) return 'fonts';
  if (/^(levels|quiz)\//.test(path)) return 'levels';
  if (/^sprites\//.test(path)) return 'sprites';
  if (/^icons\//.test(path)) return 'icons';
  if (/\.(js|mjs|html|webmanifest|css)$/.test(path)) return 'page';
  return 'other';
};
const kinds = new Map();
const add = (kind, data) => {
  const k = kinds.get(kind) || { raw: 0, gzip: 0, br: 0 };
  k.raw += data.length;
  k.gzip += gzipSync(data, { level: 6 }).length;
  k.br += brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  kinds.set(kind, k);
};
const walk = (dir, prefix = '') => {
  for (const name of readdirSync(dir).sort()) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) walk(full, `${prefix}${name}/`);
    else if (name !== 'assets.bin' && !/\.(br|gz)$/.test(name)) add(kindOf(prefix + name), readFileSync(full));
  }
};
walk(site);
// The bundle's files one by one (it is compressed as one whole when served; this splits it by kind).
const bin = readFileSync(join(site, 'assets.bin'));
for (const f of JSON.parse(readFileSync(join(site, 'assets.json'))).files) add(kindOf(f.path), bin.subarray(f.offset, f.offset + f.size));
const kb = (n) => (n / 1024).toFixed(1).padStart(9);
console.log(`${'kind'.padEnd(10)}${'raw KiB'.padStart(9)}${'gzip'.padStart(9)}${'brotli'.padStart(9)}`);
const total = { raw: 0, gzip: 0, br: 0 };
for (const [kind, k] of [...kinds].sort((a, b) => b[1].raw - a[1].raw)) {
  console.log(`${kind.padEnd(10)}${kb(k.raw)}${kb(k.gzip)}${kb(k.br)}`);
  for (const key of Object.keys(total)) total[key] += k[key];
}
console.log(`${'total'.padEnd(10)}${kb(total.raw)}${kb(total.gzip)}${kb(total.br)}`);
