// What a phone pays for a frame of every scene of the browser build: headless Chromium at
// 390x844 CSS pixels, device scale 3, touch, each scene reached as a player reaches it and then
// traced for a few seconds at full speed and with the CPU slowed four times (a mid-range phone).
// A frame's cost is the renderer's main-thread time between two animation frames taken from a
// trace (script, wasm, style, layout, paint and the canvas's own raster work on that thread),
// and `whole` adds what the compositor, raster and GPU threads spent in the same span. A floor
// page (clear the canvas and copy one full-screen image each frame) is measured in the same run.
//   node bench/web_frames.mjs [SITE_DIR] [--scenes a,b,...] [--seconds S] [--rates 1,4] [--json FILE] [--shots DIR]
// Exit 0 measured, 77 skipped (no Chromium or no browser build), 1 failed.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, Skip, sleep } from '../tests/web/cdp.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const { serve } = await import(join(root, 'web', 'serve.mjs'));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = resolve(args.find((a, i) => !a.startsWith('--') && (i === 0 || !args[i - 1].startsWith('--'))) || join(root, 'build', 'web', 'site'));
const SECONDS = Number(opt('--seconds', '4'));
const RATES = opt('--rates', '1,4').split(',').map(Number);
const shotsDir = opt('--shots', '');
const W = 390, H = 844, SCALE = 3;

const SCENES = ['startup', 'menu', 'level_list', 'level_typing', 'level_cleared', 'shop', 'store_sheet', 'quiz', 'wheel',
  'gift_box', 'settings', 'advert'];
const wanted = opt('--scenes', '') ? opt('--scenes', '').split(',') : SCENES;

// --- the trace: top-level tasks per thread, animation frames on the page's main thread
const CATEGORIES = ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline.frame', '__metadata'];

async function traced(page, during) {
  const events = [];
  let listener;
  const done = new Promise((resolveDone) => {
    listener = (msg) => {
      if (msg.sessionId !== page.sessionId) return;
      if (msg.method === 'Tracing.dataCollected') events.push(...msg.params.value);
      if (msg.method === 'Tracing.tracingComplete') resolveDone();
    };
    page.b.on(listener);
  });
  await page.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES, recordMode: 'recordContinuously' }, transferMode: 'ReportEvents' });
  try {
    await during();
  } finally {
    await page.send('Tracing.end');
    await Promise.race([done, sleep(30000)]);
    page.b.listeners = page.b.listeners.filter((l) => l !== listener);
  }
  return events;
}

// Lengths of the union of [start, end) intervals that fall inside [a, b).
function coveredWithin(intervals, a, b) {
  let total = 0, reach = a;
  for (const [s, e] of intervals) {
    if (e <= reach) continue;
    if (s >= b) break;
    const from = Math.max(s, reach), to = Math.min(e, b);
    if (to > from) total += to - from;
    reach = Math.max(reach, to);
  }
  return total;
}

function frameCosts(events) {
  const names = new Map(); // "pid:tid" -> thread name
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  // The page's main thread: the one running its animation frame callbacks.
  const fires = events.filter((e) => e.name === 'FireAnimationFrame' && (e.ph === 'X' || e.ph === 'B'));
  if (fires.length < 3) return null;
  const count = new Map();
  for (const f of fires) count.set(`${f.pid}:${f.tid}`, (count.get(`${f.pid}:${f.tid}`) || 0) + 1);
  const main = [...count.entries()].sort((a, b) => b[1] - a[1])[0][0];
  const [mainPid] = main.split(':').map(Number);
  const starts = fires.filter((f) => `${f.pid}:${f.tid}` === main).map((f) => f.ts).sort((a, b) => a - b);
  const tasks = new Map(); // thread -> sorted intervals of top-level tasks (us)
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur || !String(e.cat).split(',').includes('toplevel')) continue;
    const key = `${e.pid}:${e.tid}`;
    if (!tasks.has(key)) tasks.set(key, []);
    tasks.get(key).push([e.ts, e.ts + e.dur]);
  }
  for (const list of tasks.values()) list.sort((a, b) => a[0] - b[0]);
  // Beside the main thread: the page's compositor and raster workers, and the GPU process's threads.
  const helper = (key) => {
    const name = names.get(key) || '';
    if (key === main) return false;
    if (Number(key.split(':')[0]) === mainPid) return /Compositor|TileWorker|Raster/i.test(name);
    return /CrGpuMain|VizCompositor|GpuMemory|Raster/i.test(name);
  };
  const frames = [];
  for (let i = 0; i + 1 < starts.length; i++) {
    const a = starts[i], b = starts[i + 1];
    const mainUs = coveredWithin(tasks.get(main) || [], a, b);
    let other = 0;
    for (const [key, list] of tasks) if (helper(key)) other += coveredWithin(list, a, b);
    frames.push({ main: mainUs / 1000, whole: (mainUs + other) / 1000, span: (b - a) / 1000 });
  }
  return frames;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[s.length >> 1] : NaN;
};
function summary(frames) {
  if (!frames || !frames.length) return null;
  const main = frames.map((f) => f.main), whole = frames.map((f) => f.whole);
  const sorted = [...main].sort((a, b) => a - b);
  return {
    frames: frames.length, median: median(main), p90: sorted[Math.floor(sorted.length * 0.9)], max: sorted[sorted.length - 1],
    wholeMedian: median(whole), over16: main.filter((m) => m > 16.7).length, over33: main.filter((m) => m > 33).length,
    spanMedian: median(frames.map((f) => f.span)),
  };
}

// --- the floor page: a cleared canvas and one full-screen image copied each frame
const FLOOR_HTML = `<!doctype html><meta name="viewport" content="width=device-width,initial-scale=1">
<style>html,body{margin:0;height:100%;background:#000}canvas{width:100vw;height:100vh;display:block}</style>
<canvas id="c"></canvas><script>
const c = document.getElementById('c');
c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
const ctx = c.getContext('2d', { alpha: false });
const img = document.createElement('canvas'); img.width = c.width; img.height = c.height;
const g = img.getContext('2d');
const grad = g.createLinearGradient(0, 0, 0, img.height); grad.addColorStop(0, '#4d80cc'); grad.addColorStop(1, '#18203a');
g.fillStyle = grad; g.fillRect(0, 0, img.width, img.height);
let n = 0;
function frame() { requestAnimationFrame(frame); ctx.fillStyle = '#181c30'; ctx.fillRect(0, 0, c.width, c.height); ctx.drawImage(img, 0, 0); document.body.dataset.frames = ++n; }
requestAnimationFrame(frame);
</script>`;

// --- playing the game to a scene
const TUTORIAL_DONE = { 'progress/welcome_progress.txt': '1#0#0#500\n' };
const PREFS_DONE = ['qt_levelProg,int,1', 'starter_reward_gained,string,1.3.2025'];

class Game {
  constructor(browser, base) {
    this.browser = browser;
    this.base = base;
  }

  async open() {
    this.page = await this.browser.newPage();
    const p = this.page;
    await p.send('Runtime.enable');
    await p.send('Page.enable');
    await p.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: SCALE, mobile: true });
    await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return p;
  }

  // Today's day number as the game keeps it, read once from a fresh start.
  async today() {
    if (this.dateID !== undefined) return this.dateID;
    await this.start({}, []);
    await sleep(500);
    await this.page.send('Page.navigate', { url: `${this.base}assets.json` });
    await sleep(300);
    const prefs = await this.page.evaluate(`localStorage.getItem('mindweave:prefs.csv') || ''`);
    const m = /^dateID,int,(-?\d+)$/m.exec(prefs);
    if (!m) throw new Error(`no dateID in the saved prefs: ${prefs.slice(0, 200)}`);
    this.dateID = Number(m[1]);
    return this.dateID;
  }

  // A fresh data folder with these files (and prefs lines), then the game at query.
  async start(files, prefs, query = '', scene = null) {
    const p = this.page;
    await p.send('Page.navigate', { url: `${this.base}assets.json` }); // the game's origin, not the game
    await sleep(200);
    const all = { ...files };
    if (prefs.length) all['prefs.csv'] = prefs.join('\n') + '\n';
    await p.evaluate(`(() => { localStorage.clear(); const f = ${JSON.stringify(all)};
      for (const k of Object.keys(f)) localStorage.setItem('mindweave:' + k, f[k]); })()`);
    await p.send('Page.navigate', { url: `${this.base}${query}` });
    await p.waitFor(`document.body.dataset.error || (document.body.dataset.scene && document.body.dataset.scene !== 'Loading' && Number(document.body.dataset.frames) > 0)`,
      30000, 'the game starts');
    const error = await p.evaluate('document.body.dataset.error');
    if (error) throw new Error(`the page failed: ${error}`);
    if (scene) await p.waitFor(`document.body.dataset.scene === ${JSON.stringify(scene)}`, 20000, `scene ${scene}`);
  }

  probe(command) {
    return this.page.evaluate(`window.mindweave.probe(${JSON.stringify(command)})`);
  }

  // A node on screen and pressable, at rest (the same place twice).
  async find(name, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      const r = await this.probe(`find ${name}`);
      const same = last && ['x', 'y', 'w', 'h'].every((k) => Math.abs(r[k] - last[k]) < 1);
      if (r.found && r.pressable && same) return r;
      last = r.found ? r : null;
      if (Date.now() > end) throw new Error(`"${name}" did not come within ${timeoutMs / 1000} s (scene ${await this.page.evaluate('document.body.dataset.scene')})`);
      await sleep(80);
    }
  }

  async tap(name) {
    const r = await this.find(name);
    const [x, y] = r.tap || [r.x + r.w / 2, r.y + r.h / 2];
    await this.page.touch(x, y, 60);
    await sleep(150);
  }

  async key(name) {
    await this.page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: name, code: name, windowsVirtualKeyCode: name === 'Backspace' ? 8 : 0 });
    await this.page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: name, code: name, windowsVirtualKeyCode: name === 'Backspace' ? 8 : 0 });
  }
}

// Each scene: how it is reached (at full speed), then what the player does while it is traced.
const menuPlayer = async (g) => g.start(TUTORIAL_DONE, PREFS_DONE, '', 'Menu');
const hold = async () => sleep(SECONDS * 1000);
const REACH = {
  startup: {
    // Traced from the navigation: the loading scene's frames up to the first menu frame.
    reach: async (g) => {
      await g.page.send('Page.navigate', { url: `${g.base}assets.json` });
      await sleep(200);
      await g.page.evaluate(`(() => { localStorage.clear(); const f = ${JSON.stringify({ ...TUTORIAL_DONE, 'prefs.csv': PREFS_DONE.join('\n') + '\n' })};
        for (const k of Object.keys(f)) localStorage.setItem('mindweave:' + k, f[k]); })()`);
    },
    play: async (g) => {
      await g.page.send('Page.navigate', { url: g.base });
      await g.page.waitFor(`document.body.dataset.scene === 'Menu'`, 60000, 'the menu after start-up');
      await sleep(300);
    },
  },
  menu: { reach: async (g) => { await menuPlayer(g); }, play: hold },
  level_list: {
    reach: async (g) => {
      await menuPlayer(g);
      await g.tap('PlayButton');
      await sleep(1500);
    },
    // Flicks up and down the list, as a thumb would.
    play: async (g) => {
      const end = Date.now() + SECONDS * 1000;
      for (let up = true; Date.now() < end; up = !up)
        await g.page.drag(W / 2, up ? H * 0.75 : H * 0.35, W / 2, up ? H * 0.35 : H * 0.75, 350);
    },
  },
  level_typing: {
    reach: async (g) => {
      await g.start(TUTORIAL_DONE, PREFS_DONE, '?level=grand_finale', 'GameWorld');
      await sleep(2500);
      await g.probe('select-word');
      await g.page.waitFor(`window.mindweave.probe('state').panelReady`, 10000, 'the word keyboard');
      await sleep(800);
    },
    // A letter tapped, then taken back with Backspace, a few times a second.
    play: async (g) => {
      const end = Date.now() + SECONDS * 1000;
      const letters = 'AEIOURSTNL';
      for (let i = 0; Date.now() < end; i++) {
        let key = null;
        for (let j = 0; j < letters.length && !(key && key.found); j++) key = await g.probe(`key ${letters[(i + j) % letters.length]}`);
        if (key && key.found && key.tap) await g.page.touch(key.tap[0], key.tap[1], 50);
        await sleep(120);
        await g.key('Backspace');
        await sleep(120);
      }
    },
  },
  level_cleared: {
    // A short level solved in the browser, then its panel traced.
    reach: async (g) => {
      await g.start(TUTORIAL_DONE, PREFS_DONE, `?level=${CLEARED_LEVEL}`, 'GameWorld');
      await sleep(2500);
      // In the order the game offers them: after a solve it opens the next word's keyboard.
      const left = new Map(CLEARED_WORDS);
      let tries = 0;
      while (left.size) {
        const st = await waitState(g, (x) => x.settled && x.panelReady && left.has(x.activeWord), 'the next keyboard', 3000)
          .catch(() => g.probe('state'));
        const id = st.panelReady && left.has(st.activeWord) ? st.activeWord : left.keys().next().value;
        await enterWord(g, id, left.get(id));
        const label = await g.probe(`text word label: [${id}]`);
        const word = left.get(id);
        left.delete(id);
        if (!(label.found && label.text.toUpperCase().includes(word.toUpperCase()))) {
          if (++tries > 20) throw new Error(`word ${id} ("${word}") would not take its answer (${JSON.stringify(label)}, ${JSON.stringify(await g.probe("state"))})`);
          for (let i = 0; i < word.length + 2; i++) await g.key('Backspace');
          left.set(id, word); // missed a key on a busy machine: again, after the others
        }
      }
      await g.find('ContinueButton', 20000);
      await sleep(1000);
    },
    play: hold,
  },
  shop: {
    reach: async (g) => {
      await menuPlayer(g);
      await g.tap('ShopButton');
      await sleep(1500);
    },
    play: hold,
  },
  store_sheet: {
    reach: async (g) => {
      await menuPlayer(g);
      await g.tap('ShopButton');
      await sleep(1500);
      await g.tap('GemPack: 2');
      await g.page.waitFor(`window.mindweave.probe('find StoreSheet').found`, 10000, 'the payment sheet');
      await sleep(1000);
    },
    play: hold,
  },
  quiz: {
    reach: async (g) => {
      await menuPlayer(g);
      await g.tap('QuizButton');
      await sleep(2000);
    },
    play: hold,
  },
  wheel: {
    // The day's five puzzles solved: the prize wheel, spun.
    reach: async (g) => {
      const day = await g.today();
      await g.start(TUTORIAL_DONE, [...PREFS_DONE, 'dateID,int,' + day, 'quiz_dateID,int,' + day, 'quiz_progress,int,5'], '', 'Menu');
      await g.tap('QuizButton');
      await sleep(2000);
      await g.tap('SpinButton');
      await sleep(300);
    },
    play: hold,
  },
  gift_box: {
    // Today's first gift due at once (its play time long past).
    reach: async (g) => {
      const day = await g.today();
      await g.start(TUTORIAL_DONE, [...PREFS_DONE, 'dateID,int,' + day, 'gift_dateID,int,' + day, 'gift_advert_timer,float,400'], '', 'Menu');
      await g.find('GiftBox', 20000);
      await sleep(500);
    },
    play: hold,
  },
  settings: {
    reach: async (g) => {
      await menuPlayer(g);
      await g.tap('SettingsButton');
      await sleep(1500);
    },
    play: hold,
  },
  advert: {
    // The house advert the prize wheel's doubling asks for, traced during its count-down.
    reach: async (g) => {
      const day = await g.today();
      await g.start(TUTORIAL_DONE, [...PREFS_DONE, 'dateID,int,' + day, 'quiz_dateID,int,' + day, 'quiz_progress,int,5'], '', 'Menu');
      await g.tap('QuizButton');
      await sleep(2000);
      await g.tap('Spin2xButton');
      await g.page.waitFor(`window.mindweave.probe('find AdvertPanel').found`, 10000, 'the advert');
      await sleep(300);
    },
    play: async () => sleep(Math.min(SECONDS, 4) * 1000),
  },
};

// A short level's answers by word id, from the level file the site was packed from.
const CLEARED_LEVEL = 'ocean_breeze';
const CLEARED_WORDS = JSON.parse(readFileSync(join(root, 'assets', 'levels', 'free', `${CLEARED_LEVEL}.json`), 'utf8')).words
  .filter((w) => w.type !== 'StartWord').map((w) => [w.id, w.answer]);

async function waitState(g, test, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await g.probe('state');
    if (test(s)) return s;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs / 1000} s (${JSON.stringify(s)})`);
    await sleep(60);
  }
}

async function enterWord(g, id, word) {
  await waitState(g, (s) => s.settled, `the board settles before word ${id}`);
  const now = await g.probe('state');
  for (let attempt = 1; !(now.panelReady && now.activeWord === id); attempt++) {
    await waitState(g, (s) => s.settled, `the board settles before word ${id}`);
    await sleep(300);
    let box = await g.probe(`find word: [${id}]`);
    if (box.found && !box.tap) {
      // Under the top bar or a panel: the board dragged to bring the box to the middle.
      const cx = W / 2, cy = H * 0.45, bx = box.x + box.w / 2, by = box.y + box.h / 2;
      const clamp = (v) => Math.max(-W / 2.5, Math.min(W / 2.5, v));
      await g.page.drag(cx, cy, cx + clamp(cx - bx), cy + clamp(cy - by));
      await waitState(g, (s) => s.settled, `the board settles after a drag towards word ${id}`);
      await sleep(500);
    }
    await g.tap(`word: [${id}]`);
    try {
      await waitState(g, (s) => s.panelReady && s.activeWord === id && s.settled, `the keyboard of word ${id}`, 4000);
      break;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
  // Typed on a hardware keyboard, as the desktop does: the level's own answer, letter by letter.
  for (const ch of word.toLowerCase()) {
    await g.page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
    await g.page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
    await sleep(120);
  }
  await sleep(1200);
}

async function measure(page, rate, during) {
  await page.send('Emulation.setCPUThrottlingRate', { rate });
  try {
    return summary(frameCosts(await traced(page, during)));
  } finally {
    await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
}

const fmt = (x) => (Number.isFinite(x) ? x.toFixed(1) : '-');

async function main() {
  if (!existsSync(join(site, 'mindweave.wasm'))) throw new Skip(`no browser build in ${site} (./mw web builds it)`);
  const floorDir = mkdtempSync(join(tmpdir(), 'mw-floor-'));
  writeFileSync(join(floorDir, 'index.html'), FLOOR_HTML);
  const server = await serve(site, 0), floorServer = await serve(floorDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch({ width: W, height: H });
  const results = {};
  try {
    const g = new Game(browser, base);
    const page = await g.open();
    results.floor = {};
    for (const rate of RATES) {
      await page.send('Page.navigate', { url: `http://127.0.0.1:${floorServer.address().port}/` });
      await page.waitFor('Number(document.body.dataset.frames) > 30', 10000, 'the floor page');
      results.floor[rate] = await measure(page, rate, hold);
    }
    for (const scene of wanted) {
      const how = REACH[scene];
      if (!how) throw new Error(`unknown scene ${scene} (${SCENES.join(', ')})`);
      results[scene] = {};
      for (const rate of RATES) {
        try {
          await how.reach(g);
          results[scene][rate] = await measure(page, rate, () => how.play(g));
          if (shotsDir && rate === RATES[0]) {
            mkdirSync(shotsDir, { recursive: true });
            writeFileSync(join(shotsDir, `${scene}.png`), await page.screenshot());
          }
        } catch (e) {
          results[scene][rate] = { error: String(e.message || e) };
          if (shotsDir) mkdirSync(shotsDir, { recursive: true });
          if (shotsDir) writeFileSync(join(shotsDir, `failed_${scene}.png`), await page.screenshot().catch(() => Buffer.alloc(0)));
        }
        const r = results[scene][rate];
        console.error(`web_frames: ${scene} @${rate}x ${r.error ? 'failed: ' + r.error : `median ${fmt(r.median)} ms over ${r.frames} frames`}`);
      }
    }
    const thrown = page.console.filter((l) => l.startsWith('exception:'));
    if (thrown.length) console.error(`web_frames: the page threw: ${thrown.slice(0, 3).join(' | ')}`);
  } finally {
    browser.close();
    server.close();
    floorServer.close();
    rmSync(floorDir, { recursive: true, force: true });
  }
  // The table: median main-thread frame (x the floor page at the same rate), whole (with the
  // compositor, raster and GPU threads), frames over 16.7 and 33 ms.
  const head = ['scene', ...RATES.flatMap((r) => [`${r}x median ms (x floor)`, `${r}x whole`, `${r}x >16.7/>33 of frames`])];
  const lines = [`| ${head.join(' | ')} |`, `|${head.map(() => '---').join('|')}|`];
  for (const [scene, byRate] of Object.entries(results)) {
    const cells = [scene === 'floor' ? 'floor page' : scene];
    for (const rate of RATES) {
      const r = byRate[rate], f = results.floor[rate];
      if (!r || r.error) {
        cells.push(r ? 'failed' : '-', '-', '-');
        continue;
      }
      cells.push(`${fmt(r.median)} (x${(r.median / f.median).toFixed(1)})`, fmt(r.wholeMedian), `${r.over16}/${r.over33} of ${r.frames}`);
    }
    lines.push(`| ${cells.join(' | ')} |`);
  }
  console.log(lines.join('\n'));
  if (opt('--json', '')) writeFileSync(opt('--json', ''), JSON.stringify(results, null, 1));
  const failed = Object.values(results).some((byRate) => Object.values(byRate).some((r) => r && r.error));
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  if (e instanceof Skip) {
    console.log(`web_frames: skipped: ${e.message}`);
    process.exit(77);
  }
  console.error(`web_frames: ${e.stack || e}`);
  process.exit(1);
});
