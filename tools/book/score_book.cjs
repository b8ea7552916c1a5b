#!/usr/bin/env node
'use strict';
// score_book: scores every move of the opening book that the computer may
// choose (every move of a counted line, within the plies the builder keeps)
// with stockfish at a fixed depth, and writes data/book_scores.txt, from
// which the data builder weights the book's moves.
//
//   node tools/book/score_book.cjs [--depth D] [--jobs J] [--out FILE]
//
// A line of the output is the moves from the initial position up to and
// including the scored move, then its score in centipawns for the side
// that made it (a mate counts 10000 less its distance in plies). With one
// thread, a fixed depth and the hash cleared before each position, the
// same stockfish gives the same file again.

const fs = require('node:fs');
const path = require('node:path');
const { Chess } = require('chess.js');
const { UciEngine } = require('../match/lib/uci_client');
const { legalMove } = require('../match/lib/game');

const ROOT = path.resolve(__dirname, '../..');
const STOCKFISH = fs.existsSync('/usr/games/stockfish') ? '/usr/games/stockfish' : 'stockfish';
// The builder keeps this many plies of each line.
const BOOK_DEPTH = 16;
const MATE = 10000;

function parseArgs(argv) {
  const opts = { depth: 12, jobs: 2, out: path.join(ROOT, 'data/book_scores.txt') };
  for (let i = 0; i < argv.length; ++i) {
    const v = () => argv[++i];
    switch (argv[i]) {
      case '--depth': opts.depth = Number(v()); break;
      case '--jobs': opts.jobs = Number(v()); break;
      case '--out': opts.out = v(); break;
      default: throw new Error(`unknown argument ${argv[i]}`);
    }
  }
  return opts;
}

// countedMoves() is every move path (moves joined by blanks, the scored
// move last) of the counted lines of the book source, each once, in the
// order they first appear.
function countedMoves() {
  const text = fs.readFileSync(path.join(ROOT, 'data/book.txt'), 'utf8');
  const seen = new Set();
  const paths = [];
  for (const raw of text.split('\n')) {
    const body = raw.split('#')[0].trim();
    if (body === '' || body.startsWith('~')) continue;
    const moves = body.split(/\s+/).slice(0, BOOK_DEPTH);
    for (let n = 1; n <= moves.length; ++n) {
      const key = moves.slice(0, n).join(' ');
      if (!seen.has(key)) {
        seen.add(key);
        paths.push(key);
      }
    }
  }
  return paths;
}

// lanMoves(moves) is the moves of a path in UCI's notation (castling is the
// king's move in both; a promotion gets its piece), or null when a move is
// illegal.
function lanMoves(moves) {
  const board = new Chess();
  const out = [];
  for (const m of moves) {
    const move = legalMove(board, m) || legalMove(board, `${m}q`);
    if (!move) return null;
    board.move(move.san);
    out.push(move.lan);
  }
  return { out, over: board.isGameOver(), mated: board.isCheckmate() };
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const paths = countedMoves();
  const scores = new Map();
  let next = 0;
  let done = 0;
  async function worker() {
    const engine = new UciEngine({ command: STOCKFISH, cwd: '/tmp' });
    await engine.start();
    engine.setOption('Threads', '1');
    engine.setOption('Hash', '16');
    await engine.isReady();
    while (next < paths.length) {
      const key = paths[next++];
      const line = lanMoves(key.split(' '));
      if (!line) continue;
      let score;
      if (line.mated) {
        score = MATE;
      } else if (line.over) {
        score = 0;
      } else {
        await engine.newGame();
        const answer = await engine.go({ moves: line.out }, { depth: opts.depth }, {});
        const last = [...answer.infos].reverse().find((i) => i.score !== undefined);
        if (!last) continue;
        // The engine scores the side to move: the other side made the move.
        const s = last.score.mate !== undefined
          ? (last.score.mate > 0 ? MATE - 2 * last.score.mate : -MATE - 2 * last.score.mate)
          : last.score.cp;
        score = -s;
      }
      scores.set(key, score);
      done += 1;
      if (done % 500 === 0) process.stderr.write(`score_book: ${done} of ${paths.length}\n`);
    }
    await engine.quit();
  }
  await Promise.all(Array.from({ length: opts.jobs }, worker));
  const header = [
    '# Scores of the opening book\'s moves: the source of the book\'s weights',
    '# (tools/make_data.cpp reads it with book.txt).',
    '#',
    `# Written by tools/book/score_book.cjs: stockfish at depth ${opts.depth}, one thread,`,
    '# the hash cleared for each position. A line holds the moves from the initial',
    '# position up to the scored move, then the score of the position after it in',
    '# centipawns for the side that made it (a mate: 10000 less its plies).',
  ];
  const body = paths.filter((p) => scores.has(p)).map((p) => `${p} ${scores.get(p)}`);
  fs.writeFileSync(opts.out, `${header.join('\n')}\n${body.join('\n')}\n`);
  process.stderr.write(`score_book: ${body.length} moves scored into ${opts.out}\n`);
}

main().catch((e) => {
  process.stderr.write(`score_book: ${e.stack || e}\n`);
  process.exit(1);
});
