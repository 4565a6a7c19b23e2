// The browser build as an installed phone app, in headless Chromium at a phone's size:
// installable (Chromium's own check finds nothing missing), played offline from its service
// worker with the progress kept, a new build taken at the next start and the old cache gone,
// one tab at a time on the data folder, the data folder of an older build moved out of
// localStorage, and a write the browser refuses shown to the player.
//   node app_test.mjs SITE_DIR OUT_DIR [--transfer]   exit 0 passed, 1 failed, 77 skipped
// --transfer plays only the progress file through Settings (test web_transfer).
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, Skip, sleep } from './cdp.mjs';
import { Failure, check, runTest, enterWord, probe, shot, started, storedFiles, tap, visible, wordShown } from './game.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDir = join(here, '..', '..', 'web');
const { serve } = await import(join(webDir, 'serve.mjs'));
const W = 390, H = 844, SCALE = 3;
const log = (...a) => console.log('web app:', ...a);
const PROGRESS = 'progress/welcome_progress.txt';

async function phonePage(browser) {
  const page = await browser.newPage();
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: SCALE, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return page;
}
const go = (page, url) => page.send('Page.navigate', { url });
// As a player reloads: a forced reload would pass the service worker by.
const reload = (page) => page.send('Page.reload', {});
const version = (page) => page.evaluate('window.mindweave.version()');
const updates = async (page) => Number(await page.evaluate('document.body.dataset.updates || 0'));
const stopServer = (server) => new Promise((r) => {
  server.closeAllConnections?.();
  server.close(() => r());
});

let pages = [];
async function main() {
  const [siteArg, outArg] = process.argv.slice(2);
  if (!siteArg || !outArg) throw new Failure('usage: app_test.mjs SITE_DIR OUT_DIR');
  if (!existsSync(join(resolve(siteArg), 'sw.js'))) throw new Skip(`no browser build in ${siteArg} (./mw web or ./mw test builds it)`);
  const out = resolve(outArg);
  mkdirSync(out, { recursive: true });
  // A copy of the site, so a second build can be put in its place.
  const work = mkdtempSync(join(tmpdir(), 'mw-web-app-'));
  const site = join(work, 'site');
  cpSync(resolve(siteArg), site, { recursive: true });
  let server = await serve(site, 0);
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}/`;
  let browser, other;
  try {
    browser = await Browser.launch({ width: W, height: H });
    const page = await phonePage(browser);
    pages = [page];
    if (process.argv.includes('--transfer')) {
      await transfer(browser, page, site, work, out);
      return;
    }
    await go(page, base);
    await started(page, 'the tutorial on a fresh page', 'Tutorial');

    // Installable: the manifest, its icons and the worker as Chromium judges them.
    await page.waitFor('navigator.serviceWorker.controller !== null', 15000, 'the page served by its service worker');
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, `Chromium finds the page not installable: ${JSON.stringify(installabilityErrors)}`);
    const manifest = await page.send('Page.getAppManifest');
    check(manifest.errors.length === 0, `manifest errors: ${JSON.stringify(manifest.errors)}`);
    const first = await version(page);
    check(/^[0-9a-f]{16}$/.test(first), `the worker reports version "${first}"`);
    log(`installable (no installability errors), served by worker version ${first}`);

    // A word played online, then the server gone and the network off: the game still starts,
    // keeps the word, takes another, and keeps that across one more offline start.
    await tap(page, await visible(page, 'DialogButton: OK!'));
    await enterWord(page, 3, 'Rainbow');
    await page.waitFor(`window.mindweave.storedFiles().then((f) => (f[${JSON.stringify(PROGRESS)}] || '').length > 0)`, 10000, 'the first word stored');
    await stopServer(server);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await reload(page);
    await started(page, 'the game offline', 'Tutorial');
    check((await wordShown(page, 3)).includes('Rainbow'), 'offline, the word played online is gone');
    await tap(page, await visible(page, 'DialogButton: OK!'));
    const before = (await storedFiles(page))[PROGRESS];
    await enterWord(page, 4, 'Sky');
    await page.waitFor(`window.mindweave.storedFiles().then((f) => (f[${JSON.stringify(PROGRESS)}] || '') !== ${JSON.stringify(before)})`,
      10000, 'the offline word stored');
    await reload(page);
    await started(page, 'the game offline again', 'Tutorial');
    check((await wordShown(page, 4)).includes('Sky'), 'the word played offline is gone after an offline start');
    await shot(page, out, 'app_offline.png');
    log('offline: the page starts from its worker, keeps the online word, takes one more and keeps it');

    // A new build on the server: found in the background, taken only at the next start.
    writeFileSync(join(site, 'mindweave.js'), readFileSync(join(site, 'mindweave.js'), 'utf8') + '\n// the next build\n');
    execFileSync(process.execPath, [join(webDir, 'stamp_worker.mjs'), webDir, site], { stdio: 'ignore' });
    server = await serve(site, port);
    await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await reload(page);
    await started(page, 'the game online again', 'Tutorial');
    await page.waitFor('navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))', 20000, 'the new build installed in the background');
    check((await version(page)) === first, 'the new build took over the running game');
    await reload(page);
    await started(page, 'the game in its new build', 'Tutorial');
    const second = await page.waitFor(`window.mindweave.version().then((v) => v !== ${JSON.stringify(first)} && v)`, 10000, 'the new build serving the page');
    // The old build's cache goes as the new worker activates (a moment after it takes over).
    await page.waitFor(`caches.keys().then((k) => k.length === 1)`, 10000, 'one cache left after the update').catch(() => {});
    const caches = await page.evaluate('caches.keys()');
    check(caches.length === 1 && caches[0] === `mindweave-${second}`, `caches after the update: ${JSON.stringify(caches)}`);
    check((await wordShown(page, 4)).includes('Sky'), 'the new build lost the progress');
    log(`update: ${first} found in the background, ${second} taken at the next start, old cache deleted`);

    // A second tab waits and offers to take over; the first then stops.
    other = await phonePage(browser);
    pages.push(other);
    await go(other, base);
    await other.waitFor(`document.body.dataset.otherTab === 'waiting'`, 15000, 'the second tab saying the game is open in another tab');
    check(!(await other.evaluate('document.body.dataset.scene')), 'the second tab started the game beside the first');
    check((await other.evaluate(`document.getElementById('other-tab').textContent`)).includes('open in another tab'), 'the second tab does not say why it waits');
    await shot(other, out, 'app_second_tab.png');
    const button = await other.evaluate(`(() => { const r = document.querySelector('#other-tab button').getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; })()`);
    await other.touch(button.x + button.w / 2, button.y + button.h / 2);
    await started(other, 'the game taken over by the second tab', 'Tutorial');
    check((await wordShown(other, 4)).includes('Sky'), 'the second tab lacks the first tab\'s progress');
    await page.waitFor(`document.body.dataset.otherTab === 'taken'`, 10000, 'the first tab told it was taken over');
    const halted = await updates(page);
    await sleep(600);
    check((await updates(page)) === halted, 'the first tab still runs the game after the second took over');
    const files = await storedFiles(other);
    await other.close();
    pages.pop();
    log('two tabs: the second waits, takes over with its button, the first halts');

    // An older build's data folder in localStorage (another origin: localhost) moves across once.
    const local = `http://localhost:${port}/`;
    await go(page, `${local}no-such-page`);
    await page.waitFor(`location.host === 'localhost:${port}'`, 10000, 'the other origin');
    await page.evaluate(`(() => { const f = ${JSON.stringify(files)}; for (const k in f) localStorage.setItem('mindweave:' + k, f[k]); })()`);
    await go(page, local);
    await started(page, 'the game with a localStorage data folder', 'Tutorial');
    check((await wordShown(page, 4)).includes('Sky'), 'the progress in localStorage was not taken over');
    const moved = await storedFiles(page);
    check(moved[PROGRESS] === files[PROGRESS], `the progress file moved into the database reads ${JSON.stringify(moved[PROGRESS])}`);
    const left = await page.evaluate(`Object.keys(localStorage).filter((k) => k.startsWith('mindweave:')).length`);
    check(left === 0, `${left} files left in localStorage after the move`);
    log(`localStorage: ${Object.keys(files).length} files moved into IndexedDB, none left behind`);

    // The browser refuses to store anything (an origin with no room: a third port): the game
    // says so, as the desktop does on a full disk.
    const full = await serve(site, 0);
    try {
      const origin = `http://127.0.0.1:${full.address().port}`;
      await go(page, `${origin}/no-such-page`);
      await page.waitFor(`location.origin === '${origin}'`, 10000, 'the origin with no room');
      await page.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
      await go(page, `${origin}/`);
      await started(page, 'the game with no room for its data', 'Tutorial');
      // The game writes its first files as it starts: refused, and said so at once.
      const refused = await page.waitFor(`(() => { const t = window.mindweave.probe('text Dialog'); return t.found && t.text.includes("can't be saved") && t.text; })()`,
        10000, 'the dialog of a refused write');
      await sleep(1000);
      const told = page.console.find((l) => l.includes("Progress can't be saved") && l.includes('no more room'));
      check(told, 'the game did not give the browser\'s reason for the refusal');
      await shot(page, out, 'app_refused_write.png');
      log(`a refused write: the dialog "${refused}" (${told.replace(/<[^>]*>/g, '')})`);
    } finally {
      full.close();
    }

    // Past the tutorial the browser is asked to keep the data (a third origin: another port).
    const done = await serve(site, 0);
    try {
      const third = `http://127.0.0.1:${done.address().port}/`;
      await go(page, `${third}no-such-page`);
      await page.waitFor(`location.port === '${done.address().port}'`, 10000, 'the third origin');
      check(!(await page.evaluate('window.mindweave')), 'the third origin is not a fresh page');
      await page.evaluate(`localStorage.setItem('mindweave:${PROGRESS}', '1#0#0#500\\n')`);
      await go(page, third);
      await started(page, 'the game after the tutorial');
      await visible(page, 'PlayButton', 15000, false);
      const st = await page.evaluate('window.mindweave.storage()');
      check(st.persistAsked && st.database, `persistent storage not asked past the tutorial: ${JSON.stringify(st)}`);
      log('persistent storage asked once the tutorial is done');
    } finally {
      done.close();
    }
  } finally {
    browser?.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
}

// An event of the page's session, once it comes.
function nextEvent(page, method, timeoutMs = 10000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Failure(`no ${method} within ${timeoutMs / 1000} s`)), timeoutMs);
    page.b.on((msg) => {
      if (msg.method === method && (!msg.sessionId || msg.sessionId === page.sessionId)) {
        clearTimeout(timer);
        resolve(msg.params);
      }
    });
  });
}

// The progress file through Settings: saved as a download, the storage cleared, loaded back
// through the file picker: the same progress. A damaged copy is refused and changes nothing.
async function transfer(browser, page, site, work, out) {
  const own = await serve(site, 0);
  try {
    const origin = `http://127.0.0.1:${own.address().port}`;
    const d = new Date();
    const seed = {
      [PROGRESS]: '1#0#0#500\n',
      'items.txt': '77\n10\n3\n0\n0\n0\n0\n0\n',
      'prefs.csv': `qt_levelProg,int,1\nstarter_reward_gained,string,${d.getDate()}.${d.getMonth() + 1}.${d.getFullYear()}\n`,
    };
    const start = async (files, what) => {
      await go(page, `${origin}/no-such-page`);
      await page.waitFor(`location.origin === '${origin}'`, 10000, 'the transfer origin');
      await page.evaluate(`(async () => { const f = ${JSON.stringify(files)}; for (const k in f) localStorage.setItem('mindweave:' + k, f[k]); })()`);
      await go(page, `${origin}/`);
      await started(page, what);
      await visible(page, 'PlayButton', 15000);
    };
    const openSettings = async () => {
      await tap(page, await visible(page, 'SettingsButton'));
      await visible(page, 'LoadProgressButton');
    };
    await start(seed, 'the game with 77 gems');
    const downloads = join(work, 'downloads');
    mkdirSync(downloads, { recursive: true });
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    await openSettings();
    const ended = new Map(); // guid -> state, from the first event on (a small file ends at once)
    page.b.on((m) => m.method === 'Browser.downloadProgress' && m.params.state !== 'inProgress' && ended.set(m.params.guid, m.params.state));
    const begun = nextEvent(page, 'Browser.downloadWillBegin');
    await tap(page, await visible(page, 'SaveProgressButton'));
    const { suggestedFilename, guid } = await begun;
    for (let waited = 0; !ended.has(guid) && waited < 20000; waited += 50) await sleep(50);
    const finished = ended.get(guid) || 'unfinished after 20 s';
    check(finished === 'completed', `the progress download ended ${finished}`);
    check(/^mindweave-progress-\d{8}-\d{6}\.txt$/.test(suggestedFilename), `the progress file is named "${suggestedFilename}"`);
    const saved = readFileSync(join(downloads, suggestedFilename), 'utf8');
    const had = await storedFiles(page);
    check(saved.startsWith('mindweave-progress 1\n'), 'the download is not a progress file');
    for (const [path, text] of Object.entries(had))
      check(path.endsWith('/') || saved.includes(`file ${Buffer.byteLength(text)} ${path}\n${text}\n`), `the progress file lacks ${path} as stored`);
    await visible(page, 'DialogButton: OK');
    log(`saved ${suggestedFilename} (${saved.length} bytes, ${Object.keys(had).length} stored files)`);

    // The site's data cleared; a player past the tutorial with nothing else loads the file.
    await page.send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
    await start({ [PROGRESS]: seed[PROGRESS], 'prefs.csv': seed['prefs.csv'] }, 'the game after its data was cleared');
    check((await probe(page, 'text GemsCount')).text.includes('0'), 'the cleared game still shows gems');
    const pick = async (text, name) => {
      const file = join(work, name);
      writeFileSync(file, text);
      await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
      await openSettings();
      // A tap the game missed (a busy machine) is tapped again, as a player would.
      let chooser = null;
      for (let attempt = 1; !chooser; attempt++) {
        const opened = nextEvent(page, 'Page.fileChooserOpened', 4000);
        await tap(page, await visible(page, 'LoadProgressButton'));
        chooser = await opened.catch((e) => {
          if (attempt === 3) throw e;
          return null;
        });
      }
      const { backendNodeId } = chooser;
      await page.send('DOM.setFileInputFiles', { files: [file], backendNodeId });
    };

    // A damaged copy first (the gems edited by hand): refused, nothing changed.
    const before = await storedFiles(page);
    await pick(saved.replace('\n77\n', '\n99\n'), 'damaged.txt');
    const refusal = await page.waitFor(`(() => { const t = window.mindweave.probe('text Dialog'); return t.found && t.text === 'Progress not loaded' && t.text; })()`,
      10000, 'the refusal of a damaged progress file');
    await sleep(800);
    await shot(page, out, 'app_transfer_refused.png');
    const after = await storedFiles(page);
    for (const path of new Set([...Object.keys(before), ...Object.keys(after)]))
      if (path === PROGRESS || path.startsWith('progress/') || path === 'items.txt')
        check(before[path] === after[path], `a refused file changed ${path}`);
    log(`a damaged progress file: "${refusal}", the progress unchanged`);
    await tap(page, await visible(page, 'DialogButton: OK'));
    await tap(page, await visible(page, 'SettingsCloseButton'));

    // The file as saved: described, replaced after a yes, and the game starts again with it.
    await pick(saved, suggestedFilename);
    await page.waitFor(`window.mindweave.probe('text Dialog').text === 'Load progress?'`, 10000, 'the question before a load');
    await sleep(800);
    await shot(page, out, 'app_transfer_question.png');
    const frames = Number(await page.evaluate('document.body.dataset.frames'));
    await tap(page, await visible(page, 'DialogButton: Replace'));
    await page.waitFor(`Number(document.body.dataset.frames || 0) > 0 && Number(document.body.dataset.frames) < ${frames}`, 15000, 'the game started again');
    await visible(page, 'PlayButton', 15000);
    const loaded = await storedFiles(page);
    for (const path of [PROGRESS, 'items.txt'])
      check(loaded[path] === had[path], `after the load ${path} reads ${JSON.stringify(loaded[path])}, not ${JSON.stringify(had[path])}`);
    const missing = Object.keys(had).filter((p) => !(p in loaded));
    check(missing.length === 0, `files the load did not bring back: ${missing.join(', ')}`);
    check((await probe(page, 'text GemsCount')).text.includes('77'), `the gems after the load read ${(await probe(page, 'text GemsCount')).text}`);
    log(`loaded back: ${Object.keys(had).length} files, the progress and 77 gems as saved`);
  } finally {
    own.close();
  }
}

await runTest('web app', main, 300000, () => pages);
