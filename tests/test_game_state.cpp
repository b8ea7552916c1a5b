/*
 * Checks the framed board and side to move that reset_game_state() sets up, the castled flags kept
 * per side, and rounding of ties.
 */
#include <gtest/gtest.h>

#include "state/game_state.h"

TEST(GameState, ResetFramesAnEmptyBoard) {
    reset_game_state();
    int border = 0, empty = 0;
    for (int i = 0; i < BOARD_CELLS; ++i) (board[i] == BORDER ? border : empty) += 1;
    EXPECT_EQ(empty, 64);
    EXPECT_EQ(border, 56);
    // With ten cells a row, 21 and 98 are opposite inner corners; 29 ends its row.
    EXPECT_EQ(board[21], EMPTY);
    EXPECT_EQ(board[98], EMPTY);
    EXPECT_EQ(board[29], BORDER);
    EXPECT_EQ(side_to_move, WHITE);
}

TEST(GameState, CastledIsIndexedBySide) {
    reset_game_state();
    castled[WHITE] = 1;
    EXPECT_EQ(castled[BLACK], 0);
    EXPECT_EQ(castled[WHITE], 1);
}

TEST(GameState, ElapsedTimesRoundHalvesToEven) {
    EXPECT_EQ(round_half_even(0.5), 0);
    EXPECT_EQ(round_half_even(1.5), 2);
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(2.6), 3);
}
