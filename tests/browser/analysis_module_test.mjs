// The page's analysis module (analysis.js, analysis.wasm) through its
// JavaScript API (web/analysis_api.js), under node, against the native
// analysis of the same designs (tests/analysis/print_analysis):
//
//   node tests/browser/analysis_module_test.mjs --page build-browser/page \
//     --native build/tests/analysis/print_analysis
//
// The two differ only where exp and log of the two C libraries differ in a
// last bit: values agree to a relative 1e-9, the places of flat extremes to
// 1e-6. Exit status 0, 1 on a difference, 77 (skipped) without the native one.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import vm from 'node:vm';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const page = resolve(option('--page', 'build-browser/page'));
const native = resolve(option('--native', 'build/tests/analysis/print_analysis'));
if (!existsSync(native)) {
  console.log(`no native analysis at ${native}: skipped`);
  process.exit(77);
}

// The page's two scripts, as the page loads them, in a context of their own.
const context = vm.createContext({ console, TextEncoder, TextDecoder, WebAssembly, Math });
vm.runInContext(`${readFileSync(`${page}/analysis.js`, 'utf8')}
${readFileSync(`${page}/analysis_api.js`, 'utf8')}
globalThis.zwrotnicaAnalysis = zwrotnicaAnalysis;`, context);
const wasm = readFileSync(`${page}/analysis.wasm`);
const a = await context.zwrotnicaAnalysis({
  instantiateWasm(imports, receive) {
    WebAssembly.instantiate(wasm, imports).then((r) => receive(r.instance));
    return {};
  },
});

// A value of the API's context as one of this one (deepEqual compares
// prototypes, which differ between the two).
const plain = (x) => JSON.parse(JSON.stringify(x));

function near(got, want, relative, what) {
  const scale = Math.max(Math.abs(want), 1e-300);
  assert.ok(Math.abs(got - want) <= relative * scale || got === want,
    `${what}: ${got} against the native ${want}`);
}
function allNear(got, want, relative, what) {
  assert.equal(got.length, want.length, `${what}: ${got.length} values, native ${want.length}`);
  got.forEach((v, i) => near(v, want[i], relative, `${what}[${i}]`));
}
function curvesNear(got, want, what) {
  // dB and degrees to 1e-9 absolute (they pass through 0), ohms relative.
  for (const key of ['db', 'phase']) {
    got[key].forEach((v, i) => assert.ok(Math.abs(v - want[key][i]) < 1e-9,
      `${what} ${key}[${i}]: ${v} against ${want[key][i]}`));
  }
  allNear(got.ohms, want.ohms, 1e-12, `${what} ohms`);
}

// Each case: the native command line and the same through the API.
const cases = [
  { args: ['g 3000 8'], ways: [{ section: 'g', entries: [3000, 8] }] },
  { args: ['--series=6', '--volts=20', 'd 1000 8 coil 0.3 0 0.2'],
    ways: [{ section: 'd', entries: [1000, 8], coilOhms: [0.3, 0, 0.2] }] },
  { args: ['--series=24', '--pairs', '--tolerance=0.1', 's 500 4000 8'],
    ways: [{ section: 's', entries: [500, 4000, 8] }] },
  { args: ['d 500 8', 's 500 4000 8 inverted level -2', 'g 4000 8'],
    ways: [{ section: 'd', entries: [500, 8] },
      { section: 's', entries: [500, 4000, 8], inverted: true, levelDb: -2 },
      { section: 'g', entries: [4000, 8] }] },
];

let checked = 0;
for (const c of cases) {
  const what = c.args.join(' ');
  const j = JSON.parse(execFileSync(native, c.args));
  const options = { series: j.series, pairs: j.pairs };
  const exactWays = [];
  const chosenWays = [];
  j.ways.forEach((n, w) => {
    const given = c.ways[w];
    // The values as the program tells the page: the native analysis's.
    const net = a.network({ section: given.section, entries: given.entries, values: n.values },
      given.coilOhms || []);
    const parts = a.parts(net, options);
    parts.forEach((p, i) => {
      const q = n.parts[i];
      assert.equal(p.part, q.part, `${what} part ${i}`);
      assert.equal(p.single, q.single, `${what} part ${i} single`);
      assert.deepEqual(plain(p.pair), q.pair, `${what} part ${i} pair`);
      assert.equal(p.chosen, q.chosen, `${what} part ${i} chosen`);
      near(p.deviation, q.deviation_percent, 1e-9, `${what} part ${i} deviation`);
    });
    const chosen = a.chosen(net, parts);
    // The design as printed, whose coils have no resistance: the exact
    // cut-offs and what the chosen parts (with the coils') deviate from.
    const printed = a.network({ section: given.section, entries: given.entries, values: n.values });
    allNear(a.cutoffs(printed), n.cutoffs_exact, 1e-12, `${what} exact cut-offs`);
    allNear(a.cutoffs(chosen), n.cutoffs_chosen, 1e-12, `${what} chosen cut-offs`);
    const d = a.deviation(printed, chosen);
    near(d.db, n.deviation.db, 1e-9, `${what} deviation`);
    near(d.at, n.deviation.at, 1e-6, `${what} deviation's frequency`);
    const spread = a.spread(chosen, j.tolerance);
    allNear(spread.map((s) => s.low), n.spread.map((s) => s.low), 1e-12, `${what} spread low`);
    allNear(spread.map((s) => s.high), n.spread.map((s) => s.high), 1e-12, `${what} spread high`);
    if (n.stress) {
      const volts = Number(c.args.find((x) => x.startsWith('--volts=')).slice(8));
      a.stress(chosen, volts).forEach((s, i) => {
        near(s.peak, n.stress[i].peak, 1e-9, `${what} stress ${i}`);
        near(s.at, n.stress[i].at, 1e-6, `${what} stress ${i} frequency`);
      });
    }
    curvesNear(a.response(net, j.frequencies), n.exact, `${what} exact`);
    curvesNear(a.response(chosen, j.frequencies), n.chosen, `${what} chosen`);
    exactWays.push({ net, inverted: n.inverted, levelDb: n.level_db });
    chosenWays.push({ net: chosen, inverted: n.inverted, levelDb: n.level_db });
    checked += 1;
  });
  if (j.system) {
    for (const [ways, want, how] of [[exactWays, j.system.exact, 'exact'],
      [chosenWays, j.system.chosen, 'chosen']]) {
      curvesNear(a.system(ways, j.frequencies), want, `${what} system ${how}`);
      const x = a.extremes(ways);
      for (const [key, native] of [['minDb', 'min_db'], ['maxDb', 'max_db'],
        ['minOhms', 'min_ohms'], ['maxOhms', 'max_ohms']]) {
        near(x[key].value, want.extremes[native].value, 1e-9, `${what} ${how} ${key}`);
        near(x[key].at, want.extremes[native].at, 1e-6, `${what} ${how} ${key} frequency`);
      }
    }
  }
  // The netlists alike but for the title line.
  for (const [ways, how] of [[exactWays, 'exact'], [chosenWays, 'chosen']]) {
    const page = a.netlist(ways, 'page').split('\n').slice(1).join('\n');
    const wanted = execFileSync(native, [`--netlist=${how}`, ...c.args]).toString();
    assert.equal(page, wanted.split('\n').slice(1).join('\n'), `${what} ${how} netlist`);
  }
}

// The calculators, and what is refused.
assert.deepEqual(plain(a.compensation(6, 0.6e-3)), { r: 6, c: 0.6e-3 / 36 });
const pad = a.lpad(8, 20 * Math.log10(2), 10);
near(pad.series, 4, 1e-12, 'L-pad series');
near(pad.shunt, 8, 1e-12, 'L-pad shunt');
assert.equal(a.nearest(4.42097e-6), 4.7e-6);
assert.deepEqual(plain(a.pair(13.2629e-6)), [3.3e-6, 10e-6]);
assert.equal(a.section('x'), null);
assert.deepEqual(plain(a.section('d').ladder.map((b) => `${b.arm} ${b.holds}`)),
  ['series L', 'shunt C', 'series L']);
for (const [name, call] of [
  ['a value not above 0', () => a.cutoffs({ section: 'd', values: [1e-3, 0, 1e-3], load: 8 })],
  ['an unknown section', () => a.cutoffs({ section: 'x', values: [], load: 8 })],
  ['too few values', () => a.response({ section: 's', values: [1, 2], load: 8 }, [1000])],
  ['no standard value', () => a.nearest(-1)],
  ['a tolerance of 1', () => a.spread(a.network({ section: 'g', entries: [3000, 8],
    values: [4.7e-6, 3.3e-4, 1.2e-5] }), 1)],
  ['no attenuation', () => a.lpad(8, 0, 10)],
]) {
  assert.throws(call, (e) => e.name === 'Error', name);
}
console.log(`analysis module: ${checked} designs in ${cases.length} cases alike with the native analysis`);
