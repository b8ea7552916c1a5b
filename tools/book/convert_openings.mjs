// Converts named opening lines from SAN to the coordinate moves of the book
// source (e2e4 e7e5 g1f3 ..., castling as the king's move e1g1).
//
//   node tools/book/convert_openings.mjs OPENINGS_DIR > data/book.txt
//
// (chess.js comes from tools/node_modules: make node-deps.)
//
// OPENINGS_DIR holds tab-separated files (a.tsv ... e.tsv) with the columns
// eco, name and pgn, one opening a line. Every line is played from the
// initial position; a move that is not legal stops the script with the file
// and line, so the list written is always legal chess.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { Chess } from "chess.js";

const HEADER = `# Opening book: the source of tarnolis.teo (records of one signed 16-bit
# integer each, low byte first).
#
# Format of this file: one named opening line per line, the moves from the
# initial position as from-square and to-square in lower case (e2e4;
# castling is the king's move, e1g1). '#' starts a comment that runs to the
# end of the line: here the opening's code and name. A line that begins
# with "~" is only followed: its moves are in the book, so the computer
# keeps to the book when its opponent plays them, but the line adds nothing
# to their weights. The lines of traps and mates are marked so, since they
# end in a blunder of the side that loses.
#
# The lines come from a public-domain collection of opening names (one line
# for each name: the moves that most often reach the named position) and
# were converted from the usual algebraic notation by tools/book.
#
# The builder (tools/make_data.cpp) merges the lines, each cut after its
# first plies, into a tree: lines that begin with the same moves share their
# nodes. A node of the book file at record r holds the number n of its
# moves, then for each move j three records: r + 3j + 1 the move code (from
# x 100 + to, squares of the 10 x 12 board), r + 3j + 2 its weight and
# r + 3j + 3 the record of the node after it (0 where the book ends). The
# root node is record 1. A move's weight comes from the number of named lines
# that pass through it; how the builder turns those counts into weights is
# described there.`;

// Lines named after a trap or a mate end in the loser's blunder: the book
// follows them but never chooses them for their own sake.
const FOLLOW_ONLY = /\b(Trap|Mate)\b/;

// sanMoves(pgn) drops the move numbers of "1. e4 e5 2. Nf3" and returns
// the moves.
function sanMoves(pgn) {
    return pgn.split(/\s+/).filter((token) => token !== "" && !/^\d+\.+$/.test(token));
}

// coordinates(san, place) plays the moves and returns them as e2e4 tokens.
function coordinates(san, place) {
    const game = new Chess();
    return san.map((move) => {
        let played;
        try {
            played = game.move(move);
        } catch {
            played = null;
        }
        if (!played) throw new Error(`${place}: "${move}" is not a legal move here`);
        if (played.promotion) throw new Error(`${place}: "${move}" promotes, which the book cannot hold`);
        return played.from + played.to;
    });
}

function main() {
    const dir = process.argv[2];
    if (!dir) {
        process.stderr.write("usage: node convert_openings.mjs OPENINGS_DIR\n");
        process.exit(2);
    }
    const out = [HEADER];
    const files = readdirSync(dir).filter((name) => name.endsWith(".tsv")).sort();
    for (const file of files) {
        const rows = readFileSync(join(dir, file), "utf8").split("\n");
        out.push(`\n# ---- ${file.replace(".tsv", "").toUpperCase()} ----`);
        rows.forEach((row, index) => {
            const place = `${file}:${index + 1}`;
            const [eco, name, pgn] = row.replace(/\r$/, "").split("\t");
            if (index === 0 || row.trim() === "") return;  // the column names, a blank line
            if (!pgn) throw new Error(`${place}: expected eco, name and moves`);
            const moves = coordinates(sanMoves(pgn), place);
            const mark = FOLLOW_ONLY.test(name) ? "~ " : "";
            out.push(`${mark}${moves.join(" ")}  # ${eco} ${name}`);
        });
    }
    process.stdout.write(out.join("\n") + "\n");
}

main();
