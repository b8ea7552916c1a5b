#!/usr/bin/env node
// Plays a random game with chess.js and writes it as chess.js writes PGN,
// with tags and, for another start, SetUp and FEN; prints the final
// position as FEN. The moves come from a small seeded generator, so a seed
// always gives the same game.
//
// Usage: random_pgn.js CHESS_JS_DIR START_FEN SEED MOST_MOVES OUT.pgn
'use strict';
const fs = require('fs');
const path = require('path');

const [chessDir, startFen, seedText, mostText, outPath] = process.argv.slice(2);
const { Chess } = require(path.resolve(chessDir));

let seed = Number(seedText) >>> 0;
function random() {  // xorshift32
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}

const chess = new Chess(startFen);
chess.header('Event', 'Random game', 'Site', 'chess.js', 'White', 'Ælfred Ütz', 'Black', 'Zoë');
for (let i = 0; i < Number(mostText) && !chess.isGameOver(); ++i) {
  const moves = chess.moves();
  chess.move(moves[Math.floor(random() * moves.length)]);
}
fs.writeFileSync(outPath, chess.pgn() + '\n');
console.log(chess.fen());
