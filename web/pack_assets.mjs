// Packs the assets folder into one bundle beside the module: assets.bin (the files one after
// another) and assets.json (path, offset and size of each). For the download, sounds go as MP3
// (every phone browser decodes it; `lame`) and fonts as WOFF2 (`woff2_compress`), under the
// names the game knows them by, with their type in the index; a font's metrics, which the page
// read from the TTF's tables, travel in the index too. Converted files are kept in CACHE_DIR by
// the hash of their source, so a rebuild converts only what changed.
//   node pack_assets.mjs ASSETS OUTDIR [CACHE_DIR]
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [assets, out, cacheArg] = process.argv.slice(2);
if (!assets || !out) {
  console.error('usage: node pack_assets.mjs ASSETS_DIR OUT_DIR [CACHE_DIR]');
  process.exit(2);
}
const cache = cacheArg || join(out, '..', 'converted');
mkdirSync(cache, { recursive: true });

const have = (tool) => {
  try {
    execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
};

// One conversion, done once per source content: convert(src, dst) writes dst.
function converted(full, kind, convert) {
  const data = readFileSync(full);
  const key = createHash('sha256').update(kind).update('\0').update(data).digest('hex').slice(0, 24);
  const kept = join(cache, `${key}.${kind}`);
  if (!existsSync(kept)) {
    // Beside the cache, not in the system's temporary folder: a rename cannot cross filesystems.
    const tmp = mkdtempSync(join(cache, 'tmp-'));
    try {
      const made = convert(full, tmp);
      renameSync(made, `${kept}.part`);
      renameSync(`${kept}.part`, kept); // a killed build never leaves half a file under the key
    } finally {
      rmSync(tmp, { recursive: true, force: true });
    }
  }
  return readFileSync(kept);
}

// Sounds: effects at a quality that keeps their attack, the music loop a little lower (it is
// most of the bytes). The sources are 22 kHz mono.
const mp3 = (full, tmp) => {
  const dst = join(tmp, 'out.mp3');
  const music = /\/music\//.test(full);
  execFileSync('lame', ['--quiet', '-V', music ? '6' : '4', full, dst]);
  return dst;
};
const woff2 = (full, tmp) => {
  const src = join(tmp, 'font.ttf');
  copyFileSync(full, src);
  execFileSync('woff2_compress', [src], { stdio: 'ignore' });
  return join(tmp, 'font.woff2');
};

// Ascent and line distance (em units) from the font's hhea and head tables, as the page measures text.
function fontMetrics(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tables = {};
  const count = view.getUint16(4);
  for (let i = 0; i < count; i++) {
    const at = 12 + i * 16;
    tables[String.fromCharCode(...bytes.subarray(at, at + 4))] = view.getUint32(at + 8);
  }
  const upem = view.getUint16(tables.head + 18);
  const ascender = view.getInt16(tables.hhea + 4), descender = view.getInt16(tables.hhea + 6), gap = view.getInt16(tables.hhea + 8);
  return { ascent: ascender / upem, line: (ascender - descender + gap) / upem };
}

const canMp3 = have('lame'), canWoff2 = have('woff2_compress');
if (!canMp3) console.warn('mw: no lame: sounds are packed as WAV');
if (!canWoff2) console.warn('mw: no woff2_compress: fonts are packed as TTF');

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
let offset = 0, source = 0;
for (const full of list) {
  const path = relative(assets, full).split('\\').join('/');
  let data = readFileSync(full);
  source += data.length;
  const entry = { path };
  if (canMp3 && /^sounds\/.*\.wav$/i.test(path)) {
    data = converted(full, 'mp3', mp3);
    entry.type = 'audio/mpeg';
  } else if (/^fonts\/.*\.(ttf|otf)$/i.test(path)) {
    Object.assign(entry, fontMetrics(new Uint8Array(data.buffer, data.byteOffset, data.length)));
    if (canWoff2) {
      data = converted(full, 'woff2', woff2);
      entry.type = 'font/woff2';
    }
  }
  Object.assign(entry, { offset, size: data.length });
  files.push(entry);
  parts.push(data);
  offset += data.length;
}
writeFileSync(join(out, 'assets.bin'), Buffer.concat(parts));
writeFileSync(join(out, 'assets.json'), JSON.stringify({ files }));
console.log(`mw: packed ${files.length} asset files, ${(offset / 1024).toFixed(0)} KiB (${(source / 1024).toFixed(0)} KiB as authored)`);
