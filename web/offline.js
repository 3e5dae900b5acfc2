// Registers the service worker that keeps the page for use without a network
// (sw.js). It waits until the program's module has arrived, so that filling
// the cache does not slow the first visit down, and does nothing where
// workers cannot run (a page opened from a folder, an old browser).
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext ||
      location.protocol === 'file:') {
    return;
  }
  let registered = false;
  function register() {
    if (!registered) {
      registered = true;
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }
  const moduleArrived = () => performance.getEntriesByType('resource')
    .some((e) => e.name.endsWith('/zwrotnica.wasm') && e.responseEnd > 0);
  if (moduleArrived()) {
    register();
    return;
  }
  const observer = new PerformanceObserver(() => {
    if (moduleArrived()) {
      observer.disconnect();
      register();
    }
  });
  observer.observe({ type: 'resource', buffered: true });
  // Should the module never arrive, the page's other files are kept all the same.
  window.addEventListener('load', () => setTimeout(register, 10000));
})();
