// Writes the service worker into the built site with the build's version (a hash of every
// file it serves) and the list of those files. Usage: node stamp_worker.mjs WEB_DIR SITE_DIR
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [web, site] = process.argv.slice(2);
if (!web || !site) {
  console.error('usage: node stamp_worker.mjs WEB_DIR SITE_DIR');
  process.exit(2);
}
const files = [];
const walk = (dir, prefix = '') => {
  for (const name of readdirSync(dir).sort()) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) walk(full, `${prefix}${name}/`);
    else if (!['sw.js', 'build.json'].includes(prefix + name)) files.push(prefix + name);
  }
};
walk(site);
const hash = createHash('sha256');
for (const f of files) hash.update(f).update('\0').update(readFileSync(join(site, f))).update('\0');
const version = hash.digest('hex').slice(0, 16);
files.push('build.json'); // written below from the same files
const worker = readFileSync(join(web, 'sw.js'), 'utf8').replace('__MW_VERSION__', version).replace('__MW_FILES__', JSON.stringify(files));
writeFileSync(join(site, 'sw.js'), worker);
// What the page's progress bar counts the first load against.
const sizes = {};
for (const f of ['mindweave.wasm', 'assets.bin']) sizes[f] = statSync(join(site, f)).size;
writeFileSync(join(site, 'build.json'), JSON.stringify({ version, sizes }));
console.log(`mw: site version ${version}, ${files.length} files cached by its service worker`);
