// The first drawn frame of a fresh visit at a phone's size (390x844, device scale 3), with the
// CPU slowed four times and a phone's network (1.6 Mbit/s down, 150 ms round trip, as a web
// audit's mobile run): the median of a few runs, each in a fresh browser profile.
// Usage: node first_frame.mjs URL [RUNS]
import { Browser, sleep } from '../tests/web/cdp.mjs';

const [url, runsArg] = process.argv.slice(2);
if (!url) {
  console.error('usage: node first_frame.mjs URL [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 5);
const times = [];
for (let i = 0; i < runs; i++) {
  const b = await Browser.launch({ width: 390, height: 844 });
  try {
    const p = await b.newPage();
    await p.send('Page.enable');
    await p.send('Network.enable');
    await p.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await p.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await p.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await p.send('Page.navigate', { url });
    const end = Date.now() + 120000;
    let t = null;
    while (!t && Date.now() < end) {
      t = await p.evaluate('window.mindweave && window.mindweave.startup && window.mindweave.startup.sinceNavigationMs').catch(() => null);
      if (!t) await sleep(100);
    }
    times.push(t);
    console.log(`run ${i + 1}: first frame ${t ? t.toFixed(0) : '?'} ms after navigation`);
  } finally {
    b.close();
  }
}
times.sort((a, b) => a - b);
console.log(`median ${times[times.length >> 1].toFixed(0)} ms over ${runs} runs`);
