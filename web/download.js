// The first load's files fetched with a progress bar: bytes as they arrive against the sizes
// the build wrote in build.json (served compressed, a response's own length is not the size).
export async function fetchAll(names, bar) {
  const get = async (name) => {
    const r = await fetch(name, { cache: 'no-cache' });
    if (!r.ok) throw new Error(`${name}: ${r.status}`);
    return r;
  };
  let sizes = {};
  try {
    sizes = (await (await get('build.json')).json()).sizes || {};
  } catch { /* an older site: the bar moves file by file */ }
  const total = names.reduce((sum, n) => sum + (sizes[n] || 1), 0);
  let received = 0;
  const show = () => {
    if (bar) bar.value = Math.min(1, received / total);
  };
  return Promise.all(names.map(async (name) => {
    const r = await get(name);
    if (!r.body || !r.body.getReader || !sizes[name]) {
      const data = await r.arrayBuffer();
      received += sizes[name] || 1;
      show();
      return data;
    }
    const reader = r.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      received += value.length;
      show();
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      whole.set(p, at);
      at += p.length;
    }
    return whole.buffer;
  }));
}
