'use strict';
// The match runner's own parts: the UCI client, the referee and the score,
// tried on scripted engines.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { UciEngine, parseInfo, goCommand, positionCommand, splitCommand } = require('../lib/uci_client');
const { playGame } = require('../lib/game');
const { matchElo, eloFromScore } = require('../lib/elo');
const { loadOpenings } = require('../lib/openings');
const { Chess } = require('chess.js');

const FAKE = path.join(__dirname, 'fixtures', 'fake_engine.js');
const fake = (...args) => [process.execPath, FAKE, ...args];

test('info lines are read field by field', () => {
  const cases = [
    ['info depth 5 seldepth 9 score cp -34 nodes 1200 nps 60000 time 20 pv e2e4 e7e5',
      { depth: 5, seldepth: 9, score: { cp: -34 }, nodes: 1200, nps: 60000, time: 20, pv: ['e2e4', 'e7e5'] }],
    ['info depth 3 score mate -2 lowerbound pv h7h8q', { depth: 3, score: { mate: -2 }, bound: 'lowerbound', pv: ['h7h8q'] }],
    ['info string no position yet', { string: 'no position yet' }],
    ['info currmove g1f3 currmovenumber 2', { currmove: 'g1f3', currmovenumber: 2 }],
  ];
  for (const [line, expected] of cases) assert.deepStrictEqual(parseInfo(line), expected, line);
});

test('position and go lines', () => {
  assert.strictEqual(positionCommand({ moves: [] }), 'position startpos');
  assert.strictEqual(positionCommand({ fen: '8/8/8/8/8/8/8/K6k w - - 0 1', moves: ['a1a2'] }),
    'position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2');
  assert.strictEqual(goCommand({ wtime: 1000.4, btime: 900, winc: 10, binc: 10, movestogo: 3 }),
    'go wtime 1000 btime 900 winc 10 binc 10 movestogo 3');
  assert.strictEqual(goCommand({ wtime: -5, btime: 3 }), 'go wtime 0 btime 3');
  assert.deepStrictEqual(splitCommand(`a "b c" 'd e' f`), ['a', 'b c', 'd e', 'f']);
});

test('the Elo difference and its error bar', () => {
  assert.strictEqual(eloFromScore(0.5), 0);
  assert.ok(Math.abs(eloFromScore(0.76) - 200.2) < 0.1);
  const r = matchElo({ wins: 30, losses: 50, draws: 20 });
  assert.ok(Math.abs(r.score - 0.4) < 1e-12);
  assert.ok(Math.abs(r.elo - -70.4) < 0.1);
  assert.ok(r.low < r.elo && r.elo < r.high);
  assert.ok(r.margin > 50 && r.margin < 80, `margin ${r.margin}`);
  assert.strictEqual(matchElo({ wins: 2, losses: 0, draws: 0 }).elo, Infinity);
});

test('the built-in openings are legal and leave the game going', () => {
  for (const o of loadOpenings()) {
    const board = new Chess();
    for (const san of o.san) board.move(san);
    assert.ok(!board.isGameOver(), o.san.join(' '));
  }
});

async function started(...args) {
  const engine = new UciEngine({ command: fake(...args) });
  await engine.start();
  return engine;
}

test('the referee ends games by the rules and by forfeits', async (t) => {
  const cases = [
    // Fool's mate, played by scripted engines.
    { white: ['script', 'f2f3', 'g2g4'], black: ['script', 'e7e5', 'd8h4'], result: '0-1', reason: 'checkmate' },
    { white: ['first'], black: ['illegal'], result: '1-0', forfeit: 'illegal move' },
    { white: ['silent'], black: ['first'], result: '0-1', forfeit: 'time' },
    { white: ['first'], black: ['crash'], result: '1-0', forfeit: 'crash' },
    // Stalemate from a set-up position: the queen takes black's last squares.
    { white: ['script', 'c1c7'], black: ['first'], fen: 'k7/8/1K6/8/8/8/8/2Q5 w - - 0 1',
      result: '1/2-1/2', reason: 'stalemate' },
  ];
  for (const c of cases) {
    await t.test(`${c.white[0]} against ${c.black[0]}`, async () => {
      const white = await started(...c.white);
      const black = await started(...c.black);
      const opening = c.fen ? { fen: c.fen } : { san: [] };
      const game = await playGame({ white, black, opening, limits: { movetime: 20 }, marginMs: 3000 });
      white.kill();
      black.kill();
      assert.strictEqual(game.result, c.result, game.reason);
      if (c.forfeit) assert.strictEqual(game.forfeit, c.forfeit, game.reason);
      else assert.strictEqual(game.reason, c.reason);
    });
  }
});

test('each side may have its own limit: a clock for one, a time per move for the other', async () => {
  const sent = { w: [], b: [] };
  const engineOf = async (side, ...args) => {
    const engine = new UciEngine({ command: fake(...args), log: (dir, line) => { if (dir === '>') sent[side].push(line); } });
    await engine.start();
    return engine;
  };
  const white = await engineOf('w', 'script', 'f2f3', 'g2g4');
  const black = await engineOf('b', 'script', 'e7e5', 'd8h4');
  const limits = { w: { clock: { base: 60000, inc: 1000, movesToGo: 0 } }, b: { movetime: 20 } };
  const game = await playGame({ white, black, opening: { san: [] }, limits, marginMs: 3000 });
  white.kill();
  black.kill();
  assert.strictEqual(game.reason, 'checkmate');
  const goes = (side) => sent[side].filter((line) => line.startsWith('go'));
  assert.strictEqual(goes('w').length, 2);
  for (const line of goes('w')) assert.match(line, /^go wtime \d+ btime \d+ winc 1000 binc 1000$/);
  assert.deepStrictEqual(goes('b'), ['go movetime 20', 'go movetime 20']);
});
