#!/usr/bin/env node
// Reads a PGN file with chess.js and replays it: every move must be legal
// and written exactly as chess.js writes it (piece letter, disambiguation,
// capture, promotion, check and mate marks), and the Result tag must say
// how chess.js sees the final position. Prints the final position as FEN.
//
// Usage: replay_pgn.js CHESS_JS_DIR GAME.pgn
'use strict';
const fs = require('fs');
const path = require('path');

const [chessDir, pgnPath] = process.argv.slice(2);
const { Chess } = require(path.resolve(chessDir));
const pgn = fs.readFileSync(pgnPath, 'utf8');

function fail(message) {
  console.error(`replay_pgn: ${message}`);
  process.exit(1);
}

// Step 1. The tags, and the start position they give.
const tags = {};
for (const m of pgn.matchAll(/^\[(\w+) "([^"]*)"\]$/gm)) tags[m[1]] = m[2];
for (const name of ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'])
  if (!(name in tags)) fail(`tag ${name} is missing`);
const chess = new Chess();
if (tags.SetUp === '1') chess.load(tags.FEN);
else if ('FEN' in tags) fail('a FEN tag without SetUp "1"');

// Step 2. The movetext: move numbers, moves and the closing result.
const body = pgn.split(/\n\n/).slice(1).join('\n');
for (const line of body.split('\n'))
  if (line.length > 80) fail(`a movetext line is ${line.length} characters long`);
const tokens = body.split(/\s+/).filter((t) => t.length > 0);
const result = tokens.pop();
if (result !== tags.Result) fail(`the movetext ends in ${result}, the Result tag says ${tags.Result}`);
let expectNumber = true;
for (const token of tokens) {
  const number = token.match(/^(\d+)(\.|\.\.\.)$/);
  if (number) {
    const full = Number(number[1]);
    if (full !== chess.moveNumber()) fail(`move number ${token} where chess.js is at move ${chess.moveNumber()}`);
    if ((number[2] === '...') !== (chess.turn() === 'b')) fail(`move number ${token} for the wrong side`);
    expectNumber = false;
    continue;
  }
  if (expectNumber && chess.turn() === 'w') fail(`white's move ${token} has no number`);
  let move;
  try {
    move = chess.move(token, { strict: true });
  } catch (error) {
    fail(`move ${token} is refused: ${error.message} (position ${chess.fen()})`);
  }
  if (move.san !== token) fail(`move ${token} is written ${move.san} by chess.js`);
  expectNumber = chess.turn() === 'w';
}

// Step 3. The result of the final position.
let expected = '*';
if (chess.isCheckmate()) expected = chess.turn() === 'w' ? '0-1' : '1-0';
else if (chess.isDraw()) expected = '1/2-1/2';
if (tags.Result !== expected) fail(`Result is ${tags.Result}, chess.js sees ${expected}`);
console.log(chess.fen());
