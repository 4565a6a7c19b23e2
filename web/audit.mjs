// One web audit of the built site with lighthouse (installed by ./mw audit into
// build/lighthouse), on Debian's chromium, as a phone: prints its four scores and leaves the
// report beside it. Usage: node audit.mjs SITE_DIR LIGHTHOUSE_DIR
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from './serve.mjs';
import { findChromium } from '../tests/web/cdp.mjs';

const [site, dir] = process.argv.slice(2);
if (!site || !dir) {
  console.error('usage: node audit.mjs SITE_DIR LIGHTHOUSE_DIR');
  process.exit(2);
}
const chromium = findChromium();
if (!chromium) {
  console.error('mw: no chromium for the audit');
  process.exit(1);
}
const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
try {
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--mute-audio'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  await new Promise((resolve, reject) => {
    // Asynchronous: the server answers in this process while lighthouse runs.
    {
      const p = spawn(process.execPath, [join(dir, 'node_modules', 'lighthouse', 'cli', 'index.js'), url,
        '--form-factor=mobile', '--only-categories=performance,accessibility,best-practices,seo',
        `--chrome-flags=${flags.join(' ')}`, '--output=json', '--output=html', `--output-path=${join(dir, 'report')}`, '--quiet'],
      { stdio: ['ignore', 'inherit', 'inherit'], env: { ...process.env, CHROME_PATH: chromium } });
      p.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`lighthouse exited ${code}`))));
    }
  });
  const r = JSON.parse(readFileSync(join(dir, 'report.report.json'), 'utf8'));
  for (const [id, c] of Object.entries(r.categories)) console.log(`mw: ${c.title.padEnd(16)} ${Math.round(c.score * 100)}`);
  const m = r.audits;
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'total-byte-weight'])
    if (m[id]) console.log(`mw:   ${m[id].title}: ${m[id].displayValue}`);
  for (const [id, c] of Object.entries(r.categories))
    for (const ref of c.auditRefs)
      if (ref.weight > 0 && m[ref.id] && m[ref.id].score !== null && m[ref.id].score < 0.9) console.log(`mw:   ${id}: ${m[ref.id].title} (${m[ref.id].score})`);
  console.log(`mw: the report is in ${join(dir, 'report.report.html')}`);
} finally {
  server.close();
}

