#!/usr/bin/env node
'use strict';
// solve: the best move of an engine in each position of a file, at a given
// time per move, beside a reference engine's move at a fixed depth.
//   solve.js FILE [--engine CMD] [--reference CMD] [--movetime MS] [--depth N]
// FILE holds one FEN a line ('#' starts a comment).

const fs = require('node:fs');
const path = require('node:path');
const { UciEngine } = require('./lib/uci_client');

async function main() {
  const args = process.argv.slice(2);
  const opts = { engine: `${path.resolve(__dirname, '../../build/tarnolis')} uci`, reference: '/usr/games/stockfish', movetime: 3000, depth: 22 };
  let file;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--engine') opts.engine = args[++i];
    else if (args[i] === '--reference') opts.reference = args[++i];
    else if (args[i] === '--movetime') opts.movetime = Number(args[++i]);
    else if (args[i] === '--depth') opts.depth = Number(args[++i]);
    else file = args[i];
  }
  if (!file) {
    process.stderr.write('usage: solve.js FILE [--engine CMD] [--reference CMD] [--movetime MS] [--depth N]\n');
    process.exit(2);
  }
  const fens = fs.readFileSync(file, 'utf8').split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean);
  const engine = new UciEngine({ command: opts.engine });
  const reference = new UciEngine({ command: opts.reference });
  await engine.start();
  await reference.start();
  let same = 0;
  for (const fen of fens) {
    await engine.newGame();
    await reference.newGame();
    const mine = await engine.go({ fen }, { movetime: opts.movetime });
    const ref = await reference.go({ fen }, { depth: opts.depth });
    const last = (answer) => [...answer.infos].reverse().find((i) => i.score) || {};
    const show = (info) => (info.score ? (info.score.mate !== undefined ? `mate ${info.score.mate}` : `cp ${info.score.cp}`) : '-');
    const a = last(mine);
    const b = last(ref);
    if (mine.bestmove === ref.bestmove) same += 1;
    process.stdout.write(`${mine.bestmove === ref.bestmove ? 'same' : 'diff'}  ${fen}\n`
      + `      ${engine.name}: ${mine.bestmove} (${show(a)}, depth ${a.depth ?? '-'}, ${Math.round(mine.elapsedMs)} ms)`
      + `  ${reference.name}: ${ref.bestmove} (${show(b)}, depth ${b.depth ?? '-'})\n`);
  }
  process.stdout.write(`${same} of ${fens.length} the same as the reference\n`);
  await engine.quit();
  await reference.quit();
}

main().catch((e) => { process.stderr.write(`${e.stack}\n`); process.exit(1); });
