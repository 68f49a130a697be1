/*
 * Turns the engine's game state into FEN board and side fields and checks a saved PGN against it
 * through RunPgnExtract. ExpectPgnOfGame compares the reported moves with the given coordinate
 * moves, promotion letter upper-cased. It compares the final board and side with GameBoardFen and
 * GameSideFen, so G must already hold the position after the last move.
 */
#include "game_record_util.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/state.h"
#include "pgn_util.h"

std::string GameBoardFen() {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int blanks = 0;
        for (int file = 0; file < 8; ++file) {
            // BoardFlipped 0: a8 is mailbox 21 and side A is Black; 1: h1 is and side A is White.
            const int row = G.BoardFlipped == 0 ? 7 - rank : rank;
            const int col = G.BoardFlipped == 0 ? file : 7 - file;
            // Row and column step through the 10-wide mailbox from square 21.
            const uint8_t code = G.GameBoard[21 + 10 * row + col];
            const bool sideA = code >= PawnA && code <= KingA, sideB = code >= PawnB && code <= KingB;
            if (!sideA && !sideB) {
                ++blanks;
                continue;
            }
            if (blanks > 0) fen += static_cast<char>('0' + blanks);
            blanks = 0;
            // The letter comes from the code's last decimal digit; the side then sets its case.
            const char letter = "?pnbrqk"[code % 10];
            const bool white = sideA == (G.BoardFlipped == 1);
            fen += white ? static_cast<char>(std::toupper(letter)) : letter;
        }
        if (blanks > 0) fen += static_cast<char>('0' + blanks);
        if (rank > 0) fen += '/';
    }
    return fen;
}

std::string GameSideFen() {
    return G.SideToMove == 0 ? "w" : "b";
}

std::string PgnExtractMoves(const std::vector<std::string>& moves) {
    std::string text;
    for (const std::string& m : moves) {
        if (!text.empty()) text += ' ';
        text += m.substr(0, 4);
        // e7e8q becomes e7e8Q.
        if (m.size() > 4) text += static_cast<char>(std::toupper(m[4]));
    }
    return text;
}

void ExpectPgnOfGame(const std::string& pgnPath, const std::vector<std::string>& moves) {
    const PgnExtractReport read = RunPgnExtract(pgnPath);
    ASSERT_TRUE(read.Ran) << "pgn-extract not found";
    EXPECT_EQ(read.Errors, "");
    EXPECT_EQ(read.GameCount, 1);
    EXPECT_EQ(read.UciMoves, PgnExtractMoves(moves));
    // Without moves pgn-extract writes no FEN.
    EXPECT_EQ(read.FinalBoard, moves.empty() ? "" : GameBoardFen());
    EXPECT_EQ(read.FinalSide, moves.empty() ? "" : GameSideFen());
}
