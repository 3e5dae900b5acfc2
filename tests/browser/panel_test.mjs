// The builder's panel in headless chromium: beside the whole terminal at
// 1280 x 800; after the README's three examples its parts, cut-offs, spread
// and deviation are the native analysis's of the same values; the system of
// the README's band-pass with a low-pass and a high-pass at its edges shows
// the native sum and load, with either polarity of the mid; the downloaded
// netlist runs in ngspice and gives the panel's figures; the parts list
// copied and saved as CSV; keyboard alone; axe-core on every tab; nothing
// moves; on a phone held sideways one tap away and back with the terminal
// as it was; upright as before; offline; its files loaded after the menu;
// the module's load in the worker lost once and tried again.
//
//   node tests/browser/panel_test.mjs --page DIR --analysis PROGRAM
//        [--chromium PATH] [--screenshot FILE]
//
// PROGRAM is the native analysis printer of the tests' build. Exit status 77
// (skipped) when there is no chromium or no playwright-core.
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import {
  browserOrSkip, checks, countLayoutShifts, launch, layoutShifts, openPage, parseArgs, requireFiles,
  screenRows, serve, settled,
} from './harness.mjs';

const args = parseArgs(process.argv.slice(2));
const { playwright, chromiumPath } = browserOrSkip(args);
const pageDir = resolve(args.page || 'build-browser/page');
const analysisProgram = resolve(args.analysis || 'build/tests/analysis/print_analysis');
requireFiles([['analysis program', analysisProgram], ['page', `${pageDir}/index.html`]]);
const axePath = createRequire(import.meta.url).resolve('../../node_modules/axe-core/axe.min.js');
const ngspice = spawnSync('ngspice', ['--version'], { encoding: 'utf8' }).status === 0;

const { same, failures, count } = checks('panel', 'wanted');

// Whether a and b agree to a relative `tol`.
const near = (a, b, tol) => Math.abs(a - b) <= tol * Math.max(Math.abs(a), Math.abs(b));

// The numbers of a text in order ("1.25 dB przy 2460 Hz" gives [1.25, 2460]).
const numbers = (text) => (text.match(/[-+]?\d+(\.\d+)?(e[-+]?\d+)?/g) || []).map(Number);

// Each number of `got` (as shown, to `digits` significant digits, or where
// `decimals` is given, a level or a percentage to that many decimals)
// against the native one at the same place.
function sameFigures(what, got, want, digits = 5, decimals = null) {
  const tol = 0.6 * Math.pow(10, 1 - digits);
  const ok = got.length === want.length && got.every((g, i) => near(g, want[i], tol) ||
    (decimals !== null && Math.abs(g - want[i]) <= 0.6 * Math.pow(10, -decimals)));
  same(what, ok ? 'equal' : { shown: got, native: want }, 'equal');
}

// ---- the native analysis

// The analysis printer's JSON for `ways` (each "KEY ENTRY... [inverted]
// [level DB] [coil R...]") with `options`.
function nativeAnalysis(ways, options = []) {
  const r = spawnSync(analysisProgram, [...options, ...ways], { encoding: 'utf8', timeout: 20000 });
  if (r.status !== 0) {
    throw new Error(`${analysisProgram} ${[...options, ...ways].join(' ')}: ${r.stderr}`);
  }
  return JSON.parse(r.stdout);
}

// A part as the panel shows it ("4.7 uF", "10 uF + 2.2 uF", "0.33 mH") in
// farads or henries, one number per value.
const partValues = (text) => text.split(' + ').map((t) => {
  const [v, unit] = t.trim().split(' ');
  return Number(v) * { uF: 1e-6, mH: 1e-3 }[unit];
});

// The numbers of the facts of a design: per cut-off the point, the entry,
// the spread's low and high; then the largest deviation and where.
const designFacts = (text) => numbers(text.replace(/E\d+/g, '').replace(/-3 dB/g, '')
  .replace(/\d+(\.\d+)? %/g, '').replace('20 Hz - 20 kHz', ''));

// The extremes of a list over 20 Hz to 20 kHz on the printer's grid:
// [min, at, max, at].
function gridExtremes(freqs, values) {
  let lo = null;
  let hi = null;
  freqs.forEach((f, i) => {
    if (f >= 20 && f <= 20000) {
      if (lo === null || values[i] < values[lo]) {
        lo = i;
      }
      if (hi === null || values[i] > values[hi]) {
        hi = i;
      }
    }
  });
  return [values[lo], freqs[lo], values[hi], freqs[hi]];
}

// ---- the page

// That nothing moved from the page's start.
async function noLayoutShift(page, where) {
  const shifts = await layoutShifts(page);
  same(`${where}: the sum of the layout shifts`, shifts.sum, 0);
  if (shifts.sum !== 0) {
    console.log(`  moved: ${shifts.moved.join(', ')}`);
  }
}

async function panelReady(page) {
  await page.waitForFunction(() => window.zwrotnicaPanel !== undefined, null, { timeout: 20000 });
  await page.evaluate(() => window.zwrotnicaPanel.ready);
}

// Types a design at the menu and waits until the panel has shown it.
async function design(page, key, entries) {
  const before = await page.evaluate(() => {
    window.zwrotnicaPage.terminal.focus();
    return window.zwrotnicaPanel.updates;
  });
  await page.keyboard.type(key);
  for (const e of entries) {
    await page.keyboard.type(e);
    await page.keyboard.press('Enter');
  }
  await settled(page);
  await page.waitForFunction((n) => window.zwrotnicaPanel.updates > n, before, { timeout: 5000 });
  await page.keyboard.type('0');
  await page.keyboard.press('Enter');
  await settled(page);
}

// Does `action` on the panel and waits until it has shown what follows
// (its searches run in a worker, so a change shows a moment later).
async function afterUpdate(page, action) {
  const before = await page.evaluate(() => window.zwrotnicaPanel.updates);
  await action();
  await page.waitForFunction((n) => window.zwrotnicaPanel.updates > n, before, { timeout: 5000 });
}

// A number typed into a field of the panel, taken as the field is left.
async function enterValue(page, selector, value) {
  await page.fill(selector, value);
  await afterUpdate(page, () => page.$eval(selector, (e) => e.blur()));
}

const choose = (page, selector, value) => afterUpdate(page, () => page.selectOption(selector, value));

// A check box ticked or not; nothing to wait for where it already is.
async function tick(page, selector, on) {
  if ((await page.isChecked(selector)) !== on) {
    await afterUpdate(page, () => page.setChecked(selector, on));
  }
}

// What the panel shows of the latest design.
function shownDesign(page) {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    // (the rows in view: a section of three elements leaves three hidden)
    const rows = Array.from(document.querySelectorAll('#parts tbody tr'))
      .filter((r) => getComputedStyle(r).visibility !== 'hidden')
      .map((r) => Array.from(r.cells, (c) => c.textContent.trim() || (c.querySelector('input') ? 'input' : '')));
    return { title: text('design-title'), rows, facts: text('design-facts'), load: text('design-load-facts') };
  });
}

const showTab = (page, name) => afterUpdate(page, () => page.click(`#tab-${name}`));

// axe-core over the whole page, with the panel's tab shown.
async function axeCheck(page, where) {
  if (!(await page.evaluate(() => window.axe !== undefined))) {
    await page.addScriptTag({ path: axePath });
  }
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 3) })));
  same(`${where}: no accessibility violation (axe-core)`, violations, []);
}

// The box of a part of the page, or null where it is not shown.
function box(page, selector) {
  return page.evaluate((sel) => {
    const e = document.querySelector(sel);
    if (!e || e.getClientRects().length === 0) {
      return null;
    }
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  }, selector);
}
const inside = (a, b) => a !== null && a.left >= b.left - 0.5 && a.right <= b.right + 0.5 &&
  a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
const apart = (a, b) => a !== null && b !== null &&
  (a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);

// ---- the README's examples and the panel's figures

const examples = [['d', ['1000', '8']], ['g', ['3000', '8']], ['s', ['500', '4000', '8']]];

async function examplesCheck(page) {
  for (const [key, entries] of examples) {
    const what = `${key} ${entries.join(' ')}`;
    await design(page, key, entries);
    const shown = await shownDesign(page);
    const native = nativeAnalysis([what], ['--points=4001']);
    const n = native.ways[0];
    sameFigures(`${what}: the exact values`, shown.rows.flatMap((r) => partValues(r[1])),
      n.parts.map((p) => p.exact), 6);
    sameFigures(`${what}: the E12 parts`, shown.rows.flatMap((r) => partValues(r[2])),
      n.parts.map((p) => p.single), 6);
    sameFigures(`${what}: the deviations in percent`, shown.rows.map((r) => numbers(r[3])[0]),
      n.parts.map((p) => p.deviation_percent), 3, 2);
    sameFigures(`${what}: the cut-offs, their spread and the largest deviation`,
      designFacts(shown.facts), n.cutoffs_chosen.flatMap((f, k) => [f, Number(entries[k]),
        n.spread[k].low, n.spread[k].high]).concat([n.deviation.db, n.deviation.at]), 5, 2);
    // (the load's extremes on the printer's grid of 4001 points, whose
    // ends are not 20 Hz and 20 kHz: to 0.5 %)
    const load = numbers(shown.load.replace('20 Hz - 20 kHz', ''));
    const grid = gridExtremes(native.frequencies, n.chosen.ohms);
    same(`${what}: the load's extremes`, load.length === 4 && load.every((v, k) => near(v, grid[k], 5e-3))
      ? 'equal' : { shown: load, native: grid }, 'equal');
  }
  // The high-pass for 3000 Hz into 8 ohms: what a builder who rounds by
  // guess would not know.
  await design(page, 'g', ['3000', '8']);
  const g = await shownDesign(page);
  same('3000 Hz high-pass: its E12 parts', g.rows.map((r) => r[2]), ['4.7 uF', '0.33 mH', '12 uF']);
  const facts = designFacts(g.facts);
  same('3000 Hz high-pass with E12 parts: about 2770 Hz, and 1.25 dB above near 2460 Hz',
    [near(facts[0], 2770, 0.01), facts[4].toFixed(1), near(facts[5], 2460, 0.02)], [true, '1.3', true]);
}

// A design the program prints but whose parts the analysis cannot choose
// (a low-pass at 1e300 Hz: no standard part is that small): the panel says
// so, shows no stale figures, and the next design is shown again.
async function unanalysableCheck(page) {
  await design(page, 'd', ['1e300', '8']);
  const shown = await shownDesign(page);
  same('a low-pass at 1e300 Hz: no parts shown, and why', [shown.rows.length,
    /poza zakresem analizy/.test(shown.facts), shown.load], [0, true, '']);
  await design(page, 'g', ['3000', '8']);
  same('and the next design shown again', (await shownDesign(page)).rows.map((r) => r[2]),
    ['4.7 uF', '0.33 mH', '12 uF']);
}

// The parts and the series: E24, capacitor pairs, a coil's resistance and
// another tolerance change the parts and the figures as the native analysis
// does.
async function choicesCheck(page) {
  await design(page, 'g', ['3000', '8']);
  await choose(page, '#series', '24');
  await tick(page, '#pairs', true);
  await enterValue(page, '#parts tbody tr:nth-child(2) input', '0.5');
  await enterValue(page, '#tolerance', '10');
  const shown = await shownDesign(page);
  const n = nativeAnalysis(['g 3000 8 coil 0 0.5 0'], ['--series=24', '--pairs', '--tolerance=0.1'])
    .ways[0];
  sameFigures('E24 pairs: the parts, a pair for each capacitor', shown.rows.flatMap((r) => partValues(r[2])),
    n.parts.flatMap((p) => (p.pair ? p.pair.filter((v) => v > 0) : [p.single])), 6);
  sameFigures('E24 pairs: the deviations', shown.rows.map((r) => numbers(r[3])[0]),
    n.parts.map((p) => p.deviation_percent), 3, 2);
  // (the deviation is the chosen parts', with the coil's resistance, from
  // the design as printed, without it)
  sameFigures('E24 pairs, a coil of 0.5 ohm, 10 %: the cut-off, its spread and the deviation',
    designFacts(shown.facts), [n.cutoffs_chosen[0], 3000, n.spread[0].low, n.spread[0].high,
      n.deviation.db, n.deviation.at], 5, 2);
  await choose(page, '#series', '12');
  await tick(page, '#pairs', false);
  await enterValue(page, '#parts tbody tr:nth-child(2) input', '0');
  await enterValue(page, '#tolerance', '5');
}

// ---- the system

async function systemFacts(page) {
  return numbers((await page.textContent('#system-facts')).replace(/20 Hz - 20 kHz/, ''));
}

const extremesList = (x) => [x.min_db.value, x.min_db.at, x.max_db.value, x.max_db.at,
  x.min_ohms.value, x.min_ohms.at, x.max_ohms.value, x.max_ohms.at];

async function systemCheck(page) {
  await design(page, 'd', ['500', '8']);
  await design(page, 'g', ['4000', '8']);
  await showTab(page, 'system');
  const designs = await page.evaluate(() => window.zwrotnicaPanel.designs
    .map((d) => `${d.section} ${d.entries.join(' ')}`));
  const pick = (want) => designs.lastIndexOf(want);
  const ways = ['d 500 8', 's 500 4000 8', 'g 4000 8'].map(pick);
  same('the three designs are listed', ways.every((i) => i >= 0), true);
  for (const i of ways) {
    await tick(page, `#designs tbody tr:nth-child(${i + 1}) td:nth-child(2) input`, true);
  }
  for (const [inverted, what] of [[false, 'in phase'], [true, 'inverted']]) {
    const mid = `#designs tbody tr:nth-child(${ways[1] + 1}) td:nth-child(3) input`;
    await tick(page, mid, inverted);
    const x = nativeAnalysis(['d 500 8', `s 500 4000 8${inverted ? ' inverted' : ''}`, 'g 4000 8'])
      .system.exact.extremes;
    sameFigures(`500 / 500-4000 / 4000, the mid ${what}: the sum and the load at their extremes`,
      (await systemFacts(page)).slice(1), extremesList(x), 4, 2);
  }
  // The README's figures of this three-way: within -0.6 to
  // +0.14 dB in phase (-0.56 to +0.96 inverted), 7.5 to 8.4 ohms.
  const inverted = await systemFacts(page);
  same('the mid inverted: about -0.56 to +0.96 dB', [inverted[1], inverted[3]].map((v) => v.toFixed(1)),
    ['-0.6', '1.0']);
  await tick(page, `#designs tbody tr:nth-child(${ways[1] + 1}) td:nth-child(3) input`, false);
  const upright = await systemFacts(page);
  same('in phase: about -0.6 to +0.14 dB, 7.5 to 8.4 ohm',
    [upright[1], upright[3], upright[5], upright[7]].map((v) => v.toFixed(1)), ['-0.6', '0.1', '7.5', '8.4']);

  // An L-pad of 6 dB on the high-pass: its resistors, and its level in the sum.
  await showTab(page, 'calc');
  const pad = `#lpads tbody tr:nth-child(${ways[2] + 1}) input`;
  await enterValue(page, pad, '6');
  const padRow = await page.$eval(`#lpads tbody tr:nth-child(${ways[2] + 1})`, (r) =>
    Array.from(r.cells, (c) => c.textContent));
  const a = Math.pow(10, -6 / 20);
  sameFigures('an L-pad of 6 dB at 8 ohms: its resistors', [Number(padRow[2]), Number(padRow[3])],
    [8 * (1 - a), 8 * a / (1 - a)], 4);
  await showTab(page, 'system');
  const x = nativeAnalysis(['d 500 8', 's 500 4000 8', 'g 4000 8 level -6']).system.exact.extremes;
  sameFigures('with the L-pad, the sum and the load at their extremes', (await systemFacts(page)).slice(1),
    extremesList(x), 4, 2);
  await showTab(page, 'calc');
  await enterValue(page, pad, '0');
}

// ---- the calculators

async function calculatorsCheck(page) {
  await showTab(page, 'calc');
  await enterValue(page, '#comp-re', '6');
  await enterValue(page, '#comp-le', '0.9');
  sameFigures('compensation of Re 6 ohm, Le 0.9 mH: R = Re, C = Le / Re^2',
    numbers(await page.textContent('#compensation')), [6, 0.9e-3 / 36 * 1e6], 4);
  await enterValue(page, '#voltage', '20');
  const rows = await page.$$eval('#ratings tbody tr', (trs) => trs.map((r) =>
    Array.from(r.cells, (c) => c.textContent)).filter((r) => r[0] !== ''));
  const last = await page.evaluate(() => {
    const d = window.zwrotnicaPanel.designs.at(-1);
    return `${d.section} ${d.entries.join(' ')}`;
  });
  const native = nativeAnalysis([last], ['--volts=20']).ways[0];
  sameFigures(`${last}: peak voltages and currents at 20 V`, rows.flatMap((r) => numbers(`${r[2]} ${r[3]}`)),
    native.stress.flatMap((st) => [st.peak, st.at]), 3);
}

// ---- exports

async function exportsCheck(page, work) {
  await design(page, 's', ['500', '4000', '8']);
  await showTab(page, 'export');
  await page.click('#copy-parts');
  await page.waitForFunction(() => document.getElementById('export-said').textContent !== '');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  await showTab(page, 'design');
  const shown = await shownDesign(page);
  await showTab(page, 'export');
  same('the parts list copied: a line per element with its part', shown.rows.map((r) =>
    copied.split('\n').some((l) => l.startsWith(r[0] + ' ') && l.includes(r[2]) && l.includes(r[1]))),
  shown.rows.map(() => true));

  const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#download-csv')]);
  same('the CSV file name', csv.suggestedFilename(), 'zwrotnica-czesci.csv');
  const csvText = readFileSync(await csv.path(), 'utf8');
  same('the CSV parts list: a head and a row per element', csvText.trim().split('\r\n')
    .map((l) => l.split(',').slice(0, 3)), [['element', 'dokladnie', 'czesc'],
    ...shown.rows.map((r) => r.slice(0, 3))]);

  if (!ngspice) {
    console.log('no ngspice: the netlists are not run');
    return;
  }
  // The netlist of the design, and of the system, run as written.
  for (const [of, values] of [['latest', 'exact'], ['latest', 'chosen'], ['system', 'exact']]) {
    await page.selectOption('#netlist-of', of);
    await page.selectOption('#netlist-values', values);
    const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download-netlist')]);
    const path = join(work, file.suggestedFilename());
    await file.saveAs(path);
    const run = spawnSync('ngspice', ['-b', path], { encoding: 'utf8', cwd: work, timeout: 60000 });
    same(`netlist of the ${of} design (${values}): ngspice runs it`, run.status, 0);
    const table = spiceTable(run.stdout);
    const panel = await page.evaluate(([o, v]) => window.zwrotnicaPanel.figures(o, v), [of, values]);
    same(`netlist of the ${of} design (${values}): ngspice prints the sum at 100 points a decade`,
      table.length > 300, true);
    // The panel's figures from ngspice's points: the -3 dB points of a
    // design, the extremes of a system's sum, to the resolution of the grid.
    if (of === 'latest') {
      const crossings = [];
      for (let i = 1; i < table.length; ++i) {
        const [f0, d0] = table[i - 1];
        const [f1, d1] = table[i];
        if ((d0 + 3.0103) * (d1 + 3.0103) < 0) {
          const t = (-3.0103 - d0) / (d1 - d0);
          crossings.push(f0 * Math.pow(f1 / f0, t));
        }
      }
      same(`netlist of the ${of} design (${values}): its -3 dB points those of the panel`,
        crossings.length === panel.cutoffs.length && crossings.every((f, i) => near(f, panel.cutoffs[i], 2e-3))
          ? 'equal' : { ngspice: crossings, panel: panel.cutoffs }, 'equal');
    } else {
      const inBand = table.filter(([f]) => f >= 20 && f <= 20000).map(([, d]) => d);
      const lo = Math.min(...inBand);
      const hi = Math.max(...inBand);
      same('netlist of the system: its sum\'s extremes those of the panel',
        Math.abs(lo - panel.minDb) < 0.01 && Math.abs(hi - panel.maxDb) < 0.01 ? 'equal'
          : { ngspice: [lo, hi], panel: [panel.minDb, panel.maxDb] }, 'equal');
    }
  }
}

// ngspice's printed table: [frequency, the first column in dB] per point.
function spiceTable(out) {
  const rows = [];
  for (const line of out.split('\n')) {
    const cells = line.trim().split(/\s+/);
    if (cells.length >= 3 && /^\d+$/.test(cells[0])) {
      const f = Number(cells[1].split(',')[0]);
      const d = Number(cells[2].split(',')[0]);
      if (Number.isFinite(f) && Number.isFinite(d) && !rows.some((r) => r[0] === f)) {
        rows.push([f, d]);
      }
    }
  }
  return rows;
}

// ---- keyboard alone

async function keyboardCheck(page) {
  await showTab(page, 'design');
  await page.evaluate(() => window.zwrotnicaPage.terminal.focus());
  await page.keyboard.press('F6');
  same('F6 from the terminal: the panel\'s tab in focus', await page.evaluate(() =>
    document.activeElement.getAttribute('role')), 'tab');
  same('F6 is not a key for the program: the menu stays', (await screenRows(page))[0].trim(),
    "PROJEKTOWANIE FILTROW BUTTERWORTH'A 18DB/OKT DO ZESPOLOW GLOSNIKOWYCH.");
  const tabsSeen = [];
  for (let i = 0; i < 4; ++i) {
    tabsSeen.push(await page.evaluate(() => document.activeElement.textContent));
    await page.keyboard.press('ArrowRight');
  }
  same('the arrows go through the tabs', tabsSeen, ['Projekt', 'Uklad', 'Kalkulatory', 'Eksport']);
  same('and round again', await page.evaluate(() => document.activeElement.textContent), 'Projekt');
  // To the system's first check box by Tab, ticked by Space.
  await page.keyboard.press('ArrowRight');
  let reached = false;
  for (let i = 0; i < 8 && !reached; ++i) {
    await page.keyboard.press('Tab');
    reached = await page.evaluate(() => document.activeElement.type === 'checkbox');
  }
  same('Tab reaches the system\'s check boxes', reached, true);
  const before = await page.evaluate(() => document.activeElement.checked);
  await page.keyboard.press('Space');
  same('Space ticks one', await page.evaluate(() => document.activeElement.checked), !before);
  await page.keyboard.press('Space');
  await page.keyboard.press('F6');
  same('F6 from the panel: back to the terminal', await page.evaluate(() =>
    document.activeElement.classList.contains('xterm-helper-textarea')), true);
}

// ---- on a desktop

async function desktopChecks(browser, url, work) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await context.addInitScript(countLayoutShifts);
  const page = await openPage(context, url);
  await panelReady(page);
  const screen = { left: 0, top: 0, right: 1280, bottom: 800 };
  const terminal = await box(page, '#terminal');
  const panel = await box(page, '#panel');
  same('1280 x 800: the whole terminal and the panel beside it, in view',
    inside(terminal, screen) && inside(panel, screen) && apart(terminal, panel) &&
    panel.left >= terminal.right, true);
  same('1280 x 800: the terminal at its largest font', await page.evaluate(() =>
    window.zwrotnicaPage.terminal.options.fontSize), 16);
  same('1280 x 800: no panel button', await box(page, '#panel-open'), null);

  await examplesCheck(page);
  await unanalysableCheck(page);
  await choicesCheck(page);
  await axeCheck(page, 'the design tab');
  if (args.screenshot) {
    // The README's picture: the band-pass example on the terminal and in
    // the panel.
    const before = await page.evaluate(() => {
      window.zwrotnicaPage.terminal.focus();
      return window.zwrotnicaPanel.updates;
    });
    await page.keyboard.type('s500\n4000\n8\n');
    await settled(page);
    await page.waitForFunction((n) => window.zwrotnicaPanel.updates > n, before);
    await page.screenshot({ path: args.screenshot });
    await page.keyboard.type('0\n');
    await settled(page);
  }
  await systemCheck(page);
  await axeCheck(page, 'the system tab');
  await calculatorsCheck(page);
  await axeCheck(page, 'the calculators tab');
  await exportsCheck(page, work);
  await axeCheck(page, 'the export tab');
  await keyboardCheck(page);
  await noLayoutShift(page, '1280 x 800, every check');
  same('1280 x 800: no script errors', page.zwErrors, []);

  // The panel's files came after the menu was shown.
  const late = await page.evaluate(() => {
    const shown = window.zwrotnicaPage.menuShownAt;
    return performance.getEntriesByType('resource')
      .filter((e) => /\/(panel\.js|uPlot\.iife\.min\.js|analysis\.wasm|analysis\.js)$/.test(e.name))
      .map((e) => [e.name.split('/').pop(), e.startTime >= shown]);
  });
  same('the panel\'s scripts and its module are fetched after the menu is shown',
    late.length === 4 && late.every(([, after]) => after) ? 'after' : late, 'after');
  await context.close();
}

// ---- on a phone

const phone = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

async function phoneChecks(browser, url) {
  const context = await browser.newContext(phone);
  await context.addInitScript(countLayoutShifts);
  const page = await openPage(context, url);
  await panelReady(page);
  const screen = { left: 0, top: 0, right: 844, bottom: 390 };
  const button = await box(page, '#panel-open');
  same('844 x 390: the panel button on the screen, clear of the terminal',
    inside(button, screen) && apart(button, await box(page, '#terminal')), true);
  await page.tap('#terminal');
  await design(page, 'g', ['3000', '8']);
  await page.keyboard.type('s');
  await page.keyboard.type('500');
  await page.keyboard.press('Enter');
  await settled(page);
  const rows = await screenRows(page);
  await page.tap('#panel-open');
  const open = await box(page, '#panel');
  same('844 x 390: one tap shows the panel over the page', inside(open, screen) &&
    open.right - open.left === 844, true);
  same('844 x 390: the panel shows the latest design', (await shownDesign(page)).rows.map((r) => r[2]),
    ['4.7 uF', '0.33 mH', '12 uF']);
  await axeCheck(page, '844 x 390, the panel open');
  await page.tap('#panel-close');
  same('844 x 390: closed again, the panel is gone', await box(page, '#panel'), null);
  same('844 x 390: the terminal as it was, at the prompt', await screenRows(page), rows);
  // Esc closes it too, and does not reach the program.
  await page.tap('#panel-open');
  await page.keyboard.press('Escape');
  same('844 x 390: Esc in the panel closes it, the terminal as it was',
    [await box(page, '#panel'), await screenRows(page)], [null, rows]);
  // The dialog goes on where it was.
  await page.tap('#terminal');
  await page.keyboard.type('4000');
  await page.keyboard.press('Enter');
  await page.keyboard.type('8');
  await page.keyboard.press('Enter');
  await settled(page);
  await page.waitForFunction(() => window.zwrotnicaPanel.designs.length === 2);
  same('844 x 390: the dialog went on', await page.evaluate(() =>
    window.zwrotnicaPanel.designs[1].entries), [500, 4000, 8]);
  await noLayoutShift(page, '844 x 390');
  same('844 x 390: no script errors', page.zwErrors, []);
  await context.close();

  // Upright: the page as before, the panel button below the terminal.
  const upright = await browser.newContext({ ...phone, viewport: { width: 390, height: 844 } });
  const up = await openPage(upright, url);
  const b = await box(up, '#panel-open');
  same('390 x 844: the panel button on the screen, below the terminal',
    inside(b, { left: 0, top: 0, right: 390, bottom: 844 }) && b.top >= (await box(up, '#terminal')).bottom,
    true);
  same('390 x 844: no script errors', up.zwErrors, []);
  await upright.close();
}

// ---- offline

async function offlineCheck(browser, work) {
  const copy = join(work, 'page');
  cpSync(pageDir, copy, { recursive: true });
  const server = await serve(copy);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await openPage(context, server.url);
  await panelReady(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  await server.stop();
  await page.reload();
  await page.waitForFunction(() => window.zwrotnicaPage && window.zwrotnicaPage.menuShownAt !== null,
    null, { timeout: 10000 });
  await panelReady(page);
  await design(page, 'g', ['3000', '8']);
  same('offline: the panel shows the parts', (await shownDesign(page)).rows.map((r) => r[2]),
    ['4.7 uF', '0.33 mH', '12 uF']);
  same('offline: no script errors', page.zwErrors, []);
  await context.close();
}

// ---- a lost load

// The network lost while the worker loads the module on a first visit: the
// next design loads it again and shows its figures, and nothing is left
// unhandled.
async function lostLoadCheck(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  let lost = 0;
  await context.route('**/analysis.wasm', async (route) => {
    const from = (await route.request().allHeaders()).referer || '';
    if (from.endsWith('/panel_worker.js') && lost === 0) {
      ++lost;
      await route.abort('internetdisconnected');
    } else {
      await route.continue();
    }
  });
  const page = await openPage(context, url);
  await panelReady(page);
  await design(page, 'g', ['3000', '8']);
  const n = nativeAnalysis(['g 3000 8']).ways[0];
  same('a lost load: the worker\'s first load was lost', lost, 1);
  sameFigures('a lost load: the cut-off, its spread and the largest deviation',
    designFacts((await shownDesign(page)).facts),
    [n.cutoffs_chosen[0], 3000, n.spread[0].low, n.spread[0].high, n.deviation.db, n.deviation.at], 5, 2);
  same('a lost load: no script errors', page.zwErrors, []);
  await context.close();
}

const work = mkdtempSync(join(tmpdir(), 'zw-panel-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const { url, stop } = await serve(pageDir);
const browser = await launch(playwright, chromiumPath);
try {
  await desktopChecks(browser, url, work);
  await phoneChecks(browser, url);
  await offlineCheck(browser, work);
  await lostLoadCheck(browser, url);
} finally {
  await browser.close();
  await stop();
}
console.log(`${count() - failures()} of ${count()} checks passed`);
process.exit(failures() === 0 ? 0 : 1);
