// The page: zwrotnica in an 80 by 25 terminal. The terminal turns keys into
// the bytes a terminal sends and hands them to the bridge (bridge.js), which
// runs the program; what the program writes comes back to the terminal. When
// the program ends the screen stays, a line below says so, and the next key
// starts it again on a cleared terminal. The font is fitted so that the whole
// screen and the lines below it are in view, and a screen reader gets the
// screen's text through the terminal's own accessible copy of its rows, with
// a sentence under each drawing that says what it shows.
'use strict';

(function () {
  const cols = 80;
  const rows = 25;
  const largestFont = 16;
  const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace';

  Terminal.strings.promptLabel = 'Klawisze dla programu zwrotnica';
  Terminal.strings.tooMuchOutput = 'Za duzo tekstu naraz, aby go przeczytac: przejdz do wierszy ekranu';
  const term = new Terminal({
    cols,
    rows,
    convertEol: true,
    scrollback: 1000,
    fontFamily,
    fontSize: largestFont,
    cursorBlink: false,
    // An accessible copy of the rows, which also announces new output.
    screenReaderMode: true,
    theme: { background: '#000000', foreground: '#c0c0c0', cursor: '#c0c0c0' },
  });
  const main = document.querySelector('main');
  const terminalBox = document.getElementById('terminal');
  const status = document.getElementById('status');
  const field = document.getElementById('keys');
  const fieldBox = document.getElementById('keys-label');
  const layoutButton = document.getElementById('keys-layout');

  // Without HTTPS (localhost aside) the browser keeps no page for use
  // without a network and offers no install: the line below says so.
  const insecureNote = window.isSecureContext || location.protocol === 'file:' ? ''
    : 'Adres bez HTTPS: strona nie zadziala bez sieci i nie da sie jej zainstalowac ' +
      '(potrzebny adres https:// albo localhost).';

  // The panel beside the terminal (panel.js) is told of each design. Its
  // files load once the menu is shown (below), so that they do not slow the
  // first visit down; what comes before it is kept for it.
  const panelCalls = [];
  function toPanel(call, arg) {
    if (window.zwrotnicaPanel) {
      window.zwrotnicaPanel[call](arg);
    } else {
      panelCalls.push([call, arg]);
    }
  }
  function loadPanel() {
    // (the plots' style sheet first: the plots are made with it)
    const style = document.createElement('link');
    style.rel = 'stylesheet';
    style.href = 'uPlot.min.css';
    style.onload = style.onerror = () => {
      for (const src of ['uPlot.iife.min.js', 'analysis.js', 'analysis_api.js', 'panel.js']) {
        const script = document.createElement('script');
        script.src = src;
        script.async = false; // in this order
        document.body.appendChild(script);
      }
    };
    document.head.appendChild(style);
  }

  const bridge = zwrotnicaBridge({
    starting(again) {
      if (again) {
        term.reset();
        drawings.length = 0;
      }
      status.textContent = insecureNote;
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
    awaiting(what) {
      keyboardFor(what);
    },
    design(d) {
      describeDrawing(d);
      toPanel('design', d);
    },
  });
  const send = bridge.send;

  // A page opened from a folder (file://) may not load its program: the
  // browser fetches nothing from the disk. It says how to serve the folder.
  function openedFromFolder() {
    const path = decodeURIComponent(location.pathname);
    const at = path.lastIndexOf('/');
    let folder = path.slice(0, at + 1);
    if (/^\/[A-Za-z]:\//.test(folder)) {
      folder = folder.slice(1).replace(/\//g, '\\'); // file:///C:/... on Windows
    }
    const name = path.slice(at + 1);
    const address = 'http://127.0.0.1:8000/' + (name === 'index.html' ? '' : encodeURI(name));
    status.textContent = 'Strone trzeba otworzyc przez serwer WWW: otwarta wprost z folderu ' +
      'nie moze wczytac programu (zwrotnica.wasm).\n' +
      'W folderze ' + folder + ' uruchom:\n' +
      'python3 serve.py (w Windows: py serve.py)\n' +
      'i otworz adres ' + address;
  }

  function setFont(size) {
    if (term.options.fontSize !== size) {
      term.options.fontSize = size;
    }
  }

  // The accessible copy of the rows in the terminal's font, each row as high
  // as a terminal row (page.css): the terminal sets its rows' height only
  // when the font changes, and gives the copy the page's own font.
  function sizeCopy() {
    const screen = terminalBox.querySelector('.xterm-screen');
    const rowHeight = screen ? screen.getBoundingClientRect().height / rows : 0;
    terminalBox.style.setProperty('--zw-font-family', fontFamily);
    terminalBox.style.setProperty('--zw-font-size', `${term.options.fontSize}px`);
    if (rowHeight > 0) {
      terminalBox.style.setProperty('--zw-row-height', `${rowHeight}px`);
    }
  }

  // 80 columns and 25 rows whatever the screen: the font shrinks until the
  // terminal fits the width and, with the lines below it, the height. The
  // layout viewport is what counts: an on-screen keyboard or a zoom shrinks
  // only the visual viewport, which follow() takes care of.
  function fitFont() {
    const page = document.documentElement;
    // (less the terminal's frame and a margin, and the panel where it is
    // beside the terminal: panel.css says how wide it is then)
    const beside = parseFloat(getComputedStyle(page).getPropertyValue('--zw-panel-beside')) || 0;
    const width = page.clientWidth - 10 - beside;
    const ctx = document.createElement('canvas').getContext('2d');
    ctx.font = '100px ' + fontFamily;
    const perPx = ctx.measureText('M').width / 100;
    const quarters = (px) => Math.max(4, Math.floor(px * 4) / 4);
    const widest = Math.min(largestFont, quarters((width / cols / perPx) * 0.97));
    const fits = (size) => {
      setFont(size);
      return main.getBoundingClientRect().height <= page.clientHeight;
    };
    // The rows' height is not quite in proportion to the font's: the largest
    // size that fits, in quarter pixels, by bisection.
    if (!fits(widest)) {
      let lo = 16; // 4 px, in quarters
      let hi = widest * 4;
      while (hi - lo > 1) {
        const mid = Math.floor((lo + hi) / 2);
        if (fits(mid / 4)) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      setFont(lo / 4);
    }
    sizeCopy();
  }

  // While the visual viewport is smaller than the page (an on-screen
  // keyboard, a zoom), the keyboard field stays at its bottom and the
  // cursor's row is brought into view above the field. Transforms and
  // scrolling only: nothing else on the page moves.
  const cursorMark = document.createElement('div');
  cursorMark.style.cssText = 'position: absolute; left: 0; width: 1px; visibility: hidden;';
  terminalBox.appendChild(cursorMark);
  let fieldShift = 0;

  function pinField() {
    const vv = window.visualViewport;
    const shown = fieldBox.offsetParent !== null;
    let shift = 0;
    if (vv && shown && vv.height < document.documentElement.clientHeight - 1) {
      const box = fieldBox.getBoundingClientRect();
      const natural = box.top - fieldShift;
      shift = Math.min(0, vv.offsetTop + vv.height - box.height - natural);
    }
    if (shift !== fieldShift) {
      fieldShift = shift;
      fieldBox.style.transform = shift === 0 ? '' : `translateY(${shift}px)`;
    }
  }

  function follow() {
    pinField();
    const vv = window.visualViewport;
    if (!vv || vv.height >= document.documentElement.clientHeight - 1) {
      return;
    }
    const screen = terminalBox.querySelector('.xterm-screen').getBoundingClientRect();
    const rowHeight = screen.height / rows;
    const covered = fieldBox.offsetParent !== null ? fieldBox.getBoundingClientRect().height : 0;
    const top = screen.top - terminalBox.getBoundingClientRect().top - terminalBox.clientTop;
    cursorMark.style.top = `${top + term.buffer.active.cursorY * rowHeight}px`;
    cursorMark.style.height = `${rowHeight}px`;
    cursorMark.style.scrollMarginBottom = `${covered}px`;
    const mark = cursorMark.getBoundingClientRect();
    if (mark.top < vv.offsetTop || mark.bottom > vv.offsetTop + vv.height - covered) {
      cursorMark.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      pinField();
    }
  }

  let followQueued = false;
  function followSoon() {
    if (!followQueued) {
      followQueued = true;
      requestAnimationFrame(() => {
        followQueued = false;
        follow();
      });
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
  term.open(terminalBox);
  fitFont();
  new MutationObserver(labelRows).observe(terminalBox.querySelector('.xterm-accessibility-tree'),
    { subtree: true, childList: true, characterData: true, attributeFilter: ['aria-posinset'] });
  main.classList.add('ready');
  window.addEventListener('resize', () => {
    fitFont();
    followSoon();
  });
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', followSoon);
    window.visualViewport.addEventListener('scroll', pinField);
  }
  term.onCursorMove(followSoon);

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
    let text = field.value;
    field.value = '';
    // The decimal keyboard's decimal key is the point the program reads,
    // whatever the phone's language puts on it, as a keyboard layout would.
    if (field.inputMode === 'decimal') {
      text = text.replace(/,/g, '.');
    }
    if (text !== '') {
      send(text);
    }
  });

  // The field's keyboard: the letters at the menu, the decimal one at a
  // prompt, with the full keyboard (for e and -) one tap away on the button
  // beside the field. A tap on the button leaves the focus in the field.
  const fullKeyboard = { label: 'abc', title: 'pelna klawiatura (z e i -)' };
  const decimalKeyboard = { label: '123', title: 'klawiatura liczb' };
  let awaited = 'key';
  function showLayout(mode) {
    field.inputMode = mode;
    const other = mode === 'decimal' ? fullKeyboard : decimalKeyboard;
    layoutButton.textContent = other.label;
    layoutButton.title = other.title;
    layoutButton.classList.toggle('shown', awaited === 'entry');
  }
  function keyboardFor(what) {
    awaited = what;
    showLayout(what === 'entry' ? 'decimal' : 'text');
  }
  layoutButton.addEventListener('mousedown', (e) => e.preventDefault());
  layoutButton.addEventListener('click', () => {
    if (awaited === 'entry') {
      showLayout(field.inputMode === 'decimal' ? 'text' : 'decimal');
    }
    field.focus();
  });
  showLayout('text');

  // Under each drawing, for a screen reader only, a sentence that says what
  // it shows: the blank row between the drawing and "Wynik:" reads as that
  // sentence in the terminal's accessible copy of the rows. The program says
  // which section it drew once the result lines are out; the terminal marks
  // the row, which it keeps track of as the screen scrolls.
  const drawingText = {
    d: 'Rysunek: drabinka od wejscia We: szeregowo L1, rownolegle C, szeregowo L2, ' +
      'obciazenie Robc.',
    g: 'Rysunek: drabinka od wejscia We: szeregowo C1, rownolegle L, szeregowo C2, ' +
      'obciazenie Robc.',
    s: 'Rysunek: drabinka od wejscia We: szeregowo L1 i C1 polaczone szeregowo, ' +
      'rownolegle L2 i C2 polaczone rownolegle, szeregowo L3 i C3 polaczone szeregowo, ' +
      'obciazenie Robc.',
  };
  const drawings = []; // {marker, text}
  function describeDrawing({ section, values }) {
    const text = drawingText[section];
    if (text === undefined) {
      return;
    }
    // Once the terminal has taken in the result lines: the cursor is on the
    // line after them, below "Wynik:", the blank row and the drawing.
    term.write('', () => {
      const buffer = term.buffer.active;
      const offset = -(values.length + 2);
      const y = buffer.baseY + buffer.cursorY + offset;
      const blank = buffer.getLine(y);
      const above = buffer.getLine(y - 1);
      if (blank && above && blank.translateToString(true) === '' &&
          above.translateToString(true) !== '') {
        const marker = term.registerMarker(offset);
        if (marker) {
          drawings.push({ marker, text });
          labelRows();
        }
      }
    });
  }
  // Each row of the copy knows its line (aria-posinset); the terminal
  // rewrites a row's text whenever it redraws it, so the sentences are put
  // back after every change.
  function labelRows() {
    const tree = terminalBox.querySelector('.xterm-accessibility-tree');
    if (!tree) {
      return;
    }
    const at = new Map();
    for (let i = drawings.length - 1; i >= 0; --i) {
      if (drawings[i].marker.isDisposed) {
        drawings.splice(i, 1);
      } else {
        at.set(drawings[i].marker.line, drawings[i].text);
      }
    }
    for (const row of tree.children) {
      const text = at.get(Number(row.getAttribute('aria-posinset')) - 1);
      if (text !== undefined && row.textContent !== text) {
        row.textContent = text;
      }
    }
  }
  // A tap on the terminal brings up the on-screen keyboard through the field.
  // (After the terminal's own handlers, which focus its hidden text area.)
  terminalBox.addEventListener('click', () => {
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
    // What the panel was told before it loaded, in order.
    panelCalls,
  };

  term.focus();
  if (location.protocol === 'file:') {
    openedFromFolder();
  } else {
    bridge.start();
    bridge.settled().then(loadPanel);
  }
})();
