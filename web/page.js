// The page: zwrotnica in an 80 by 25 terminal. The terminal turns keys into
// the bytes a terminal sends; they wait in a queue that the program reads
// (console/platform_wasm.cpp), and what the program writes goes back to the
// terminal. When the program ends the screen stays, a line below says so, and
// the next key starts it again on a cleared terminal.
'use strict';

(function () {
  const cols = 80;
  const rows = 25;
  const largestFont = 16;
  const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace';

  const term = new Terminal({
    cols,
    rows,
    convertEol: true,
    scrollback: 1000,
    fontFamily,
    fontSize: largestFont,
    cursorBlink: false,
    theme: { background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0' },
  });
  const status = document.getElementById('status');
  const field = document.getElementById('keys');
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

  function idle() {
    return pendingWrites === 0 && queue.length === 0 && (waiter !== null || !running);
  }

  function checkIdle() {
    if (!idle()) {
      return;
    }
    if (api.menuShownAt === null && running) {
      api.menuShownAt = performance.now();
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

  function send(text) {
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
    zwTakeInput(size, atPrompt) {
      let n = Math.min(size, queue.length);
      if (atPrompt) {
        // Ctrl-C and Ctrl-backslash, which end the program at a prompt.
        const k = queue.slice(0, n).findIndex((b) => b === 0x03 || b === 0x1c);
        n = k >= 0 ? k : n;
      }
      const bytes = Uint8Array.from(queue.slice(0, n));
      queue = queue.slice(n);
      return bytes;
    },
    zwPeekInput() {
      return queue.length > 0 ? queue[0] : -1;
    },
    zwWrite(stream, bytes) {
      ++pendingWrites;
      term.write(bytes, () => {
        --pendingWrites;
        checkIdle();
      });
    },
  };

  // The module is compiled once; each run gets a fresh instance of it.
  function instantiateWasm(imports, receive) {
    if (compiled === null) {
      compiled = WebAssembly.compileStreaming(fetch('zwrotnica.wasm')).catch(() =>
        fetch('zwrotnica.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
    }
    compiled.then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => receive(instance), (e) => {
        running = false;
        status.textContent = 'Nie udalo sie wczytac programu (zwrotnica.wasm): ' + String(e);
      });
    return {};
  }

  function finished(code) {
    running = false;
    exitCode = code;
    waiter = null;
    queue = [];
    status.textContent = 'Program zakonczyl dzialanie, kod wyjscia ' + code +
      '. Nacisnij dowolny klawisz, aby uruchomic go ponownie.';
    checkIdle();
  }

  async function start() {
    if (runs > 0) {
      term.reset();
    }
    ++runs;
    status.textContent = '';
    exitCode = null;
    queue = [];
    running = true;
    let instance;
    try {
      instance = await zwrotnica(Object.assign({ instantiateWasm }, hooks));
    } catch (e) {
      running = false;
      status.textContent = 'Nie udalo sie uruchomic programu: ' + String(e);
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
        term.write('\r\n' + String(e) + '\r\n');
        code = 1;
      }
    }
    finished(code);
  }

  // 80 columns whatever the width: the font shrinks to fit a narrow screen.
  function fitFont() {
    // (less the terminal's frame and a margin)
    const avail = Math.min(document.documentElement.clientWidth, window.innerWidth) - 10;
    const ctx = document.createElement('canvas').getContext('2d');
    ctx.font = '100px ' + fontFamily;
    const perPx = ctx.measureText('M').width / 100;
    let size = Math.min(largestFont, Math.floor((avail / cols / perPx) * 0.97 * 4) / 4);
    size = Math.max(size, 4);
    if (term.options.fontSize !== size) {
      term.options.fontSize = size;
    }
  }

  // Ctrl-Backspace and Alt-Backspace erase a word at a prompt: they send the
  // word-erase character (Ctrl-W), which the browser keeps for itself.
  term.attachCustomKeyEventHandler((e) => {
    if (e.key === 'Backspace' && (e.ctrlKey || e.altKey) && !e.shiftKey && !e.metaKey) {
      if (e.type === 'keydown') {
        send('\x17');
      }
      e.preventDefault();
      return false;
    }
    return true;
  });
  term.onData(send);
  term.open(document.getElementById('terminal'));
  fitFont();
  window.addEventListener('resize', fitFont);

  // An on-screen keyboard types into the field; each change goes on as keys.
  const fieldKeys = { Enter: '\r', Backspace: '\x7f', Escape: '\x1b', Tab: '\t' };
  field.addEventListener('keydown', (e) => {
    const key = fieldKeys[e.key];
    if (key !== undefined) {
      e.preventDefault();
      send(key);
    }
  });
  field.addEventListener('input', () => {
    const text = field.value;
    field.value = '';
    if (text !== '') {
      send(text);
    }
  });
  // A tap on the terminal brings up the on-screen keyboard through the field.
  // (After the terminal's own handlers, which focus its hidden text area.)
  document.getElementById('terminal').addEventListener('click', () => {
    if (window.matchMedia('(pointer: coarse)').matches) {
      setTimeout(() => field.focus(), 0);
    }
  });

  const api = {
    terminal: term,
    idle,
    // Resolves once the program waits for a key with every byte shown, or
    // has ended.
    settled() {
      return new Promise((resolve) => {
        idleWaiters.push(resolve);
        checkIdle();
      });
    },
    get exitCode() { return exitCode; },
    get runs() { return runs; },
    menuShownAt: null,
  };
  window.zwrotnicaPage = api;

  term.focus();
  start();
})();
