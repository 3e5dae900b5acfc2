// The builder's panel beside the terminal: for the latest design the parts
// one can buy (a standard value or a parallel pair of the chosen series), the
// -3 dB points they give and their spread, the response and the load the
// amplifier sees as plots; the designs made while the page is open, any of
// them in a system with a polarity and a level each, its sum and load; the
// impedance-compensation network, the L-pads and the parts' ratings; the
// parts list and a SPICE netlist to take away. Every figure comes from the
// analysis module (analysis_api.js), the searches and the plots' curves in
// a worker of their own (panel_worker.js): the panel only shows them, as
// plots (uPlot) and as text for a screen reader. Nothing is stored: the
// designs go with the page. page.js loads it once the menu is shown and
// hands it each design the program reports.
'use strict';

(function () {
  const page = window.zwrotnicaPage;
  const box = document.getElementById('panel');
  const opener = document.getElementById('panel-open');
  const main = document.querySelector('main');

  const sectionNames = { d: 'Dolnoprzepustowy', g: 'Gornoprzepustowy', s: 'Srodkowoprzepustowy' };
  const entryNames = { d: ['fg', 'Robc'], g: ['fd', 'Robc'], s: ['fd', 'fg', 'Robc'] };
  const elementNames = {
    d: ['L1', 'C', 'L2'], g: ['C1', 'L', 'C2'], s: ['L1', 'C1', 'L2', 'C2', 'L3', 'C3'],
  };
  const isCoil = (name) => name[0] === 'L';

  // The plots' frequencies, 10 Hz to 40 kHz evenly on a logarithmic axis,
  // once the analysis is there.
  const points = 200;
  let frequencies = [];

  // ---- numbers as the program writes them: six significant digits

  function digits(v, n = 6) {
    if (!Number.isFinite(v)) {
      return String(v);
    }
    let t = v.toPrecision(n);
    if (t.includes('e')) {
      const [m, e] = t.split('e');
      return m.replace(/\.?0+$/, '') + 'e' + e;
    }
    return t.includes('.') ? t.replace(/\.?0+$/, '') : t;
  }
  const henries = (v) => `${digits(v * 1e3)} mH`;
  const farads = (v) => `${digits(v * 1e6)} uF`;
  const valueText = (name, v) => (isCoil(name) ? henries(v) : farads(v));
  const hz = (v) => `${digits(v, 5)} Hz`;
  const db = (v) => `${v > 0 ? '+' : ''}${v.toFixed(2)} dB`;
  const ohms = (v) => `${digits(v, 4)} ohm`;

  // ---- what the user chose

  const state = {
    designs: [], // {section, entries, values, coils: [ohm per element], inSystem, inverted, attenuation}
    latest: -1,
    series: 12,
    pairs: false, // a capacitor as a parallel pair
    tolerance: 5,
    systemValues: 'exact',
    voltage: 10,
    compensation: { re: 6.4, le: 0.5 }, // ohm, mH
    netlistOf: 'latest',
    netlistValues: 'chosen',
  };

  // ---- building the panel

  function el(tag, attrs = {}, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
      if (k === 'text') {
        e.textContent = v;
      } else if (k.startsWith('on')) {
        e.addEventListener(k.slice(2), v);
      } else if (v !== false && v !== undefined) {
        e.setAttribute(k, v === true ? '' : String(v));
      }
    }
    for (const c of children) {
      e.append(c);
    }
    return e;
  }

  // A number the analysis takes: above 0 (or from 0 where `zero` is
  // allowed) and below `below`; another entry is marked and changes nothing.
  function accepted(text, zero = false, below = Infinity) {
    const v = Number(text);
    return text.trim() !== '' && Number.isFinite(v) && (zero ? v >= 0 : v > 0) && v < below ? v : null;
  }

  function checked(input, v) {
    input.setAttribute('aria-invalid', String(v === null));
    return v;
  }

  function numberField(id, label, value, step, onChange, unit, below) {
    const input = el('input', { id, type: 'number', min: 0, step, value: String(value),
      inputmode: 'decimal' });
    input.addEventListener('change', () => {
      const v = checked(input, accepted(input.value, false, below));
      if (v !== null) {
        onChange(v);
      }
    });
    return el('label', { for: id }, `${label} `, input, unit ? ` ${unit}` : '');
  }

  const tabs = [
    { id: 'design', label: 'Projekt' },
    { id: 'system', label: 'Uklad' },
    { id: 'calc', label: 'Kalkulatory' },
    { id: 'export', label: 'Eksport' },
  ];
  const tabButtons = {};
  const tabPanels = {};
  let shownTab = 'design';

  function showTab(id, focus) {
    shownTab = id;
    for (const t of tabs) {
      const on = t.id === id;
      tabButtons[t.id].setAttribute('aria-selected', String(on));
      tabButtons[t.id].tabIndex = on ? 0 : -1;
      tabPanels[t.id].hidden = !on;
    }
    if (focus) {
      tabButtons[id].focus();
    }
    refresh();
  }

  const empty = document.getElementById('panel-empty');
  const hint = el('p', { class: 'line', id: 'panel-keys',
    text: 'F6: terminal lub panel; strzalki: zakladki' });
  const closer = el('button', { id: 'panel-close', type: 'button', text: 'Wroc do terminala',
    onclick: () => openPanel(false) });
  const tablist = el('div', { role: 'tablist', 'aria-label': 'Czesci panelu' });
  tabs.forEach((t, i) => {
    const b = el('button', { id: `tab-${t.id}`, type: 'button', role: 'tab',
      'aria-controls': `tabpanel-${t.id}`, text: t.label, onclick: () => showTab(t.id) });
    b.addEventListener('keydown', (e) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
      if (step !== undefined) {
        e.preventDefault();
        showTab(tabs[(i + step + tabs.length) % tabs.length].id, true);
      } else if (e.key === 'Home' || e.key === 'End') {
        e.preventDefault();
        showTab(tabs[e.key === 'Home' ? 0 : tabs.length - 1].id, true);
      }
    });
    tabButtons[t.id] = b;
    tablist.append(b);
    tabPanels[t.id] = el('section', { id: `tabpanel-${t.id}`, role: 'tabpanel',
      'aria-labelledby': `tab-${t.id}`, tabindex: 0 });
  });

  // -- the latest design

  const designTitle = el('p', { class: 'line', id: 'design-title' });
  const seriesSelect = el('select', { id: 'series' },
    ...[6, 12, 24].map((n) => el('option', { value: n, text: `E${n}`, selected: n === state.series })));
  seriesSelect.addEventListener('change', () => {
    state.series = Number(seriesSelect.value);
    dirty();
  });
  const pairsBox = el('input', { id: 'pairs', type: 'checkbox' });
  pairsBox.addEventListener('change', () => {
    state.pairs = pairsBox.checked;
    dirty();
  });
  const choices = el('p', { class: 'line' },
    el('label', { for: 'series' }, 'Szereg ', seriesSelect),
    el('label', { for: 'pairs' }, pairsBox, ' kondensatory parami'),
    numberField('tolerance', 'Tolerancja', state.tolerance, 0.5, (v) => {
      state.tolerance = v;
      dirty();
    }, '%', 100));
  const partsBody = el('tbody');
  const partsTable = el('table', { id: 'parts' },
    el('caption', { class: 'line', text: 'Czesci: wartosc dokladna i najblizsza z szeregu' }),
    el('thead', {}, el('tr', {},
      ...['Element', 'Dokladnie', 'Czesc', 'Odchylka', 'R cewki'].map((h) => el('th', { scope: 'col', text: h })))),
    partsBody);
  const partRows = [];
  for (let i = 0; i < 6; ++i) {
    const cells = [el('th', { scope: 'row' }), el('td'), el('td'), el('td'), el('td')];
    const coil = el('input', { type: 'number', min: 0, step: 0.01, value: '0', inputmode: 'decimal' });
    coil.addEventListener('change', () => {
      const d = state.designs[state.latest];
      const v = checked(coil, accepted(coil.value, true));
      if (d && v !== null) {
        d.coils[i] = v;
        dirty();
      }
    });
    const row = el('tr', {}, ...cells);
    partsBody.append(row);
    partRows.push({ row, cells, coil });
  }
  const cutoffFacts = el('p', { class: 'facts', id: 'design-facts' });
  const responsePlot = el('div', { class: 'plot', id: 'design-response', 'aria-hidden': 'true' });
  const loadPlot = el('div', { class: 'plot small', id: 'design-load', 'aria-hidden': 'true' });
  const loadFacts = el('p', { class: 'line two', id: 'design-load-facts' });
  // (the text last: as it grows by a line, nothing below it moves)
  tabPanels.design.append(designTitle, choices, partsTable,
    el('h3', { text: 'Charakterystyka [dB]' }), responsePlot,
    el('h3', { text: 'Obciazenie wzmacniacza [ohm]' }), loadPlot, loadFacts, cutoffFacts);

  // -- the system

  const designsBody = el('tbody');
  const designsBox = el('div', { class: 'designs' }, el('table', { id: 'designs' },
    el('caption', { class: 'line', text: 'Projekty z tej wizyty (nie sa zapisywane)' }),
    el('thead', {}, el('tr', {}, ...['Projekt', 'W ukladzie', 'Odwrocony', 'Poziom']
      .map((h) => el('th', { scope: 'col', text: h })))),
    designsBody));
  const systemSelect = el('select', { id: 'system-values' },
    el('option', { value: 'exact', text: 'wartosci dokladne' }),
    el('option', { value: 'chosen', text: 'czesci z szeregu' }));
  systemSelect.addEventListener('change', () => {
    state.systemValues = systemSelect.value;
    dirty();
  });
  const sumPlot = el('div', { class: 'plot', id: 'system-sum', 'aria-hidden': 'true' });
  const systemLoadPlot = el('div', { class: 'plot small', id: 'system-load', 'aria-hidden': 'true' });
  const systemFacts = el('p', { class: 'facts', id: 'system-facts' });
  tabPanels.system.append(designsBox,
    el('p', { class: 'line' }, el('label', { for: 'system-values' }, 'Uklad z: ', systemSelect)),
    el('h3', { text: 'Suma ukladu [dB]' }), sumPlot,
    el('h3', { text: 'Obciazenie wzmacniacza przez uklad [ohm]' }), systemLoadPlot, systemFacts);

  // -- the calculators

  const compensationOut = el('p', { class: 'line', id: 'compensation' });
  const calcSaid = el('p', { class: 'line', id: 'calc-said' });
  const lpadBody = el('tbody');
  const ratingRows = Array.from({ length: 6 }, () => el('tr', {}, el('th', { scope: 'row' }),
    el('td'), el('td'), el('td')));
  const ratingsBody = el('tbody', {}, ...ratingRows);
  tabPanels.calc.append(
    el('h3', { text: 'Kompensacja impedancji glosnika (R i C rownolegle do glosnika)' }),
    el('p', { class: 'line' },
      numberField('comp-re', 'Re', state.compensation.re, 0.1, (v) => {
        state.compensation.re = v;
        dirty();
      }, 'ohm'),
      numberField('comp-le', 'Le', state.compensation.le, 0.01, (v) => {
        state.compensation.le = v;
        dirty();
      }, 'mH')),
    compensationOut,
    el('h3', { text: 'Napiecie wzmacniacza' }),
    el('p', { class: 'line' }, numberField('voltage', 'U', state.voltage, 1, (v) => {
      state.voltage = v;
      dirty();
    }, 'V (wartosc skuteczna)')),
    el('h3', { text: 'Ostatni projekt: wartosci szczytowe przy napieciu U' }),
    el('table', { id: 'ratings' }, el('thead', {}, el('tr', {},
      ...['Element', 'Czesc', 'U szczytowe', 'I szczytowy']
        .map((h) => el('th', { scope: 'col', text: h })))), ratingsBody),
    el('h3', { text: 'Tlumik L-pad dla kazdego projektu (poziom w sumie ukladu)' }),
    el('table', { id: 'lpads' }, el('thead', {}, el('tr', {},
      ...['Projekt', 'Tlumienie', 'R szereg. [ohm]', 'R rown. [ohm]', 'Moce [W]']
        .map((h) => el('th', { scope: 'col', text: h })))), lpadBody), calcSaid);

  // -- the exports

  const ofSelect = el('select', { id: 'netlist-of' },
    el('option', { value: 'latest', text: 'ostatni projekt' }),
    el('option', { value: 'system', text: 'uklad' }));
  ofSelect.addEventListener('change', () => {
    state.netlistOf = ofSelect.value;
  });
  const valuesSelect = el('select', { id: 'netlist-values' },
    el('option', { value: 'chosen', text: 'czesci z szeregu' }),
    el('option', { value: 'exact', text: 'wartosci dokladne' }));
  valuesSelect.addEventListener('change', () => {
    state.netlistValues = valuesSelect.value;
  });
  const partsText = el('textarea', { id: 'parts-text', readonly: true, 'aria-label': 'Lista czesci' });
  const exportSaid = el('p', { class: 'line', id: 'export-said', role: 'status' });
  tabPanels.export.append(
    el('h3', { text: 'Lista czesci ostatniego projektu' }), partsText,
    el('p', { class: 'line' },
      el('button', { type: 'button', id: 'copy-parts', text: 'Kopiuj liste czesci', onclick: guarded(copyParts) }),
      ' ',
      el('button', { type: 'button', id: 'download-csv', text: 'Pobierz CSV', onclick: guarded(downloadCsv) })),
    el('h3', { text: 'Netlista SPICE (analiza AC 10 Hz - 40 kHz)' }),
    el('p', { class: 'line' }, el('label', { for: 'netlist-of' }, 'Czego: ', ofSelect),
      el('label', { for: 'netlist-values' }, 'Wartosci: ', valuesSelect)),
    el('p', { class: 'line' },
      el('button', { type: 'button', id: 'download-netlist', text: 'Pobierz netliste (.cir)',
        onclick: guarded(downloadNetlist) })),
    exportSaid);

  empty.remove();
  document.getElementById('panel-title').after(hint);
  box.append(closer, tablist, ...tabs.map((t) => tabPanels[t.id]));

  // ---- plots

  const axisColour = '#b0b0b0';
  const gridColour = '#303030';
  // Log ticks labelled at 1, 2 and 5 of each decade.
  function logLabels(u, vals) {
    return vals.map((v) => {
      if (v == null || !(v > 0)) {
        return '';
      }
      const m = Math.round(v / Math.pow(10, Math.floor(Math.log10(v) + 1e-9)));
      if (m !== 1 && m !== 2 && m !== 5) {
        return '';
      }
      return v >= 1000 ? `${digits(v / 1000, 3)}k` : digits(v, 3);
    });
  }

  // A plot over the frequencies: dB on a linear axis from -40 dB up, or ohms
  // on a logarithmic one.
  function plot(target, unit, series, marks, lowest = -40) {
    const axis = (label) => ({ stroke: axisColour, grid: { stroke: gridColour, width: 1 },
      ticks: { stroke: gridColour }, label, size: 48 });
    const y = unit === 'dB' ? { auto: true, range: (u, min, max) => [
      min == null || min > lowest ? lowest : Math.floor(min - 1), Math.max(6, Math.ceil(max + 1))] }
      // (a range before there is any data, so that the axes have their
      // size from the start)
      : { distr: 3, log: 10, range: (u, min, max) => (min == null || !(min > 0) ? [1, 1000]
        : uPlot.rangeLog(min, max, 10, true)) };
    return new uPlot({
      width: plotWidth(),
      height: target.classList.contains('small') ? 100 : 140,
      scales: { x: { distr: 3, log: 10, auto: false, range: [10, 40000] }, y },
      axes: [Object.assign(axis(), { size: 30, values: logLabels }),
        Object.assign(axis(unit), unit === 'dB' ? {} : { values: logLabels })],
      legend: { show: true, live: true },
      cursor: { drag: { x: false, y: false } },
      series: [{ label: 'f [Hz]', value: (u, v) => (v == null ? '' : digits(v, 4)) }, ...series],
      hooks: { draw: [(u) => drawMarks(u, marks())] },
    }, [frequencies, ...series.map(() => [])], target);
  }

  // The -3 dB line and the cut-offs, over the plot.
  function drawMarks(u, marks) {
    const ctx = u.ctx;
    const { left, top, width, height } = u.bbox;
    ctx.save();
    ctx.lineWidth = devicePixelRatio;
    ctx.setLineDash([4 * devicePixelRatio, 3 * devicePixelRatio]);
    ctx.strokeStyle = '#a0a0a0';
    for (const level of marks.levels || []) {
      const yPos = u.valToPos(level, 'y', true);
      if (yPos >= top && yPos <= top + height) {
        ctx.beginPath();
        ctx.moveTo(left, yPos);
        ctx.lineTo(left + width, yPos);
        ctx.stroke();
      }
    }
    ctx.strokeStyle = '#ffd060';
    for (const f of marks.frequencies || []) {
      const xPos = u.valToPos(f, 'x', true);
      if (xPos >= left && xPos <= left + width) {
        ctx.beginPath();
        ctx.moveTo(xPos, top);
        ctx.lineTo(xPos, top + height);
        ctx.stroke();
      }
    }
    ctx.restore();
  }

  function plotWidth() {
    return Math.max(240, Math.min(800, box.clientWidth - 20));
  }

  const line = (label, stroke, dash) => ({ label, stroke, width: 1.5, dash,
    value: (u, v) => (v == null ? '' : digits(v, 4)) });
  let designMarks = {};
  let systemMarks = {};
  const plots = {};
  function ensurePlots() {
    if (plots.response || typeof uPlot === 'undefined') {
      return;
    }
    plots.response = plot(responsePlot, 'dB', [line('dokladnie', '#60c0ff'),
      line('z czesci', '#ff9040', [6, 3])], () => designMarks);
    plots.load = plot(loadPlot, 'ohm', [line('dokladnie', '#60c0ff'),
      line('z czesci', '#ff9040', [6, 3])], () => ({}));
    plots.sum = plot(sumPlot, 'dB', [line('suma', '#80ff80')], () => systemMarks, -12);
    plots.systemLoad = plot(systemLoadPlot, 'ohm', [line('obciazenie', '#80ff80')], () => ({}));
  }
  function resizePlots() {
    for (const p of Object.values(plots)) {
      if (p.width !== plotWidth()) {
        p.setSize({ width: plotWidth(), height: p.height });
      }
    }
  }
  window.addEventListener('resize', resizePlots);

  // ---- the analysis, shown

  let api = null; // the analysis module once it is ready
  let pending = false;

  function latest() {
    return state.designs[state.latest] || null;
  }

  // The analysis of design d with the parts chosen: kept until a choice
  // changes.
  // (here: choosing the parts is quick)
  function analyse(d) {
    if (d.analysis) {
      return d.analysis;
    }
    const exact = api.network(d);
    const withCoils = api.network(d, d.coils);
    const parts = api.parts(withCoils, { series: state.series, pairs: state.pairs });
    d.analysis = { exact, chosen: api.chosen(withCoils, parts), parts };
    return d.analysis;
  }

  // The searches and the curves, in the worker (panel_worker.js): a promise
  // of its result. Only the latest request of a kind is shown.
  const worker = new Worker('panel_worker.js');
  const waiting = new Map();
  let requests = 0;
  let workerMs = null;
  let firstLoadDone;
  const workerFirstLoad = new Promise((done) => { firstLoadDone = done; });
  worker.onerror = () => firstLoadDone(); // (its own script not loaded)
  worker.onmessage = (e) => {
    if (e.data.loaded !== undefined) {
      firstLoadDone();
      return;
    }
    const { id, result, error, load, ms } = e.data;
    const w = waiting.get(id);
    waiting.delete(id);
    workerMs = ms;
    if (error !== undefined) {
      w.reject(Object.assign(new Error(error), { load }));
    } else {
      w.resolve(result);
    }
  };
  function compute(kind, request) {
    const id = ++requests;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      worker.postMessage(Object.assign({ id, kind, frequencies }, request));
    });
  }

  // The figures of design d with the parts chosen, kept until a choice
  // changes.
  function figuresOf(d) {
    if (!d.figures) {
      const p = analyse(d);
      d.figures = compute('design', { exact: p.exact, chosen: p.chosen, tolerance: state.tolerance / 100 });
      d.figures.catch(() => { d.figures = null; });
    }
    return d.figures;
  }

  // The part as bought: one value, or a capacitor's pair.
  function partText(name, part) {
    return part.pair && state.pairs ? part.pair.filter((v) => v > 0).map((v) => valueText(name, v)).join(' + ')
      : valueText(name, part.single);
  }

  function title(d) {
    return `${sectionNames[d.section]}: ` + entryNames[d.section]
      .map((n, i) => `${n} = ${digits(d.entries[i])}${n === 'Robc' ? ' ohm' : ' Hz'}`).join(', ');
  }

  async function showDesign(current) {
    const d = latest();
    if (d === null) {
      return;
    }
    const names = elementNames[d.section];
    designTitle.textContent = title(d);
    const p = analyse(d);
    partRows.forEach((r, i) => {
      // (a band-pass has six elements, the others three: the rows keep
      // their place)
      r.row.style.visibility = i < names.length ? '' : 'hidden';
      if (i >= names.length) {
        r.cells.forEach((c) => { c.textContent = ''; });
        return;
      }
      const part = p.parts[i];
      r.cells[0].textContent = names[i];
      r.cells[1].textContent = valueText(names[i], d.values[i]);
      r.cells[2].textContent = partText(names[i], part);
      r.cells[3].textContent = `${part.deviation > 0 ? '+' : ''}${part.deviation.toFixed(2)} %`;
      if (isCoil(names[i])) {
        r.coil.value = String(d.coils[i]);
        r.coil.setAttribute('aria-label', `R cewki ${names[i]} [ohm]`);
        if (r.coil.parentNode !== r.cells[4]) {
          r.cells[4].replaceChildren(r.coil);
        }
      } else {
        r.cells[4].textContent = '-';
      }
    });
    const f = await figuresOf(d);
    if (!current()) {
      return;
    }
    const cut = f.cutoffs.map((c, i) => {
      const s = f.spread[i];
      return `${hz(c)} (zadano ${hz(d.entries[i])}; przy tolerancji ${state.tolerance} %: ` +
        `${hz(s.low)} do ${hz(s.high)})`;
    });
    cutoffFacts.textContent = `Punkty -3 dB z czesci E${state.series}: ${cut.join('; ')}. ` +
      `Najwieksza odchylka od projektu (20 Hz - 20 kHz): ${db(f.deviation.db)} przy ${hz(f.deviation.at)}.`;

    ensurePlots();
    designMarks = { levels: [-3], frequencies: f.cutoffs };
    if (plots.response) {
      plots.response.setData([frequencies, f.exactCurve.db, f.chosenCurve.db]);
      plots.load.setData([frequencies, f.exactCurve.ohms, f.chosenCurve.ohms]);
    }
    const z = f.load;
    loadFacts.textContent = `Obciazenie z czesci (20 Hz - 20 kHz): od ${ohms(z.minOhms.value)} ` +
      `przy ${hz(z.minOhms.at)} do ${ohms(z.maxOhms.value)} przy ${hz(z.maxOhms.at)}.`;
  }

  // The ways of the system: the designs chosen into it, exact or with their
  // parts, each with its polarity and its L-pad's level.
  function systemWays(values) {
    return state.designs.filter((d) => d.inSystem).map((d) => ({
      net: values === 'chosen' ? analyse(d).chosen : api.network(d),
      inverted: d.inverted,
      levelDb: api.level(d.attenuation),
    }));
  }

  function designName(d, i) {
    return `${i + 1}. ${d.section}: ${d.entries.map((v) => digits(v)).join(' / ')}`;
  }

  // A number field of its own for each design: made once, so that the focus
  // stays in it while the panel updates.
  function designInput(attrs, read, write) {
    const input = el('input', attrs);
    input.addEventListener('change', () => {
      const v = read(input);
      if (v !== null) {
        write(v);
        dirty();
      }
    });
    return input;
  }

  // The rows of each design in the system's list and the L-pads' table,
  // added as the designs come.
  function designRows() {
    state.designs.forEach((d, i) => {
      if (d.rows) {
        return;
      }
      const name = designName(d, i);
      const inSystem = designInput({ type: 'checkbox', 'aria-label': `${name}: w ukladzie` },
        (e) => e.checked, (v) => { d.inSystem = v; });
      const inverted = designInput({ type: 'checkbox', 'aria-label': `${name}: odwrocona polaryzacja` },
        (e) => e.checked, (v) => { d.inverted = v; });
      const attenuation = designInput({ type: 'number', min: 0, step: 0.5, value: '0',
        inputmode: 'decimal', 'aria-label': `${name}: tlumienie [dB]` },
      (e) => checked(e, accepted(e.value, true)),
      (v) => { d.attenuation = v; });
      const level = el('td');
      const pad = [el('td'), el('td'), el('td')];
      designsBody.append(el('tr', {}, el('th', { scope: 'row', text: name }), el('td', {}, inSystem),
        el('td', {}, inverted), level));
      lpadBody.append(el('tr', {}, el('th', { scope: 'row', text: name }),
        el('td', {}, attenuation, ' dB'), ...pad));
      d.rows = { level, pad };
    });
    for (const d of state.designs) {
      d.rows.level.textContent = d.attenuation === 0 ? '0 dB' : `${digits(api.level(d.attenuation), 3)} dB`;
    }
  }

  async function showSystem(current) {
    designRows();
    const ways = systemWays(state.systemValues);
    ensurePlots();
    if (ways.length === 0) {
      systemFacts.textContent = 'Zaznacz projekty, ktore tworza uklad.';
      if (plots.sum) {
        plots.sum.setData([frequencies, []]);
        plots.systemLoad.setData([frequencies, []]);
      }
      return;
    }
    const { curve, extremes: x } = await compute('system', { ways });
    if (!current()) {
      return;
    }
    systemMarks = { levels: [-3, 0] };
    if (plots.sum) {
      plots.sum.setData([frequencies, curve.db]);
      plots.systemLoad.setData([frequencies, curve.ohms]);
    }
    systemFacts.textContent = `Uklad z ${ways.length} projektow. Suma (20 Hz - 20 kHz): ` +
      `od ${db(x.minDb.value)} przy ${hz(x.minDb.at)} do ${db(x.maxDb.value)} przy ${hz(x.maxDb.at)}. ` +
      `Obciazenie wzmacniacza: od ${ohms(x.minOhms.value)} przy ${hz(x.minOhms.at)} ` +
      `do ${ohms(x.maxOhms.value)} przy ${hz(x.maxOhms.at)}.`;
  }

  function showCalculators() {
    const c = api.compensation(state.compensation.re, state.compensation.le / 1000);
    compensationOut.textContent = `R = ${ohms(c.r)}, C = ${farads(c.c)}`;
    designRows();
    for (const d of state.designs) {
      const pad = d.attenuation > 0 ? api.lpad(d.entries.at(-1), d.attenuation, state.voltage) : null;
      const [series, shunt, watts] = d.rows.pad;
      series.textContent = pad ? digits(pad.series, 4) : '-';
      shunt.textContent = pad ? digits(pad.shunt, 4) : '-';
      watts.textContent = pad ? `${digits(pad.seriesWatts, 3)} / ${digits(pad.shuntWatts, 3)}` : '-';
    }
    calcSaid.textContent = '';
    const d = latest();
    if (d === null) {
      return;
    }
    const names = elementNames[d.section];
    const p = analyse(d);
    const r = state.voltage > 0 ? api.stress(p.chosen, state.voltage) : null;
    ratingRows.forEach((row, i) => {
      row.style.visibility = i < names.length ? '' : 'hidden';
      const n = names[i];
      const texts = i >= names.length ? ['', '', '', ''] : [n, partText(n, p.parts[i]),
        !r || isCoil(n) ? '-' : `${digits(r[i].peak, 3)} V (${hz(r[i].at)})`,
        r && isCoil(n) ? `${digits(r[i].peak, 3)} A (${hz(r[i].at)})` : '-'];
      Array.from(row.cells).forEach((cell, k) => { cell.textContent = texts[k]; });
    });
  }

  // The parts list as text and as CSV rows.
  function partsRows() {
    const d = latest();
    if (d === null) {
      return [];
    }
    const p = analyse(d);
    return elementNames[d.section].map((n, i) => ({
      name: n,
      exact: valueText(n, d.values[i]),
      chosen: partText(n, p.parts[i]),
      deviation: `${p.parts[i].deviation.toFixed(2)} %`,
      coil: isCoil(n) ? `${digits(d.coils[i])} ohm` : '',
    }));
  }

  function partsListText() {
    const d = latest();
    if (d === null) {
      return '';
    }
    const head = `${title(d)}\nSzereg E${state.series}, tolerancja ${state.tolerance} %\n`;
    const rows = partsRows();
    const width = Math.max(...rows.map((r) => r.chosen.length));
    return head + rows.map((r) => `${r.name.padEnd(3)} ${r.chosen.padEnd(width)}  ` +
      `(dokladnie ${r.exact}, ${r.deviation}${r.coil ? `, R cewki ${r.coil}` : ''})`).join('\n') + '\n';
  }

  function showExport() {
    partsText.value = partsListText();
    if (exportSaid.textContent.startsWith(unanalysable) || exportSaid.textContent.startsWith(unloaded)) {
      exportSaid.textContent = '';
    }
  }

  // An export's action, its failure said under it.
  function guarded(action) {
    return () => {
      try {
        action();
      } catch (e) {
        exportSaid.textContent = `${unanalysable} (${e.message}).`;
      }
    };
  }

  function refresh() {
    if (api === null || state.designs.length === 0) {
      return Promise.resolve();
    }
    const mine = ++generation;
    const current = () => mine === generation;
    const started = performance.now();
    const show = { design: showDesign, system: showSystem, calc: showCalculators, export: showExport }[shownTab];
    // (uPlot draws in a microtask after setData: the update ends after it)
    return new Promise((done) => done(show(current))).catch((e) => {
      if (current()) {
        cannot(e);
      }
    }).then(() => new Promise((done) => queueMicrotask(done))).then(() => {
      if (current()) {
        lastUpdate = performance.now() - started;
        ++updates;
      }
    });
  }
  let generation = 0;
  let lastUpdate = null;
  let updates = 0;

  // A design whose values the analysis does not take (the program prints
  // values down to the smallest double and up to the largest): its figures
  // are left blank and the last line of the tab says why.
  const unanalysable = 'Tego nie da sie przeanalizowac: wartosci sa poza zakresem analizy';
  const unloaded = 'Nie udalo sie wczytac analizy (analysis.wasm)';
  function cannot(e) {
    const message = e && e.message ? e.message : String(e);
    const why = e && e.load ? `${unloaded}: ${message}` : `${unanalysable} (${message}).`;
    if (shownTab === 'design') {
      partRows.forEach((r) => { r.row.style.visibility = 'hidden'; });
      clearPlots(plots.response, plots.load);
      loadFacts.textContent = '';
      cutoffFacts.textContent = why;
    } else if (shownTab === 'system') {
      clearPlots(plots.sum, plots.systemLoad);
      systemFacts.textContent = why;
    } else if (shownTab === 'calc') {
      ratingRows.forEach((r) => { r.style.visibility = 'hidden'; });
      calcSaid.textContent = why;
    } else {
      partsText.value = '';
      exportSaid.textContent = why;
    }
  }

  function clearPlots(...list) {
    for (const p of list) {
      if (p) {
        p.setData([frequencies, ...p.series.slice(1).map(() => [])]);
      }
    }
  }

  function dirty() {
    for (const d of state.designs) {
      d.analysis = null;
      d.figures = null;
    }
    refresh();
  }

  // ---- exports

  function download(name, type, text) {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const a = el('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  function copyParts() {
    const text = partsListText();
    partsText.value = text;
    if (text === '') {
      exportSaid.textContent = 'Nie ma jeszcze projektu.';
      return;
    }
    const done = () => { exportSaid.textContent = 'Lista czesci skopiowana.'; };
    const fallback = () => {
      partsText.select();
      exportSaid.textContent = document.execCommand('copy') ? 'Lista czesci skopiowana.'
        : 'Zaznaczono liste czesci: skopiuj ja klawiszami Ctrl+C.';
    };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(done, fallback);
    } else {
      fallback();
    }
  }

  function csvField(t) {
    return /[",;\n]/.test(t) ? `"${t.replace(/"/g, '""')}"` : t;
  }

  function downloadCsv() {
    const rows = partsRows();
    if (rows.length === 0) {
      exportSaid.textContent = 'Nie ma jeszcze projektu.';
      return;
    }
    const text = [['element', 'dokladnie', 'czesc', 'odchylka', 'R cewki'],
      ...rows.map((r) => [r.name, r.exact, r.chosen, r.deviation, r.coil])]
      .map((r) => r.map(csvField).join(',')).join('\r\n') + '\r\n';
    download('zwrotnica-czesci.csv', 'text/csv', text);
    exportSaid.textContent = 'Pobrano zwrotnica-czesci.csv.';
  }

  function netlistText() {
    const values = state.netlistValues;
    if (state.netlistOf === 'system') {
      const ways = systemWays(values);
      return ways.length === 0 ? '' : api.netlist(ways,
        `zwrotnica: uklad z ${ways.length} projektow (${values === 'chosen' ? `czesci E${state.series}` : 'wartosci dokladne'})`);
    }
    const d = latest();
    if (d === null) {
      return '';
    }
    const net = values === 'chosen' ? analyse(d).chosen : api.network(d);
    return api.netlist([{ net }], `${title(d)} (${values === 'chosen' ? `czesci E${state.series}` : 'wartosci dokladne'})`);
  }

  function downloadNetlist() {
    const text = netlistText();
    if (text === '') {
      exportSaid.textContent = state.netlistOf === 'system' ? 'Uklad jest pusty.'
        : 'Nie ma jeszcze projektu.';
      return;
    }
    const name = state.netlistOf === 'system' ? 'zwrotnica-uklad.cir' : 'zwrotnica.cir';
    download(name, 'text/plain', text);
    exportSaid.textContent = `Pobrano ${name}.`;
  }

  // ---- open and closed, where the panel is not beside the terminal

  function openPanel(open) {
    box.classList.toggle('open', open);
    opener.setAttribute('aria-expanded', String(open));
    main.inert = open;
    if (open) {
      resizePlots();
      refresh();
      document.getElementById('panel-title').focus();
    } else {
      page.terminal.focus();
    }
  }
  opener.addEventListener('click', () => openPanel(true));
  // F6, the key that moves between the parts of a window, moves between the
  // terminal and the panel; the terminal would take Tab as a key for the
  // program.
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'F6' || e.ctrlKey || e.altKey || e.metaKey) {
      return;
    }
    e.preventDefault();
    e.stopPropagation();
    const shown = getComputedStyle(box);
    const beside = shown.display !== 'none' && shown.position !== 'fixed';
    if (!beside) {
      openPanel(!box.classList.contains('open'));
    } else if (box.contains(document.activeElement)) {
      page.terminal.focus();
    } else {
      tabButtons[shownTab].focus();
    }
  }, true);
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && box.classList.contains('open')) {
      e.preventDefault();
      openPanel(false);
    }
  });

  // ---- what the program tells

  function design(d) {
    state.designs.push({ section: d.section, entries: Array.from(d.entries),
      values: Array.from(d.values), coils: Array(d.values.length).fill(0),
      inSystem: false, inverted: false, attenuation: 0, analysis: null, figures: null });
    state.latest = state.designs.length - 1;
    // The panel recomputes once the program waits for a key or an entry
    // again and the terminal has drawn what it wrote.
    if (!pending && !held) {
      pending = true;
      page.settled().then(() => {
        pending = false;
        refresh();
      });
    }
  }
  let held = false;

  showTab('design');
  // (settled once the page's module and the worker's first load of its own
  // have: from then on nothing of the panel is still arriving)
  const ready = Promise.all([zwrotnicaAnalysis().then((a) => {
    api = a;
    frequencies = a.frequencies(points);
    refresh();
  }, (e) => {
    empty.textContent = `${unloaded}: ${String(e)}`;
    box.prepend(empty);
  }), workerFirstLoad]).then(() => undefined);

  window.zwrotnicaPanel = {
    design,
    ready,
    // What the browser test and the page benchmark read.
    get designs() { return state.designs; },
    get lastUpdateMs() { return lastUpdate; },
    // The worker's time for its latest answer.
    get workerMs() { return workerMs; },
    get updates() { return updates; },
    showTab,
    // The page benchmark holds the updates back, to time the terminal alone.
    set hold(on) { held = on; },
    netlistText,
    // The figures the panel shows of what a netlist holds: the latest
    // design's -3 dB points, or the system's sum at its extremes.
    figures(of, values) {
      if (of === 'system') {
        const x = api.extremes(systemWays(values));
        return { minDb: x.minDb.value, maxDb: x.maxDb.value };
      }
      const d = analyse(latest());
      return { cutoffs: api.cutoffs(values === 'chosen' ? d.chosen : d.exact) };
    },
    partsListText,
    refresh,
  };
  for (const [call, arg] of page.panelCalls.splice(0)) {
    window.zwrotnicaPanel[call](arg);
  }
})();
