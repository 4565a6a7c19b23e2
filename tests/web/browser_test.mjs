// The browser build on phone-sized headless Chromium (390x844 CSS pixels at device scale 3, then
// 360x640 at scale 3, touch), in real time: the welcome dialog drawn as the desktop draws it, the first word of the
// tutorial entered with touches, and the progress still there after a reload.
//   node browser_test.mjs SITE_DIR MINDWEAVE OUT_DIR [--full]
// --full plays the whole tutorial and goes on to the menu. Exit 0 passed, 1 failed, 77 skipped.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, Skip, sleep } from './cdp.mjs';
import { Failure, check, probe, shot, tap, visible as shown, waitState } from './game.mjs';
import { comparePictures, decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '..', '..', 'web', 'serve.mjs'));

const [siteArg, mindweave, outArg] = process.argv.slice(2);
const full = process.argv.includes('--full');
// The phones played, one after the other; the second one's pictures go to OUT_DIR/WxH.
const PHONES = [[390, 844], [360, 640]];
let W = 390, H = 844;
const SCALE = 3;
const TOTAL_MS = (full ? 240000 : 150000) * PHONES.length;

const log = (...a) => console.log('web:', ...a);
let currentPage = null; // its console goes with a failure
let outDir = '.';

// The tutorial's words in the order its hints ask for them.
const TUTORIAL = [[3, 'Rainbow'], [4, 'Sky'], [5, 'Beach'], [6, 'Summer'], [7, 'Cloud'], [8, 'Storm'], [9, 'Umbrella'],
  [10, 'Sand'], [11, 'Castle']];

async function main() {
  if (!siteArg || !mindweave || !outArg) throw new Failure('usage: browser_test.mjs SITE_DIR MINDWEAVE OUT_DIR [--full]');
  for (const [i, [w, h]] of PHONES.entries()) {
    [W, H] = [w, h];
    log(`a phone of ${W}x${H} CSS pixels`);
    await onePhone(resolve(siteArg), i === 0 ? resolve(outArg) : join(resolve(outArg), `${W}x${H}`));
  }
}

async function onePhone(site, out) {
  outDir = out;
  if (!existsSync(join(site, 'mindweave.wasm'))) throw new Skip(`no browser build in ${site} (./mw web or ./mw test builds it)`);
  mkdirSync(out, { recursive: true });

  // The desktop's offscreen drawing of a new player's first screen, at the phone's pixels.
  const data = mkdtempSync(join(tmpdir(), 'mw-web-ref-'));
  try {
    execFileSync(mindweave, ['--headless', '--size', `${W * SCALE}x${H * SCALE}`, '--data-dir', data, '--frames', '240',
      '--screenshot', join(out, 'desktop_welcome.png')], { stdio: ['ignore', 'ignore', 'pipe'], timeout: 60000 });
  } finally {
    rmSync(data, { recursive: true, force: true });
  }

  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  let browser;
  try {
    browser = await Browser.launch({ width: W, height: H });
    const page = await browser.newPage();
    currentPage = page;
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: SCALE, mobile: true });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await run(page, base, out);
    const thrown = page.console.filter((l) => l.startsWith('exception:'));
    check(thrown.length === 0, `the page threw: ${thrown.slice(0, 3).join(' | ')}`);
  } finally {
    browser?.close();
    server.close();
  }
}

const frames = async (page) => Number(await page.evaluate('document.body.dataset.frames || 0'));

// A node on screen (pressable and at rest for a tap), with a screenshot of the page when it
// does not come.
async function visible(page, name, timeoutMs = 10000, pressable = true) {
  try {
    return await shown(page, name, timeoutMs, pressable);
  } catch (e) {
    await shot(page, outDir, 'failed_visible.png').catch(() => {});
    throw e;
  }
}

// A node's rectangle once it holds still (the scene's opening moves it), pressable or not.
async function resting(page, name, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last = await visible(page, name, timeoutMs, false);
  for (;;) {
    await sleep(200);
    const r = await visible(page, name, timeoutMs, false);
    if (['x', 'y', 'w', 'h'].every((k) => Math.abs(r[k] - last[k]) < 0.5)) return r;
    if (Date.now() > end) return r;
    last = r;
  }
}

// Taps a word box (unless the game has opened its keyboard already, as it does for the next
// word after a solve), waits for its keyboard, then taps a free key for each letter.
async function enterWord(page, id, word) {
  await waitState(page, (s) => s.settled, `the board settles before word ${id}`);
  const now = await probe(page, 'state');
  if (!(now.panelReady && now.activeWord === id)) await openWord(page, id);
  for (const letter of word.toUpperCase()) await typeKey(page, id, word, letter);
  await page.waitFor(`window.mindweave.probe('text word label: [${id}]').text.includes(${JSON.stringify(word)})`, 10000,
    `word ${id} shows "${word}" once entered`).catch(async (e) => {
    await shot(page, outDir, `failed_word_${id}.png`).catch(() => {});
    throw e;
  });
}

// A tapped key is placed in the word row and is no longer free; a tap the game missed (a busy
// machine) is tapped again, as a player would.
async function typeKey(page, id, word, letter) {
  const same = (a, b) => a.found && b.found && Math.abs(a.x - b.x) < 1 && Math.abs(a.y - b.y) < 1;
  for (let attempt = 1; attempt <= 3; attempt++) {
    const key = await probe(page, `key ${letter}`);
    check(key.found, `no free key "${letter}" on the keyboard of word ${id} ("${word}")`);
    await tap(page, key);
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      if (!same(await probe(page, `key ${letter}`), key)) return;
      await sleep(50);
    }
    log(`word ${id}: key "${letter}" still free after tap ${attempt}`);
  }
  throw new Failure(`the key "${letter}" of word ${id} did not take three taps`);
}

async function openWord(page, id) {
  // As a player would: tap the box once the board is still, and again if the keyboard did not come.
  for (let attempt = 1; ; attempt++) {
    await waitState(page, (s) => s.settled, `the board settles before word ${id}`);
    await sleep(300);
    let box = await visible(page, `word: [${id}]`);
    if (!box.tap) {
      // Under the top bar or a panel: drag the board to bring the box to the middle first.
      const cx = W / 2, cy = H * 0.45, bx = box.x + box.w / 2, by = box.y + box.h / 2;
      const clamp = (v) => Math.max(-W / 2.5, Math.min(W / 2.5, v));
      await page.drag(cx, cy, cx + clamp(cx - bx), cy + clamp(cy - by));
      await waitState(page, (s) => s.settled, `the board settles after a drag towards word ${id}`);
      await sleep(500);
      box = await visible(page, `word: [${id}]`);
    }
    await tap(page, box);
    try {
      await waitState(page, (s) => s.panelReady && s.activeWord === id && s.settled, `the keyboard of word ${id}`, 4000);
      break;
    } catch (e) {
      if (attempt === 3) {
        await shot(page, outDir, `failed_word_${id}.png`);
        throw e;
      }
      log(`word ${id}: no keyboard after tap ${attempt}, tapping again`);
    }
  }
}

async function run(page, base, out) {
  await page.send('Page.navigate', { url: base });
  await page.waitFor(`document.body.dataset.error || (document.body.dataset.scene === 'Tutorial' && Number(document.body.dataset.frames) > 0)`,
    20000, 'the tutorial scene on a fresh page');
  check(!(await page.evaluate('document.body.dataset.error')), `the page failed: ${await page.evaluate('document.body.dataset.error')}`);
  const startup = await page.evaluate('window.mindweave.startup');
  log(`first frame ${startup.sinceNavigationMs.toFixed(0)} ms after navigation (module and assets loaded in ${startup.loadedMs.toFixed(0)} ms)`);

  // The welcome dialog, once its opening has settled, against the desktop's drawing of it.
  await visible(page, 'DialogButton: OK!');
  const text = await probe(page, 'text Dialog');
  check(text.text.includes('Welcome to Mindweave'), `the welcome dialog says "${text.text}"`);
  await sleep(2500);
  const browserPng = await shot(page, out, 'browser_welcome.png');
  const diff = comparePictures(decodePng(browserPng), decodePng(readFileSync(join(out, 'desktop_welcome.png'))));
  log(`welcome dialog against the desktop drawing: ${JSON.stringify(diff)}`);
  check(diff.mean !== undefined, `screenshot sizes differ: ${JSON.stringify(diff)}`);
  check(diff.mean < 6 && diff.differing < 0.02,
    `the browser's welcome dialog differs from the desktop's (mean ${diff.mean.toFixed(2)} of 255, ${(diff.differing * 100).toFixed(2)}% of pixels); see ${out}`);

  // Touches only from here: the dialog's button, then the first word. Sound waits for the first touch.
  const silent = await page.evaluate('window.mindweave.sound()');
  check(silent.state === 'none', `sound started before any touch: ${JSON.stringify(silent)}`);
  await tap(page, await visible(page, 'DialogButton: OK!'));
  await visible(page, 'TutorialHint', 10000, false);
  const [firstId, firstWord] = TUTORIAL[0];
  await enterWord(page, firstId, firstWord);
  await page.waitFor(`window.mindweave.storedFiles().then((f) => (f['progress/welcome_progress.txt'] || '').length > 0)`, 10000,
    'the tutorial progress file in the browser storage');
  await sleep(1500);
  const solved = await probe(page, `text word label: [${firstId}]`);
  check(solved.text.includes(firstWord), `word ${firstId} shows "${solved.text}" after entering "${firstWord}"`);
  await shot(page, out, 'browser_first_word.png');
  const sound = await page.waitFor(`(() => { const s = window.mindweave.sound(); return s.state === 'running' && s.music && s.effects > 0 && s; })()`,
    5000, 'music and effects after the first touches').catch(async (e) => {
    throw new Failure(`${e.message}: ${JSON.stringify(await page.evaluate('window.mindweave.sound()'))}`);
  });
  log(`sound after the first touch: ${JSON.stringify(sound)}`);
  log(`first tutorial word "${firstWord}" entered with touches`);

  // Another tab hides the page, as a phone's home button would: the game hears of it at once
  // and schedules its reminders (kept in the data folder), then the page comes back.
  const NOTES = `(await window.mindweave.storedFiles())['notifications.json']`;
  check(!(await page.evaluate(`(async () => ${NOTES})()`)), 'reminders were scheduled before the page was ever hidden');
  const other = await page.b.newPage();
  await page.waitFor(`(async () => document.hidden && (${NOTES} || '').includes('"notifications"'))()`, 10000,
    'reminders scheduled when the page is hidden');
  await page.waitFor(`window.mindweave.sound().state === 'suspended'`, 5000, 'sound paused while the page is hidden');
  await other.close();
  await page.send('Page.bringToFront');
  await page.waitFor('!document.hidden', 10000, 'the page shown again');
  await page.waitFor(`window.mindweave.sound().state === 'running'`, 5000, 'sound back when the page is shown');
  log('hiding the page is a lost focus: reminders scheduled, sound paused until it is back');

  // A reload is a new start of the game: the entered word is still there.
  const framesBefore = await frames(page);
  await page.send('Page.reload', { ignoreCache: true });
  await page.waitFor(`document.body.dataset.scene && Number(document.body.dataset.frames) > 0 && Number(document.body.dataset.frames) < ${framesBefore}`,
    20000, 'the game after a reload');
  const kept = await page.waitFor(`(() => { const t = window.mindweave.probe('text word label: [${firstId}]'); return t.found && t.text; })()`,
    15000, `word ${firstId} after the reload`);
  check(kept.includes(firstWord), `after a reload word ${firstId} shows "${kept}", not "${firstWord}"`);
  log(`after a reload the word is kept (scene ${await page.evaluate('document.body.dataset.scene')})`);

  // The browser's Back (a phone's back gesture) stays in the game: the page is still there, the
  // game still running, and its history entry is back for the next one.
  const address = await page.evaluate('location.href');
  const updates = Number(await page.evaluate('document.body.dataset.updates || 0'));
  await page.evaluate('history.back()');
  await page.waitFor(`Number(document.body.dataset.updates) > ${updates + 10}`, 10000, 'frames after Back');
  check(await page.evaluate('location.href') === address, 'Back left the game');
  check(await page.evaluate("history.state && history.state.mindweave === 'back'"), 'no history entry of the game after Back');
  log('Back stays in the game');

  // A notched phone: the page's safe area keeps the top bar below the notch.
  const inset = 47;
  const bar = await visible(page, 'BackButton', 10000, false);
  const overridden = await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: inset, bottom: 34, left: 0, right: 0 } })
    .then(() => true, () => false);
  if (overridden) {
    await page.send('Page.reload', { ignoreCache: true });
    await page.waitFor(`document.body.dataset.scene === 'Tutorial' && Number(document.body.dataset.frames) > 0`, 20000, 'the game with a notch');
    const below = await resting(page, 'BackButton');
    check(bar.y < inset && below.y >= inset,
      `the back button sits at ${below.y.toFixed(1)} CSS px with a ${inset} px notch (at ${bar.y.toFixed(1)} without)`);
    await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
    log(`safe area: the top bar moves from ${bar.y.toFixed(1)} to ${below.y.toFixed(1)} CSS px under a ${inset} px notch`);
  } else {
    log('safe area not checked: this Chromium cannot emulate a notch');
  }
  if (!full) return;

  // The tutorial greets a returning player again; on with its button.
  await tap(page, await visible(page, 'DialogButton: OK!'));

  // The rest in the order the game offers them: after a solve it opens the next word's keyboard.
  const left = new Map(TUTORIAL.slice(1));
  while (left.size) {
    // The next word's keyboard rises a moment after a solve; without one, the next box is tapped.
    const s = await waitState(page, (st) => st.settled && st.panelReady && left.has(st.activeWord), 'the next keyboard', 3000)
      .catch(() => probe(page, 'state'));
    const id = s.panelReady && left.has(s.activeWord) ? s.activeWord : left.keys().next().value;
    if (left.size === 5) await shot(page, out, 'browser_tutorial_keyboard.png');
    await enterWord(page, id, left.get(id));
    left.delete(id);
  }
  await visible(page, 'ContinueButton', 20000);
  await sleep(1000);
  await shot(page, out, 'browser_tutorial_cleared.png');
  await tap(page, await visible(page, 'ContinueButton'));
  await visible(page, 'PlayButton', 15000);
  await sleep(1500);
  await shot(page, out, 'browser_menu.png');
  await tap(page, await visible(page, 'PlayButton'));
  await visible(page, 'Tab: Free', 10000);
  await sleep(1500);
  await shot(page, out, 'browser_level_list.png');
  log('the whole tutorial played with touches, then the menu and the level list');
}

const timer = setTimeout(() => {
  console.error(`web: FAILED: the browser test did not finish within ${TOTAL_MS / 1000} s`);
  process.exit(1);
}, TOTAL_MS);
try {
  await main();
  log('passed');
  process.exitCode = 0;
} catch (e) {
  if (e instanceof Skip) {
    console.log(`web: SKIPPED: ${e.message}`);
    process.exitCode = 77;
  } else {
    console.error(`web: FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
    if (currentPage?.console.length) console.error(`web: the page's console, last lines:\n  ${currentPage.console.slice(-15).join('\n  ')}`);
    process.exitCode = 1;
  }
} finally {
  clearTimeout(timer);
}
