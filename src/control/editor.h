// The position editor: the user sets up a position piece by piece on the
// board, then answers for castling and en passant; the position becomes the
// start of a new game.
#pragma once

// edit_position() runs the editor from opening to leaving: the key help,
// the key loop, and on leaving (F10, allowed once each colour has exactly
// one king) the castling and en passant questions, the recomputed material,
// the position information, the printed header, the saved position in
// lastpos.tnl and a new game record that starts from it; the clocks are
// reset.
void edit_position();

// place_piece(piece, square) puts a piece of type 0..6 (0 empties the
// square) in the colour of side_to_move on the square and redraws the
// board. A piece that finds no free list entry, or a pawn on the first or
// last rank, is refused with the error signal and changes nothing. A king
// of a colour that has one moves there from its old square.
void place_piece(int piece, int square);

// add_to_piece_list(code, square) takes a list entry for the signed piece
// code: the king slot 0 always; else the piece's own slots (queen 1, rooks
// 2 and 3, bishops 4 and 5, knights 6 and 7, pawns 8..15), and when all of
// them are taken the first free one among 15, 14 .. 8. An entry is free
// when its square is 0 or is the square itself (the piece standing there
// gives way). It sets the entry's square and code, keeps its move count and
// returns 1; 0 when no entry is free.
int add_to_piece_list(int code, int square);

// editor_position_complete() tells whether each colour has exactly one king
// on the board, standing where its list's king entry says.
bool editor_position_complete();
