#!/usr/bin/env node
'use strict';
// match: plays games between two UCI engines, by default tarnolis against
// Debian's stockfish, and prints the score with an Elo difference.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { UciEngine } = require('./lib/uci_client');
const { playGame } = require('./lib/game');
const { loadOpenings } = require('./lib/openings');
const { matchElo, formatElo } = require('./lib/elo');

const USAGE = `usage: match.js [options]
  --first CMD           first engine (default: the build's tarnolis uci)
  --second CMD          second engine (default: stockfish)
  --first-option N=V    UCI option for the first engine (repeatable)
  --second-option N=V   UCI option for the second engine (repeatable)
  --elo N               limit the second engine: UCI_LimitStrength, UCI_Elo N
  --games N             number of games (default 10)
  --movetime MS         time per move in milliseconds (default 200)
  --tc [M/]S[+I]        a clock instead: S seconds (+ I per move; M moves per period)
  --depth N             fixed depth instead
  --first-movetime MS, --first-tc [M/]S[+I], --first-depth N
                        the first engine's own limit (the second keeps the above),
                        e.g. a long clock for an engine held to a level of its own
  --concurrency N       games played at once (default: one per core)
  --openings FILE       openings, one a line: SAN moves or a FEN (default: built-in)
  --pgn FILE            write the games as PGN
  --margin MS           grace after the time per move before a loss on time (default 500)
  --max-plies N         adjudicate a draw after N plies past the opening (default: never)
  --fail-on-forfeit     exit with status 3 when a game ends by a forfeit
  --log FILE            write every UCI line sent and received
  --quiet               no line per finished game`;

function fail(message) {
  process.stderr.write(`match: ${message}\n${USAGE}\n`);
  process.exit(2);
}

// defaultSecond() is stockfish from the PATH, or Debian's /usr/games one,
// which root's PATH often lacks.
function defaultSecond() {
  for (const dir of (process.env.PATH || '').split(':').concat('/usr/games')) {
    const file = path.join(dir, 'stockfish');
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch { /* next */ }
  }
  return 'stockfish';
}

// clockOf(option, text) is the clock of a text [MOVES/]SECONDS[+INCREMENT].
function clockOf(option, text) {
  const m = /^(?:(\d+)\/)?(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(text);
  if (!m) fail(`${option} needs [MOVES/]SECONDS[+INCREMENT], not ${text}`);
  return { movesToGo: m[1] ? Number(m[1]) : 0, base: Number(m[2]) * 1000, inc: m[3] ? Number(m[3]) * 1000 : 0 };
}

function parseArgs(argv) {
  const opts = {
    first: `${path.resolve(__dirname, '../../build/tarnolis')} uci`,
    second: undefined, firstOptions: [], secondOptions: [], games: 10,
    movetime: 200, firstLimits: undefined, concurrency: os.availableParallelism ? os.availableParallelism() : os.cpus().length,
    marginMs: 500, maxPlies: 0,
  };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) fail(`${arg} needs a value`);
      return argv[++i];
    };
    const count = (min = 1) => {
      const v = value();
      if (!/^\d+$/.test(v) || Number(v) < min) fail(`${arg} needs a whole number of at least ${min}, not ${v}`);
      return Number(v);
    };
    const option = () => {
      const v = value();
      const eq = v.indexOf('=');
      if (eq <= 0) fail(`${arg} needs NAME=VALUE, not ${v}`);
      return [v.slice(0, eq), v.slice(eq + 1)];
    };
    switch (arg) {
      case '--first': opts.first = value(); break;
      case '--second': opts.second = value(); break;
      case '--first-option': opts.firstOptions.push(option()); break;
      case '--second-option': opts.secondOptions.push(option()); break;
      case '--elo': opts.elo = count(1); break;
      case '--games': opts.games = count(1); break;
      case '--movetime': opts.movetime = count(1); opts.tc = undefined; opts.depth = undefined; break;
      case '--depth': opts.depth = count(1); opts.movetime = undefined; opts.tc = undefined; break;
      case '--tc': opts.tc = clockOf(arg, value()); opts.movetime = undefined; opts.depth = undefined; break;
      case '--first-movetime': opts.firstLimits = { movetime: count(1) }; break;
      case '--first-depth': opts.firstLimits = { depth: count(1) }; break;
      case '--first-tc': opts.firstLimits = { clock: clockOf(arg, value()) }; break;
      case '--concurrency': opts.concurrency = count(1); break;
      case '--openings': opts.openings = value(); break;
      case '--pgn': opts.pgn = value(); break;
      case '--margin': opts.marginMs = count(0); break;
      case '--max-plies': opts.maxPlies = count(0); break;
      case '--fail-on-forfeit': opts.failOnForfeit = true; break;
      case '--log': opts.log = value(); break;
      case '--quiet': opts.quiet = true; break;
      case '--help': case '-h': process.stdout.write(`${USAGE}\n`); process.exit(0); break;
      default: fail(`unknown option ${arg}`);
    }
  }
  if (opts.second === undefined) opts.second = defaultSecond();
  if (opts.elo !== undefined) opts.secondOptions.push(['UCI_LimitStrength', 'true'], ['UCI_Elo', String(opts.elo)]);
  return opts;
}

function limitsOf(opts) {
  if (opts.tc) return { clock: opts.tc };
  if (opts.depth !== undefined) return { depth: opts.depth };
  return { movetime: opts.movetime };
}

// timeControlTag(limit) is the PGN TimeControl text of one side's limit.
function timeControlTag(limit) {
  if (limit.clock) return `${limit.clock.movesToGo ? `${limit.clock.movesToGo}/` : ''}${limit.clock.base / 1000}${limit.clock.inc ? `+${limit.clock.inc / 1000}` : ''}`;
  if (limit.depth !== undefined) return '-';
  return `${limit.movetime / 1000}/move`;
}

// startEngine(command, options, cwd, log) starts an engine, sets its options
// and waits until it is ready.
async function startEngine(command, options, cwd, log) {
  const engine = new UciEngine({ command, cwd, log });
  await engine.start();
  for (const [name, value] of options) {
    if (!engine.options.has(name)) process.stderr.write(`match: ${engine.name} has no option ${name}\n`);
    engine.setOption(name, value);
  }
  await engine.isReady();
  return engine;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const openings = loadOpenings(opts.openings);
  if (openings.length === 0) fail('no openings');
  const limits = limitsOf(opts);
  const firstLimits = opts.firstLimits || limits;
  // The engines run in an empty folder of their own; whatever they leave
  // there is reported at the end.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'match-'));
  const logStream = opts.log ? fs.createWriteStream(opts.log) : null;
  const pgnStream = opts.pgn ? fs.createWriteStream(opts.pgn) : null;

  const tally = { wins: 0, losses: 0, draws: 0 };
  const forfeits = [];
  let finished = 0;
  let next = 0;
  let names = ['first', 'second'];
  const date = new Date().toISOString().slice(0, 10).replace(/-/g, '.');
  const running = new Set();

  const stopAll = () => { for (const e of running) e.kill(); };
  process.on('SIGINT', () => { stopAll(); process.exit(130); });

  async function playOne(index) {
    const firstIsWhite = index % 2 === 0;
    const opening = openings[Math.floor(index / 2) % openings.length];
    const log = logStream ? (tag) => (dir, line) => logStream.write(`${index + 1} ${tag}${dir} ${line}\n`) : () => undefined;
    let first;
    let second;
    try {
      first = await startEngine(opts.first, opts.firstOptions, folder, log('1'));
      running.add(first);
      second = await startEngine(opts.second, opts.secondOptions, folder, log('2'));
      running.add(second);
    } catch (error) {
      stopAll();
      process.stderr.write(`match: could not start an engine: ${error.message}\n`);
      if (first && first.stderr) process.stderr.write(first.stderr);
      process.exit(1);
    }
    // Two engines of the same name are told apart by their place.
    if (first.name === second.name) {
      first.name += ' (1)';
      second.name += ' (2)';
    }
    names = [first.name, second.name];
    const white = firstIsWhite ? first : second;
    const black = firstIsWhite ? second : first;
    const sideLimits = firstIsWhite ? { w: firstLimits, b: limits } : { w: limits, b: firstLimits };
    const game = await playGame({ white, black, opening, limits: sideLimits, marginMs: opts.marginMs, maxPlies: opts.maxPlies });
    await Promise.all([first.quit(), second.quit()]);
    running.delete(first);
    running.delete(second);

    // Score from the first engine's side.
    const firstPoints = { '1-0': firstIsWhite ? 1 : 0, '0-1': firstIsWhite ? 0 : 1, '1/2-1/2': 0.5 }[game.result];
    if (firstPoints === 1) tally.wins += 1;
    else if (firstPoints === 0) tally.losses += 1;
    else tally.draws += 1;
    if (game.forfeit) forfeits.push(`game ${index + 1}: ${(game.loser === 'w') === firstIsWhite ? first.name : second.name} ${game.reason}`);
    finished += 1;

    const board = game.board;
    board.setHeader('Event', 'match');
    board.setHeader('Site', os.hostname());
    board.setHeader('Date', date);
    board.setHeader('Round', String(index + 1));
    board.setHeader('White', white.name);
    board.setHeader('Black', black.name);
    board.setHeader('Result', game.result);
    if (sideLimits.w === sideLimits.b) {
      board.setHeader('TimeControl', timeControlTag(limits));
    } else {
      board.setHeader('WhiteTimeControl', timeControlTag(sideLimits.w));
      board.setHeader('BlackTimeControl', timeControlTag(sideLimits.b));
    }
    board.setHeader('Termination', game.reason);
    if (opening.fen) {
      board.setHeader('SetUp', '1');
      board.setHeader('FEN', opening.fen);
    }
    if (pgnStream) pgnStream.write(`${board.pgn()}\n\n`);
    if (!opts.quiet) {
      const { score } = matchElo(tally);
      process.stdout.write(`game ${finished}/${opts.games} (#${index + 1}): ${white.name} - ${black.name} ${game.result} `
        + `{${game.reason}} ${board.history().length} plies; score ${tally.wins}-${tally.losses}-${tally.draws} `
        + `(${(100 * score).toFixed(1)}%)\n`);
    }
  }

  async function worker() {
    while (next < opts.games) {
      const index = next;
      next += 1;
      await playOne(index);
    }
  }

  const workers = [];
  for (let k = 0; k < Math.min(opts.concurrency, opts.games); ++k) workers.push(worker());
  await Promise.all(workers);
  if (pgnStream) await new Promise((resolve) => pgnStream.end(resolve));
  if (logStream) await new Promise((resolve) => logStream.end(resolve));

  const r = matchElo(tally);
  process.stdout.write(`Score of ${names[0]} vs ${names[1]}: ${tally.wins} - ${tally.losses} - ${tally.draws} `
    + `[${r.score.toFixed(3)}] ${r.games}\n`);
  process.stdout.write(`Elo difference: ${formatElo(r.elo)} +/- ${Number.isFinite(r.margin) ? r.margin.toFixed(1) : 'n/a'} `
    + `(95%: ${formatElo(r.low)} .. ${formatElo(r.high)})\n`);
  if (opts.elo !== undefined && Number.isFinite(r.elo)) {
    process.stdout.write(`Estimated rating of ${names[0]}: ${Math.round(opts.elo + r.elo)} `
      + `(${names[1]} at UCI_Elo ${opts.elo})\n`);
  }
  process.stdout.write(`Forfeits: ${forfeits.length}\n`);
  for (const f of forfeits) process.stdout.write(`  ${f}\n`);
  const left = fs.readdirSync(folder);
  if (left.length > 0) process.stdout.write(`Files the engines left in their folder: ${left.join(' ')}\n`);
  fs.rmSync(folder, { recursive: true, force: true });
  if (opts.failOnForfeit && forfeits.length > 0) process.exit(3);
}

main().catch((error) => {
  process.stderr.write(`match: ${error.stack || error}\n`);
  process.exit(1);
});
