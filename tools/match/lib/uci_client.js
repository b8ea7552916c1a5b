'use strict';
// A small UCI client: one engine process, spoken to line by line over its
// standard input and output.

const { spawn } = require('node:child_process');
const readline = require('node:readline');

// splitCommand('a "b c" d') is ['a', 'b c', 'd']: a command line split at
// blanks, with double or single quotes keeping blanks inside a word.
function splitCommand(text) {
  const words = [];
  const re = /"([^"]*)"|'([^']*)'|(\S+)/g;
  let m;
  while ((m = re.exec(text)) !== null) words.push(m[1] ?? m[2] ?? m[3]);
  return words;
}

// parseInfo(line) reads an engine's "info ..." line into
// { depth, seldepth, score: { cp } | { mate }, bound, nodes, nps, time,
//   multipv, pv: [moves], string }; fields the line lacks stay undefined.
function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  const info = {};
  const numeric = new Set(['depth', 'seldepth', 'nodes', 'nps', 'time', 'multipv',
    'hashfull', 'tbhits', 'currmovenumber', 'cpuload']);
  for (let i = 1; i < words.length; ++i) {
    const w = words[i];
    if (numeric.has(w) && i + 1 < words.length) {
      info[w] = Number(words[++i]);
    } else if (w === 'score' && i + 2 < words.length) {
      const kind = words[++i];
      const value = Number(words[++i]);
      if (kind === 'cp' || kind === 'mate') info.score = { [kind]: value };
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
    } else if (w === 'currmove' && i + 1 < words.length) {
      info.currmove = words[++i];
    } else if (w === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (w === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    }
  }
  return info;
}

// positionCommand({ fen, moves }) is the "position" line: startpos without a
// FEN, and the moves in long algebraic notation.
function positionCommand({ fen, moves = [] }) {
  let line = fen ? `position fen ${fen}` : 'position startpos';
  if (moves.length > 0) line += ` moves ${moves.join(' ')}`;
  return line;
}

// goCommand(limits) is the "go" line of { movetime, depth, nodes, wtime,
// btime, winc, binc, movestogo, infinite }.
function goCommand(limits = {}) {
  const parts = ['go'];
  for (const key of ['wtime', 'btime', 'winc', 'binc', 'movestogo', 'depth', 'nodes', 'movetime']) {
    if (limits[key] !== undefined) parts.push(key, String(Math.max(0, Math.round(limits[key]))));
  }
  if (limits.infinite) parts.push('infinite');
  return parts.join(' ');
}

class UciEngine {
  // new UciEngine({ command, cwd, log }) prepares an engine; command is the
  // command line as one text or as an array of words. log(direction, line),
  // when given, sees every line sent (">") and received ("<").
  constructor({ command, cwd, log } = {}) {
    this.words = Array.isArray(command) ? command : splitCommand(command);
    this.cwd = cwd;
    this.log = log;
    this.name = this.words[0];
    this.options = new Map();
    this.exited = false;
    this.exitInfo = null;
    this.waiters = [];
    this.stderr = '';
  }

  // start(timeoutMs) starts the process and completes the "uci" handshake:
  // the engine's name and its options are known afterwards.
  async start(timeoutMs = 10000) {
    this.process = spawn(this.words[0], this.words.slice(1), {
      cwd: this.cwd, stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.process.stdin.on('error', () => {});
    this.process.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    const spawned = new Promise((resolve, reject) => {
      this.process.once('spawn', resolve);
      this.process.once('error', reject);
    });
    this.process.on('exit', (code, signal) => {
      this.exited = true;
      this.exitInfo = { code, signal };
    });
    // Lines still in the pipe when the process ends are read first; only
    // then do the waiters learn that no more will come.
    this.lines = readline.createInterface({ input: this.process.stdout });
    this.lines.on('line', (line) => this.receive(line));
    this.lines.on('close', () => {
      this.closed = true;
      for (const w of this.waiters.splice(0)) {
        clearTimeout(w.timer);
        w.reject(new Error(`engine ${this.name} ended its output`));
      }
    });
    await spawned;
    this.send('uci');
    await this.waitFor((line) => {
      if (line.startsWith('id name ')) this.name = line.slice(8).trim();
      const option = /^option name (.+?) type (\S+)(?: default ?(.*?))?(?: min | max | var |$)/.exec(line);
      if (option) this.options.set(option[1], { type: option[2], default: option[3] });
      return line.trim() === 'uciok';
    }, timeoutMs, 'uciok');
  }

  receive(line) {
    if (this.log) this.log('<', line);
    for (let i = 0; i < this.waiters.length; ++i) {
      const w = this.waiters[i];
      if (w.test(line)) {
        this.waiters.splice(i, 1);
        clearTimeout(w.timer);
        w.resolve(line);
        return;
      }
    }
  }

  // send(line) writes one line to the engine.
  send(line) {
    if (this.log) this.log('>', line);
    if (!this.exited) this.process.stdin.write(line + '\n');
  }

  // waitFor(test, timeoutMs, what) resolves with the first line that test()
  // accepts; it rejects when the time runs out or the engine exits.
  waitFor(test, timeoutMs, what) {
    return new Promise((resolve, reject) => {
      if (this.closed) {
        reject(new Error(`engine ${this.name} ended its output`));
        return;
      }
      const waiter = { test, resolve, reject, timer: null };
      waiter.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        const error = new Error(`engine ${this.name}: no ${what} within ${timeoutMs} ms`);
        error.timeout = true;
        reject(error);
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }

  // setOption(name, value) sends "setoption name N value V".
  setOption(name, value) {
    this.send(`setoption name ${name} value ${value}`);
  }

  // isReady(timeoutMs) sends "isready" and waits for "readyok".
  async isReady(timeoutMs = 10000) {
    this.send('isready');
    await this.waitFor((line) => line.trim() === 'readyok', timeoutMs, 'readyok');
  }

  // newGame() sends "ucinewgame" and waits until the engine is ready.
  async newGame(timeoutMs = 10000) {
    this.send('ucinewgame');
    await this.isReady(timeoutMs);
  }

  // go(position, limits, { timeoutMs, onInfo }) sets the position, starts a
  // search and waits for its "bestmove". It resolves with { bestmove,
  // ponder, infos, elapsedMs }. With timeoutMs the wait is bounded: then
  // "stop" is sent, and the result has timedOut set (and the bestmove if the
  // engine still answered within a second).
  async go(position, limits, { timeoutMs, onInfo } = {}) {
    const infos = [];
    const collect = (line) => {
      if (line.startsWith('info ')) {
        const info = parseInfo(line);
        infos.push(info);
        if (onInfo) onInfo(info, line);
        return false;
      }
      return /^bestmove(\s|$)/.test(line);
    };
    this.send(positionCommand(position));
    const started = process.hrtime.bigint();
    this.send(goCommand(limits));
    const elapsed = () => Number(process.hrtime.bigint() - started) / 1e6;
    const answer = (line, extra) => {
      const words = line.trim().split(/\s+/);
      const ponder = words[2] === 'ponder' ? words[3] : undefined;
      return { bestmove: words[1], ponder, infos, elapsedMs: elapsed(), ...extra };
    };
    try {
      return answer(await this.waitFor(collect, timeoutMs ?? 2 ** 31 - 1, 'bestmove'));
    } catch (error) {
      if (!error.timeout) throw error;
      const late = elapsed();
      this.send('stop');
      try {
        return answer(await this.waitFor(collect, 1000, 'bestmove after stop'), { timedOut: true, lateMs: late });
      } catch (error2) {
        if (!error2.timeout) throw error2;
        return { bestmove: undefined, infos, elapsedMs: elapsed(), timedOut: true };
      }
    }
  }

  // quit(timeoutMs) sends "quit" and waits for the process to end; one that
  // does not end in time is killed.
  async quit(timeoutMs = 2000) {
    if (!this.process || this.exited) return;
    const ended = new Promise((resolve) => this.process.once('exit', resolve));
    this.send('quit');
    this.process.stdin.end();
    const timer = setTimeout(() => { if (!this.exited) this.process.kill('SIGKILL'); }, timeoutMs);
    await ended;
    clearTimeout(timer);
  }

  // kill() ends the process at once.
  kill() {
    if (this.process && !this.exited) this.process.kill('SIGKILL');
  }
}

module.exports = { UciEngine, parseInfo, positionCommand, goCommand, splitCommand };
