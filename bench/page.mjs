// Figures of the page: the size of the program's own files, raw and gzipped
// (the terminal's script and style sheet, from npm, listed apart, and the
// panel's files, which load once the menu is shown), the cost of the panel's
// update after a design against the terminal's drawing of it, and the
// time from opening the page to its menu in headless chromium, the median of
// a number of loads, each in a fresh browser context. Then the same time over
// an emulated slow mobile network (400 ms latency, 400 kbit/s each way), the
// folder served compressed as a static host serves it: on a first visit, in a
// fresh context, and on a repeat visit in the same context, where the
// service worker serves the page. Last, the first visit over that network
// through the page's own server (serve.py) against `python3 -m http.server`,
// which sends every file uncompressed.
//
//   node bench/page.mjs [--page build-browser/page] [--loads 25] [--slow-loads 5]
//        [--panel-designs 30] [--chromium PATH] [--python python3]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  findChromium, launch, loadPlaywright, openPage, parseArgs, serve, settled,
} from '../tests/browser/harness.mjs';

const args = parseArgs(process.argv.slice(2));
const pageDir = resolve(args.page || 'build-browser/page');
const loads = Number(args.loads || 25);
const slowLoads = Number(args['slow-loads'] || 5);

const own = ['zwrotnica.wasm', 'zwrotnica.js', 'bridge.js', 'page.js', 'index.html', 'page.css',
  'offline.js', 'sw.js', 'manifest.webmanifest', 'icon.svg'];
const terminal = ['xterm.js', 'xterm.css'];
const panelFiles = ['panel.js', 'panel_worker.js', 'panel.css', 'uPlot.iife.min.js', 'uPlot.min.css', 'analysis.js',
  'analysis_api.js', 'analysis.wasm'];
const kb = (n) => (n / 1024).toFixed(1).padStart(7);
function sizes(files) {
  let raw = 0;
  let packed = 0;
  for (const f of files) {
    const data = readFileSync(`${pageDir}/${f}`);
    const gz = gzipSync(data, { level: 9 }).length;
    console.log(`  ${f.padEnd(20)} ${kb(data.length)} KB ${kb(gz)} KB gzipped`);
    raw += data.length;
    packed += gz;
  }
  console.log(`  ${'together'.padEnd(20)} ${kb(raw)} KB ${kb(packed)} KB gzipped`);
  return packed;
}
console.log("The program's own files:");
const ownPacked = sizes(own);
console.log('The terminal (npm @xterm/xterm), not counted:');
sizes(terminal);
console.log('The panel, loaded once the menu is shown (its plots from npm uplot, its analysis):');
const panelPacked = sizes(panelFiles);

const playwright = loadPlaywright();
const chromium = args.chromium || findChromium();
if (playwright === null || chromium === null) {
  console.log('No time to the menu: it needs chromium on PATH and `npm ci` (playwright-core)');
  process.exit(ownPacked <= 100 * 1024 && panelPacked <= 60 * 1024 ? 0 : 1);
}
const { url, stop } = await serve(pageDir);
const browser = await launch(playwright, chromium);
const times = [];
try {
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const page = await openPage(context, url);
    times.push(await page.evaluate(() => window.zwrotnicaPage.menuShownAt));
    await context.close();
  }
} finally {
  await browser.close();
  await stop();
}
function median(list) {
  const t = [...list].sort((a, b) => a - b);
  return t.length % 2 === 1 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
}
const range = (list) => `${Math.min(...list).toFixed(0)} to ${Math.max(...list).toFixed(0)} ms`;
const fast = median(times);
console.log(`From opening the page to the menu, ${loads} loads in headless chromium: ` +
  `median ${fast.toFixed(0)} ms (${range(times)})`);

// ---- the panel's update after a design against the terminal's drawing of it

// The main thread's busy time (CDP's TaskDuration, in ms) that `work` takes.
async function busy(cdp, work) {
  const now = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value * 1000;
  const before = await now();
  await work();
  return (await now()) - before;
}

// The README's three designs in turn, each typed up to its last entry; then
// the last Enter, with the panel held back, until the terminal has drawn
// the result (the program's work and the terminal's), and the panel's
// update of that design until it has drawn.
async function panelUpdates(count) {
  const server = await serve(pageDir);
  const costBrowser = await launch(playwright, chromium);
  const terminalMs = [];
  const panelMs = [];
  const workerMs = [];
  try {
    const context = await costBrowser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await openPage(context, server.url);
    await page.waitForFunction(() => window.zwrotnicaPanel !== undefined);
    await page.evaluate(() => window.zwrotnicaPanel.ready);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const designs = [['d', '1000', '8'], ['g', '3000', '8'], ['s', '500', '4000', '8']];
    const drawn = () => page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(done))));
    for (let i = 0; i < count; ++i) {
      const [key, ...entries] = designs[i % designs.length];
      await page.keyboard.type(key);
      for (const e of entries.slice(0, -1)) {
        await page.keyboard.type(e);
        await page.keyboard.press('Enter');
      }
      await page.keyboard.type(entries[entries.length - 1]);
      await settled(page);
      await page.evaluate(() => { window.zwrotnicaPanel.hold = true; });
      terminalMs.push(await busy(cdp, async () => {
        await page.keyboard.press('Enter');
        await settled(page);
      }));
      panelMs.push(await busy(cdp, async () => {
        await page.evaluate(() => window.zwrotnicaPanel.refresh());
        await drawn();
      }));
      workerMs.push(await page.evaluate(() => window.zwrotnicaPanel.workerMs));
      await page.evaluate(() => { window.zwrotnicaPanel.hold = false; });
      await page.keyboard.type('0');
      await page.keyboard.press('Enter');
      await settled(page);
    }
    await context.close();
  } finally {
    await costBrowser.close();
    await server.stop();
  }
  return { terminal: median(terminalMs), panel: median(panelMs), worker: median(workerMs) };
}
const updates = await panelUpdates(Number(args['panel-designs'] || 30));
const updateRatio = updates.panel / updates.terminal;
console.log(`The panel's update after a design, busy time of the page's thread (median): ` +
  `${updates.panel.toFixed(1)} ms, against ${updates.terminal.toFixed(1)} ms for the last Enter ` +
  `of the design until the terminal has drawn it: ${updateRatio.toFixed(2)} x; besides, ` +
  `the searches in the panel's worker ${updates.worker.toFixed(1)} ms (median)`);

// ---- over a slow mobile network

const slow = { offline: false, latency: 400, downloadThroughput: 400e3 / 8, uploadThroughput: 400e3 / 8 };

// Opens the page in `context` over the slow network: the time to the menu,
// the requests that reached the network and the bytes they carried.
async function slowVisit(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', slow);
  const network = new Map();
  cdp.on('Network.responseReceived', (e) => {
    if (!e.response.fromServiceWorker && !e.response.fromDiskCache) {
      network.set(e.requestId, 0);
    }
  });
  cdp.on('Network.loadingFinished', (e) => {
    if (network.has(e.requestId)) {
      network.set(e.requestId, e.encodedDataLength);
    }
  });
  await page.goto(url);
  await page.waitForFunction(() => window.zwrotnicaPage && window.zwrotnicaPage.menuShownAt !== null,
    null, { timeout: 60000 });
  const ms = await page.evaluate(() => window.zwrotnicaPage.menuShownAt);
  let bytes = 0;
  for (const b of network.values()) {
    bytes += b;
  }
  return { page, ms, requests: network.size, bytes };
}

// A first visit and a repeat visit in each of `slowLoads` fresh contexts,
// the folder served with the first of `encodings` the browser accepts.
async function slowVisits(encodings) {
  const server = await serve(pageDir, { encodings });
  const slowBrowser = await launch(playwright, chromium);
  const result = { first: [], repeat: [] };
  try {
    for (let i = 0; i < slowLoads; ++i) {
      const context = await slowBrowser.newContext();
      const visit = await slowVisit(context, server.url);
      result.first.push(visit.ms);
      result.firstNet = visit;
      // The worker takes the page over once it has kept every file.
      await visit.page.waitForFunction(() => navigator.serviceWorker.controller !== null,
        null, { timeout: 60000 });
      await visit.page.close();
      const again = await slowVisit(context, server.url);
      result.repeat.push(again.ms);
      result.repeatNet = again;
      await context.close();
    }
  } finally {
    await slowBrowser.close();
    await server.stop();
  }
  return result;
}

const kib = (n) => `${(n / 1024).toFixed(1)} KB`;
console.log(`Over a slow mobile network (400 ms latency, 400 kbit/s), ${slowLoads} loads each:`);
// The folder served as it is, the reference of the compressed figures.
let reference = null;
let goalFirst = 0;
let goalRepeat = 0;
for (const encodings of [[], ['br'], ['gzip']]) {
  const r = await slowVisits(encodings);
  const firstMs = median(r.first);
  const repeatMs = median(r.repeat);
  reference ??= firstMs;
  const against = encodings.length === 0 ? 'the reference'
    : `${(firstMs / reference).toFixed(2)} x uncompressed`;
  console.log(`  served ${encodings.length === 0 ? 'uncompressed' : encodings[0]}: ` +
    `first visit median ${firstMs.toFixed(0)} ms (${range(r.first)}; ${against}), ` +
    `${r.firstNet.requests} requests, ${kib(r.firstNet.bytes)} over the network; ` +
    `repeat visit median ${repeatMs.toFixed(0)} ms (${range(r.repeat)}), ` +
    `${r.repeatNet.requests} requests, ${kib(r.repeatNet.bytes)}`);
  // The goals hold for either compression: the slower of the two.
  if (encodings.length > 0) {
    goalFirst = Math.max(goalFirst, firstMs);
    goalRepeat = Math.max(goalRepeat, repeatMs);
  }
}
// ---- the page's own server against Python's

// A server started as `command`, which prints its address; { url, stop() }.
function startServer(command) {
  return new Promise((ok, fail) => {
    const child = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'ignore'] });
    let said = '';
    child.on('error', fail);
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const m = /http:\/\/[^\s/]+:(\d+)\//.exec(said);
      if (m) {
        child.stdout.removeAllListeners('data');
        child.stdout.resume();
        ok({
          url: `http://127.0.0.1:${m[1]}/`,
          stop: () => new Promise((done) => {
            child.on('exit', done);
            child.kill();
          }),
        });
      }
    });
    child.on('exit', (code) => fail(new Error(`${command.join(' ')} ended (${code}): ${said}`)));
  });
}

async function firstVisits(command) {
  const server = await startServer(command);
  const b = await launch(playwright, chromium);
  const ms = [];
  let last = null;
  try {
    for (let i = 0; i < slowLoads; ++i) {
      const context = await b.newContext();
      last = await slowVisit(context, server.url);
      ms.push(last.ms);
      await context.close();
    }
  } finally {
    await b.close();
    await server.stop();
  }
  return { ms, requests: last.requests, bytes: last.bytes };
}

const python = args.python || 'python3';
const servers = [
  ['python3 -m http.server', [python, '-u', '-m', 'http.server', '-d', pageDir, '--bind', '127.0.0.1', '0']],
  ['serve.py', [python, '-u', `${pageDir}/serve.py`, '--port', '0']],
];
console.log(`The first visit over the slow network through a Python server, ${slowLoads} loads each:`);
let pythonReference = null;
for (const [name, command] of servers) {
  const r = await firstVisits(command);
  const ms = median(r.ms);
  pythonReference ??= ms;
  console.log(`  ${name.padEnd(22)} median ${ms.toFixed(0)} ms (${range(r.ms)}; ` +
    `${(ms / pythonReference).toFixed(2)} x python3 -m http.server), ` +
    `${r.requests} requests, ${kib(r.bytes)} over the network`);
}

console.log(`Goals: own files at most 100 KB gzipped (${(ownPacked / 1024).toFixed(1)} KB), ` +
  `the panel's files at most 60 KB gzipped (${(panelPacked / 1024).toFixed(1)} KB), ` +
  `the panel's update no costlier than the terminal's drawing (${updateRatio.toFixed(2)} x), ` +
  `the menu within 300 ms (${fast.toFixed(0)} ms); over the slow network, ` +
  `the first visit within 3500 ms (${goalFirst.toFixed(0)} ms), ` +
  `a repeat visit within 300 ms (${goalRepeat.toFixed(0)} ms), compressed either way`);
