// The page around the program: the canvas that shows its picture, the keys
// and clicks it is sent (also from the device's own keyboard), the sound,
// the browser's storage its files live in, the one tab that may play, the
// files offered for download, a game loaded from a file, the first steps
// in the reader's language and the site's files kept for use offline.
'use strict';

(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const FOLDER = '/tarnolis';          // the program's folder, kept in IndexedDB
  const LOCK = 'tarnolis-game';        // held by the tab that plays
  const PASSED_KEYS = ['F11', 'F12'];  // keys the browser keeps (full screen, tools)
  const MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'OS'];
  const LOAD_FOLDER = '/load';         // where a game to load is put, outside the kept folder
  const MOST_LOAD_BYTES = 64 << 20;    // the most the program's load reads; a larger file is cut one past it
  const LANGUAGES = ['cs', 'de'];      // the first steps' languages besides English

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const keyboardField = document.getElementById('keyboard');
  const events = [];      // keys and clicks the program has not taken yet
  let wake = null;        // ends the program's current wait early
  let audio = null;       // the AudioContext, made on the first key
  let game = null;        // the playing instance of the program
  let compiled = null;    // the compiled module, shared by every instance
  let pendingLoad = null; // the game to load once the playing instance has ended: { name, bytes }
  let loading = false;    // a game is being loaded
  const page = window.tarnolis = {
    firstPicture: null,   // milliseconds from the page's start to the first picture
    ended: false,         // the program has ended (EN)
    refused: false,       // another tab plays
    storageError: null,   // why the browser's storage failed, if it did
    longestRun: 0,        // the longest time in milliseconds the program kept the page waiting
    syncs: 0,             // how many times the storage was brought up to date
    loads: 0,             // how many loads of a game have finished, taken or refused
    tones: 0,             // how many tones the program has sounded (or would have, before sound is allowed)
    runCommand: runCommand,
  };

  // ---- messages ----

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  // ---- the picture ----

  // fit() sizes the canvas on the page: the largest whole number of device
  // pixels per picture pixel that fits the window with the rows below it;
  // a page narrower than the picture (a phone), or too low for one device
  // pixel each, gets the picture scaled down to fit.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const below = document.getElementById('keys').offsetHeight + document.getElementById('files').offsetHeight + 40;
    const roomWidth = document.documentElement.clientWidth;
    const roomHeight = Math.max(window.innerHeight - below, HEIGHT / 2);
    const scale = Math.floor(Math.min(roomWidth * ratio / WIDTH, roomHeight * ratio / HEIGHT));
    const whole = roomWidth >= WIDTH && scale >= 1;
    const width = whole ? scale * WIDTH / ratio : Math.min(roomWidth, roomHeight * WIDTH / HEIGHT);
    canvas.style.width = width + 'px';
    canvas.style.height = width * HEIGHT / WIDTH + 'px';
  }

  function watchRatio() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  }

  // show(rgba) draws the program's picture (640 x 480 RGBA bytes).
  let pictureShown = null;  // settles the first picture's promise
  const firstShown = new Promise((resolve) => { pictureShown = resolve; });
  function show(rgba) {
    const pixels = new ImageData(new Uint8ClampedArray(rgba), WIDTH, HEIGHT);
    context.putImageData(pixels, 0, 0);
    if (page.firstPicture === null) {
      page.firstPicture = performance.now();
      pictureShown();
    }
  }

  // ---- the text for screen readers ----

  // The program hands over the text of a screen row whenever it changes
  // (the prompt, the computer's move and score, the notices, a help page);
  // the region keeps one paragraph a row, in the screen's order, and screen
  // readers announce the rows that change.
  const screenText = document.getElementById('screen-text');

  function text(row, line) {
    let paragraph = screenText.querySelector('[data-row="' + row + '"]');
    if (!paragraph) {
      paragraph = document.createElement('p');
      paragraph.dataset.row = row;
      const after = Array.from(screenText.children).find((other) => Number(other.dataset.row) > row);
      screenText.insertBefore(paragraph, after || null);
    }
    paragraph.textContent = line;
  }

  // ---- keys, clicks and waits ----

  function queue(event) {
    events.push(event);
    if (wake) wake();
  }

  function startAudio() {
    if (audio === null) {
      try {
        audio = new AudioContext();
      } catch (error) {
        audio = false;
      }
    } else if (audio && audio.state === 'suspended') {
      audio.resume();
    }
  }

  // tone(frequency, seconds) sounds a square wave, once the browser allows sound.
  function tone(frequency, seconds) {
    ++page.tones;
    if (!audio || audio.state !== 'running' || !(frequency >= 20 && frequency <= 20000)) return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.value = 0.08;
    oscillator.connect(gain).connect(audio.destination);
    const now = audio.currentTime;
    oscillator.start(now);
    oscillator.stop(now + Math.min(seconds, 10));
  }

  // sendKey(key, ctrl, alt) gives the program a key by its browser name.
  function sendKey(key, ctrl, alt) {
    startAudio();
    if (page.ended || !game) return;
    queue({ kind: 'key', key: key, ctrl: ctrl, alt: alt });
  }

  // Keys go to the program wherever the focus is (a link or button clicked
  // last keeps none of them), except in the field of the device's keyboard,
  // which delivers its own.
  document.addEventListener('keydown', (event) => {
    if (event.target === keyboardField) return;
    if (PASSED_KEYS.includes(event.key) || event.metaKey || (event.ctrlKey && event.shiftKey)) return;
    event.preventDefault();
    if (MODIFIERS.includes(event.key)) return startAudio();
    sendKey(event.key, event.ctrlKey, event.altKey);
  });

  // A press of the mouse button or a touch on the picture, and its release
  // (wherever it ends: the picture holds on to the pointer meanwhile), go
  // to the program as the pixels of its picture, where a drag from one
  // square to another plays a move.
  function pointer(kind, event) {
    const x = Math.floor(event.offsetX * WIDTH / canvas.clientWidth);
    const y = Math.floor(event.offsetY * HEIGHT / canvas.clientHeight);
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return;
    queue({ kind: kind, x: x, y: y });
  }

  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    startAudio();
    if (event.button !== 0 || page.ended || !game) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    pointer('click', event);
  });

  canvas.addEventListener('pointerup', (event) => {
    if (event.button !== 0 || page.ended || !game) return;
    pointer('release', event);
  });

  for (const button of document.querySelectorAll('#keys button[data-key]')) {
    button.tabIndex = -1;
    button.addEventListener('pointerdown', (event) => event.preventDefault());  // the canvas keeps the focus
    button.addEventListener('click', () => {
      canvas.focus();
      sendKey(button.dataset.key, button.hasAttribute('data-ctrl'), false);
    });
  }

  // After a click on any other link or button of the page the focus goes
  // back to the picture, so that nothing on the page holds keys back.
  document.addEventListener('click', (event) => {
    const control = event.target.closest && event.target.closest('a, button, label');
    if (control && control.id !== 'keyboard-button') canvas.focus();
  });

  // ---- the device's keyboard ----

  // The field keeps one blank ahead of what is typed, so that Backspace in
  // it always has something to delete (a phone's keyboard sends no key for
  // a Backspace in an empty field). Whatever the field's text becomes, be
  // it a key, a word the keyboard completed or a correction, the
  // difference from the text before is sent as the keys that make it:
  // Backspace for each character gone, then each character added.
  const FIELD_START = ' ';
  let fieldText = FIELD_START;

  function clearField() {
    keyboardField.value = fieldText = FIELD_START;
  }

  document.getElementById('keyboard-button').addEventListener('click', () => {
    startAudio();
    clearField();
    keyboardField.focus();
  });

  keyboardField.addEventListener('input', () => {
    const text = keyboardField.value;
    let same = 0;
    while (same < text.length && same < fieldText.length && text[same] === fieldText[same]) ++same;
    for (let gone = fieldText.length - same; gone > 0; --gone) sendKey('Backspace', false, false);
    for (const c of text.slice(same)) sendKey(c, false, false);
    fieldText = text.startsWith(FIELD_START) ? text : FIELD_START + text;
    if (keyboardField.value !== fieldText) keyboardField.value = fieldText;
  });

  // Keys with a name (Enter, the arrows, the function keys) and the Ctrl
  // keys are sent as they come; Enter also starts the field afresh.
  keyboardField.addEventListener('keydown', (event) => {
    if (event.key.length === 1 && !event.ctrlKey) return;
    if (event.key === 'Backspace' || event.key === 'Unidentified' || event.key === 'Process') return;
    if (PASSED_KEYS.includes(event.key) || event.metaKey || (event.ctrlKey && event.shiftKey)) return;
    if (MODIFIERS.includes(event.key)) return;
    event.preventDefault();
    sendKey(event.key, event.ctrlKey, event.altKey);
    if (event.key === 'Enter') clearField();
  });

  // A turn of the browser without the clamping of timers.
  const turns = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => turns.shift()();

  // The program tells when it stops for the browser and when it goes on:
  // the longest stretch in between is the longest the page had to wait.
  let running = null;
  function pausing() {
    if (running !== null) page.longestRun = Math.max(page.longestRun, performance.now() - running);
  }
  function resuming() {
    running = performance.now();
  }

  // wait(milliseconds) brings the storage up to date, then settles after
  // one turn of the browser (0), or when an event comes or the time is up
  // (a negative time: only an event ends it).
  function wait(milliseconds) {
    return sync().then(() => new Promise((resolve) => {
      if (milliseconds === 0) {
        turns.push(resolve);
        channel.port2.postMessage(0);
        return;
      }
      if (events.length > 0) return resolve();
      const timer = milliseconds > 0 ? setTimeout(() => { wake = null; resolve(); }, milliseconds) : null;
      wake = () => {
        wake = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
    }));
  }

  // ---- the browser's storage ----

  // Every change the program makes to its folder marks the storage as
  // behind; sync() writes the folder to IndexedDB. IndexedDB's side keeps a
  // file's time stamp in milliseconds and takes a file whose stamp equals
  // the one it holds for that name as unchanged, so a file written (or
  // renamed into place) within the millisecond of the last copy under its
  // name gets a later stamp first.
  let behind = false;
  let syncing = Promise.resolve();
  const touched = new Set();  // file nodes changed since the last copy
  const copied = new Map();   // file name -> the time stamp of its last copy

  function watchChanges(FS) {
    const wrap = (name, node) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        behind = true;
        try {
          const changed = node(arguments);
          if (changed) touched.add(changed);
        } catch (error) {
          // a name that is gone again needs no stamp
        }
        return result;
      };
    };
    wrap('write', (args) => args[0].node);
    wrap('rename', (args) => FS.lookupPath(args[1]).node);
    wrap('unlink', () => null);
    wrap('truncate', () => null);
    wrap('ftruncate', () => null);
  }

  // noteStoredStamps(FS) takes the stamps of the files as loaded from
  // IndexedDB; loading them changed nothing that needs copying back.
  function noteStoredStamps(FS) {
    touched.clear();
    behind = false;
    for (const name of FS.readdir(FOLDER)) {
      const path = FOLDER + '/' + name;
      const node = FS.lookupPath(path).node;
      if (FS.isFile(node.mode)) copied.set(path, node.timestamp);
    }
  }

  function sync() {
    syncing = syncing.then(() => new Promise((resolve) => {
      if (!behind || !game) return resolve();
      behind = false;
      ++page.syncs;
      const stamps = [];
      for (const node of touched) {
        let path;
        try {
          path = game.FS.getPath(node);
        } catch (error) {
          continue;
        }
        const last = copied.get(path);
        if (last !== undefined && node.timestamp <= last) node.timestamp = last + 1;
        stamps.push([path, node.timestamp]);
      }
      touched.clear();
      game.FS.syncfs(false, (error) => {
        if (error) {
          page.storageError = String(error);
          say('This browser refused to keep the game (' + error + '): moves from now on are lost when the page closes.');
        } else {
          for (const [path, stamp] of stamps) copied.set(path, stamp);
        }
        resolve();
      });
    }));
    return syncing;
  }

  // loadStorage(module, loaded) mounts the folder in a new instance and
  // fills it from IndexedDB before the program starts; loaded(FS) is told
  // when the files are there.
  function loadStorage(module, loaded) {
    const FS = module.FS;
    FS.mkdir(FOLDER);
    FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
    module.addRunDependency('storage');
    FS.syncfs(true, (error) => {
      if (error) {
        page.storageError = String(error);
        if (module.page) say('This browser does not keep the game (' + error + '): it is lost when the page closes.');
      }
      FS.chdir(FOLDER);
      if (loaded) loaded(FS);
      module.removeRunDependency('storage');
    });
  }

  // ---- instances of the program ----

  function compile() {
    if (!compiled) {
      compiled = fetch('tarnolis.wasm').then((response) => {
        if (!response.ok) throw new Error('tarnolis.wasm: ' + response.status);
        return WebAssembly.compileStreaming(response).catch(() =>
          fetch('tarnolis.wasm').then((again) => again.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));
      });
    }
    return compiled;
  }

  function instantiateWasm(imports, receive) {
    compile().then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => receive(instance))
      .catch((error) => say('The program could not be loaded: ' + error));
    return {};
  }

  // runCommand(args, given) runs the program once on the stored files
  // ("pgn", "fen", "bench 5"); the promise gives its status, the lines of
  // its standard output and of its standard error, and its file system.
  // With no arguments the program is not run: the files are only loaded.
  // given.files (path -> bytes) are put in the instance's file system first,
  // outside the kept folder; with given.store, what the program changed in
  // the folder is written to the storage when it has ended (status -1 when
  // the browser refused that).
  function runCommand(args, given) {
    const files = (given && given.files) || {};
    const store = Boolean(given && given.store);
    return new Promise((resolve) => {
      const output = [];
      const errors = [];
      const result = (status) => ({ status: status, output: output, errors: errors, FS: options.FS });
      const ended = (status) => {
        if (!store) return resolve(result(status));
        options.FS.syncfs(false, (error) => {
          if (error) {
            errors.push('the browser refused to keep the files (' + error + ')');
            status = -1;
          }
          resolve(result(status));
        });
      };
      const options = {
        arguments: args || [],
        noInitialRun: !args,
        print: (line) => output.push(line),
        printErr: (line) => errors.push(line),
        instantiateWasm: instantiateWasm,
        preRun: [(module) => {
          loadStorage(module);
          for (const [name, bytes] of Object.entries(files)) {
            module.FS.mkdirTree(name.slice(0, name.lastIndexOf('/')));
            module.FS.writeFile(name, bytes);
          }
        }],
        onExit: ended,
        onAbort: (what) => {
          errors.push('the program stopped on an error (' + what + ')');
          resolve(result(-1));
        },
      };
      createTarnolis(options).then(() => {
        if (!args) resolve(result(0));
      });
    });
  }

  // download(link, contents) lets the link save the text.
  function download(link, contents) {
    const url = URL.createObjectURL(new Blob([contents], { type: 'text/plain' }));
    link.href = url;
    link.click();
    canvas.focus();
    setTimeout(() => { URL.revokeObjectURL(url); link.href = '#'; }, 1000);
  }

  function offerFiles() {
    const pgn = document.getElementById('pgn');
    const printed = document.getElementById('printed');
    pgn.addEventListener('click', (event) => {
      if (pgn.href.startsWith('blob:')) return;
      event.preventDefault();
      runCommand(['pgn']).then((run) => download(pgn, run.output.join('\n') + '\n'));
    });
    printed.addEventListener('click', (event) => {
      if (printed.href.startsWith('blob:')) return;
      event.preventDefault();
      const read = (FS) => {
        try {
          return FS.readFile(FOLDER + '/tarnolis.prn');
        } catch (error) {
          return null;
        }
      };
      const from = game && !page.ended ? Promise.resolve(game.FS) : runCommand(null).then((run) => run.FS);
      from.then((FS) => {
        const contents = read(FS);
        if (contents && contents.length > 0) download(printed, contents);
        else say('Nothing has been printed yet: printing is switched on with F8, or DR and Enter.');
      });
    });
  }

  // play() starts the game in this tab; the promise settles when it ends.
  // An end asked for by a load says nothing: the load speaks for itself.
  function play() {
    events.length = 0;
    page.ended = false;
    screenText.textContent = '';
    return new Promise((resolve) => {
      const options = {
        page: { nextEvent: () => events.shift(), show: show, wait: wait, sync: sync, tone: tone, text: text,
                pausing: pausing, resuming: resuming,
                ended: () => { page.ended = true; } },
        print: (line) => console.log(line),
        printErr: (line) => console.warn(line),
        instantiateWasm: instantiateWasm,
        preRun: [(module) => {
          game = module;
          loadStorage(module, noteStoredStamps);
          watchChanges(module.FS);
        }],
        onExit: () => {
          page.ended = true;
          if (!pendingLoad) say('The game is kept in this browser: open this page again to go on with it.');
          resolve();
        },
        onAbort: (what) => {
          page.ended = true;
          say('The program stopped on an error (' + what + '); the moves stored until then are kept: ' +
              'open this page again to go on.');
          resolve();
        },
      };
      createTarnolis(options);
    });
  }

  // ---- a game from elsewhere ----

  // loadFile(file) makes a PGN or FEN file the game here: the playing
  // instance is asked to end (the program ends as when its window is
  // closed, its files brought up to date), then the program's own load runs
  // on the stored files, and the game starts again, on the loaded game or,
  // when the load refused the file, on the game as it was.
  function loadFile(file) {
    if (page.refused) return;
    if (loading) {
      say('A game is being loaded already: ' + pendingLoad.name + '.');
      return;
    }
    loading = true;
    say('Loading ' + file.name + ' ...');
    file.slice(0, MOST_LOAD_BYTES + 1).arrayBuffer().then((bytes) => {
      pendingLoad = { name: file.name, bytes: new Uint8Array(bytes) };
      if (game && !page.ended) queue({ kind: 'close' });
      else start();
    }, (error) => {
      loading = false;
      say(file.name + ' could not be read: ' + error);
    });
  }

  // loadPending() runs the program's load on the waiting file and says
  // what came of it: the program's own report, or its reason for refusing.
  function loadPending() {
    const load = pendingLoad;
    const name = (load.name.replace(/[\/\0]/g, '_') || 'game').slice(-200);
    const path = LOAD_FOLDER + '/' + name;
    return runCommand(['load', path], { files: { [path]: load.bytes }, store: true }).then((run) => {
      const said = (run.status === 0 ? run.output : run.errors).join(' ')
        .replace(/tarnolis load: /g, '').split(LOAD_FOLDER + '/').join('');
      if (run.status === 0) say(load.name + ' is the game now: ' + said + '.');
      else say(load.name + ' was not loaded: ' + said + '. The game is as it was.');
      pendingLoad = null;
      loading = false;
      ++page.loads;
    });
  }

  function offerLoading() {
    const picker = document.getElementById('load-file');
    picker.addEventListener('change', () => {
      const file = picker.files[0];
      picker.value = '';
      canvas.focus();
      if (file) loadFile(file);
    });
    // A file dragged onto the page is loaded when it is dropped.
    const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
    document.addEventListener('dragover', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', (event) => {
      if (event.relatedTarget === null) document.body.classList.remove('dropping');
    });
    document.addEventListener('drop', (event) => {
      document.body.classList.remove('dropping');
      if (!carriesFiles(event)) return;
      event.preventDefault();
      const file = event.dataTransfer.files[0];
      if (file) loadFile(file);
    });
  }

  // ---- the first steps ----

  // The first steps are shown in the browser's language when it is Czech
  // or German, else in English.
  function showFirstSteps() {
    const wanted = (navigator.language || 'en').toLowerCase().split('-')[0];
    const language = LANGUAGES.includes(wanted) ? wanted : 'en';
    for (const part of document.querySelectorAll('#first-steps > [lang]')) part.hidden = part.lang !== language;
  }

  // ---- kept for use offline ----

  // The service worker keeps the site's files; it is registered once the
  // program's module is here, so that a newer build it finds (and keeps for
  // the next visit) cannot mix with the files this visit runs, and once the
  // first picture is shown, so that its copying does not delay it.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    Promise.all([compile(), firstShown]).then(() => navigator.serviceWorker.register('service-worker.js'))
      .catch((error) => console.warn('the page is not kept for use offline: ' + error));
  }

  // ---- start ----

  // refuse() is the tab's answer when another tab plays: the picture, the
  // key buttons, the links and the first steps would only stand there
  // dead, so the notice alone is shown.
  function refuse() {
    page.refused = true;
    for (const id of ['screen', 'keys', 'files', 'first-steps']) document.getElementById(id).hidden = true;
    say('This game is open in another tab or window of this browser: play it there, or close it and reload this page.');
  }

  // session() plays while this tab holds the game: the program, and after
  // a load the program again, until it ends with no load waiting.
  async function session() {
    for (;;) {
      if (pendingLoad) await loadPending();
      await play();
      if (!pendingLoad) return;
    }
  }

  // start() takes the game for this tab (one tab at a time) and plays.
  function start() {
    if (!navigator.locks) return session();
    return navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (!lock) {
        refuse();
        return null;
      }
      return session();
    });
  }

  window.addEventListener('resize', fit);
  // A program that ends (exit) while it is taken up again after a wait of
  // its own (a flush to the storage) ends through an ExitStatus thrown
  // there: its normal end, no error.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });
  showFirstSteps();
  fit();
  watchRatio();
  offerFiles();
  offerLoading();
  canvas.focus();
  start();
  keepOffline();
})();
