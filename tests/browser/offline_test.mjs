// The page installable and usable without a network, in headless chromium:
// the service worker keeps every file of the page on the first visit, the
// page opens and designs with its web server stopped, a new release's worker
// replaces the old files, Chromium finds the page installable, and no request
// fails on the server. Also the licences in the page's folder.
//
//   node tests/browser/offline_test.mjs --page DIR --native PROGRAM --version X.Y.Z
//        [--chromium PATH]
//
// Exit status 77 (skipped) when there is no chromium or no playwright-core.
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import {
  browserOrSkip, checks, openPage, parseArgs, runNative, screenTop, serve, settled,
  terminalLines,
} from './harness.mjs';

const args = parseArgs(process.argv.slice(2));
const source = resolve(fileURLToPath(import.meta.url), '../../..');
const pageDir = resolve(args.page || 'build-browser/page');
const native = resolve(args.native || 'build/zwrotnica');
const version = args.version;
if (!version || !existsSync(`${pageDir}/index.html`) || !existsSync(native)) {
  console.error('usage: --page DIR (with index.html) --native PROGRAM --version X.Y.Z');
  process.exit(1);
}

const { same, failures, count } = checks();

// ---- the folder: licences, the worker's list, the compressed copies

const licences = ['LICENSE', 'THIRD-PARTY-NOTICES.txt'];
same('the page carries the project licence',
  existsSync(`${pageDir}/LICENSE`) && readFileSync(`${pageDir}/LICENSE`, 'utf8'),
  readFileSync(`${source}/LICENSE`, 'utf8'));
const notices = existsSync(`${pageDir}/THIRD-PARTY-NOTICES.txt`)
  ? readFileSync(`${pageDir}/THIRD-PARTY-NOTICES.txt`, 'utf8') : '';
const xtermLicence = readFileSync(`${source}/node_modules/@xterm/xterm/LICENSE`, 'utf8').trim();
same("the notices hold xterm.js's package licence whole", notices.includes(xtermLicence), true);
const uplotLicence = readFileSync(`${source}/node_modules/uplot/LICENSE`, 'utf8').trim();
same("the notices hold uPlot's package licence whole", notices.includes(uplotLicence), true);
same('the notices name the parts of the program', ['xterm.js', 'uPlot', 'Emscripten', 'musl', 'libc++',
  'libc++abi', 'compiler-rt', 'dlmalloc', 'Apache License', 'LLVM Exceptions']
  .filter((name) => !notices.includes(name)), []);

const worker = existsSync(`${pageDir}/sw.js`) ? readFileSync(`${pageDir}/sw.js`, 'utf8') : '';
const listed = (/const files = \[([^\]]*)\]/.exec(worker) || ['', ''])[1]
  .split(',').map((f) => f.trim().replace(/^'|'$/g, '')).filter((f) => f !== '');
// (the server for trying the page out and its README come with the folder
// but are not the page's)
const beside = ['serve.py', 'README.txt'];
const served = readdirSync(pageDir).filter((f) => !/\.(gz|br)$/.test(f) &&
  !licences.includes(f) && !beside.includes(f) && f !== 'sw.js');
same("the worker keeps every file of the page's folder", [...listed].sort(), served.sort());
same('the worker cache carries the version',
  worker.includes(`const cacheName = 'zwrotnica-${version}';`), true);
const stale = [];
for (const f of [...listed, 'sw.js']) {
  if (!existsSync(`${pageDir}/${f}`)) {
    stale.push(`${f} (missing)`);
    continue;
  }
  const data = readFileSync(`${pageDir}/${f}`);
  for (const [suffix, unpack] of [['.gz', gunzipSync], ['.br', brotliDecompressSync]]) {
    if (!existsSync(`${pageDir}/${f}${suffix}`) ||
        !unpack(readFileSync(`${pageDir}/${f}${suffix}`)).equals(data)) {
      stale.push(f + suffix);
    }
  }
}
same('each file has its gzip and brotli copy, with the same bytes', stale, []);

// ---- in chromium

const { playwright, chromiumPath } = browserOrSkip(args, failures() === 0 ? 77 : 1);

// The result lines of a band-pass design by the native program.
const entries = ['500', '4000', '8'];
const nativeOut = runNative(native, `s${entries.join('\n')}\n0\nk`).out.split('\n');
const from = nativeOut.indexOf('Wynik:');
const results = nativeOut.slice(from, nativeOut.indexOf('', from));

async function design(page) {
  const top = await screenTop(page);
  await page.keyboard.type('s');
  for (const e of entries) {
    await page.keyboard.type(e);
    await page.keyboard.press('Enter');
  }
  await settled(page);
  const lines = await terminalLines(page, top);
  const at = lines.indexOf('Wynik:');
  return at < 0 ? lines : lines.slice(at, at + results.length);
}

// Polls `ready` until it gives true or `ms` have passed.
async function until(ready, ms) {
  for (const end = Date.now() + ms; ;) {
    if (await ready()) {
      return true;
    }
    if (Date.now() > end) {
      return false;
    }
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// Resolves once the worker controls the page and its cache is full.
async function kept(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
    null, { timeout: 20000 }).catch(() => {});
  return page.evaluate(async () => {
    const names = await caches.keys();
    const files = {};
    for (const name of names) {
      const cache = await caches.open(name);
      files[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    }
    return { controlled: navigator.serviceWorker.controller !== null, files };
  });
}

const work = mkdtempSync(join(tmpdir(), 'zw-offline-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true });
try {
  // A copy of the folder, which the check of a new release changes.
  const copy = join(work, 'page');
  cpSync(pageDir, copy, { recursive: true });
  const server = await serve(copy);
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await openPage(context, server.url);
  // (the panel's files, which load after the menu, all arrived: none is in
  // flight when the server stops below)
  await page.waitForFunction(() => window.zwrotnicaPanel !== undefined, null, { timeout: 20000 });
  await page.evaluate(() => window.zwrotnicaPanel.ready);
  const failed = [];
  page.on('requestfailed', (r) => failed.push(r.url()));
  same('first visit: the worker controls the page, every file kept under the version',
    await kept(page), { controlled: true, files: { [`zwrotnica-${version}`]: [...listed].sort() } });

  // Only the folder itself is the page: another address of it is not. (A
  // text document asks for /favicon.ico, which is not the page's request:
  // the server's log of this visit is left out.)
  const logged = server.log.length;
  const other = await context.newPage();
  await other.goto(`${server.url}THIRD-PARTY-NOTICES.txt`).catch(() => {});
  same('under the worker, the notices open as themselves', await other.evaluate(() =>
    document.body.innerText.trim()), notices.trim());
  await other.close();
  server.log.splice(logged);

  await server.stop();
  await page.reload().catch((e) => console.log(`  reload: ${e.message.split('\n')[0]}`));
  const opened = await page.waitForFunction(() => window.zwrotnicaPage &&
    window.zwrotnicaPage.menuShownAt !== null, null, { timeout: 10000 }).then(() => true, () => false);
  same('with the web server stopped, the page opens to the menu', opened, true);
  same('with the web server stopped, a band-pass design', opened ? await design(page) : [], results);
  same('with the web server stopped, no request of the page failed', failed, []);

  // A new release: another version in the worker, another page. Opening the
  // page finds the new worker, which takes over and drops the old cache; the
  // next opening shows the new page.
  const next = `zwrotnica-${version}-next`;
  writeFileSync(`${copy}/sw.js`, worker.replace(`'zwrotnica-${version}'`, `'${next}'`));
  writeFileSync(`${copy}/index.html`, readFileSync(`${copy}/index.html`, 'utf8')
    .replace('<head>', '<head>\n<meta name="zw-release" content="next">'));
  await server.start();
  await page.reload();
  const replaced = await until(async () => JSON.stringify(await page.evaluate(() => caches.keys())) ===
    JSON.stringify([next]), 20000);
  same("a new release's worker replaces the old cache", replaced ? [next] :
    await page.evaluate(() => caches.keys()), [next]);
  await page.reload();
  same("after it, the page is the new release's",
    await page.evaluate(() => document.querySelector('meta[name=zw-release]') !== null), true);
  same('no script errors', page.zwErrors, []);
  await context.close();
  await server.stop();
  same('no request failed on the server (the first visit, the release)',
    server.log.filter((r) => r.status !== 200), []);
} finally {
  await browser.close();
}

// Chromium's installability check: in a persistent profile (a fresh context
// is an incognito one, never installable).
const installServer = await serve(pageDir);
const profile = await playwright.chromium.launchPersistentContext(join(work, 'profile'), {
  executablePath: chromiumPath, headless: true,
});
try {
  const page = await openPage(profile, installServer.url);
  await kept(page);
  const cdp = await profile.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  same('the manifest parses without errors', manifest.errors, []);
  same('the manifest is the one the page names', new URL(manifest.url).pathname,
    '/manifest.webmanifest');
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  same('Chromium finds the page installable', installabilityErrors, []);
  same('no script errors (installability)', page.zwErrors, []);
} finally {
  await profile.close();
  await installServer.stop();
}
same('no request failed on the server (installability)',
  installServer.log.filter((r) => r.status !== 200), []);
console.log(`${count() - failures()} of ${count()} checks passed`);
process.exit(failures() === 0 ? 0 : 1);
