// A small static server for the browser build, on the loopback only.
// Usage: node serve.mjs SITE_DIR [PORT]   (PORT 0 or absent: MW_WEB_PORT, else 8640)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { extname, join, normalize, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.bin': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

// Files go out compressed to browsers that take it, brotli before gzip (a phone behind a tunnel
// loads a third as much); each is compressed once per change and encoding.
const zipped = new Map();
async function compressed(file, encoding) {
  const { mtimeMs } = await stat(file);
  // The build's own compressed copy (web/precompress.mjs), when it is as new as the file.
  const ready = `${file}.${encoding === 'br' ? 'br' : 'gz'}`;
  const copy = await stat(ready).catch(() => null);
  if (copy && copy.mtimeMs >= mtimeMs) return readFile(ready);
  const key = `${encoding}:${file}`;
  const known = zipped.get(key);
  if (known && known.mtimeMs === mtimeMs) return known.body;
  const data = await readFile(file);
  const body = encoding === 'br' ? brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 9, [constants.BROTLI_PARAM_SIZE_HINT]: data.length } })
    : gzipSync(data, { level: 6 });
  zipped.set(key, { mtimeMs, body });
  return body;
}

// Resolves with the listening server; port 0 picks a free one.
export function serve(root, port, host = '127.0.0.1') {
  const base = normalize(root) + sep;
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(base, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(base) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(file.startsWith(base) ? 405 : 403).end();
      return;
    }
    try {
      // A browser that has the file already is told so (the service worker asks again for
      // every file a first visit has just loaded).
      const { size, mtimeMs } = await stat(file);
      const tag = `"${size.toString(36)}-${Math.floor(mtimeMs).toString(36)}"`;
      if (req.headers['if-none-match'] === tag) {
        res.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache' }).end();
        return;
      }
      const accepted = req.headers['accept-encoding'] || '';
      const encoding = /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : '';
      const body = encoding ? await compressed(file, encoding) : await readFile(file);
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding', ETag: tag };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root, portArg] = process.argv.slice(2);
  const port = Number(portArg || process.env.MW_WEB_PORT || 8640);
  serve(root, port).then((server) => {
    console.log(`mw: Mindweave is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  }, (e) => {
    console.error(`mw: cannot serve on 127.0.0.1:${port}: ${e.message} (set MW_WEB_PORT to another port)`);
    process.exit(1);
  });
}
