'use strict';
// One game between two UCI engines, refereed by chess.js: every move an
// engine names is checked against the legal moves, and the game ends on
// mate, stalemate, threefold repetition, the fifty-move rule, insufficient
// material, or a forfeit (an illegal move, a loss on time, a crash).

const { Chess } = require('chess.js');

// legalMove(board, lan) is chess.js's verbose move for the long algebraic
// text (e2e4, e7e8q, e1g1), or undefined when the side to move has no such
// legal move.
function legalMove(board, lan) {
  if (typeof lan !== 'string') return undefined;
  return board.moves({ verbose: true }).find((m) => m.lan === lan);
}

// ruleEnding(board) is { result, reason } when the rules end the game in
// the board's position, else undefined.
function ruleEnding(board) {
  if (board.isCheckmate()) return { result: board.turn() === 'w' ? '0-1' : '1-0', reason: 'checkmate' };
  if (board.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
  if (board.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
  if (board.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
  if (board.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'fifty-move rule' };
  return undefined;
}

// scoreComment(info) is a PGN comment like "+0.35/7 0.20s" from the last
// info line with a score.
function scoreComment(infos, elapsedMs) {
  const last = [...infos].reverse().find((i) => i.score !== undefined);
  let text = '';
  if (last) {
    if (last.score.mate !== undefined) text = `${last.score.mate > 0 ? '+' : '-'}M${Math.abs(last.score.mate)}`;
    else text = `${last.score.cp >= 0 ? '+' : ''}${(last.score.cp / 100).toFixed(2)}`;
    if (last.depth !== undefined) text += `/${last.depth}`;
    text += ' ';
  }
  return text + `${(elapsedMs / 1000).toFixed(2)}s`;
}

// playGame({ white, black, opening, limits, marginMs, maxPlies }) plays one
// game between two started engines. limits is { movetime } or { depth } or
// { clock: { base, inc, movesToGo } } in milliseconds, for both sides, or
// { w: LIMIT, b: LIMIT } when each side has its own. It resolves with
// { result, reason, forfeit, loser, board }: forfeit names the kind of
// forfeit ('illegal move', 'time', 'crash') and loser the side ('w', 'b').
async function playGame({ white, black, opening, limits, marginMs = 500, maxPlies = 0 }) {
  const board = new Chess();
  let startFen;
  if (opening.fen) {
    board.load(opening.fen);
    startFen = opening.fen;
  } else {
    for (const san of opening.san) board.move(san);
  }
  const moves = board.history({ verbose: true }).map((m) => m.lan);
  const openingPlies = moves.length;
  const limitOf = limits.w && limits.b ? limits : { w: limits, b: limits };
  const clock = {};
  for (const side of ['w', 'b']) if (limitOf[side].clock) clock[side] = limitOf[side].clock.base;
  const engines = { w: white, b: black };
  await white.newGame();
  await black.newGame();

  const finish = (result, reason, extra = {}) => ({ result, reason, board, openingPlies, ...extra });
  const forfeit = (side, kind, detail) => finish(side === 'w' ? '0-1' : '1-0',
    `${side === 'w' ? 'white' : 'black'} forfeits: ${kind}${detail ? ` (${detail})` : ''}`,
    { forfeit: kind, loser: side });

  for (;;) {
    const ending = ruleEnding(board);
    if (ending) return finish(ending.result, ending.reason);
    if (maxPlies > 0 && moves.length - openingPlies >= maxPlies) return finish('1/2-1/2', 'adjudicated: game too long');

    const side = board.turn();
    const engine = engines[side];
    const limit = limitOf[side];
    let go;
    let timeoutMs;
    if (limit.clock) {
      // Each side is told its own clock; a side without one is shown the
      // mover's clock in its place.
      const other = side === 'w' ? 'b' : 'w';
      const otherClock = clock[other] !== undefined ? clock[other] : clock[side];
      go = side === 'w'
        ? { wtime: clock.w, btime: otherClock, winc: limit.clock.inc, binc: limit.clock.inc }
        : { wtime: otherClock, btime: clock.b, winc: limit.clock.inc, binc: limit.clock.inc };
      if (limit.clock.movesToGo) {
        const done = Math.floor(moves.length / 2) % limit.clock.movesToGo;
        go.movestogo = limit.clock.movesToGo - done;
      }
      timeoutMs = clock[side] + marginMs;
    } else if (limit.movetime !== undefined) {
      go = { movetime: limit.movetime };
      timeoutMs = limit.movetime + marginMs;
    } else {
      go = { depth: limit.depth };
      timeoutMs = undefined;
    }

    let answer;
    try {
      answer = await engine.go({ fen: startFen, moves }, go, { timeoutMs });
    } catch (error) {
      return forfeit(side, 'crash', error.message);
    }
    if (answer.timedOut) return forfeit(side, 'time', `no move within ${Math.round(timeoutMs)} ms`);
    if (limit.clock) {
      clock[side] -= answer.elapsedMs;
      if (clock[side] < 0) return forfeit(side, 'time', `${Math.round(-clock[side])} ms over`);
      clock[side] += limit.clock.inc;
      // A side that completes a control period gets the next period's time.
      if (limit.clock.movesToGo && (Math.floor(moves.length / 2) + 1) % limit.clock.movesToGo === 0) {
        clock[side] += limit.clock.base;
      }
    }
    const move = legalMove(board, answer.bestmove);
    if (!move) return forfeit(side, 'illegal move', `bestmove ${answer.bestmove ?? '(none)'} in ${board.fen()}`);
    board.move(move.san);
    board.setComment(scoreComment(answer.infos, answer.elapsedMs));
    moves.push(move.lan);
  }
}

module.exports = { playGame, legalMove, ruleEnding };
