// Playing the browser build as a player would, for the browser tests: nodes found through the
// page's probe, touched where a finger reaches them, words entered key by key.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Skip, sleep } from './cdp.mjs';

export class Failure extends Error {}
export const check = (ok, message) => {
  if (!ok) throw new Failure(message);
};

export const probe = (page, command) => page.evaluate(`window.mindweave.probe(${JSON.stringify(command)})`);

export async function shot(page, out, name) {
  const png = await page.screenshot();
  writeFileSync(join(out, name), png);
  return png;
}

// The game drawn on a fresh or reloaded page (an error on the page fails at once).
export async function started(page, what, scene = null) {
  await page.waitFor(`document.body.dataset.error || (document.body.dataset.scene${scene ? ` === ${JSON.stringify(scene)}` : ''} && Number(document.body.dataset.frames) > 0)`,
    20000, what);
  const error = await page.evaluate('document.body.dataset.error');
  check(!error, `${what}: the page failed: ${error}`);
}

// A node on screen (and, unless pressable is false, pressable and at rest); its CSS rectangle.
export async function visible(page, name, timeoutMs = 10000, pressable = true) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    const r = await probe(page, `find ${name}`);
    const same = last && ['x', 'y', 'w', 'h'].every((k) => Math.abs(r[k] - last[k]) < 2);
    if (r.found && (!pressable || (r.pressable && same))) return r;
    last = r.found ? r : null;
    if (Date.now() > end) throw new Failure(`"${name}" did not appear within ${timeoutMs / 1000} s (scene ${await page.evaluate('document.body.dataset.scene')})`);
    await sleep(50);
  }
}

export async function tap(page, r) {
  const before = Number(await page.evaluate('document.body.dataset.updates || 0'));
  const [x, y] = r.tap || [r.x + r.w / 2, r.y + r.h / 2];
  await page.touch(x, y);
  await page.waitFor(`Number(document.body.dataset.updates) >= ${before + 3}`, 5000, 'frames after a tap');
}

export async function waitState(page, test, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await probe(page, 'state');
    if (test(s)) return s;
    if (Date.now() > end) throw new Failure(`${what}: not within ${timeoutMs / 1000} s (state ${JSON.stringify(s)})`);
    await sleep(50);
  }
}

// Taps the word box until its keyboard is up, then a free key per letter; resolves once the
// box shows the word.
export async function enterWord(page, id, word) {
  for (let attempt = 1; ; attempt++) {
    await waitState(page, (s) => s.settled, `the board settles before word ${id}`);
    const now = await probe(page, 'state');
    if (now.panelReady && now.activeWord === id) break;
    await sleep(300);
    await tap(page, await visible(page, `word: [${id}]`));
    try {
      await waitState(page, (s) => s.panelReady && s.activeWord === id && s.settled, `the keyboard of word ${id}`, 4000);
      break;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
  for (const letter of word.toUpperCase()) {
    const key = await probe(page, `key ${letter}`);
    check(key.found, `no free key "${letter}" for word ${id}`);
    await tap(page, key);
    await sleep(150);
  }
  await page.waitFor(`window.mindweave.probe('text word label: [${id}]').text.includes(${JSON.stringify(word)})`, 10000,
    `word ${id} shows "${word}" once entered`);
}

export const wordShown = (page, id) =>
  page.waitFor(`(() => { const t = window.mindweave.probe('text word label: [${id}]'); return t.found && t.text; })()`, 15000, `word ${id} on the board`);

export const storedFiles = (page) => page.evaluate('window.mindweave.storedFiles()');

// Runs a browser test's main within a time limit and sets the exit code ctest reads: 0 passed,
// 77 skipped (no Chromium), 1 failed, with the last errors of the pages' consoles.
export async function runTest(label, main, timeoutMs, pages) {
  const timer = setTimeout(() => {
    console.error(`${label}: FAILED: the test did not finish within ${timeoutMs / 1000} s`);
    process.exit(1);
  }, timeoutMs);
  try {
    await main();
    console.log(`${label}: passed`);
    process.exitCode = 0;
  } catch (e) {
    if (e instanceof Skip) {
      console.log(`${label}: SKIPPED: ${e.message}`);
      process.exitCode = 77;
    } else {
      console.error(`${label}: FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
      for (const p of pages())
        if (p?.console.length)
          console.error(`${label}: a page's console, last lines:\n  ${p.console.filter((l) => /error|warn|exception/.test(l)).slice(-12).join('\n  ')}`);
      process.exitCode = 1;
    }
  } finally {
    clearTimeout(timer);
  }
}
