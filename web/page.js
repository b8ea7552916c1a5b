// The page around the program: the canvas that shows its picture, the keys
// and clicks it is sent, the sound, the browser's storage its files live
// in, the one tab that may play, and the files offered for download.
'use strict';

(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const FOLDER = '/tarnolis';          // the program's folder, kept in IndexedDB
  const LOCK = 'tarnolis-game';        // held by the tab that plays
  const PASSED_KEYS = ['F11', 'F12'];  // keys the browser keeps (full screen, tools)
  const MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'OS'];

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');
  const events = [];      // keys and clicks the program has not taken yet
  let wake = null;        // ends the program's current wait early
  let audio = null;       // the AudioContext, made on the first key
  let game = null;        // the playing instance of the program
  let compiled = null;    // the compiled module, shared by every instance
  const page = window.tarnolis = {
    firstPicture: null,   // milliseconds from the page's start to the first picture
    ended: false,         // the program has ended (EN)
    refused: false,       // another tab plays
    storageError: null,   // why the browser's storage failed, if it did
    longestRun: 0,        // the longest time in milliseconds the program kept the page waiting
    syncs: 0,             // how many times the storage was brought up to date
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
  function show(rgba) {
    const pixels = new ImageData(new Uint8ClampedArray(rgba), WIDTH, HEIGHT);
    context.putImageData(pixels, 0, 0);
    if (page.firstPicture === null) page.firstPicture = performance.now();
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

  document.addEventListener('keydown', (event) => {
    const focus = document.activeElement;
    if (focus && focus !== canvas && focus !== document.body) return;
    if (PASSED_KEYS.includes(event.key) || event.metaKey || (event.ctrlKey && event.shiftKey)) return;
    event.preventDefault();
    startAudio();
    if (MODIFIERS.includes(event.key) || page.ended || !game) return;
    queue({ kind: 'key', key: event.key, ctrl: event.ctrlKey, alt: event.altKey });
  });

  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    startAudio();
    if (event.button !== 0 || page.ended || !game) return;
    event.preventDefault();
    const x = Math.floor(event.offsetX * WIDTH / canvas.clientWidth);
    const y = Math.floor(event.offsetY * HEIGHT / canvas.clientHeight);
    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return;
    queue({ kind: 'click', x: x, y: y });
  });

  for (const button of document.querySelectorAll('#keys button')) {
    button.tabIndex = -1;
    button.addEventListener('pointerdown', (event) => event.preventDefault());  // the canvas keeps the focus
    button.addEventListener('click', () => {
      canvas.focus();
      startAudio();
      if (page.ended || !game) return;
      queue({ kind: 'key', key: button.dataset.key, ctrl: button.hasAttribute('data-ctrl'), alt: false });
    });
  }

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

  // runCommand(args) runs the program once on the stored files ("pgn",
  // "fen", "bench 5"); the promise gives its status, the lines of its
  // standard output and of its standard error, and its file system. With
  // no arguments the program is not run: the files are only loaded.
  function runCommand(args) {
    return new Promise((resolve) => {
      const output = [];
      const errors = [];
      const result = (status) => ({ status: status, output: output, errors: errors, FS: options.FS });
      const options = {
        arguments: args || [],
        noInitialRun: !args,
        print: (line) => output.push(line),
        printErr: (line) => errors.push(line),
        instantiateWasm: instantiateWasm,
        preRun: [(module) => loadStorage(module)],
        onExit: (status) => resolve(result(status)),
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
  function play() {
    return new Promise((resolve) => {
      const options = {
        page: { nextEvent: () => events.shift(), show: show, wait: wait, sync: sync, tone: tone,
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
          say('The game is kept in this browser: open this page again to go on with it.');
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

  // ---- start ----

  window.addEventListener('resize', fit);
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  fit();
  watchRatio();
  offerFiles();
  canvas.focus();
  if (!navigator.locks) {
    play();
  } else {
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (!lock) {
        page.refused = true;
        // This tab plays nothing: the picture, the key buttons and the
        // download links would only stand there dead, so the notice alone
        // is shown.
        for (const id of ['screen', 'keys', 'files']) document.getElementById(id).hidden = true;
        say('This game is open in another tab or window of this browser: play it there, or close it and reload this page.');
        return null;
      }
      return play();
    });
  }
})();
