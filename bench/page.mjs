// Figures of the page: the size of the program's own files, raw and gzipped
// (the terminal's script and style sheet, from npm, listed apart), and the
// time from opening the page to its menu in headless chromium, the median of
// a number of loads, each in a fresh browser context.
//
//   node bench/page.mjs [--page build-browser/page] [--loads 25] [--chromium PATH]
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  findChromium, launch, loadPlaywright, openPage, parseArgs, serve,
} from '../tests/browser/harness.mjs';

const args = parseArgs(process.argv.slice(2));
const pageDir = resolve(args.page || 'build-browser/page');
const loads = Number(args.loads || 25);

const own = ['zwrotnica.wasm', 'zwrotnica.js', 'bridge.js', 'page.js', 'index.html', 'page.css'];
const terminal = ['xterm.js', 'xterm.css'];
const kb = (n) => (n / 1024).toFixed(1).padStart(7);
function sizes(files) {
  let raw = 0;
  let packed = 0;
  for (const f of files) {
    const data = readFileSync(`${pageDir}/${f}`);
    const gz = gzipSync(data, { level: 9 }).length;
    console.log(`  ${f.padEnd(16)} ${kb(data.length)} KB ${kb(gz)} KB gzipped`);
    raw += data.length;
    packed += gz;
  }
  console.log(`  ${'together'.padEnd(16)} ${kb(raw)} KB ${kb(packed)} KB gzipped`);
  return packed;
}
console.log("The program's own files:");
const ownPacked = sizes(own);
console.log('The terminal (npm @xterm/xterm), not counted:');
sizes(terminal);

const playwright = loadPlaywright();
const chromium = args.chromium || findChromium();
if (playwright === null || chromium === null) {
  console.log('No time to the menu: it needs chromium on PATH and `npm ci` (playwright-core)');
  process.exit(ownPacked <= 100 * 1024 ? 0 : 1);
}
const { server, url } = await serve(pageDir);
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
  server.close();
}
times.sort((a, b) => a - b);
const median = times.length % 2 === 1 ? times[(times.length - 1) / 2]
  : (times[times.length / 2 - 1] + times[times.length / 2]) / 2;
console.log(`From opening the page to the menu, ${loads} loads in headless chromium: ` +
  `median ${median.toFixed(0)} ms (${times[0].toFixed(0)} to ${times[times.length - 1].toFixed(0)} ms)`);
console.log(`Goals: own files at most 100 KB gzipped (${(ownPacked / 1024).toFixed(1)} KB), ` +
  `the menu within 300 ms (${median.toFixed(0)} ms)`);
