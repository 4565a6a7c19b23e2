// Reads 8-bit, non-interlaced PNG files (what Chromium and the desktop build write) into RGBA
// pixels, and compares two pictures at a reduced size.
import { inflateSync } from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let pos = 8, width = 0, height = 0, type = 0, depth = 0, interlace = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), tag = buf.toString('ascii', pos + 4, pos + 8), data = buf.subarray(pos + 8, pos + 8 + len);
    if (tag === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); depth = data[8]; type = data[9]; interlace = data[12];
    } else if (tag === 'IDAT') idat.push(data);
    else if (tag === 'IEND') break;
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, colour type ${type}, interlace ${interlace})`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), line = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = src[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4, s = x * channels;
      if (channels <= 2) { out[o] = out[o + 1] = out[o + 2] = line[s]; out[o + 3] = channels === 2 ? line[s + 1] : 255; }
      else { out[o] = line[s]; out[o + 1] = line[s + 1]; out[o + 2] = line[s + 2]; out[o + 3] = channels === 4 ? line[s + 3] : 255; }
    }
    [prev, line] = [line, prev];
  }
  return { width, height, pixels: out };
}

// Both pictures averaged over blocks of k x k pixels (small differences of font rasterisation
// fade, a moved or missing element does not): the mean of the largest channel difference per
// block (0..255) and the share of blocks that differ by more than 40.
export function comparePictures(a, b, k = 6) {
  if (a.width !== b.width || a.height !== b.height) return { sizes: [[a.width, a.height], [b.width, b.height]] };
  const w = Math.floor(a.width / k), h = Math.floor(a.height / k);
  let sum = 0, differing = 0;
  for (let by = 0; by < h; by++)
    for (let bx = 0; bx < w; bx++) {
      let worst = 0;
      for (let ch = 0; ch < 3; ch++) {
        let sa = 0, sb = 0;
        for (let y = by * k; y < by * k + k; y++)
          for (let x = bx * k; x < bx * k + k; x++) {
            const o = (y * a.width + x) * 4 + ch;
            sa += a.pixels[o];
            sb += b.pixels[o];
          }
        worst = Math.max(worst, Math.abs(sa - sb) / (k * k));
      }
      sum += worst;
      if (worst > 40) differing++;
    }
  return { mean: sum / (w * h), differing: differing / (w * h), size: [a.width, a.height] };
}
