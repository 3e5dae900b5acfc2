// What the browser test and the page benchmark share: the page's folder
// served on 127.0.0.1, chromium driven through playwright-core, the screen
// read back as text, and the native program fed keys through a pipe.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const root = resolve(fileURLToPath(import.meta.url), '../../..');

export function loadPlaywright() {
  try {
    return require(join(root, 'node_modules/playwright-core'));
  } catch {
    return null;
  }
}

// playwright-core and the chromium it drives (--chromium, or the first on
// PATH); without either the test ends as skipped (status 77), or with
// `status` when it has already failed.
export function browserOrSkip(args, status = 77) {
  const playwright = loadPlaywright();
  const chromiumPath = args.chromium || findChromium();
  if (playwright === null || chromiumPath === null) {
    console.log('SKIPPED: needs chromium on PATH and `npm ci` (playwright-core)');
    process.exit(status);
  }
  return { playwright, chromiumPath };
}

// Ends the test (status 1) when one of the [what, path] files is missing.
export function requireFiles(files) {
  for (const [what, path] of files) {
    if (!existsSync(path)) {
      console.error(`no ${what} at ${path}`);
      process.exit(1);
    }
  }
}

// --name value pairs.
export function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) {
      throw new Error(`usage: --name value ..., not ${argv.slice(i).join(' ')}`);
    }
    args[argv[i].slice(2)] = argv[i + 1];
  }
  return args;
}

// The first chromium on PATH.
export function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(dir, name);
      if (dir !== '' && existsSync(path)) {
        return path;
      }
    }
  }
  return null;
}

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

// The page's folder `dir` served on 127.0.0.1 as a static web host serves it:
// the right types, optionally a compressed copy (FILE.br or FILE.gz beside
// FILE, the first of `encodings` that the browser accepts), and a log of
// every request with the status the server answered, so that a test sees
// what failed. { url, log, stop(), start() }: stop() ends the server and every
// open connection; start() serves again on the same port (the same origin,
// so the same service worker).
export async function serve(dir, { encodings = [] } = {}) {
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

export async function launch(playwright, executablePath) {
  return playwright.chromium.launch({ executablePath, headless: true });
}

// Opens the page and waits until the program shows its menu.
export async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.zwrotnicaPage && window.zwrotnicaPage.menuShownAt !== null);
  page.zwErrors = errors;
  return page;
}

export function settled(page) {
  return page.evaluate(() => window.zwrotnicaPage.settled());
}

// The 25 rows of the terminal as the page shows them: the text of the DOM
// renderer's rows, trailing blanks dropped.
export function screenRows(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#terminal .xterm-rows > div'), (row) =>
      row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
}

// The terminal's lines from absolute line `from` to the cursor's line.
export function terminalLines(page, from) {
  return page.evaluate((first) => {
    const buffer = window.zwrotnicaPage.terminal.buffer.active;
    const lines = [];
    for (let y = first; y <= buffer.baseY + buffer.cursorY; ++y) {
      lines.push(buffer.getLine(y).translateToString(true).trimEnd());
    }
    return lines;
  }, from);
}

// The absolute line at the top of the screen.
export function screenTop(page) {
  return page.evaluate(() => window.zwrotnicaPage.terminal.buffer.active.baseY);
}

export function statusLine(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}

export function runNative(program, keys) {
  const r = spawnSync(program, [], { input: keys, encoding: 'latin1', timeout: 10000 });
  if (r.error) {
    throw r.error;
  }
  return { out: r.stdout, err: r.stderr, status: r.status };
}

// The checks of a test: same() compares what a test got with what it wants
// as JSON, says what differs (line by line for two arrays of lines, under
// the names given) and counts; end() prints the count and ends the process,
// with status 1 when a check failed.
export function checks(gotName = 'got', wantName = 'want') {
  let failures = 0;
  let count = 0;
  return {
    same(what, got, want) {
      ++count;
      const g = JSON.stringify(got);
      const w = JSON.stringify(want);
      if (g === w) {
        return true;
      }
      ++failures;
      console.log(`FAIL ${what}`);
      if (Array.isArray(got) && Array.isArray(want)) {
        for (let i = 0; i < Math.max(got.length, want.length); ++i) {
          if (got[i] !== want[i]) {
            console.log(`  line ${i + 1}:\n    ${gotName}: ${JSON.stringify(got[i])}\n    ${wantName}: ${JSON.stringify(want[i])}`);
          }
        }
      } else {
        console.log(`  ${gotName}: ${g}\n  ${wantName}: ${w}`);
      }
      return false;
    },
    failures: () => failures,
    count: () => count,
  };
}

// The sum of every layout shift the browser reports from the page's start,
// and the parts that moved: an init script (context.addInitScript), read by
// layoutShifts().
export function countLayoutShifts() {
  window.zwLayoutShifts = { sum: 0, moved: [] };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      window.zwLayoutShifts.sum += e.value;
      for (const s of e.sources || []) {
        const n = s.node;
        window.zwLayoutShifts.moved.push(n ? n.id || n.className || n.nodeName : '?');
      }
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

export async function layoutShifts(page) {
  // (the observer hears of a frame's shifts in a task after it)
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50))));
  return page.evaluate(() => window.zwLayoutShifts);
}
