// The browser's figure beside bench/gameworld_frame.cpp: one frame of "GameWorld" on the
// 40-word level "Grand Finale" with a word selected and its keyboard open, run and drawn in
// headless Chromium at phone size (390x844, device scale 3), timed inside the page.
//   node bench/web_gameworld_frame.mjs [SITE_DIR] [OUT_PNG] [WxH@SCALE]
// SITE_DIR defaults to build/web/site (./mw web builds it); 540x960@1 draws as many pixels as
// the desktop benchmark.
import { writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, sleep } from '../tests/web/cdp.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const { serve } = await import(join(root, 'web', 'serve.mjs'));
const site = resolve(process.argv[2] || join(root, 'build', 'web', 'site'));
const shot = process.argv[3];
const [, W, H, SCALE] = /^(\d+)x(\d+)@([\d.]+)$/.exec(process.argv[4] || '390x844@3').map(Number);

const server = await serve(site, 0);
const browser = await Browser.launch({ width: W, height: H });
try {
  const page = await browser.newPage();
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: SCALE, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/?level=grand_finale` });
  await page.waitFor(`document.body.dataset.scene === 'GameWorld'`, 20000, 'the level scene');
  await sleep(2500); // built, pop-ins and lines settled
  const selected = await page.evaluate(`window.mindweave.probe('select-word')`);
  await page.waitFor(`window.mindweave.probe('state').panelReady`, 10000, 'the word keyboard');
  await sleep(1000);
  // As the desktop benchmark runs them (an unchanged frame is not drawn), and every frame drawn.
  const t = await page.evaluate('window.mindweave.timeFrames(300)', 120000);
  const forced = await page.evaluate('window.mindweave.timeFrames(300, true)', 120000);
  const info = await page.evaluate('({ startup: window.mindweave.startup, canvas: [document.getElementById("game").width, document.getElementById("game").height] })');
  console.log(JSON.stringify({ words: selected.words, keyboard: true, canvas: info.canvas, frameMs: t, everyFrameDrawnMs: forced }));
  if (shot && shot !== '-') writeFileSync(shot, await page.screenshot());
} finally {
  browser.close();
  server.close();
}
