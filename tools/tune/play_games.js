#!/usr/bin/env node
'use strict';
// play_games: games for fitting the evaluation tables, played so that they
// can be played again move for move: every engine searches to a fixed
// depth or a fixed number of nodes, with one thread, its book off and its
// hash cleared before each game, and game k opens with the first plies of
// a named line of data/book.txt chosen by k alone.
//
//   node tools/tune/play_games.js --pairing NAME --games N [--first K] [--jobs J] --out FILE
//
// Pairings (tarnolis always at a fixed depth, stockfish at fixed nodes):
//   d4-n1000    tarnolis depth 4 against stockfish 1000 nodes
//   d5-n3000    tarnolis depth 5 against stockfish 3000 nodes
//   d5-n10000   tarnolis depth 5 against stockfish 10000 nodes
//   d6-n30000   tarnolis depth 6 against stockfish 30000 nodes
//   sf-n5000    stockfish against itself, 5000 nodes a move
//   sf-n20000   stockfish against itself, 20000 nodes a move
// The colours change from game to game. FILE gets one line per position
// after the opening: the FEN, " | ", and the game's result (1-0, 1/2-1/2,
// 0-1); and a line "# game K PAIRING RESULT REASON" after each game.

const fs = require('node:fs');
const path = require('node:path');
const { Chess } = require('chess.js');
const { UciEngine } = require('../match/lib/uci_client');
const { ruleEnding, legalMove } = require('../match/lib/game');

const ROOT = path.resolve(__dirname, '../..');
// The program played: TARNOLIS names another build than the one in build/.
const TARNOLIS = `${process.env.TARNOLIS || path.join(ROOT, 'build/tarnolis')} uci`;
const STOCKFISH = fs.existsSync('/usr/games/stockfish') ? '/usr/games/stockfish' : 'stockfish';

// A game that runs this long is called a draw.
const LONGEST_GAME = 400;

const PAIRINGS = {
  'd4-n1000': [{ cmd: TARNOLIS, go: { depth: 4 } }, { cmd: STOCKFISH, go: { nodes: 1000 } }],
  'd5-n3000': [{ cmd: TARNOLIS, go: { depth: 5 } }, { cmd: STOCKFISH, go: { nodes: 3000 } }],
  'd5-n10000': [{ cmd: TARNOLIS, go: { depth: 5 } }, { cmd: STOCKFISH, go: { nodes: 10000 } }],
  'd6-n30000': [{ cmd: TARNOLIS, go: { depth: 6 } }, { cmd: STOCKFISH, go: { nodes: 30000 } }],
  'sf-n5000': [{ cmd: STOCKFISH, go: { nodes: 5000 } }, { cmd: STOCKFISH, go: { nodes: 5000 } }],
  'sf-n20000': [{ cmd: STOCKFISH, go: { nodes: 20000 } }, { cmd: STOCKFISH, go: { nodes: 20000 } }],
};

function parseArgs(argv) {
  const opts = { first: 0, jobs: 2 };
  for (let i = 0; i < argv.length; ++i) {
    const v = () => argv[++i];
    switch (argv[i]) {
      case '--pairing': opts.pairing = v(); break;
      case '--games': opts.games = Number(v()); break;
      case '--first': opts.first = Number(v()); break;
      case '--jobs': opts.jobs = Number(v()); break;
      case '--out': opts.out = v(); break;
      default: throw new Error(`unknown argument ${argv[i]}`);
    }
  }
  if (!PAIRINGS[opts.pairing]) throw new Error(`--pairing is one of ${Object.keys(PAIRINGS).join(' ')}`);
  if (!(opts.games > 0) || !opts.out) throw new Error('--games N and --out FILE are needed');
  return opts;
}

// bookLines() is every counted line of the book source, as move lists.
function bookLines() {
  const text = fs.readFileSync(path.join(ROOT, 'data/book.txt'), 'utf8');
  const lines = [];
  for (const raw of text.split('\n')) {
    const body = raw.split('#')[0].trim();
    if (body === '' || body.startsWith('~')) continue;
    const moves = body.split(/\s+/);
    if (moves.length >= 6) lines.push(moves);
  }
  return lines;
}

// opening(k, lines) is the board after the first 6..11 plies of line k.
function opening(k, lines) {
  const line = lines[(k * 7919) % lines.length];
  const plies = Math.min(line.length, 6 + (k % 6));
  const board = new Chess();
  for (const m of line.slice(0, plies)) {
    const move = legalMove(board, m) || legalMove(board, `${m}q`);
    if (!move) break;
    board.move(move.san);
  }
  return board;
}

async function start(cmd) {
  const engine = new UciEngine({ command: cmd, cwd: '/tmp' });
  await engine.start();
  if (engine.options.has('OwnBook')) engine.setOption('OwnBook', 'false');
  if (engine.options.has('Threads')) engine.setOption('Threads', '1');
  if (engine.options.has('Hash')) engine.setOption('Hash', '16');
  await engine.isReady();
  return engine;
}

async function playOne(k, pairing, lines) {
  const sides = PAIRINGS[pairing];
  const order = k % 2 === 0 ? [0, 1] : [1, 0];
  const white = { ...sides[order[0]], engine: await start(sides[order[0]].cmd) };
  const black = { ...sides[order[1]], engine: await start(sides[order[1]].cmd) };
  const board = opening(k, lines);
  const moves = board.history({ verbose: true }).map((m) => m.lan);
  await white.engine.newGame();
  await black.engine.newGame();
  const fens = [];
  let result;
  let reason;
  for (;;) {
    const ending = ruleEnding(board);
    if (ending) {
      ({ result, reason } = ending);
      break;
    }
    if (moves.length >= LONGEST_GAME) {
      result = '1/2-1/2';
      reason = 'too long';
      break;
    }
    fens.push(board.fen());
    const side = board.turn() === 'w' ? white : black;
    const answer = await side.engine.go({ moves }, side.go, {});
    const move = legalMove(board, answer.bestmove);
    if (!move) {
      result = board.turn() === 'w' ? '0-1' : '1-0';
      reason = `illegal move ${answer.bestmove}`;
      break;
    }
    board.move(move.san);
    moves.push(move.lan);
  }
  await Promise.all([white.engine.quit(), black.engine.quit()]);
  return { fens, result, reason };
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const lines = bookLines();
  const out = fs.createWriteStream(opts.out, { flags: 'a' });
  let next = opts.first;
  const last = opts.first + opts.games;
  async function worker() {
    while (next < last) {
      const k = next++;
      const game = await playOne(k, opts.pairing, lines);
      out.write(game.fens.map((f) => `${f} | ${game.result}\n`).join(''));
      out.write(`# game ${k} ${opts.pairing} ${game.result} ${game.reason}\n`);
    }
  }
  await Promise.all(Array.from({ length: opts.jobs }, worker));
  await new Promise((resolve) => out.end(resolve));
}

main().catch((e) => {
  process.stderr.write(`play_games: ${e.stack || e}\n`);
  process.exit(1);
});
