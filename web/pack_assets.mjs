// Packs the assets folder into one bundle beside the module: assets.bin (the files one after
// another) and assets.json (path, offset and size of each). Usage: node pack_assets.mjs ASSETS OUTDIR
import { readdirSync, readFileSync, writeFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

const [assets, out] = process.argv.slice(2);
if (!assets || !out) {
  console.error('usage: node pack_assets.mjs ASSETS_DIR OUT_DIR');
  process.exit(2);
}
const list = [];
const walk = (dir) => {
  for (const name of readdirSync(dir).sort()) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) walk(full);
    else list.push(full);  // licences travel with the fonts, sprites and sounds they cover
  }
};
walk(assets);
const parts = [];
const files = [];
let offset = 0;
for (const full of list) {
  const data = readFileSync(full);
  files.push({ path: relative(assets, full).split('\\').join('/'), offset, size: data.length });
  parts.push(data);
  offset += data.length;
}
writeFileSync(join(out, 'assets.bin'), Buffer.concat(parts));
writeFileSync(join(out, 'assets.json'), JSON.stringify({ files }));
console.log(`mw: packed ${files.length} asset files, ${(offset / 1024).toFixed(0)} KiB`);
