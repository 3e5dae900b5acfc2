// The analysis of the designs for the page: a module of its own (analysis.js
// and analysis.wasm, built from analysis/ and its C functions, c_api.cpp), which
// computes while the program waits for a key. This file is its whole API; the
// module's C functions are its business alone.
//
//   <script src="analysis.js"></script> <script src="analysis_api.js"></script>
//   const a = await zwrotnicaAnalysis();   // loads and compiles analysis.wasm
//
// Units: Hz, ohms, henries, farads, volts, watts, dB; phases in degrees.
// Lists of numbers are plain arrays. Sections are the menu keys 'd', 'g', 's'.
// A design is what the bridge's design({section, entries, values}) gives:
// entries as asked (the cut-off or cut-offs, then the load), values in the
// order printed.
//
// Sections and networks
//   a.section(key) -> {key, entries, elements, ladder: [{arm, holds, inductor,
//       capacitor}]} or null. arm: 'series'|'shunt'; holds: 'L'|'C'|
//       'LC-series'|'LC-parallel'; inductor, capacitor: the element's index
//       in values, or null.
//   a.isInductor(key, i) -> boolean.
//   a.network(design, coilOhms = []) -> net = {section, values, load,
//       coilOhms}: the design's ladder into its load (the last entry); coilOhms
//       per element index (a capacitor's is ignored), missing ones 0.
//   a.withValues(net, values) -> a copy of net with other element values.
//
// Response
//   a.frequencies(n = 200, low = 10, high = 40000) -> n log-spaced frequencies.
//   a.response(net, freqs) -> {db, phase, ohms, ohmsPhase}: per frequency the
//       transfer to the load in dB and degrees, the input impedance's magnitude
//       and phase.
//   a.cutoffs(net) -> the -3 dB points, ascending (relative 1e-9).
//   a.stress(net, volts, low = 20, high = 20000) -> per element {part: 'L'|'C',
//       peak, at}: the largest amplitude of the capacitor's voltage (V) or the
//       coil's current (A) over [low, high] for a sine of `volts` RMS from the
//       amplifier (its amplitude is volts * sqrt(2)), and where.
//
// Standard parts
//   a.nearest(value, series = 12) -> the E6/E12/E24 value nearest by ratio.
//   a.pair(value, series = 12) -> [smaller, larger]: the best two in parallel.
//   a.parts(net, {series = 12, pairs = false} = {}) -> per element {part,
//       exact, single, pair ([a, b] or null for a coil), chosen, deviation}:
//       chosen is the pair's sum where pairs is true (capacitors), else the
//       single value; deviation in percent of exact.
//   a.chosen(net, parts) -> net with the parts' chosen values.
//   a.deviation(exactNet, chosenNet, low = 20, high = 20000) -> {db, at}: the
//       largest deviation of the chosen response from the exact one, signed.
//   a.spread(net, tolerance = 0.05) -> per -3 dB point {low, high} over the
//       tolerance's corners.
//
// Systems: ways = [{net, inverted = false, levelDb = 0}], all from one source.
//   a.system(ways, freqs) -> {db, phase, ohms, ohmsPhase}: the sum of the ways
//       with their polarity and level, and the load they make together.
//   a.extremes(ways, low = 20, high = 20000) -> {minDb, maxDb, minOhms,
//       maxOhms}, each {value, at}.
//
// Calculators
//   a.compensation(re, le) -> {r, c}: across the driver, r = re, c = le / re^2.
//   a.lpad(robc, attenuationDb, volts) -> {series, shunt, seriesWatts,
//       shuntWatts}: the L-pad at robc and its resistors' power for `volts` RMS.
//   a.level(attenuationDb) -> the level in dB an L-pad gives a way (-A).
//
// Export
//   a.netlist(ways, title) -> the SPICE netlist text (a .cir that ngspice runs
//       as written): an ideal 1 V AC source, each way's ladder into its load,
//       the sum in node `sum`, each load in node outN, an AC analysis from
//       10 Hz to 40 kHz. A single design is a system of one way.
//
// Every function throws an Error on a value outside its domain (a frequency,
// load, element value or tolerance not above 0, an unknown section).
'use strict';

// eslint-disable-next-line no-unused-vars
async function zwrotnicaAnalysis(options = {}) {
  // eslint-disable-next-line no-undef
  const m = await zwrotnicaAnalysisModule(options);
  const f64 = 8;

  // The record of one way in the module's memory, as doubles: key, load,
  // inverted, level, element count, the values, the coils' resistances.
  function record(net, inverted = false, levelDb = 0) {
    const s = section(net.section);
    if (s === null) {
      throw new Error('unknown section: ' + net.section);
    }
    if (net.values.length !== s.elements) {
      throw new Error('section ' + net.section + ' has ' + s.elements + ' values');
    }
    const ohms = net.values.map((_, i) => Number((net.coilOhms || [])[i] || 0));
    return [net.section.charCodeAt(0), net.load, inverted ? 1 : 0, levelDb, s.elements,
      ...net.values, ...ohms];
  }

  // Runs fn(pointers) with the arrays copied into the module's memory and
  // `out` doubles to write, and frees them again.
  function call(arrays, out, fn) {
    const pointers = [];
    try {
      for (const a of arrays) {
        const p = m._malloc(Math.max(1, a.length) * f64);
        if (p === 0) {
          throw new Error('analysis: out of memory');
        }
        pointers.push(p);
        m.HEAPF64.set(a, p / f64);
      }
      const o = m._malloc(Math.max(1, out) * f64);
      if (o === 0) {
        throw new Error('analysis: out of memory');
      }
      pointers.push(o);
      const status = fn(...pointers);
      if (status < 0) {
        throw new Error('analysis: a value outside its domain');
      }
      return { status, out: Array.from(m.HEAPF64.subarray(o / f64, o / f64 + out)) };
    } finally {
      for (const p of pointers) {
        m._free(p);
      }
    }
  }

  const sections = new Map();
  function section(key) {
    if (typeof key !== 'string' || key.length !== 1) {
      return null;
    }
    if (!sections.has(key)) {
      const r = call([], 3 + 4 * 8, (o) => m._zwa_section(key.charCodeAt(0), o, 8));
      if (r.status === 0) {
        sections.set(key, null);
      } else {
        const [entries, elements, branches] = r.out;
        const arms = ['series', 'shunt'];
        const holds = ['L', 'C', 'LC-series', 'LC-parallel'];
        const ladder = [];
        for (let b = 0; b < branches; ++b) {
          const [arm, h, l, c] = r.out.slice(3 + 4 * b, 7 + 4 * b);
          ladder.push({ arm: arms[arm], holds: holds[h], inductor: l < 0 ? null : l,
            capacitor: c < 0 ? null : c });
        }
        sections.set(key, { key, entries, elements, ladder });
      }
    }
    return sections.get(key);
  }

  function isInductor(key, i) {
    const s = section(key);
    return s !== null && s.ladder.some((b) => b.inductor === i);
  }

  function network(design, coilOhms = []) {
    return { section: design.section, values: [...design.values],
      load: design.entries[design.entries.length - 1], coilOhms: [...coilOhms] };
  }

  function withValues(net, values) {
    return Object.assign({}, net, { values: [...values] });
  }

  function frequencies(n = 200, low = 10, high = 40000) {
    const f = [];
    for (let i = 0; i < n; ++i) {
      f.push(low * Math.pow(high / low, n > 1 ? i / (n - 1) : 0));
    }
    return f;
  }

  function waysRecord(ways) {
    return ways.flatMap((w) => record(w.net, w.inverted, w.levelDb || 0));
  }

  function curves(out, n) {
    const db = [];
    const phase = [];
    const ohms = [];
    const ohmsPhase = [];
    for (let i = 0; i < n; ++i) {
      const [hr, hi, zr, zi] = out.slice(4 * i, 4 * i + 4);
      db.push(20 * Math.log10(Math.hypot(hr, hi)));
      phase.push(Math.atan2(hi, hr) * 180 / Math.PI);
      ohms.push(Math.hypot(zr, zi));
      ohmsPhase.push(Math.atan2(zi, zr) * 180 / Math.PI);
    }
    return { db, phase, ohms, ohmsPhase };
  }

  function system(ways, freqs) {
    const r = call([waysRecord(ways), freqs], 4 * freqs.length,
      (w, f, o) => m._zwa_solve(w, ways.length, f, freqs.length, o));
    return curves(r.out, freqs.length);
  }

  function response(net, freqs) {
    return system([{ net }], freqs);
  }

  function cutoffs(net) {
    const r = call([record(net)], 16, (w, o) => m._zwa_cutoffs(w, o, 16));
    return r.out.slice(0, r.status);
  }

  function stress(net, volts, low = 20, high = 20000) {
    const n = net.values.length;
    const r = call([record(net)], 2 * n, (w, o) => m._zwa_stress(w, volts, low, high, o));
    return net.values.map((_, i) => ({ part: isInductor(net.section, i) ? 'L' : 'C',
      peak: r.out[2 * i], at: r.out[2 * i + 1] }));
  }

  function nearest(value, series = 12) {
    const v = m._zwa_nearest(value, series);
    if (!(v > 0)) {
      throw new Error('analysis: no standard value for ' + value + ' in E' + series);
    }
    return v;
  }

  function pair(value, series = 12) {
    const r = call([], 2, (o) => m._zwa_pair(value, series, o));
    return r.out;
  }

  function parts(net, { series = 12, pairs = false } = {}) {
    const n = net.values.length;
    const r = call([record(net)], 6 * n, (w, o) => m._zwa_choose(w, series, pairs ? 1 : 0, o));
    return net.values.map((_, i) => {
      const [exact, single, p1, p2, chosen, deviation] = r.out.slice(6 * i, 6 * i + 6);
      const coil = isInductor(net.section, i);
      return { part: coil ? 'L' : 'C', exact, single, pair: coil ? null : [p1, p2], chosen,
        deviation };
    });
  }

  function chosen(net, list) {
    return withValues(net, list.map((p) => p.chosen));
  }

  function deviation(exactNet, chosenNet, low = 20, high = 20000) {
    const r = call([record(exactNet), record(chosenNet)], 2,
      (e, c, o) => m._zwa_deviation(e, c, low, high, o));
    return { db: r.out[0], at: r.out[1] };
  }

  function spread(net, tolerance = 0.05) {
    const r = call([record(net)], 32, (w, o) => m._zwa_spread(w, tolerance, o, 16));
    const list = [];
    for (let i = 0; i < r.status; ++i) {
      list.push({ low: r.out[2 * i], high: r.out[2 * i + 1] });
    }
    return list;
  }

  function extremes(ways, low = 20, high = 20000) {
    const r = call([waysRecord(ways)], 8, (w, o) => m._zwa_extremes(w, ways.length, low, high, o));
    const at = (i) => ({ value: r.out[2 * i], at: r.out[2 * i + 1] });
    return { minDb: at(0), maxDb: at(1), minOhms: at(2), maxOhms: at(3) };
  }

  function compensation(re, le) {
    const r = call([], 2, (o) => m._zwa_compensation(re, le, o));
    return { r: r.out[0], c: r.out[1] };
  }

  function lpad(robc, attenuationDb, volts) {
    const r = call([], 4, (o) => m._zwa_lpad(robc, attenuationDb, volts, o));
    const [series, shunt, seriesWatts, shuntWatts] = r.out;
    return { series, shunt, seriesWatts, shuntWatts };
  }

  function level(attenuationDb) {
    return -attenuationDb;
  }

  function netlist(ways, title) {
    const bytes = new TextEncoder().encode(String(title).replace(/[\r\n]+/g, ' ') + '\0');
    const t = m._malloc(bytes.length);
    const w = waysRecord(ways);
    const p = m._malloc(Math.max(1, w.length) * f64);
    try {
      m.HEAPU8.set(bytes, t);
      m.HEAPF64.set(w, p / f64);
      const text = m._zwa_netlist(p, ways.length, t);
      if (text === 0) {
        throw new Error('analysis: a value outside its domain');
      }
      let end = text;
      while (m.HEAPU8[end] !== 0) {
        ++end;
      }
      const s = new TextDecoder().decode(m.HEAPU8.subarray(text, end));
      m._free(text);
      return s;
    } finally {
      m._free(p);
      m._free(t);
    }
  }

  return { section, isInductor, network, withValues, frequencies, response, cutoffs, stress,
    nearest, pair, parts, chosen, deviation, spread, system, extremes, compensation, lpad, level,
    netlist };
}
