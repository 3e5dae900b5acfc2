// The page's folder served on 127.0.0.1 as a static web host serves it: the
// right types, optionally a compressed copy (FILE.br or FILE.gz beside FILE,
// the first of `encodings` that the browser accepts), and a log of every
// request with the status the server answered, so that a test sees what
// failed.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// { url, log, stop(), start() }: stop() ends the server and every open
// connection; start() serves again on the same port (the same origin, so the
// same service worker).
export async function serveStatic(dir, { encodings = [] } = {}) {
  const log = [];
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(dir, path);
    if (file.startsWith(dir) && existsSync(file) && statSync(file).isDirectory()) {
      file = join(file, 'index.html');
    }
    if (!file.startsWith(dir) || !existsSync(file)) {
      log.push({ path, status: 404 });
      res.writeHead(404).end();
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    let body = file;
    if (encodings.length > 0) {
      const accepted = String(req.headers['accept-encoding'] || '').split(/\s*,\s*/)
        .map((e) => e.split(';')[0]);
      for (const encoding of encodings) {
        const suffix = { br: '.br', gzip: '.gz' }[encoding];
        if (accepted.includes(encoding) && existsSync(file + suffix)) {
          headers['Content-Encoding'] = encoding;
          body = file + suffix;
          break;
        }
      }
      headers.Vary = 'Accept-Encoding';
    }
    log.push({ path, status: 200, encoding: headers['Content-Encoding'] || 'identity' });
    res.writeHead(200, headers).end(readFileSync(body));
  });
  let port = 0;
  const start = () => new Promise((ok) => server.listen(port, '127.0.0.1', () => {
    port = server.address().port;
    ok();
  }));
  await start();
  return {
    url: `http://127.0.0.1:${port}/`,
    log,
    start,
    stop() {
      server.closeAllConnections();
      return new Promise((ok) => server.close(ok));
    },
  };
}
