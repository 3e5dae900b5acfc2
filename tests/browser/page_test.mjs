// The page in headless chromium against the native program: every line of
// seeded random designs, and whole screens of the menu, the dialogs, keys
// without a character, a fault, the end and the restart, the line editor,
// and a phone held sideways; and the page itself: nothing on it moves, the
// whole screen fits a phone, which it follows when the visible part shrinks,
// a phone held upright, a screen reader's view (axe-core and the
// accessibility tree), and the page opened from a folder.
//
//   node tests/browser/page_test.mjs --page DIR --native PROGRAM
//        [--chromium PATH] [--screenshot FILE] [--designs N] [--seed N]
//
// Exit status 77 (skipped) when there is no chromium or no playwright-core.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

import {
  browserOrSkip, checks, countLayoutShifts, launch, layoutShifts, openPage, parseArgs, requireFiles,
  runNative, screenRows, screenTop, serve, settled, statusLine, terminalLines,
} from './harness.mjs';

const args = parseArgs(process.argv.slice(2));
const { playwright, chromiumPath } = browserOrSkip(args);
const native = resolve(args.native || 'build/zwrotnica');
const pageDir = resolve(args.page || 'build-browser/page');
requireFiles([['native program', native], ['page', `${pageDir}/index.html`]]);
const axePath = createRequire(import.meta.url).resolve('../../node_modules/axe-core/axe.min.js');
const designCount = Number(args.designs || 210);
const seed = Number(args.seed || 20261223);

const rows = 25;
const prompts = ['fd[Hz] = ', 'fg[Hz] = ', 'Robc[ohm] = '];
const endLine = (code) => `Program zakonczyl dzialanie, kod wyjscia ${code}. ` +
  'Nacisnij dowolny klawisz, aby uruchomic go ponownie.';

// ---- the native program's output as the page's terminal shows it

// The menu as the program writes it: a key that the menu does not know
// draws it once more, so it is what one such key adds to the output.
const menuText = (() => {
  const once = runNative(native, 'k').out;
  const twice = runNative(native, 'xk').out;
  return twice.slice(0, twice.length - once.length);
})();

// The output after the menu that the program shows first.
function afterMenu(out) {
  if (!out.startsWith(menuText)) {
    throw new Error(`the native program's output does not start with its menu: ${out.slice(0, 200)}`);
  }
  return out.slice(menuText.length);
}

// A pipe echoes nothing: each prompt is followed by the line typed at it and
// its Enter, as the terminal shows them. Stops after the prompt that has no
// entry left, where the page's cursor waits.
function withEchoes(out, entries) {
  let text = '';
  let at = 0;
  for (let i = 0; ; ++i) {
    let next = -1;
    let length = 0;
    for (const p of prompts) {
      const k = out.indexOf(p, at);
      if (k >= 0 && (next < 0 || k < next)) {
        next = k;
        length = p.length;
      }
    }
    if (next < 0) {
      return text + out.slice(at);
    }
    text += out.slice(at, next + length);
    at = next + length;
    if (i >= entries.length) {
      return text;
    }
    text += entries[i] + '\n';
  }
}

// A dialog from its opening key: the lines the terminal holds, from the
// cleared screen to the cursor's line, and the status it ended with (null
// while it still runs).
function nativeDialog(kind, entries) {
  const keys = kind + entries.map((e) => e + '\n').join('') + '0\nk';
  const run = runNative(native, keys);
  const ended = run.status !== 0 || run.err !== '';
  const text = withEchoes(afterMenu(run.out), entries) + (ended ? run.err : '');
  return { lines: lines(text), status: ended ? run.status : null, run };
}

function lines(text) {
  return text.split('\n').map((l) => l.trimEnd());
}

// The screen that shows `all`, the lines since it was cleared, the last one
// the cursor's.
function screenOf(all) {
  const shown = all.slice(-rows);
  while (shown.length < rows) {
    shown.push('');
  }
  return shown;
}

// ---- seeded random designs

function mulberry32(a) {
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = mulberry32(seed);
const pick = (list) => list[Math.floor(random() * list.length)];
const logUniform = (lo, hi) => lo * Math.pow(hi / lo, random());

const extremes = [4.9e-324, 2.2250738585072014e-308, 1e-300, 1e-150, 1e-12, 1e12, 1e150,
  1e300, 1.7976931348623157e308];

// A value as a user might type it.
function typed(v) {
  const forms = [
    () => String(v),
    () => v.toPrecision(1 + Math.floor(random() * 17)),
    () => v.toExponential(Math.floor(random() * 10)).replace('e', pick(['e', 'E'])),
    () => '+' + String(v),
    () => ' ' + String(v) + ' ',
  ];
  let text = pick(forms)();
  if (!(Number(text) > 0)) {
    text = String(v); // toPrecision(1) of a value near the top can round to Infinity
  }
  return text;
}

function goodValue(lo, hi) {
  return random() < 0.12 ? pick(extremes) : logUniform(lo, hi);
}

// Entries that draw a message: text, a decimal comma, a number beyond the
// double range, a value out of range, a number with text after it.
function badEntry(above) {
  const kinds = [
    () => pick(['abc', 'x', 'k', 'fg', 'e5', '.', '-', '+', '1e', '1e+', '--5', 'Hz', '.e1']),
    () => `${Math.floor(random() * 1000)},${Math.floor(random() * 100)}`,
    () => pick(['1e999', '-1e999', '1e5000', '2e308']),
    () => '-' + typed(logUniform(1e-3, 1e6)).trim(),
    () => typed(logUniform(1, 1e4)).trim() + pick(['abc', 'Hz', 'k', ',5', 'x', 'e']),
  ];
  if (above > 0) {
    kinds.push(() => String(above), () => String(above * pick([0.5, 1e-3, 0.999999])));
  }
  return pick(kinds)();
}

// One entry for a prompt whose value must be above `above`: a few bad ones
// first, then a good one; its value is returned with the entries.
function entriesFor(above, lo, hi, list) {
  while (random() < 0.3) {
    list.push(badEntry(above));
  }
  for (;;) {
    let v = goodValue(lo, hi);
    if (above > 0) {
      v = random() < 0.15 ? above * (1 + pick([1e-12, 1e-9, 1e-6])) : above * logUniform(1.001, 1e4);
    }
    const text = typed(v);
    if (Number(text) > above && Number.isFinite(Number(text))) {
      list.push(text);
      return Number(text);
    }
  }
}

// The prompts of a section's dialog in the order it asks them, as the native
// program shows them in its first design.
const promptsSeen = new Map();
function promptsOf(kind) {
  if (promptsSeen.has(kind)) {
    return promptsSeen.get(kind);
  }
  const out = afterMenu(runNative(native, `${kind}1\n2\n3\n4\n5\n6\n0\nk`).out);
  const asked = out.slice(0, out.indexOf('Wynik:')).match(/\S+\[\w+\] = /g) || [];
  for (const p of asked) {
    if (!prompts.includes(p)) {
      throw new Error(`dialog ${kind}: no entries are known for the prompt '${p}'`);
    }
  }
  promptsSeen.set(kind, asked);
  return asked;
}

// A cut-off after another is above it, as the band-pass upper one must be.
function randomDesign(kind) {
  const entries = [];
  let cutoff = 0;
  for (const p of promptsOf(kind)) {
    if (p === 'Robc[ohm] = ') {
      entriesFor(0, 0.5, 64, entries);
    } else {
      cutoff = cutoff > 0 ? entriesFor(cutoff, 0, 0, entries) : entriesFor(0, 1, 2e4, entries);
    }
  }
  return entries;
}

// An example design for a dialog: cut-offs of 500 and 5000 Hz, 8 ohm.
function exampleDesign(kind) {
  const cutoffs = ['500', '5000'];
  return promptsOf(kind).map((p) => (p === 'Robc[ohm] = ' ? '8' : cutoffs.shift()));
}

// ---- driving the page

async function type(page, text) {
  if (text !== '') {
    await page.keyboard.type(text);
  }
}

// Types the entries one by one, each with Enter, until the program ends.
async function enter(page, entries) {
  for (const e of entries) {
    await type(page, e);
    await page.keyboard.press('Enter');
    await settled(page);
    if ((await page.evaluate(() => window.zwrotnicaPage.exitCode)) !== null) {
      return;
    }
  }
}

async function exitCode(page) {
  return page.evaluate(() => window.zwrotnicaPage.exitCode);
}

// Starts the program again with a key after it ended; the terminal is clear.
// If it had not ended, a check has failed already: the page is loaded afresh
// so that the checks after it start from the menu all the same.
async function restart(page) {
  if ((await exitCode(page)) === null) {
    await page.reload();
    await page.waitForFunction(() => window.zwrotnicaPage && window.zwrotnicaPage.menuShownAt !== null);
    return;
  }
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.zwrotnicaPage.exitCode === null);
  await settled(page);
}

// The boxes of the page's parts, in CSS pixels of the layout viewport.
function boxes(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const shown = (id) => {
      const e = document.getElementById(id);
      return e && e.offsetParent !== null ? box(e) : null;
    };
    const cursor = document.querySelector('#terminal .xterm-rows .xterm-cursor');
    const vv = window.visualViewport;
    return {
      terminal: shown('terminal'),
      status: shown('status'),
      keys: shown('keys-label'),
      sideways: shown('sideways'),
      cursor: cursor ? box(cursor) : null,
      view: { left: vv.offsetLeft, top: vv.offsetTop, right: vv.offsetLeft + vv.width,
        bottom: vv.offsetTop + vv.height, width: vv.width, height: vv.height },
      window: { left: 0, top: 0, right: innerWidth, bottom: innerHeight },
      scrollY,
      scrollHeight: document.documentElement.scrollHeight,
      lineHeight: parseFloat(getComputedStyle(document.getElementById('status')).lineHeight),
    };
  });
}

// Whether box a lies within box b, across ('x'), down ('y') or both.
function within(a, b, axes = 'xy') {
  const slack = 0.5;
  return a !== null && b !== null &&
    (!axes.includes('x') || (a.left >= b.left - slack && a.right <= b.right + slack)) &&
    (!axes.includes('y') || (a.top >= b.top - slack && a.bottom <= b.bottom + slack));
}

// axe-core over the whole page: no violation; what it could not decide is
// listed.
async function axeCheck(page, where) {
  await page.addScriptTag({ path: axePath });
  const result = await page.evaluate(async () => {
    const r = await window.axe.run(document);
    const list = (results) => results.map((v) => ({
      id: v.id, help: v.help, nodes: v.nodes.length,
      first: v.nodes.length > 0 ? v.nodes[0].target.join(' ') : '',
      why: [...new Set(v.nodes.flatMap((n) => n.any.concat(n.all, n.none).map((c) => c.message)))],
    }));
    return { violations: list(r.violations), incomplete: list(r.incomplete) };
  });
  same(`${where}: no accessibility violation (axe-core)`, result.violations, []);
  for (const i of result.incomplete) {
    console.log(`${where}: axe-core left ${i.id} incomplete (${i.help}) on ${i.nodes} ` +
      `element(s), the first ${i.first}: ${i.why.join('; ')}`);
  }
  // Only the rows' colours may be left open: it cannot see them under the
  // screen reader's copy of the rows, which is transparent. The contrast of
  // each row's text on the terminal's background, measured here instead.
  same(`${where}: nothing left incomplete by axe-core but the rows' contrast`,
    result.incomplete.map((i) => i.id).filter((id) => id !== 'color-contrast'), []);
  const lowest = await page.evaluate(() => {
    const rgb = (c) => c.match(/[\d.]+/g).slice(0, 3).map(Number);
    const lum = (c) => {
      const [r, g, b] = rgb(c).map((v) => {
        const x = v / 255;
        return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4);
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const back = lum(getComputedStyle(document.querySelector('#terminal .xterm-viewport')).backgroundColor);
    let least = Infinity;
    for (const span of document.querySelectorAll('#terminal .xterm-rows span')) {
      if (span.textContent.trim() !== '' && !span.classList.contains('xterm-cursor')) {
        const fore = lum(getComputedStyle(span).color);
        least = Math.min(least, (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05));
      }
    }
    return least;
  });
  same(`${where}: the rows' text at a contrast of 7:1 or more`, lowest >= 7, true);
  console.log(`${where}: the rows' lowest contrast ${lowest.toFixed(1)}:1`);
}

// ---- checks

const { same, failures, count } = checks('page', 'native');

const menu = lines(menuText).slice(0, -1); // (its last line ends)
// The sections' keys, from the menu's lines "x - ...", but that of k.
const sections = menu.filter((l) => /^[a-z] - /.test(l) && l[0] !== 'k').map((l) => l[0]);

async function desktopChecks(page) {
  same('the screen at start is the menu', await screenRows(page), screenOf(menu));
  same('nothing below the terminal while the program runs', await statusLine(page), '');

  // Each dialog as it opens, and with one design on it.
  for (const kind of sections) {
    const top = await screenTop(page);
    await type(page, kind);
    await settled(page);
    same(`dialog ${kind} as it opens`, await screenRows(page), screenOf(nativeDialog(kind, []).lines));
    const example = exampleDesign(kind);
    await enter(page, example);
    const want = nativeDialog(kind, example).lines;
    same(`dialog ${kind} with a design`, await screenRows(page), screenOf(want));
    same(`dialog ${kind}, every line`, await terminalLines(page, top), want);
    await enter(page, ['0']);
    same(`0 at dialog ${kind} goes back to the menu`, await screenRows(page), screenOf(menu));
  }

  // Keys the menu does not know (keys without a character, Ctrl-C and other
  // control keys, capitals) draw it again, as the native program does given
  // the same bytes.
  await page.evaluate(() => {
    window.zwSent = [];
    window.zwrotnicaPage.terminal.onData((d) => window.zwSent.push(d));
  });
  for (const key of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End',
    'PageUp', 'PageDown', 'Insert', 'Delete', 'F1', 'F2', 'F4', 'F10', 'F12', 'Escape',
    'Control+c', 'Control+d', 'Tab', 'Enter', 'D', 'K', 'Shift+F3', 'Control+ArrowUp']) {
    await page.keyboard.press(key);
  }
  await settled(page);
  const sent = (await page.evaluate(() => window.zwSent)).join('');
  const rerun = lines(runNative(native, sent + 'k').out);
  same('keys without a character keep the menu', await screenRows(page),
    screenOf(rerun.slice(-menu.length - 1, -1)));
  same('the native program too shows the menu after them', rerun.slice(-menu.length - 1, -1), menu);

  // Alt-d arrives as Esc and d at once, one key that is not d: the menu
  // stays. (Through a pipe they would be two keys.)
  await page.keyboard.press('Alt+d');
  await page.keyboard.press('Alt+k');
  await settled(page);
  same('Alt-d and Alt-k keep the menu', await screenRows(page), screenOf(menu));
  // A lone Esc ends its key once nothing follows in time: the d typed after
  // a pause opens the dialog.
  await page.keyboard.press('Escape');
  await page.waitForTimeout(150);
  await type(page, 'd');
  await settled(page);
  same('Esc, a pause, then d opens the low-pass dialog', await screenRows(page),
    screenOf(nativeDialog('d', []).lines));

  // The line editor: Backspace and Ctrl-U at a prompt; the value is the line
  // as edited.
  let top = await screenTop(page);
  await type(page, '10x');
  await page.keyboard.press('Backspace');
  await type(page, '00');
  await page.keyboard.press('Enter');
  await settled(page);
  await type(page, '99');
  await page.keyboard.press('Control+u');
  await type(page, '8');
  await page.keyboard.press('Enter');
  await settled(page);
  same('Backspace and Ctrl-U at the prompts', await terminalLines(page, top),
    nativeDialog('d', ['1000', '8']).lines);
  await enter(page, ['0']);

  // Word erase: Alt-Backspace and Ctrl-Backspace (Ctrl-W closes the tab).
  await type(page, 'g');
  await settled(page);
  top = await screenTop(page);
  await type(page, '2500 77');
  await page.keyboard.press('Alt+Backspace');
  await page.keyboard.press('Enter');
  await settled(page);
  await type(page, '4 6x');
  await page.keyboard.press('Control+Backspace');
  await page.keyboard.press('Enter');
  await settled(page);
  same('Alt-Backspace and Ctrl-Backspace erase a word', await terminalLines(page, top),
    nativeDialog('g', ['2500 ', '4 ']).lines);

  // Ctrl-C at a prompt ends the program as the signal would: status 130.
  await page.keyboard.press('Control+c');
  await settled(page);
  same('Ctrl-C at a prompt', await exitCode(page), 130);
  same('the line below after Ctrl-C', await statusLine(page), endLine(130));
  await restart(page);
  same('a key starts it again on a cleared terminal', await screenRows(page), screenOf(menu));
  // Ctrl-backslash there: status 131, as SIGQUIT gives.
  await type(page, 's');
  await settled(page);
  await page.keyboard.press('Control+\\');
  await settled(page);
  same('Ctrl-backslash at a prompt', await exitCode(page), 131);
  await restart(page);
  // Digits and a Ctrl-C that arrive in one go: the Ctrl-C still ends it.
  await type(page, 'g');
  await settled(page);
  await page.evaluate(() => window.zwrotnicaPage.terminal.input('12\x03', true));
  await settled(page);
  same('digits and Ctrl-C at a prompt in one go', await exitCode(page), 130);
  await restart(page);

  // A fault: the two lines of the report, then status 3.
  const fault = ['1e-300', '1e300'];
  top = await screenTop(page);
  await type(page, 'd');
  await settled(page);
  await enter(page, fault);
  const faulted = nativeDialog('d', fault);
  same('the native program faults on this design', faulted.status, 3);
  same('a fault, the whole screen', await screenRows(page), screenOf(faulted.lines));
  same('a fault, every line', await terminalLines(page, top), faulted.lines);
  same('a fault, the status', await exitCode(page), 3);
  same('the line below after a fault', await statusLine(page), endLine(3));
  await restart(page);

  // The end by k: the menu stays on the screen, the line below says 0.
  await settled(page);
  const before = await boxes(page);
  await type(page, 'k');
  await settled(page);
  same('k: the screen stays', await screenRows(page), screenOf(menu));
  same('k: the line below', await statusLine(page), endLine(0));
  const after = await boxes(page);
  same('k: the terminal stays where it was', after.terminal, before.terminal);
  same('k: the line below within the terminal\'s width', within(after.status, after.terminal, 'x'),
    true);
  await restart(page);
  same('the menu after the restart', await screenRows(page), screenOf(menu));
}

// Random designs, each from the menu, compared line by line. Every few
// designs the program ends by k and starts again, so the terminal's
// scrollback always holds the whole dialog.
async function randomDesigns(page) {
  let faults = 0;
  let sinceRestart = 0;
  for (let n = 0; n < designCount; ++n) {
    const kind = sections[n % sections.length];
    const entries = randomDesign(kind);
    const want = nativeDialog(kind, entries);
    // Typed ahead, as fast as the keys go: only the entries that the native
    // program read before it ended, so that no key is left to start the page's
    // program again should it end at the same place.
    const read = prompts.reduce((n, p) => n + want.run.out.split(p).length - 1, 0);
    const top = await screenTop(page);
    await type(page, kind);
    for (const e of entries.slice(0, Math.min(read, entries.length))) {
      await type(page, e);
      await page.keyboard.press('Enter');
    }
    await settled(page);
    const ok = same(`design ${n + 1} (${kind}: ${entries.join(' | ')})`,
      await terminalLines(page, top), want.lines);
    same(`design ${n + 1}, the status`, await exitCode(page), want.status);
    if (!ok && failures() > 20) {
      break;
    }
    if ((await exitCode(page)) !== null) {
      ++faults;
      same(`design ${n + 1}, the line below`, await statusLine(page), endLine(want.status));
      await restart(page);
      sinceRestart = 0;
      continue;
    }
    await enter(page, ['0']);
    if (++sinceRestart === 12) {
      await type(page, 'k');
      await settled(page);
      same('k after the designs', await exitCode(page), 0);
      await restart(page);
      sinceRestart = 0;
    }
  }
  console.log(`${designCount} random designs (seed ${seed}), ${faults} of them ending in a fault`);
}

// Waits until the page has drawn twice.
function frames(page) {
  return page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(done))));
}

const phone = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

// A phone held sideways: all 80 columns and 25 rows, the keyboard field and
// the line below on the screen, a design typed through the field that
// forwards an on-screen keyboard's keys, nothing moving; and when the
// visible part of the page shrinks (here by a zoom, as an on-screen keyboard
// shrinks it), the cursor's row and the field stay in it.
async function phoneChecks(browser, url) {
  const context = await browser.newContext(phone);
  await context.addInitScript(countLayoutShifts);
  const page = await openPage(context, url);
  const fit = await page.evaluate(() => {
    const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const row = document.querySelector('#terminal .xterm-rows > div');
    return {
      cols: window.zwrotnicaPage.terminal.cols,
      rows: window.zwrotnicaPage.terminal.rows,
      scrollWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      rowFits: row.scrollWidth <= Math.ceil(screen.width),
    };
  });
  same('phone: 80 columns and 25 rows', [fit.cols, fit.rows], [80, 25]);
  same('phone: the rows within the terminal, nothing wider than the page',
    fit.rowFits && fit.scrollWidth <= fit.width, true);
  const fitsScreen = async (what) => {
    const b = await boxes(page);
    const ok = ['terminal', 'keys', 'status'].every((part) => within(b[part], b.window));
    same(`phone: ${what}, the terminal, the keyboard field and the line below on the screen`,
      ok && b.scrollY === 0 && b.scrollHeight <= b.window.bottom, true);
    if (!ok) {
      console.log(`  terminal ${JSON.stringify(b.terminal)}, field ${JSON.stringify(b.keys)}, ` +
        `line ${JSON.stringify(b.status)}, screen ${JSON.stringify(b.window)}`);
    }
  };
  await fitsScreen('at start');
  same('phone, sideways: no line asking to turn it', (await boxes(page)).sideways, null);

  await page.tap('#terminal');
  const focused = await page.waitForFunction(() => document.activeElement.id === 'keys',
    null, { timeout: 2000 }).then(() => true, () => false);
  same('phone: a tap on the terminal brings up the keyboard field', focused, true);
  const top = await screenTop(page);
  await page.keyboard.type('s');
  await settled(page);
  const entries = ['40', '400', '6'];
  for (const e of entries) {
    await page.keyboard.type(e);
    await page.keyboard.press('Enter');
    await settled(page);
  }
  same('phone: a band-pass design typed through the field', await terminalLines(page, top),
    nativeDialog('s', entries).lines);
  await fitsScreen('after a design');
  await axeCheck(page, 'phone');

  // To the end and back: nothing has moved since the page opened.
  await enter(page, ['0']);
  await page.keyboard.type('k');
  await settled(page);
  same('phone: k through the field ends the program', await exitCode(page), 0);
  await fitsScreen('at the end');
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.zwrotnicaPage.exitCode === null);
  await settled(page);
  const shifts = await layoutShifts(page);
  same('phone: layout shifts from opening through a design, the end and the restart',
    shifts.sum, 0);
  if (shifts.sum !== 0) {
    console.log(`  moved: ${shifts.moved.join(', ')}`);
  }

  // The visible part shrinks to half its height.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
  const inView = async (what) => {
    await frames(page);
    const b = await boxes(page);
    const ok = b.view.height < b.window.bottom && within(b.keys, b.view, 'y') &&
      within(b.cursor, { top: b.view.top, bottom: b.keys.top }, 'y');
    same(`phone, half the height in view: ${what}, the cursor's row and the field in it`, ok, true);
    if (!ok) {
      console.log(`  in view ${JSON.stringify(b.view)}, cursor ${JSON.stringify(b.cursor)}, ` +
        `field ${JSON.stringify(b.keys)}`);
    }
  };
  await inView('at the menu');
  await page.keyboard.type('s');
  await settled(page);
  await inView('at the first prompt');
  for (const e of entries) {
    await page.keyboard.type(e);
    await page.keyboard.press('Enter');
    await settled(page);
    await inView(`after ${e}`);
  }
  await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 1 });
  await frames(page);
  await frames(page);
  const back = await boxes(page);
  same('phone, all in view again: the field back below the terminal',
    back.keys.top >= back.terminal.bottom && within(back.keys, back.window), true);
  same('phone: no script errors', page.zwErrors, []);
  await context.close();
}

// A phone held upright: one line under the terminal asks for it to be
// turned.
async function uprightChecks(browser, url) {
  const context = await browser.newContext({ ...phone, viewport: { width: 390, height: 844 } });
  const page = await openPage(context, url);
  const b = await boxes(page);
  const line = await page.evaluate(() => {
    const e = document.getElementById('sideways');
    return e ? { text: e.textContent, size: parseFloat(getComputedStyle(e).fontSize) } : null;
  });
  same('phone upright: one line under the terminal says the page is used sideways',
    b.sideways !== null && b.sideways.top >= b.terminal.bottom && within(b.sideways, b.window) &&
    b.sideways.height < 2 * line.size && /w poziomie/.test(line.text), true);
  same('phone upright: 80 columns within the width', within(b.terminal, b.window, 'x'), true);
  same('phone upright: no script errors', page.zwErrors, []);
  await context.close();
}

// The README's band-pass example on a desktop: its results in the tree of
// the page that a screen reader reads, axe-core finds nothing wrong; and the
// picture of the page for the README.
async function bandPassExample(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await openPage(context, url);
  const entries = ['500', '4000', '8'];
  await type(page, 's');
  await settled(page);
  await enter(page, entries);
  const results = nativeDialog('s', entries).lines.map((l) => l.trim())
    .filter((l) => /^[LC][1-3] = /.test(l));
  same('the native results of 500 Hz, 4000 Hz, 8 ohm', [results[0], results[5]],
    ['L1 = 0.545674 mH', 'C3 = 69.6303 uF']);
  // The terminal brings its copy of the rows up to date a little after it
  // draws them.
  const copy = page.locator('#terminal');
  let missing = results;
  for (const until = Date.now() + 3000; missing.length > 0 && Date.now() < until;) {
    const tree = (await copy.ariaSnapshot()).split('\n').map((l) => l.trim());
    missing = results.filter((r) => !tree.includes(`- listitem: ${r}`));
    if (missing.length > 0) {
      await page.waitForTimeout(50);
    }
  }
  same('the screen reader\'s copy of the rows holds the six results', missing, []);
  await axeCheck(page, 'desktop');
  same('the band-pass example: no script errors', page.zwErrors, []);
  if (args.screenshot) {
    await page.screenshot({ path: args.screenshot });
  }
  await context.close();
}

// ---- a screen reader's view and the page's width, on phones and a desktop

// What the accessible copy of the rows says under each drawing.
const drawingWords = {
  d: ['szeregowo L1', 'rownolegle C', 'szeregowo L2', 'obciazenie Robc'],
  g: ['szeregowo C1', 'rownolegle L', 'szeregowo C2', 'obciazenie Robc'],
  s: ['szeregowo L1 i C1', 'rownolegle L2 i C2', 'szeregowo L3 i C3', 'obciazenie Robc'],
};
const squeeze = (text) => text.replace(/[\s\u00a0]+/g, ' ').trim();

// The rows of the terminal's accessible copy as the accessibility tree
// gives them to a screen reader (the names of its list items, in order).
async function treeRows(page) {
  const tree = await page.locator('#terminal .xterm-accessibility-tree').ariaSnapshot();
  return tree.split('\n').map((l) => l.trim()).filter((l) => l.startsWith('- listitem'))
    .map((l) => squeeze(l.replace(/^- listitem:? ?/, '').replace(/^"(.*)"$/, '$1')));
}

// Each row of the copy as high as a terminal row, the copy as high as the
// screen and where it is; the document and every box no wider than the
// screen.
function geometry(page) {
  return page.evaluate(() => {
    const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
    const tree = document.querySelector('#terminal .xterm-accessibility-tree');
    const box = tree.getBoundingClientRect();
    const row = screen.height / window.zwrotnicaPage.terminal.rows;
    const heights = Array.from(tree.children, (r) => r.getBoundingClientRect().height);
    let widest = 0;
    for (const e of document.querySelectorAll('body *')) {
      const r = e.getBoundingClientRect();
      if (r.width > 0 && getComputedStyle(e).visibility !== 'hidden') {
        widest = Math.max(widest, r.right + window.scrollX);
      }
    }
    return {
      rowsOk: heights.length === window.zwrotnicaPage.terminal.rows &&
        heights.every((h) => Math.abs(h - row) < 0.5),
      heights: [...new Set(heights)],
      row,
      treeOk: Math.abs(box.height - screen.height) < 1 && Math.abs(box.top - screen.top) < 1,
      width: document.documentElement.scrollWidth,
      layoutWidth: window.innerWidth,
      widest,
    };
  });
}

// At each of these sizes, a design of each kind typed one entry per line,
// the band-pass one with its three entries on one line, and a prompt's row
// filled to its 80th column: after each, for a second and a half, nothing
// wider than the screen; the accessible copy's rows as high as the
// terminal's; under each drawing the sentence that says what it shows.
const sizes = [
  { name: 'phone sideways 667 x 375', ...phone, viewport: { width: 667, height: 375 } },
  { name: 'phone sideways 740 x 360', ...phone, viewport: { width: 740, height: 360 } },
  { name: 'phone upright 390 x 844', ...phone, viewport: { width: 390, height: 844 } },
  { name: 'desktop 1280 x 800', viewport: { width: 1280, height: 800 } },
];
async function readerAndWidths(browser, url) {
  for (const size of sizes) {
    const context = await browser.newContext(size);
    const page = await openPage(context, url);
    const screenWidth = size.viewport.width;
    const widthOverTime = async (what) => {
      let most = { width: 0, layoutWidth: 0, widest: 0 };
      for (const until = Date.now() + 1500; Date.now() < until;) {
        const g = await geometry(page);
        for (const k of Object.keys(most)) {
          most[k] = Math.max(most[k], g[k]);
        }
        await page.waitForTimeout(100);
      }
      same(`${size.name}, ${what}: for 1.5 s nothing wider than the screen`,
        most.width <= screenWidth && most.layoutWidth <= screenWidth &&
        most.widest <= screenWidth + 0.5, true);
      if (most.width > screenWidth || most.widest > screenWidth + 0.5) {
        console.log(`  document ${most.width} px, layout viewport ${most.layoutWidth} px, ` +
          `widest box to ${most.widest.toFixed(1)} px, screen ${screenWidth} px`);
      }
      const g = await geometry(page);
      same(`${size.name}, ${what}: each row of the screen reader's copy a terminal row high`,
        g.rowsOk && g.treeOk, true);
      if (!g.rowsOk || !g.treeOk) {
        console.log(`  rows ${JSON.stringify(g.heights)} px, a terminal row ${g.row} px`);
      }
    };
    await widthOverTime('at the menu');
    const designs = [['d', ['1000', '8']], ['g', ['3000', '8']], ['s', ['500', '4000', '8']],
      ['s', ['500 4000 8']]];
    for (const [kind, entries] of designs) {
      await type(page, kind);
      await settled(page);
      await enter(page, entries);
      const what = `${kind} typed as ${entries.map((e) => `"${e}"`).join(', ')}`;
      await widthOverTime(what);
      // The drawing's last three rows (its first follows the entries), then
      // the sentence, then "Wynik:", as a screen reader reads them. (The
      // copy is brought up to date a little after the screen.)
      const drawing = nativeDialog(kind, entries.join(' ').split(' ')).lines;
      const wynik = drawing.lastIndexOf('Wynik:');
      const want = drawing.slice(wynik - 4, wynik - 1).map(squeeze).concat('Rysunek', 'Wynik:');
      let got = [];
      for (const until = Date.now() + 3000; Date.now() < until;) {
        const rows = await treeRows(page);
        const at = rows.lastIndexOf('Wynik:');
        got = rows.slice(Math.max(0, at - 4), at + 1);
        if (got.length === 5 && got[3].startsWith('Rysunek')) {
          break;
        }
        await page.waitForTimeout(100);
      }
      const sentence = got[3] || '';
      same(`${size.name}, ${what}: the drawing, a sentence under it, then the results`,
        got.map((r, i) => (i === 3 && r.startsWith('Rysunek') ? 'Rysunek' : r)), want);
      same(`${size.name}, ${what}: the sentence names the ladder's branches in order`,
        drawingWords[kind].every((w, i, all) => sentence.indexOf(w) >= 0 &&
          (i === 0 || sentence.indexOf(w) > sentence.indexOf(all[i - 1]))), true);
      await enter(page, ['0']);
    }
    // The terminal's screen is unchanged by the sentences: the screen shows
    // what the native program gives.
    const top = await screenTop(page);
    await type(page, 'g');
    await settled(page);
    await enter(page, ['3000', '8']);
    same(`${size.name}: the screen after the sentences, as the native program's`,
      await terminalLines(page, top), nativeDialog('g', ['3000', '8']).lines);
    // A row filled to its last column (a prompt and a long entry).
    await type(page, 'x'.repeat(80 - prompts[1].length));
    await settled(page);
    await widthOverTime('a full row');
    await page.keyboard.press('Enter');
    await settled(page);
    await enter(page, ['0']);
    // The builder's panel, where the page has one: beside the terminal it is
    // in every check above; on a phone it opens over the page.
    const opener = page.locator('#panel-open');
    if (await opener.count() > 0 && await opener.isVisible()) {
      await opener.tap();
      await page.waitForTimeout(300);
      await widthOverTime('the panel open');
      const closer = page.locator('#panel-close');
      if (await closer.isVisible()) {
        await closer.tap();
      }
    }
    same(`${size.name}: no script errors`, page.zwErrors, []);
    await context.close();
  }
}

// The field's keyboard on a phone: the letters at the menu, the decimal
// keyboard at a prompt, whose decimal key is the point the program reads,
// and the full keyboard one tap away there, which passes a comma on as it
// is (and the program refuses it, as everywhere).
async function keyboardMode(browser, url) {
  const context = await browser.newContext(phone);
  const page = await openPage(context, url);
  const mode = () => page.evaluate(() => {
    const button = document.getElementById('keys-layout');
    return {
      inputmode: document.getElementById('keys').getAttribute('inputmode'),
      button: getComputedStyle(button).visibility === 'visible' ? button.textContent : null,
      focus: document.activeElement.id,
    };
  });
  await page.tap('#terminal');
  await page.waitForFunction(() => document.activeElement.id === 'keys', null, { timeout: 2000 })
    .catch(() => {});
  same('keyboard: at the menu, the letters', await mode(),
    { inputmode: 'text', button: null, focus: 'keys' });
  const top = await screenTop(page);
  await page.keyboard.type('g');
  await settled(page);
  same('keyboard: at a prompt, the decimal keyboard with the full one a tap away', await mode(),
    { inputmode: 'decimal', button: 'abc', focus: 'keys' });
  await page.keyboard.type('2500,5');
  await page.keyboard.press('Enter');
  await settled(page);
  await page.tap('#keys-layout');
  same('keyboard: a tap on abc, the full keyboard, the field keeps the focus', await mode(),
    { inputmode: 'text', button: '123', focus: 'keys' });
  await page.keyboard.type('4,7');
  await page.keyboard.press('Enter');
  await settled(page);
  same('keyboard: the full keyboard kept while the dialog asks again', await mode(),
    { inputmode: 'text', button: '123', focus: 'keys' });
  await page.tap('#keys-layout');
  same('keyboard: a tap on 123, the decimal keyboard', (await mode()).inputmode, 'decimal');
  await page.keyboard.type('8');
  await page.keyboard.press('Enter');
  await settled(page);
  same('keyboard: the decimal key as a point, a comma typed on the full keyboard refused',
    await terminalLines(page, top), nativeDialog('g', ['2500.5', '4,7', '8']).lines);
  await page.keyboard.type('0');
  await page.keyboard.press('Enter');
  await settled(page);
  same('keyboard: back at the menu, the letters', await mode(),
    { inputmode: 'text', button: null, focus: 'keys' });
  await page.keyboard.type('d');
  await settled(page);
  same('keyboard: the next dialog starts with the decimal keyboard', (await mode()).inputmode,
    'decimal');
  same('keyboard: no script errors', page.zwErrors, []);
  await context.close();
}

// On an address without HTTPS (not localhost) the line under the terminal
// says that the page will not work offline nor install there; on
// 127.0.0.1 it says nothing.
async function insecureNote(url) {
  const port = new URL(url).port;
  const browser = await playwright.chromium.launch({
    executablePath: chromiumPath, headless: true,
    args: ['--host-resolver-rules=MAP zwrotnica.test 127.0.0.1'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
    const page = await openPage(context, `http://zwrotnica.test:${port}/`);
    const said = await statusLine(page);
    same('not a secure context: the line under the terminal says what is lost and why',
      [await page.evaluate(() => window.isSecureContext), /HTTPS/.test(said),
        /bez sieci/.test(said), /zainstalowac/.test(said)], [false, true, true, true]);
    await type(page, 'k');
    await settled(page);
    same('not a secure context: the end line as elsewhere', await statusLine(page), endLine(0));
    await restart(page);
    same('not a secure context: the line again after a restart', await statusLine(page), said);
    same('not a secure context: no script errors', page.zwErrors, []);
    await context.close();
  } finally {
    await browser.close();
  }
}

// Opened from a folder, the page cannot load its program: it says how to
// serve the folder, and where to go then.
async function fromFolder(browser) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`file://${pageDir}/index.html`);
  const said = await page.waitForFunction(() => document.getElementById('status').textContent !== '',
    null, { timeout: 5000 }).then(() => statusLine(page), () => '');
  const wants = ['serwer WWW', `W folderze ${pageDir}/ uruchom:`,
    'python3 serve.py (w Windows: py serve.py)', 'http://127.0.0.1:8000/'];
  same('opened from a folder: how to serve it', wants.filter((w) => !said.includes(w)), []);
  same('opened from a folder: no load failure', /Failed to fetch|Nie udalo sie/.test(said), false);
  same('opened from a folder: no script errors', errors, []);
  await context.close();
}

const { url, stop } = await serve(pageDir);
const browser = await launch(playwright, chromiumPath);
try {
  const context = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  await context.addInitScript(countLayoutShifts);
  const page = await openPage(context, url);
  await desktopChecks(page);
  const shifts = await layoutShifts(page);
  same('layout shifts from opening through the designs, the ends and the restarts', shifts.sum, 0);
  if (shifts.sum !== 0) {
    console.log(`  moved: ${shifts.moved.join(', ')}`);
  }
  await randomDesigns(page);
  same('no script errors', page.zwErrors, []);
  await context.close();
  await phoneChecks(browser, url);
  await uprightChecks(browser, url);
  await bandPassExample(browser, url);
  await readerAndWidths(browser, url);
  await keyboardMode(browser, url);
  await insecureNote(url);
  await fromFolder(browser);
} finally {
  await browser.close();
  await stop();
}
console.log(`${count() - failures()} of ${count()} comparisons equal`);
process.exit(failures() === 0 ? 0 : 1);
