// A headless Chromium driven over its DevTools protocol, with every wait bounded.
// The protocol runs over a pipe (fd 3 in, fd 4 out, one JSON message per NUL), so any Node
// from Debian 12's 18 on works without a WebSocket client.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';
import { existsSync } from 'node:fs';

export class Skip extends Error {}

// Chromium from MW_CHROMIUM, else the first chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.MW_CHROMIUM) return existsSync(process.env.MW_CHROMIUM) ? process.env.MW_CHROMIUM : null;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

const withTimeout = (promise, ms, what) => {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms))),
  ]).finally(() => clearTimeout(timer));
};

export class Browser {
  static async launch({ width, height, scale, startTimeoutMs = 20000 }) {
    const exe = findChromium();
    if (!exe) throw new Skip('no chromium on PATH (install Debian\'s chromium, or set MW_CHROMIUM)');
    const profile = mkdtempSync(join(tmpdir(), 'mw-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio', `--user-data-dir=${profile}`,
      '--remote-debugging-pipe', `--window-size=${width},${height}`, 'about:blank'];
    if (process.getuid?.() === 0) args.unshift('--no-sandbox'); // Chromium refuses to start as root otherwise
    const proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(proc, profile);
    let log = '';
    proc.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
    b.connect();
    // The first answer proves the pipe is live; a browser that cannot start never gives one.
    await withTimeout(new Promise((resolve, reject) => {
      b.send('Browser.getVersion', {}, undefined, startTimeoutMs).then(resolve, reject);
      proc.once('exit', (code) => reject(new Error(`chromium exited (${code}): ${log.slice(-400)}`)));
      proc.once('error', reject);
    }), startTimeoutMs, 'chromium start').catch((e) => {
      b.close();
      throw new Skip(`chromium cannot start here: ${e.message}`);
    });
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
  }

  connect() {
    this.out = this.proc.stdio[3];
    this.out.on('error', () => { /* the browser went away; pending calls time out */ });
    let buffered = '';
    this.proc.stdio[4].setEncoding('utf8');
    this.proc.stdio[4].on('data', (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const text = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.dispatch(JSON.parse(text));
      }
    });
  }

  dispatch(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve: ok, reject: fail, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
      else ok(msg.result);
    } else if (msg.method) {
      for (const l of this.listeners) l(msg);
    }
  }

  send(method, params = {}, sessionId = undefined, timeoutMs = 15000) {
    const id = this.nextId++;
    const p = new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
    this.out.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return withTimeout(p, timeoutMs, method);
  }

  on(fn) { this.listeners.push(fn); }

  // A page (tab) with its own session.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  close() {
    try { this.out?.end(); } catch { /* already gone */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    try { rmSync(this.profile, { recursive: true, force: true }); } catch { /* best effort */ }
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.b = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    browser.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled')
        this.console.push(`${msg.params.type}: ${msg.params.args.map((a) => a.value ?? a.description).join(' ')}`);
      if (msg.method === 'Runtime.exceptionThrown') this.console.push(`exception: ${msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text}`);
    });
  }
  send(method, params, timeoutMs) { return this.b.send(method, params, this.sessionId, timeoutMs); }
  close() { return this.b.send('Target.closeTarget', { targetId: this.targetId }); }

  async evaluate(expression, timeoutMs = 15000) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }, timeoutMs);
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls fn (an expression) every 50 ms until it is truthy; its last value and the message on failure.
  async waitFor(expression, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    let value;
    while (Date.now() < end) {
      try { value = await this.evaluate(expression); } catch (e) { value = undefined; }
      if (value) return value;
      await sleep(50);
    }
    throw new Error(`${what}: not within ${timeoutMs / 1000} s (scene ${await this.evaluate('document.body.dataset.scene').catch(() => '?')})`);
  }

  async touch(x, y, holdMs = 100) {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await sleep(holdMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // One finger from a point to another over the given time, then lifted.
  async drag(x1, y1, x2, y2, ms = 400) {
    const at = (x, y) => [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(x1, y1) });
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; i++) {
      await sleep(ms / steps);
      await this.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps) });
    }
    await sleep(100);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' }, 30000);
    return Buffer.from(data, 'base64');
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
