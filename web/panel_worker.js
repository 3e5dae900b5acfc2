// The panel's searches off the page's thread: the -3 dB points of the chosen
// parts, their spread over the tolerance's corners, the largest deviation,
// the extremes of a load or of a system's sum, and the curves of the plots,
// all by the analysis module (analysis.js, analysis_api.js) in a worker of
// its own, so that the terminal is not kept waiting while they run. The
// panel (panel.js) sends {id, kind: 'design'|'system', ...} and gets back
// {id, result, ms} or {id, error, load} (load: the module could not be
// loaded).
'use strict';

/* global zwrotnicaAnalysis */
importScripts('analysis.js', 'analysis_api.js');

// The module, loaded at once. A load that fails (the network lost during the
// first visit) is tried again at the next request, and the requests it
// fails are told that it was the load, not their values.
let loading = null;
function analysis() {
  if (loading === null) {
    loading = zwrotnicaAnalysis().catch((e) => {
      loading = null;
      throw Object.assign(new Error(e && e.message ? e.message : String(e)), { load: true });
    });
  }
  return loading;
}
// (the panel is told once how the first load went: {loaded})
analysis().then(() => self.postMessage({ loaded: true }), () => self.postMessage({ loaded: false }));

// A design's figures: `exact` and `chosen` are its networks as designed and
// with the chosen parts.
function design(a, { exact, chosen, tolerance, frequencies }) {
  return {
    cutoffs: a.cutoffs(chosen),
    spread: a.spread(chosen, tolerance),
    deviation: a.deviation(exact, chosen),
    load: a.extremes([{ net: chosen }]),
    exactCurve: a.response(exact, frequencies),
    chosenCurve: a.response(chosen, frequencies),
  };
}

function system(a, { ways, frequencies }) {
  return { curve: a.system(ways, frequencies), extremes: a.extremes(ways) };
}

self.onmessage = (event) => {
  const request = event.data;
  // (a load that fails while the request waits for it is tried once more)
  analysis().catch(() => analysis()).then((a) => {
    const started = performance.now();
    const result = (request.kind === 'design' ? design : system)(a, request);
    self.postMessage({ id: request.id, result, ms: performance.now() - started });
  }).catch((e) => {
    self.postMessage({ id: request.id, error: e && e.message ? e.message : String(e), load: e.load === true });
  });
};
