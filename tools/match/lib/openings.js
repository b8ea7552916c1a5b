'use strict';
// Balanced opening positions for matches: short main lines of well-known
// openings, each leaving a position that neither side should win by force.
// Each game pair plays one line twice with the colours exchanged.

const fs = require('node:fs');

const OPENINGS = [
  'e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6',
  'e4 e5 Nf3 Nc6 Bb5 Nf6 O-O Nxe4',
  'e4 e5 Nf3 Nc6 Bc4 Bc5 c3 Nf6',
  'e4 e5 Nf3 Nc6 Bc4 Nf6 d3 Be7',
  'e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6',
  'e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4',
  'e4 e5 Nf3 Nc6 Nc3 Nf6 Bb5 Bb4',
  'e4 e5 Nf3 d6 d4 Nf6 Nc3 Nbd7',
  'e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6',
  'e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 e5',
  'e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nc6',
  'e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6',
  'e4 c5 Nc3 Nc6 g3 g6 Bg2 Bg7',
  'e4 c5 c3 Nf6 e5 Nd5 d4 cxd4',
  'e4 e6 d4 d5 Nc3 Nf6 Bg5 Be7',
  'e4 e6 d4 d5 Nd2 c5 exd5 exd5',
  'e4 e6 d4 d5 e5 c5 c3 Nc6',
  'e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5',
  'e4 c6 d4 d5 e5 Bf5 Nf3 e6',
  'e4 d6 d4 Nf6 Nc3 g6 Be2 Bg7',
  'e4 Nf6 e5 Nd5 d4 d6 Nf3 Bg4',
  'e4 d5 exd5 Qxd5 Nc3 Qa5 d4 Nf6',
  'd4 d5 c4 e6 Nc3 Nf6 Bg5 Be7',
  'd4 d5 c4 c6 Nf3 Nf6 Nc3 dxc4',
  'd4 d5 c4 dxc4 Nf3 Nf6 e3 e6',
  'd4 d5 c4 e6 Nf3 Nf6 g3 Be7',
  'd4 d5 Nf3 Nf6 Bf4 e6 e3 c5',
  'd4 Nf6 c4 e6 Nc3 Bb4 e3 O-O',
  'd4 Nf6 c4 e6 Nf3 b6 g3 Ba6',
  'd4 Nf6 c4 g6 Nc3 Bg7 e4 d6',
  'd4 Nf6 c4 g6 Nc3 d5 cxd5 Nxd5',
  'd4 Nf6 c4 c5 d5 e6 Nc3 exd5',
  'd4 Nf6 c4 e6 g3 d5 Bg2 Be7',
  'd4 Nf6 Nf3 g6 g3 Bg7 Bg2 O-O',
  'd4 f5 g3 Nf6 Bg2 e6 Nf3 Be7',
  'c4 e5 Nc3 Nf6 Nf3 Nc6 g3 d5',
  'c4 c5 Nc3 Nc6 g3 g6 Bg2 Bg7',
  'c4 Nf6 Nc3 e6 Nf3 d5 d4 Be7',
  'c4 e6 Nc3 d5 d4 Nf6 cxd5 exd5',
  'Nf3 d5 g3 Nf6 Bg2 c6 O-O Bg4',
  'Nf3 Nf6 c4 g6 Nc3 Bg7 e4 d6',
  'Nf3 c5 c4 Nc6 Nc3 e5 g3 g6',
  'g3 d5 Bg2 Nf6 Nf3 c6 O-O Bf5',
  'e4 e5 Nc3 Nf6 f4 d5 fxe5 Nxe4',
  'e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6',
  'e4 g6 d4 Bg7 Nc3 d6 Be3 a6',
  'd4 d5 c4 Nc6 Nf3 Bg4 cxd5 Bxf3',
  'd4 e6 c4 Bb4 Bd2 Qe7 g3 Nc6',
];

// loadOpenings(file) reads a file of openings, one a line: either a FEN
// (six fields) or moves in SAN separated by blanks (move numbers allowed);
// '#' starts a comment. Without a file the built-in set is used. Each
// opening is { fen } or { san: [moves] }.
function loadOpenings(file) {
  const lines = file ? fs.readFileSync(file, 'utf8').split('\n') : OPENINGS;
  const openings = [];
  for (const raw of lines) {
    const line = raw.replace(/#.*/, '').trim();
    if (line === '') continue;
    if (/^[1-8pnbrqkPNBRQK/]+ [wb] /.test(line)) {
      openings.push({ fen: line });
    } else {
      openings.push({ san: line.split(/\s+/).filter((w) => !/^\d+\.+$/.test(w)) });
    }
  }
  return openings;
}

module.exports = { OPENINGS, loadOpenings };
