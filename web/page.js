// The page: zwrotnica in an 80 by 25 terminal. The terminal turns keys into
// the bytes a terminal sends and hands them to the bridge (bridge.js), which
// runs the program; what the program writes comes back to the terminal. When
// the program ends the screen stays, a line below says so, and the next key
// starts it again on a cleared terminal.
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

  const bridge = zwrotnicaBridge({
    starting(again) {
      if (again) {
        term.reset();
      }
      status.textContent = '';
    },
    write(bytes, done) {
      term.write(bytes, done);
    },
    ended(code) {
      status.textContent = 'Program zakonczyl dzialanie, kod wyjscia ' + code +
        '. Nacisnij dowolny klawisz, aby uruchomic go ponownie.';
    },
    failed(text) {
      status.textContent = text;
    },
  });
  const send = bridge.send;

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

  // What the browser test and the page benchmark look at, all of it here.
  window.zwrotnicaPage = {
    terminal: term,
    idle: bridge.idle,
    // Resolves once the program waits for a key with every byte shown, or
    // has ended.
    settled: bridge.settled,
    get exitCode() { return bridge.exitCode; },
    get runs() { return bridge.runs; },
    // When the menu was first shown, from the page's start (ms), or null.
    get menuShownAt() { return bridge.firstWaitAt; },
  };

  term.focus();
  bridge.start();
})();
