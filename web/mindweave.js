// Mindweave in the browser: loads the module and the asset bundle packed beside it, draws the
// game's render commands on the canvas, passes touch, mouse, keys, visibility and size on,
// plays sound through Web Audio and keeps the data folder in the browser's storage.
// Nothing is fetched from anywhere but this page's own folder.
import { WasiShim } from './wasi.js';

const STORE_PREFIX = 'mindweave:';
const MEDIA = /\.(png|ttf|otf|wav|ogg|mp3)$/i;

const canvas = document.getElementById('game');
const mainCtx = canvas.getContext('2d', { alpha: false });
let ctx = mainCtx; // the canvas, or a kept layer image while one is drawn
const measureCtx = document.createElement('canvas').getContext('2d');
const status = document.getElementById('status');

let ex = null;       // the module's exports
let memory = null;
let bundle = null;   // ArrayBuffer of assets.bin
const files = new Map(); // bundle path -> [offset, size]
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// --- memory helpers
const f32 = (ptr, n) => new Float32Array(memory.buffer, ptr, n);
const str = (ptr, len) => decoder.decode(new Uint8Array(memory.buffer, ptr, len));
function cstr(ptr) {
  const bytes = new Uint8Array(memory.buffer, ptr);
  let end = 0;
  while (bytes[end] !== 0) end++;
  return decoder.decode(bytes.subarray(0, end));
}
// Calls an export with strings copied into the module's memory for the call.
function withStrings(strings, fn) {
  const encoded = strings.map((s) => (typeof s === 'string' ? encoder.encode(s) : s));
  const ptrs = encoded.map((b) => {
    const p = ex.mw_alloc(b.length);
    new Uint8Array(memory.buffer, p, b.length).set(b);
    return p;
  });
  try {
    return fn(...encoded.flatMap((b, i) => [ptrs[i], b.length]));
  } finally {
    ptrs.forEach((p) => ex.mw_free(p));
  }
}
const bytesOf = (path) => {
  const [offset, size] = files.get(path);
  return new Uint8Array(bundle, offset, size);
};

// --- drawing
const css = (c, alpha = 1) =>
  `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${c[3] * alpha})`;
let framesDrawn = 0;
let lastFont = '';

const sprites = []; // {name, image, tinted: Map}
const keptImages = new Map(); // id -> canvas
const spriteIds = new Map();

// Sprites are drawn tinted by a colour (white icons take the colour): copies per colour, kept.
function tinted(sprite, c) {
  const key = `${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)}`;
  if (key === '255,255,255') return sprite.image;
  let copy = sprite.tinted.get(key);
  if (copy) return copy;
  copy = document.createElement('canvas');
  copy.width = sprite.image.width;
  copy.height = sprite.image.height;
  const t = copy.getContext('2d');
  t.drawImage(sprite.image, 0, 0);
  t.globalCompositeOperation = 'multiply';
  t.fillStyle = `rgb(${key})`;
  t.fillRect(0, 0, copy.width, copy.height);
  t.globalCompositeOperation = 'destination-in';
  t.drawImage(sprite.image, 0, 0);
  if (sprite.tinted.size > 32) sprite.tinted.clear();
  sprite.tinted.set(key, copy);
  return copy;
}

// A picture drawn smaller than it is comes from a chain of copies each half the last, made once
// with the browser's best filter: the copy at most twice the drawn size is then drawn with
// the plain bilinear filter, instead of the costly best filter on every draw of every frame.
const halves = new WeakMap(); // image -> [half, quarter, ...]
function drawScaled(image, pw, ph, w, h) {
  let src = image;
  if (pw > 0 && ph > 0 && image.width > 2 * pw && image.height > 2 * ph) {
    let chain = halves.get(image);
    if (!chain) halves.set(image, (chain = []));
    for (let level = 0, from = image; src.width > 2 * pw && src.height > 2 * ph && from.width >= 4 && from.height >= 4; level++) {
      if (!chain[level]) {
        const half = document.createElement('canvas');
        half.width = Math.max(1, from.width >> 1);
        half.height = Math.max(1, from.height >> 1);
        const hc = half.getContext('2d');
        hc.imageSmoothingQuality = 'high';
        hc.drawImage(from, 0, 0, half.width, half.height);
        chain[level] = half;
      }
      src = from = chain[level];
    }
  }
  ctx.imageSmoothingQuality = 'low';
  ctx.drawImage(src, 0, 0, w, h);
  ctx.imageSmoothingQuality = 'high';
}

// The part of a rectangle that a fill amount shows, as a clip path in local units.
function clipFill(x, y, w, h, method, amount, fromEnd) {
  const pad = Math.max(w, h) + 1;
  ctx.beginPath();
  if (method === 1) {
    const x0 = fromEnd ? x + w - w * amount : x;
    ctx.rect(x0, y - pad, w * amount, h + 2 * pad);
  } else if (method === 2) {
    const y0 = fromEnd ? y + h - h * amount : y;
    ctx.rect(x - pad, y0, w + 2 * pad, h * amount);
  } else {
    // From the top, clockwise on screen (counter-clockwise from the end); local y points up.
    const cx = x + w / 2, cy = y + h / 2, r = 2 * (w + h) + 1, total = amount * 2 * Math.PI;
    ctx.moveTo(cx, cy);
    ctx.arc(cx, cy, r, Math.PI / 2, fromEnd ? Math.PI / 2 + total : Math.PI / 2 - total, !fromEnd);
    ctx.closePath();
  }
  ctx.clip();
}

// One colour at every corner of a triangle, or colours that change along one direction
// (gradients), drawn as a linear gradient.
function triangle(p, c, ctx) {
  ctx.beginPath();
  ctx.moveTo(p[0], p[1]);
  ctx.lineTo(p[2], p[3]);
  ctx.lineTo(p[4], p[5]);
  ctx.closePath();
  const same = (i, j) => c[i] === c[j] && c[i + 1] === c[j + 1] && c[i + 2] === c[j + 2] && c[i + 3] === c[j + 3];
  if (same(0, 4) && same(0, 8)) {
    ctx.fillStyle = css(c.subarray(0, 4));
    ctx.fill();
    return;
  }
  // The colour as a linear function t over the triangle: t = 0 at the first corner, 1 at the
  // corner most unlike it, the third corner projected onto that change.
  const diff = (i, j) => Math.abs(c[i] - c[j]) + Math.abs(c[i + 1] - c[j + 1]) + Math.abs(c[i + 2] - c[j + 2]) + Math.abs(c[i + 3] - c[j + 3]);
  const b = diff(0, 4) >= diff(0, 8) ? 1 : 2, o = 3 - b;
  let num = 0, den = 0;
  for (let k = 0; k < 4; k++) {
    const d = c[b * 4 + k] - c[k];
    num += (c[o * 4 + k] - c[k]) * d;
    den += d * d;
  }
  const to = den > 0 ? num / den : 0; // t at the third corner
  const ax = p[0], ay = p[1];
  const e1x = p[b * 2] - ax, e1y = p[b * 2 + 1] - ay, e2x = p[o * 2] - ax, e2y = p[o * 2 + 1] - ay;
  const det = e1x * e2y - e1y * e2x;
  if (Math.abs(det) < 1e-9) return;
  // Gradient g of t: g.e1 = 1, g.e2 = to.
  const gx = (e2y - to * e1y) / det, gy = (to * e1x - e2x) / det;
  const g2 = gx * gx + gy * gy;
  if (g2 < 1e-12) return;
  const grad = ctx.createLinearGradient(ax, ay, ax + gx / g2, ay + gy / g2);
  grad.addColorStop(0, css(c.subarray(0, 4)));
  grad.addColorStop(1, css(c.subarray(b * 4, b * 4 + 4)));
  ctx.fillStyle = grad;
  ctx.fill();
}

// A frame that repaints only some rectangles: the canvas keeps the rest of the last frame.
let regionOpen = false;
let regionFrames = 0, regionArea = 0; // frames drawn in part, and the screens' worth they painted
function beginRegion(w, h, r, g, b, rectsPtr, n) {
  if (canvas.width !== w || canvas.height !== h || n <= 0) return 0;
  const rc = f32(rectsPtr, n * 4);
  regionFrames++;
  for (let i = 0; i < n; i++) regionArea += (rc[i * 4 + 2] * rc[i * 4 + 3]) / (w * h);
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.imageSmoothingQuality = 'high';
  ctx.save();
  ctx.beginPath();
  for (let i = 0; i < n; i++) ctx.rect(rc[i * 4], rc[i * 4 + 1], rc[i * 4 + 2], rc[i * 4 + 3]);
  ctx.clip();
  ctx.fillStyle = css([r, g, b, 1]);
  ctx.fill();
  regionOpen = true;
  return 1;
}
// A canvas whose pixels the browser dropped (a context lost in the background) is drawn whole again.
canvas.addEventListener('contextrestored', () => ex && ex.mw_invalidate());
function endRegion() {
  if (!regionOpen) return;
  ctx.restore();
  regionOpen = false;
  lastFont = ''; // the restore put back the font of the region's start
}

function drawMesh(ctx, m, vPtr, nv, cPtr, nc, iPtr, ni) {
  const v = f32(vPtr, nv * 2), col = f32(cPtr, nc * 4);
    const idx = new Int32Array(memory.buffer, iPtr, ni);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    const p = new Float32Array(6), c = new Float32Array(12);
    const tri = (a, b, d) => {
      const k = [a, b, d];
      for (let j = 0; j < 3; j++) {
        const i = k[j];
        if (i < 0 || i >= nv) return;
        p[j * 2] = m[0] * v[i * 2] + m[2] * v[i * 2 + 1] + m[4];
        p[j * 2 + 1] = m[1] * v[i * 2] + m[3] * v[i * 2 + 1] + m[5];
        c.set(col.subarray(nc === nv ? i * 4 : 0, (nc === nv ? i * 4 : 0) + 4), j * 4);
      }
      triangle(p, c, ctx);
    };
    if (ni === 0) for (let i = 0; i + 2 < nv; i += 3) tri(i, i + 1, i + 2);
    else for (let i = 0; i + 2 < ni; i += 3) tri(idx[i], idx[i + 1], idx[i + 2]);
  }

// A mesh whose colours change across it (a soft glow, a spark) costs a gradient per triangle;
// drawn once into a kept bitmap at its pixel size, it is then one image per frame, turned and
// moved by the canvas transform. Keyed by its vertices, colours and triangles.
const meshBitmaps = new Map(); // key -> {canvas, ox, oy, s}
const MESH_BITMAPS = 64;
function meshKey(vPtr, nv, cPtr, nc, iPtr, ni, s) {
  const words = new Uint32Array(memory.buffer);
  let h1 = 0x811c9dc5 ^ nv, h2 = 0x01000193 ^ (nc * 31 + ni);
  const mix = (p, n) => {
    for (let k = p >> 2, end = k + n; k < end; k++) {
      h1 = Math.imul(h1 ^ words[k], 0x01000193);
      h2 = Math.imul(h2 + words[k], 0x5bd1e995) ^ (h2 >>> 15);
    }
  };
  mix(vPtr, nv * 2);
  mix(cPtr, nc * 4);
  mix(iPtr, ni);
  return `${h1 >>> 0}:${h2 >>> 0}:${nv}:${nc}:${ni}:${s}`;
}
function keptMesh(mPtr, vPtr, nv, cPtr, nc, iPtr, ni) {
  if (nc !== nv || nv < 3 || (vPtr & 3) || (cPtr & 3) || (iPtr & 3)) return false;
  const col = f32(cPtr, nc * 4);
  let varies = false;
  for (let i = 4; i < nc * 4 && !varies; i++) varies = col[i] !== col[i & 3];
  if (!varies) return false;
  const m = f32(mPtr, 6);
  // Only a turn and an even scale (and a mirror): the bitmap is drawn with that turn.
  const sx = Math.hypot(m[0], m[1]), sy = Math.hypot(m[2], m[3]);
  if (!(sx > 0) || Math.abs(sx - sy) > 0.01 * sx || Math.abs(m[0] * m[2] + m[1] * m[3]) > 0.01 * sx * sy) return false;
  const v = f32(vPtr, nv * 2);
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let i = 0; i < nv; i++) {
    x0 = Math.min(x0, v[i * 2]); x1 = Math.max(x1, v[i * 2]);
    y0 = Math.min(y0, v[i * 2 + 1]); y1 = Math.max(y1, v[i * 2 + 1]);
  }
  // Made at the drawn size to within 2%, the rest of the scale left to the transform.
  const s = Math.pow(1.02, Math.round(Math.log(sx) / Math.log(1.02)));
  const pad = 2, bw = Math.ceil((x1 - x0) * s) + 2 * pad, bh = Math.ceil((y1 - y0) * s) + 2 * pad;
  if (bw * bh > canvas.width * canvas.height / 8 || bw > 4096 || bh > 4096) return false;
  const key = meshKey(vPtr, nv, cPtr, nc, iPtr, ni, s);
  let kept = meshBitmaps.get(key);
  if (!kept) {
    const bitmap = document.createElement('canvas');
    bitmap.width = bw;
    bitmap.height = bh;
    const bc = bitmap.getContext('2d');
    // Local units to the bitmap's pixels: scaled, with y turned downwards as on the canvas.
    const local = new Float32Array([s, 0, 0, -s, pad - x0 * s, pad + y1 * s]);
    drawMesh(bc, local, vPtr, nv, cPtr, nc, iPtr, ni);
    if (meshBitmaps.size >= MESH_BITMAPS) meshBitmaps.delete(meshBitmaps.keys().next().value);
    kept = { canvas: bitmap, ox: pad - x0 * s, oy: pad + y1 * s, s };
  } else {
    meshBitmaps.delete(key); // most recently used last
  }
  meshBitmaps.set(key, kept);
  // The canvas transform is m after the bitmap's own mapping undone: bitmap -> local -> pixels.
  const k = 1 / kept.s;
  ctx.setTransform(m[0] * k, m[1] * k, -m[2] * k, -m[3] * k,
    m[4] + (m[0] * -kept.ox + -m[2] * -kept.oy) * k, m[5] + (m[1] * -kept.ox + -m[3] * -kept.oy) * k);
  ctx.drawImage(kept.canvas, 0, 0);
  return true;
}

let pendingClear = null;
const layerImages = new Map(); // TurnLayer id -> canvas
function clearNow() {
  if (!pendingClear || ctx !== mainCtx) return;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = pendingClear;
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  pendingClear = null;
}

const draw = {
  begin_frame(w, h, r, g, b) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      lastFont = '';
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    // Most frames start with a kept image of the whole frame, which makes the clear needless.
    pendingClear = css([r, g, b, 1]);
    ctx.imageSmoothingQuality = 'high';
  },
  end_frame() {
    clearNow();
    endRegion();
    framesDrawn++;
  },
  begin_region: beginRegion,
  // Kept images of subtrees (a swaying card): drawn upright once, placed turned every frame.
  layer_begin(id, w, h) {
    let image = layerImages.get(id);
    if (!image) layerImages.set(id, (image = document.createElement('canvas')));
    if (image.width !== w || image.height !== h) {
      image.width = w;
      image.height = h;
    }
    const lc = image.getContext('2d');
    lc.setTransform(1, 0, 0, 1, 0, 0);
    lc.globalAlpha = 1;
    lc.clearRect(0, 0, w, h);
    lc.imageSmoothingQuality = 'high';
    ctx = lc;
    lastFont = '';
  },
  layer_end() {
    ctx = mainCtx;
    lastFont = '';
  },
  layer_draw(id, mPtr, alpha) {
    clearNow();
    const image = layerImages.get(id);
    if (!image) return;
    const m = f32(mPtr, 6);
    ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    ctx.globalAlpha = alpha;
    ctx.drawImage(image, 0, 0);
    ctx.globalAlpha = 1;
  },
  layer_forget(id) {
    layerImages.delete(id);
  },
  quad(mPtr, rectPtr, colorPtr, radius, outline, sprite, fill, amount, fromEnd, preserveAspect) {
    clearNow();
    const m = f32(mPtr, 6), rc = f32(rectPtr, 4), c = f32(colorPtr, 4);
    let [x, y, w, h] = rc;
    ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    const s = Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2]));
    const clipped = fill !== 0 && amount < 1;
    if (clipped) {
      ctx.save();
      clipFill(x, y, w, h, fill, amount, fromEnd);
    }
    if (sprite >= 0) {
      const sp = sprites[sprite];
      if (preserveAspect && sp.image.width > 0 && sp.image.height > 0) {
        const aspect = sp.image.width / sp.image.height;
        if (w / h > aspect) {
          const nw = h * aspect;
          x += (w - nw) / 2;
          w = nw;
        } else {
          const nh = w / aspect;
          y += (h - nh) / 2;
          h = nh;
        }
      }
      ctx.globalAlpha = c[3];
      ctx.translate(x, y + h); // images run downwards, local space upwards
      ctx.scale(1, -1);
      drawScaled(tinted(sp, c), w * s, h * s, w, h);
      ctx.globalAlpha = 1;
    } else {
      const maxRadius = Math.min(w, h) / 2;
      let r = Math.min(radius, maxRadius);
      let line = outline > 0 ? Math.max(1 / s, outline) : 0;
      if (line >= maxRadius) line = 0; // an outline that meets itself is a fill
      if (Math.round(r * s) === 0) r = 0;
      ctx.beginPath();
      if (line > 0) {
        const i = line / 2;
        ctx.roundRect(x + i, y + i, w - line, h - line, Math.max(0, r - i));
        ctx.lineWidth = line;
        ctx.strokeStyle = css(c);
        ctx.stroke();
      } else {
        if (r > 0) ctx.roundRect(x, y, w, h, r);
        else ctx.rect(x, y, w, h);
        ctx.fillStyle = css(c);
        ctx.fill();
      }
    }
    if (clipped) ctx.restore();
  },
  text_run(mPtr, textPtr, len, face, size, x, baseline, colorPtr, outline, dx, dy) {
    clearNow();
    const m = f32(mPtr, 6), c = f32(colorPtr, 4);
    const s = Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2]));
    if (s <= 0) return;
    const lx = x + dx, ly = baseline + dy;
    // Upright text at the baseline's pixel, at its pixel size (local y points up).
    ctx.setTransform(m[0] / s, m[1] / s, -m[2] / s, -m[3] / s, m[0] * lx + m[2] * ly + m[4], m[1] * lx + m[3] * ly + m[5]);
    const font = `${size * s}px mwf${face}`;
    if (font !== lastFont) {
      ctx.font = font;
      lastFont = font;
    }
    const text = str(textPtr, len);
    ctx.fillStyle = css(c);
    if (outline > 0) {
      ctx.lineWidth = 2 * outline * s;
      ctx.lineJoin = 'round';
      ctx.strokeStyle = ctx.fillStyle;
      ctx.strokeText(text, 0, 0);
    }
    ctx.fillText(text, 0, 0);
  },
  mesh(mPtr, vPtr, nv, cPtr, nc, iPtr, ni) {
    clearNow();
    if (keptMesh(mPtr, vPtr, nv, cPtr, nc, iPtr, ni)) return;
    drawMesh(ctx, f32(mPtr, 6), vPtr, nv, cPtr, nc, iPtr, ni);
  },
  // Kept images of the frame as drawn so far (the engine's cached layers: sky, board at rest).
  keep_image(id) {
    clearNow();
    let copy = keptImages.get(id);
    if (!copy) keptImages.set(id, (copy = document.createElement('canvas')));
    if (copy.width !== canvas.width || copy.height !== canvas.height) {
      copy.width = canvas.width;
      copy.height = canvas.height;
    }
    const c = copy.getContext('2d', { alpha: false });
    c.drawImage(canvas, 0, 0);
  },
  reuse_image(id) {
    const copy = keptImages.get(id);
    if (!copy || copy.width !== canvas.width || copy.height !== canvas.height) return 0;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    if (pendingClear) pendingClear = null; // the opaque image covers every pixel the clear would
    ctx.drawImage(copy, 0, 0);
    return 1;
  },
  forget_image(id) {
    keptImages.delete(id);
  },
  sprite_id(ptr, len) {
    const name = str(ptr, len);
    const id = spriteIds.get(name);
    return id === undefined ? -1 : id;
  },
};

// --- fonts: the bundle's files as web fonts "mwf0", "mwf1", ...; metrics from their tables
const faces = []; // {file, ascent, line (em units)}
function fontTables(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tables = {};
  const count = view.getUint16(4);
  for (let i = 0; i < count; i++) {
    const at = 12 + i * 16;
    const tag = String.fromCharCode(...bytes.subarray(at, at + 4));
    tables[tag] = view.getUint32(at + 8);
  }
  const upem = view.getUint16(tables.head + 18);
  const ascender = view.getInt16(tables.hhea + 4), descender = view.getInt16(tables.hhea + 6), gap = view.getInt16(tables.hhea + 8);
  return { ascent: ascender / upem, line: (ascender - descender + gap) / upem };
}
async function loadFonts() {
  const list = [...files.keys()].filter((p) => /^fonts\/.*\.(ttf|otf)$/i.test(p));
  await Promise.all(list.map(async (path, i) => {
    const bytes = bytesOf(path);
    const face = new FontFace(`mwf${i}`, bytes.slice());
    await face.load();
    document.fonts.add(face);
    faces[i] = { file: path.slice('fonts/'.length), ...fontTables(bytes) };
  }));
}
const fonts = {
  font_face(ptr, len) {
    const file = str(ptr, len);
    return faces.findIndex((f) => f && f.file === file);
  },
  measure(face, ptr, len, size) {
    measureCtx.font = `${size}px mwf${face}`;
    return measureCtx.measureText(str(ptr, len)).width;
  },
  font_metrics(face, size, out) {
    const f = faces[face];
    // Whole pixels up, as the desktop's font library rounds them.
    f32(out, 2).set([Math.ceil(f.ascent * size), Math.ceil(f.line * size)]);
  },
  has_char(face, code) {
    // A character the face lacks falls back to the next family: two different fallbacks then
    // give two different widths.
    const ch = String.fromCodePoint(code);
    measureCtx.font = `40px mwf${face}, monospace`;
    const a = measureCtx.measureText(ch).width;
    measureCtx.font = `40px mwf${face}, serif`;
    return a === measureCtx.measureText(ch).width ? 1 : 0;
  },
};

async function loadSprites() {
  const list = [...files.keys()].filter((p) => /^sprites\/[^/]*\.png$/i.test(p));
  await Promise.all(list.map(async (path) => {
    const image = await createImageBitmap(new Blob([bytesOf(path)], { type: 'image/png' }));
    const name = path.slice('sprites/'.length, -'.png'.length);
    spriteIds.set(name, sprites.length);
    sprites.push({ name, image, tinted: new Map() });
  }));
}

// --- sound: started by the first touch, as browsers allow
let audio = null, musicGain = null, music = null, pendingMusic = null, effectsStarted = 0;
const clips = new Map(); // name -> {path, buffer, decoding}
function unlockAudio() {
  if (audio) {
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    return;
  }
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  audio = new Context();
  musicGain = audio.createGain();
  musicGain.connect(audio.destination);
  if (pendingMusic) sound.audio_play_named(pendingMusic.name, pendingMusic.volume, 1);
}
function decoded(clip) {
  if (!clip.decoding) {
    clip.decoding = audio.decodeAudioData(bytesOf(clip.path).slice().buffer).then((b) => (clip.buffer = b)).catch((e) => {
      console.warn(`mindweave: cannot decode ${clip.path}: ${e}`);
      return null;
    });
  }
  return clip.decoding;
}
const sound = {
  audio_clip(namePtr, nameLen, pathPtr, pathLen) {
    clips.set(str(namePtr, nameLen), { path: str(pathPtr, pathLen) });
  },
  audio_play(ptr, len, volume, isMusic) {
    sound.audio_play_named(str(ptr, len), volume, isMusic);
  },
  audio_play_named(name, volume, isMusic) {
    const clip = clips.get(name);
    if (!clip || !files.has(clip.path)) return;
    if (isMusic) {
      pendingMusic = { name, volume };
      if (!audio) return;
      sound.audio_stop_music();
      pendingMusic = { name, volume };
    }
    if (!audio) return;
    const asked = audio.currentTime;
    decoded(clip).then((buffer) => {
      if (!buffer) return;
      if (isMusic) {
        if (!pendingMusic || pendingMusic.name !== name) return;
        music = audio.createBufferSource();
        music.buffer = buffer;
        music.loop = true;
        music.connect(musicGain);
        music.start();
        return;
      }
      if (audio.currentTime - asked > 0.3) return; // a late effect would not match what it marks
      const src = audio.createBufferSource();
      const gain = audio.createGain();
      gain.gain.value = volume;
      src.buffer = buffer;
      src.connect(gain).connect(audio.destination);
      src.start();
      effectsStarted++;
    });
  },
  audio_stop_music() {
    pendingMusic = null;
    if (music) {
      music.stop();
      music.disconnect();
      music = null;
    }
  },
  audio_music_volume(volume) {
    if (musicGain) musicGain.gain.value = volume;
  },
};

// --- the data folder: one storage entry per file, written whole
const storage = {
  store_write(pathPtr, pathLen, dataPtr, dataLen) {
    try {
      localStorage.setItem(STORE_PREFIX + str(pathPtr, pathLen), str(dataPtr, dataLen));
      return 1;
    } catch (e) {
      console.error(`mindweave: cannot store ${str(pathPtr, pathLen)}: ${e}`);
      return 0;
    }
  },
  store_remove(pathPtr, pathLen) {
    try {
      localStorage.removeItem(STORE_PREFIX + str(pathPtr, pathLen));
    } catch (e) { /* storage switched off: nothing was kept either */ }
  },
};
function loadSavedFiles() {
  let keys = [];
  try {
    keys = Object.keys(localStorage).filter((k) => k.startsWith(STORE_PREFIX));
  } catch (e) {
    console.warn('mindweave: the browser keeps no storage for this page; progress lasts until it closes');
  }
  for (const key of keys) withStrings([key.slice(STORE_PREFIX.length), localStorage.getItem(key)], ex.mw_store_put);
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
}

const links = {
  open_url(ptr, len) {
    const url = str(ptr, len);
    if (/^https?:\/\//i.test(url)) window.open(url, '_blank', 'noopener'); // web addresses only
  },
};

// A day's result shared: the system share sheet where the browser has one, else the clipboard.
const sharing = {
  share_text(ptr, len) {
    const text = str(ptr, len);
    if (navigator.share) {
      navigator.share({ text }).catch(() => {}); // the player may close the sheet: nothing to do
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => copyWithSelection(text));
      return 2;
    }
    return copyWithSelection(text) ? 2 : 0;
  },
};

// Older browsers: copy through a selected, off-screen text field.
function copyWithSelection(text) {
  const field = document.createElement('textarea');
  field.value = text;
  field.setAttribute('readonly', '');
  field.style.position = 'fixed';
  field.style.left = '-9999px';
  document.body.appendChild(field);
  field.select();
  let ok = false;
  try {
    ok = document.execCommand('copy');
  } catch (e) {
    ok = false;
  }
  field.remove();
  return ok;
}

const time = {
  now_ms: () => performance.now(),
  local_offset_minutes: (utcSeconds) => -new Date(utcSeconds * 1000).getTimezoneOffset(),
};

// --- the screen: CSS size, pixel ratio and the safe area of notched phones
const safeProbe = document.getElementById('safe-area');
function screenArgs() {
  const st = getComputedStyle(safeProbe);
  const px = (v) => parseFloat(v) || 0;
  return [canvas.clientWidth || innerWidth, canvas.clientHeight || innerHeight, devicePixelRatio || 1,
    px(st.paddingTop), px(st.paddingRight), px(st.paddingBottom), px(st.paddingLeft)];
}

// --- input
function pointerAt(e) {
  const r = canvas.getBoundingClientRect();
  return [e.clientX - r.left, e.clientY - r.top];
}
const pointerId = (e) => (e.pointerType === 'mouse' ? 0 : e.pointerId + 1);
function listen() {
  const phase = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };
  for (const type of Object.keys(phase)) {
    canvas.addEventListener(type, (e) => {
      if (type === 'pointerdown') canvas.setPointerCapture(e.pointerId);
      // Browsers let sound start in a press (mouse) or at the end of a touch.
      if (type === 'pointerdown' || type === 'pointerup') unlockAudio();
      if (e.pointerType === 'mouse' && e.button > 0 && type !== 'pointermove') return;
      ex.mw_pointer(phase[type], pointerId(e), ...pointerAt(e));
      e.preventDefault();
    });
  }
  canvas.addEventListener('wheel', (e) => {
    ex.mw_wheel(...pointerAt(e), -e.deltaX / 100, -e.deltaY / 100);
    e.preventDefault();
  }, { passive: false });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  const key = (down) => (e) => {
    unlockAudio();
    withStrings([e.key], (p, n) => ex.mw_key(down ? 1 : 0, p, n, e.shiftKey ? 1 : 0, e.ctrlKey || e.metaKey ? 1 : 0));
    if (down && [...e.key].length === 1 && !e.ctrlKey && !e.metaKey) withStrings([e.key], ex.mw_text);
    if (['Backspace', 'Tab', ' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].includes(e.key)) e.preventDefault();
  };
  addEventListener('keydown', key(true));
  addEventListener('keyup', key(false));
  // A hidden page is a phone app sent to the background: count-downs and notifications follow.
  // The frame runs at once: a hidden page gets no animation frames, and the game saves and
  // schedules its notifications as it loses focus.
  let shown = !document.hidden;
  const visibility = (visible) => {
    if (visible === shown) return;
    shown = visible;
    ex.mw_focus(visible ? 1 : 0);
    if (!visible) ex.mw_frame(0);
    if (audio) (visible ? audio.resume() : audio.suspend()).catch(() => {}); // quiet in the background
  };
  document.addEventListener('visibilitychange', () => visibility(!document.hidden));
  addEventListener('pagehide', () => visibility(false));
  addEventListener('pageshow', () => visibility(!document.hidden));
  const resized = () => ex.mw_screen(...screenArgs());
  addEventListener('resize', resized);
  if (screen.orientation) screen.orientation.addEventListener('change', resized);
}

// The phone's back gesture and the browser's Back stay in the game: the page keeps a history
// entry of its own over the one it was opened with, and going back onto that one closes the
// game's topmost panel (as Escape does) and puts the entry back, so Back never leaves the game.
function keepBackInGame() {
  const ours = { mindweave: 'back' };
  if (!history.state || history.state.mindweave !== 'back') history.pushState(ours, '');
  addEventListener('popstate', () => {
    for (const down of [1, 0]) withStrings(['Escape'], (p, n) => ex.mw_key(down, p, n, 0, 0));
    history.pushState(ours, '');
  });
}

// --- the frame loop: one game frame per animation frame, at most the rate the game asks
let target = 60, last = 0, updates = 0;
const frameTimes = [];
function frame(now) {
  requestAnimationFrame(frame);
  const dt = (now - last) / 1000;
  if (target < 55 && dt < 1 / target - 0.004) return;
  last = now;
  const start = performance.now();
  target = ex.mw_frame(Math.min(Math.max(dt, 0), 0.1));
  frameTimes.push(performance.now() - start);
  if (frameTimes.length > 600) frameTimes.shift();
  document.body.dataset.scene = cstr(ex.mw_scene());
  document.body.dataset.frames = String(framesDrawn);
  document.body.dataset.updates = String(++updates); // frames run, drawn or not (an idle screen is not redrawn)
}

// The page's own handle for tests and timing (also handy from the console).
window.mindweave = {
  probe: (command) => JSON.parse(withStrings([command], (p, n) => cstr(ex.mw_probe(p, n)))),
  // Median and spread of n frames run back to back, each rasterised (the pixel read makes the
  // canvas finish its drawing); milliseconds. forceDraw draws frames that changed nothing too.
  timeFrames(n = 120, forceDraw = false) {
    const times = [];
    const before = cstr(ex.mw_render_stats()).split(' ').map(Number);
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      if (forceDraw) ex.mw_invalidate();
      ex.mw_frame(1 / 60);
      ctx.getImageData(0, 0, 1, 1);
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    const after = cstr(ex.mw_render_stats()).split(' ').map(Number);
    return { median: times[n >> 1], p10: times[Math.floor(n * 0.1)], p90: times[Math.floor(n * 0.9)], frames: n,
      drawn: after[0] - before[0], skipped: after[1] - before[1], reused: after[2] - before[2] };
  },
  recentFrameTimes: () => frameTimes.slice(),
  // Frames drawn whole and in part, and how much of the screen the partial ones painted.
  drawStats: () => ({ frames: framesDrawn, regionFrames, regionScreens: regionArea }),
  // Sound as it stands: the context's state (none before the first touch), clips known and
  // decoded, effects started and the music playing.
  sound: () => ({ state: audio ? audio.state : 'none', clips: clips.size, decoded: [...clips.values()].filter((c) => c.buffer).length,
    effects: effectsStarted, music: music ? pendingMusic && pendingMusic.name : null }),
  startup: {},
};

async function main() {
  const t0 = performance.now();
  const get = (name) => fetch(name, { cache: 'no-cache' }).then((r) => {
    if (!r.ok) throw new Error(`${name}: ${r.status}`);
    return r;
  });
  const [wasmBytes, index, bin] = await Promise.all([
    get('mindweave.wasm').then((r) => r.arrayBuffer()),
    get('assets.json').then((r) => r.json()),
    get('assets.bin').then((r) => r.arrayBuffer()),
  ]);
  bundle = bin;
  for (const f of index.files) files.set(f.path, [f.offset, f.size]);
  await Promise.all([loadFonts(), loadSprites()]);
  const wasi = new WasiShim();
  const { instance } = await WebAssembly.instantiate(wasmBytes, {
    wasi_snapshot_preview1: wasi.imports,
    mw: { ...draw, ...fonts, ...sound, ...storage, ...time, ...links, ...sharing },
  });
  ex = instance.exports;
  memory = ex.memory;
  wasi.memory = memory;
  ex._initialize();
  for (const [path] of files) {
    const media = MEDIA.test(path);
    withStrings([path, media ? new Uint8Array(0) : bytesOf(path)], (p, n, d, dn) => ex.mw_asset_put(p, n, d, dn, media ? 1 : 0));
  }
  loadSavedFiles();
  const params = new URLSearchParams(location.search);
  const level = params.get('level') || '';
  withStrings([level], (p, n) => ex.mw_start(...screenArgs(), p, n));
  if (params.has('developer')) ex.mw_allow_developer();
  listen();
  keepBackInGame();
  window.mindweave.startup.loadedMs = performance.now() - t0;
  last = performance.now();
  requestAnimationFrame((now) => {
    frame(now);
    window.mindweave.startup.firstFrameMs = performance.now() - t0;
    window.mindweave.startup.sinceNavigationMs = performance.now();
    if (status) status.remove();
  });
}

main().catch((e) => {
  console.error(e);
  document.body.dataset.error = String(e.message || e);
  if (status) status.textContent = `Mindweave could not start: ${e.message || e}`;
});
