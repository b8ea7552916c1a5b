#!/usr/bin/env node
// Referees the games of a printed game record (tarnolis.prn) with the match
// runner's referee: each game from the standard position, every printed
// move checked against chess.js's legal moves, and the game's last position
// checked for the ending the rules give it. A new game starts where the
// move numbers start again at 1.
//
// Usage: soak_referee.js TARNOLIS.PRN
// Prints one line of JSON: games, halfMoves, illegalGames and illegal (the
// first few illegal moves), endings (by reason), pastEnd (games that went on
// after the rules had ended them), unended (games whose last position the
// rules do not end). The status is 1 when a move was illegal.
'use strict';
const fs = require('fs');
const path = require('path');

const { Chess } = require('chess.js');
const { legalMove, ruleEnding } = require(path.join(__dirname, 'match', 'lib', 'game.js'));

const text = fs.readFileSync(process.argv[2], 'latin1');

// Step 1. The games: lists of printed moves, split where the number is 1
// again.
const games = [];
for (const line of text.split('\n')) {
  const m = line.match(/^\s*(\d+)\.\s+(.*)$/);
  if (!m) continue;
  if (Number(m[1]) === 1 || games.length === 0) games.push([]);
  for (const field of m[2].split('\t')) {
    const move = field.trim();
    if (move !== '' && move !== '...') games[games.length - 1].push(move);
  }
}

// Step 2. A printed move as long algebraic text: "Ng1-f3", "e5xd6", the
// piece on its square after a promotion with the promoted piece's letter
// after it ("Qe7-e8Q"), and castling as the king's move.
function lan(board, printed) {
  if (printed === '0-0' || printed === '0-0-0') {
    const rank = board.turn() === 'w' ? '1' : '8';
    return 'e' + rank + (printed === '0-0' ? 'g' : 'c') + rank;
  }
  const m = printed.match(/^[PRNBQK]?([a-h][1-8])[-x]([a-h][1-8])([PRNBQK]?)$/);
  if (!m) return undefined;
  return m[1] + m[2] + m[3].toLowerCase();
}

// Step 3. Each game replayed.
const summary = { games: games.length, halfMoves: 0, illegalGames: 0, illegal: [], endings: {}, pastEnd: 0, unended: 0 };
games.forEach((moves, g) => {
  const board = new Chess();
  let endedAt = -1;
  for (let i = 0; i < moves.length; ++i) {
    if (endedAt < 0 && ruleEnding(board)) endedAt = i;
    const move = legalMove(board, lan(board, moves[i]));
    if (!move) {
      summary.illegalGames += 1;
      if (summary.illegal.length < 5) summary.illegal.push(`game ${g + 1}, half-move ${i + 1}: ${moves[i]} in ${board.fen()}`);
      return;
    }
    board.move(move);
    summary.halfMoves += 1;
  }
  if (endedAt >= 0) summary.pastEnd += 1;
  const ending = ruleEnding(board);
  if (ending) summary.endings[ending.reason] = (summary.endings[ending.reason] || 0) + 1;
  else summary.unended += 1;
});
console.log(JSON.stringify(summary));
process.exit(summary.illegalGames > 0 ? 1 : 0);
