#!/usr/bin/env node
'use strict';
// pgn_positions: the positions of the games of a PGN file (as the match
// runner writes them) in the form tarnolis_tune quiet reads: one line
// "FEN | result" per position after the opening, and after each game a line
// "# game K NAME RESULT".
//
//   node tools/tune/pgn_positions.js NAME FILE.pgn > POSITIONS.txt
//
// The opening's positions are left out: the first OPENING_PLIES plies.

const fs = require('node:fs');
const { Chess } = require('chess.js');

const OPENING_PLIES = 8;

function main() {
  const [name, file] = process.argv.slice(2);
  if (!name || !file) {
    process.stderr.write('usage: pgn_positions.js NAME FILE.pgn\n');
    process.exit(2);
  }
  const games = fs.readFileSync(file, 'utf8').split(/\n\n(?=\[Event )/);
  let k = 0;
  const out = [];
  for (const text of games) {
    if (!text.trim()) continue;
    const board = new Chess();
    try {
      board.loadPgn(text);
    } catch {
      continue;
    }
    const result = board.getHeaders().Result;
    if (!['1-0', '0-1', '1/2-1/2'].includes(result)) continue;
    const moves = board.history();
    const replay = new Chess();
    const fen = board.getHeaders().FEN;
    if (fen) replay.load(fen);
    moves.forEach((san, i) => {
      if (i >= OPENING_PLIES) out.push(`${replay.fen()} | ${result}`);
      replay.move(san);
    });
    out.push(`# game ${k} ${name} ${result}`);
    k += 1;
  }
  process.stdout.write(`${out.join('\n')}\n`);
}

main();
