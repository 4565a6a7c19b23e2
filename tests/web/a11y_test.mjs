// The browser build to a screen reader and a keyboard, at a phone's size in headless Chromium:
// Chromium's accessibility tree of the menu and of a level with its keyboard open names every
// pressable control as a player reads it; Tab reaches a control with a visible ring and Enter
// presses it; activating a key's entry types that key.
//   node a11y_test.mjs SITE_DIR OUT_DIR        exit 0 passed, 1 failed, 77 skipped
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, Skip, sleep } from './cdp.mjs';
import { Failure, check, runTest, probe, shot, started, visible, waitState } from './game.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '..', '..', 'web', 'serve.mjs'));
const W = 390, H = 844, SCALE = 3;
const log = (...a) => console.log('web a11y:', ...a);
let page = null;

// Buttons, switches and texts of the page as Chromium's accessibility tree has them.
async function tree() {
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const out = { button: [], switch: [], text: [] };
  for (const n of nodes) {
    if (n.ignored || !n.name || !n.name.value) continue;
    const role = n.role && n.role.value;
    if (role === 'button') out.button.push(n.name.value);
    else if (role === 'switch') out.switch.push(n.name.value);
    else if (role === 'paragraph' || role === 'StaticText') out.text.push(n.name.value);
  }
  return out;
}
// The mirror follows the scene a moment after it is drawn.
async function treeWith(test, what) {
  const end = Date.now() + 8000;
  let t;
  for (;;) {
    t = await tree();
    if (test(t)) return t;
    if (Date.now() > end) throw new Failure(`${what}; the tree has buttons ${JSON.stringify(t.button)}, switches ${JSON.stringify(t.switch)}`);
    await sleep(150);
  }
}
const key = async (k, code) => {
  for (const type of ['keyDown', 'keyUp'])
    await page.send('Input.dispatchKeyEvent', { type, key: k, code, windowsVirtualKeyCode: code === 'Tab' ? 9 : code === 'Enter' ? 13 : 0,
      ...(type === 'keyDown' && code === 'Enter' ? { text: '\r' } : {}) });
};

async function main() {
  const [siteArg, outArg] = process.argv.slice(2);
  if (!siteArg || !outArg) throw new Failure('usage: a11y_test.mjs SITE_DIR OUT_DIR');
  if (!existsSync(join(resolve(siteArg), 'mindweave.wasm'))) throw new Skip(`no browser build in ${siteArg}`);
  const out = resolve(outArg);
  mkdirSync(out, { recursive: true });
  const server = await serve(resolve(siteArg), 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  let browser;
  try {
    browser = await Browser.launch({ width: W, height: H });
    page = await browser.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Accessibility.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: SCALE, mobile: true });
    // A player past the tutorial, the day's starter reward taken: the menu as it always is.
    await page.send('Page.navigate', { url: `${base}no-such-page` });
    await page.waitFor(`location.pathname === '/no-such-page'`, 10000, 'the site');
    const d = new Date();
    await page.evaluate(`localStorage.setItem('mindweave:progress/welcome_progress.txt', '1#0#0#500\\n');
      localStorage.setItem('mindweave:items.txt', '12\\n10\\n3\\n0\\n0\\n0\\n0\\n0\\n');
      localStorage.setItem('mindweave:prefs.csv', 'qt_levelProg,int,1\\nstarter_reward_gained,string,${d.getDate()}.${d.getMonth() + 1}.${d.getFullYear()}\\n')`);
    await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
    await page.send('Page.navigate', { url: base });
    await started(page, 'the menu');
    await visible(page, 'PlayButton', 15000);

    // The menu: every control a player can press, by the name a player reads on it.
    const menu = ['Settings', 'PLAY', 'Daily Quiz', 'Shop', 'How to Play'];
    const m = await treeWith((t) => menu.every((n) => t.button.includes(n)), `the menu's controls ${JSON.stringify(menu)} are not all in the tree`);
    check(m.text.includes('12 gems') && m.text.includes('3 keys'), `the counters read ${JSON.stringify(m.text.filter((t) => /gem|key/.test(t)))}`);
    check((await page.send('Runtime.evaluate', { expression: `document.getElementById('game').getAttribute('aria-hidden')`, returnByValue: true })).result.value === 'true',
      'the canvas is not hidden from screen readers (they would hear an empty image)');
    log(`menu: buttons ${JSON.stringify(m.button)}; counters ${JSON.stringify(m.text.filter((t) => /gems|keys/.test(t)))}`);

    await sleep(1500); // the scene's opening wipe
    await shot(page, out, 'a11y_menu.png');
    // Asked for less motion (from the start), the menu's decorations rest and it stops drawing;
    // the wish withdrawn, the halo and the mascot move again.
    const drawn = async () => Number(await page.evaluate('document.body.dataset.frames'));
    await sleep(1000);
    const still = await drawn();
    await sleep(1000);
    const stillAfter = await drawn();
    check(stillAfter - still <= 2, `with reduced motion the menu still drew ${stillAfter - still} frames in 1 s`);
    await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'no-preference' }] });
    await sleep(300);
    const moving = await drawn();
    await sleep(1000);
    const movingAfter = await drawn();
    check(movingAfter > moving + 10, `without reduced motion the menu's halo and mascot do not move (${movingAfter - moving} frames drawn in 1 s)`);
    log(`motion: the menu drew ${stillAfter - still} frames in a second with reduced motion, ${movingAfter - moving} without`);
    // Tab walks the controls with a ring on the one in focus; Enter presses it.
    let focused = '';
    for (let i = 0; i < 30 && focused !== 'Settings'; i++) {
      await key('Tab', 'Tab');
      focused = await page.evaluate('document.activeElement ? document.activeElement.textContent : ""');
    }
    check(focused === 'Settings', `Tab never reached the settings button (last: "${focused}")`);
    const ring = await page.evaluate(`getComputedStyle(document.activeElement).outlineStyle + ' ' + getComputedStyle(document.activeElement).outlineWidth`);
    check(ring.startsWith('solid') && parseFloat(ring.split(' ')[1]) >= 2, `the focused entry has no visible ring (${ring})`);
    await shot(page, out, 'a11y_focus_ring.png');
    await key('Enter', 'Enter');
    await visible(page, 'LoadProgressButton', 10000);
    const s = await treeWith((t) => t.switch.includes('Music') && t.button.includes('Load progress from a file'), 'the settings panel in the tree');
    check(!s.button.includes('PLAY'), 'the menu under the settings panel is still read out');
    log(`Tab + Enter opened the settings: switches ${JSON.stringify(s.switch)}, buttons ${JSON.stringify(s.button)}`);

    // A level with its keyboard open: the word boxes and every free key.
    await page.send('Page.navigate', { url: `${base}?level=Ocean%20Breeze` });
    await started(page, 'the level', 'GameWorld');
    await waitState(page, (st) => st.settled, 'the level at rest', 15000);
    const selected = await probe(page, 'select-word');
    check(selected.selected, 'no open word to select');
    await waitState(page, (st) => st.panelReady && st.settled, 'the keyboard', 10000);
    const words = /^Word \d+ of \d+, (\d+ letters?, associated with .+|.+, solved)$/;
    const lvl = await treeWith((t) => t.button.filter((n) => /^[A-Z]$/.test(n)).length >= 8 && t.button.some((n) => words.test(n)),
      'the keys and word boxes of the level');
    const keys = lvl.button.filter((n) => /^[A-Z]$/.test(n));
    for (const letter of new Set(keys)) check((await probe(page, `key ${letter}`)).found, `the tree has a key "${letter}" the keyboard lacks`);
    const wordNames = lvl.button.filter((n) => words.test(n));
    log(`level: ${keys.length} keys ${keys.join('')}; words: ${wordNames.slice(0, 3).map((n) => JSON.stringify(n)).join(', ')}${wordNames.length > 3 ? ', ...' : ''}`);
    await shot(page, out, 'a11y_level_keyboard.png');

    // Activating a key's entry (what a screen reader's double tap does) types it.
    const letter = keys[0];
    const before = await probe(page, `key ${letter}`);
    await page.evaluate(`[...document.querySelectorAll('#scene button')].find((b) => b.textContent === ${JSON.stringify(letter)}).click()`);
    await page.waitFor(`(() => { const k = window.mindweave.probe('key ${letter}'); return !k.found || Math.abs(k.x - ${before.x}) > 1 || Math.abs(k.y - ${before.y}) > 1; })()`,
      5000, `the key "${letter}" pressed through its entry`);
    log(`the entry of key "${letter}" pressed the key`);
    const thrown = page.console.filter((l) => l.startsWith('exception:'));
    check(thrown.length === 0, `the page threw: ${thrown.slice(0, 3).join(' | ')}`);
  } finally {
    browser?.close();
    server.close();
  }
}

await runTest('web a11y', main, 120000, () => [page]);
