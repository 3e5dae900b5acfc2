// What the browser test and the page benchmark share: the page's folder
// served on 127.0.0.1, chromium driven through playwright-core, the screen
// read back as text, and the native program fed keys through a pipe.
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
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
  '.png': 'image/png',
};

// A static server for `dir`, as any web host would serve it.
export async function serve(dir) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(dir, path);
    if (!file.startsWith(dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    if (statSync(file).isDirectory()) {
      file = join(file, 'index.html');
    }
    res.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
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
