// The bridge between the page and the program (console/platform_wasm.cpp):
// the queue of the bytes that keys send, the program's waits for them, the
// functions the module calls, and each run of the program on a fresh
// instance of the module, which is compiled once. It draws nothing: the page
// (page.js) gives it a terminal to write to and is told when a run ends. What
// the keys mean (Ctrl-C at a prompt included) is the program's business.
'use strict';

// view: {starting(again), write(bytes, done), ended(code), failed(text)},
// and optionally awaiting(what) and design({section, entries, values});
// write calls done once the terminal has taken the bytes in; starting is told
// whether an earlier run is on the terminal.
// eslint-disable-next-line no-unused-vars
function zwrotnicaBridge(view) {
  const encoder = new TextEncoder();

  // The bytes of keys not yet read, and the read that waits for them.
  let queue = [];
  let waiter = null; // {resolve, timer}
  let running = false;
  let pendingWrites = 0;
  let exitCode = null;
  let runs = 0;
  let compiled = null;
  let idleWaiters = [];
  let firstWaitAt = null;

  // The program waits for a key with every byte it wrote taken in, or has
  // ended.
  function idle() {
    return pendingWrites === 0 && queue.length === 0 && (waiter !== null || !running);
  }

  function checkIdle() {
    if (!idle()) {
      return;
    }
    if (firstWaitAt === null && running) {
      firstWaitAt = performance.now();
    }
    // The terminal draws what it has taken in at the next frame.
    const waiting = idleWaiters;
    idleWaiters = [];
    if (waiting.length > 0) {
      requestAnimationFrame(() => requestAnimationFrame(() => {
        for (const resolve of waiting) {
          resolve();
        }
      }));
    }
  }

  function wake() {
    if (waiter !== null && queue.length > 0) {
      const w = waiter;
      waiter = null;
      clearTimeout(w.timer);
      w.resolve(queue.length);
    }
  }

  // What the program's platform file calls.
  const hooks = {
    zwTerminal: true,
    zwInputEnded() {
      return false; // a terminal's input never ends
    },
    zwWaitInput(timeoutMs) {
      if (queue.length > 0) {
        return Promise.resolve(queue.length);
      }
      return new Promise((resolve) => {
        const timer = timeoutMs >= 0 ? setTimeout(() => {
          waiter = null;
          resolve(0);
        }, timeoutMs) : null;
        waiter = { resolve, timer };
        checkIdle();
      });
    },
    zwTakeInput(size) {
      const n = Math.min(size, queue.length);
      const bytes = Uint8Array.from(queue.slice(0, n));
      queue = queue.slice(n);
      return bytes;
    },
    zwPeekInput() {
      return queue.length > 0 ? queue[0] : -1;
    },
    // Beside the screen: whether a key or an entry is awaited ('key',
    // 'entry'), and each design printed, as numbers.
    zwAwaiting(what) {
      if (view.awaiting) {
        view.awaiting(what);
      }
    },
    zwDesign(section, entries, values) {
      if (view.design) {
        view.design({ section, entries, values });
      }
    },
    zwWrite(stream, bytes) {
      ++pendingWrites;
      view.write(bytes, () => {
        --pendingWrites;
        checkIdle();
      });
    },
  };

  function instantiateWasm(imports, receive) {
    if (compiled === null) {
      compiled = WebAssembly.compileStreaming(fetch('zwrotnica.wasm')).catch(() =>
        fetch('zwrotnica.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
    }
    compiled.then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => receive(instance), (e) => {
        running = false;
        view.failed('Nie udalo sie wczytac programu (zwrotnica.wasm): ' + String(e));
      });
    return {};
  }

  function finished(code) {
    running = false;
    exitCode = code;
    waiter = null;
    queue = [];
    view.ended(code);
    checkIdle();
  }

  async function start() {
    view.starting(runs > 0);
    ++runs;
    exitCode = null;
    queue = [];
    running = true;
    let instance;
    try {
      instance = await zwrotnica(Object.assign({ instantiateWasm }, hooks));
    } catch (e) {
      running = false;
      view.failed('Nie udalo sie uruchomic programu: ' + String(e));
      return;
    }
    let code;
    try {
      code = await instance.ccall('main', 'number', [], [], { async: true });
      instance._exit(code);
    } catch (e) {
      // exit() and _Exit() end the run by throwing emscripten's ExitStatus.
      if (e && typeof e.status === 'number') {
        code = e.status;
      } else {
        view.write(encoder.encode('\r\n' + String(e) + '\r\n'), () => {});
        code = 1;
      }
    }
    finished(code);
  }

  return {
    start,
    // Keys as the bytes a terminal sends; after the end, any key starts the
    // program again.
    send(text) {
      if (!running) {
        if (exitCode !== null) {
          start();
        }
        return;
      }
      for (const b of encoder.encode(text)) {
        queue.push(b);
      }
      wake();
    },
    idle,
    // Resolves once idle, after the terminal has drawn.
    settled() {
      return new Promise((resolve) => {
        idleWaiters.push(resolve);
        checkIdle();
      });
    },
    get exitCode() { return exitCode; },
    get runs() { return runs; },
    // When the first run first waited for a key, everything shown.
    get firstWaitAt() { return firstWaitAt; },
  };
}
