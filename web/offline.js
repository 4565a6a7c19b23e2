// The service worker: registered by the page, which lets a new build that has installed in
// the background take over at the start, before the game opens (never in the middle of a level).
export async function takeWaitingVersion() {
  if (!('serviceWorker' in navigator)) return false;
  const reg = await navigator.serviceWorker.getRegistration().catch(() => null);
  if (!reg || !reg.waiting || !navigator.serviceWorker.controller) return false;
  const changed = new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, 3000);
  });
  reg.waiting.postMessage({ type: 'take-over' });
  await changed;
  location.reload();
  return true;
}

// Registers the worker, looks for a new build at once (the game is loading from the cache
// meanwhile) and again every hour a tab stays open.
export function registerWorker() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js', { scope: './' }).then((reg) => {
    if (navigator.serviceWorker.controller) reg.update().catch(() => {}); // offline: next time
    setInterval(() => reg.update().catch(() => {}), 3600 * 1000);
  }, (e) => console.warn(`mindweave: no offline play: ${e.message || e}`));
}

// The version (content hash) of the build serving this page, or '' without a worker.
export function servingVersion() {
  const worker = navigator.serviceWorker && navigator.serviceWorker.controller;
  if (!worker) return Promise.resolve('');
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data);
    worker.postMessage({ type: 'version' }, [channel.port2]);
    setTimeout(() => resolve(''), 2000);
  });
}
