'use strict';
// tarnolis uci through the match runner's client: chess.js checks every
// bestmove and every move of every pv of a short analysis session; then a
// short match against stockfish.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { Chess } = require('chess.js');
const { UciEngine } = require('../lib/uci_client');
const { legalMove } = require('../lib/game');

const TARNOLIS = process.env.TARNOLIS || path.resolve(__dirname, '../../../build/tarnolis');

// Positions of the analysis session: the start, an open middle game, both
// castlings and an en passant capture to hand, promotions, a mate to find.
const POSITIONS = [
  { moves: [] },
  { moves: ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5', 'a7a6'] },
  { fen: 'r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 4 8' },
  { fen: 'rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3' },
  { fen: '8/1P4k1/8/8/8/8/5Kp1/8 w - - 0 1' },
  { fen: '8/1P4k1/8/8/8/8/5K2/8 b - - 0 1' },
  { fen: 'r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1' },
  { fen: '6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1' },
];

function boardOf(position) {
  const board = new Chess();
  if (position.fen) board.load(position.fen);
  for (const m of position.moves || []) assert.ok(board.move(legalMove(board, m).san), m);
  return board;
}

test('every bestmove and pv move of an analysis session is legal', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'uci-'));
  const engine = new UciEngine({ command: [TARNOLIS, 'uci'], cwd: folder });
  await engine.start(60000);
  assert.strictEqual(engine.name, 'tarnolis 0.9');
  for (const name of ['OwnBook', 'BookFile', 'Level']) assert.ok(engine.options.has(name), name);
  let pvMoves = 0;
  for (const limits of [{ depth: 4 }, { movetime: 150 }]) {
    for (const position of POSITIONS) {
      await engine.newGame(60000);
      const answer = await engine.go({ fen: position.fen, moves: position.moves || [] }, limits, { timeoutMs: 60000 });
      const where = `${position.fen || 'startpos'} ${(position.moves || []).join(' ')} ${JSON.stringify(limits)}`;
      assert.ok(legalMove(boardOf(position), answer.bestmove), `bestmove ${answer.bestmove} in ${where}`);
      for (const info of answer.infos) {
        if (!info.pv) continue;
        const board = boardOf(position);
        for (const m of info.pv) {
          const move = legalMove(board, m);
          assert.ok(move, `pv move ${m} of "${info.pv.join(' ')}" in ${where}`);
          board.move(move.san);
          pvMoves += 1;
        }
      }
      if (answer.ponder) {
        const board = boardOf(position);
        board.move(legalMove(board, answer.bestmove).san);
        assert.ok(legalMove(board, answer.ponder), `ponder ${answer.ponder} in ${where}`);
      }
    }
  }
  assert.ok(pvMoves > 0, 'the session showed no pv');
  await engine.quit();
  assert.deepStrictEqual(fs.readdirSync(folder), [], 'tarnolis uci wrote into its folder');
  fs.rmSync(folder, { recursive: true });
});

test('a short match against stockfish', (t) => {
  const stockfish = ['/usr/games/stockfish', ...(process.env.PATH || '').split(':').map((d) => path.join(d, 'stockfish'))]
    .find((f) => fs.existsSync(f));
  if (!stockfish) {
    t.skip('no stockfish (make deps installs it)');
    return;
  }
  const pgn = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'match-')), 'games.pgn');
  const run = spawnSync(process.execPath, [path.join(__dirname, '..', 'match.js'),
    '--first', `${TARNOLIS} uci`, '--second', stockfish, '--elo', '1350',
    '--games', '2', '--movetime', '100', '--concurrency', '2', '--pgn', pgn, '--fail-on-forfeit',
    // A loaded machine (or a sanitizer build) may answer a few hundred ms
    // late; the grace keeps a loss on time for an engine that hangs.
    '--margin', '10000'],
  { encoding: 'utf8', timeout: 600000 });
  assert.strictEqual(run.status, 0, `${run.stdout}\n${run.stderr}`);
  assert.match(run.stdout, /^Score of tarnolis 0\.9 vs Stockfish [\d.]+: \d+ - \d+ - \d+ \[[\d.]+\] 2$/m);
  assert.match(run.stdout, /^Elo difference: /m);
  assert.match(run.stdout, /^Forfeits: 0$/m);
  assert.doesNotMatch(run.stdout, /Files the engines left/);
  const games = fs.readFileSync(pgn, 'utf8').split('[Event ').length - 1;
  assert.strictEqual(games, 2);
  fs.rmSync(path.dirname(pgn), { recursive: true });
});
