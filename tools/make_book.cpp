// Writes the opening book "Tarvenox.bk" from a list of opening lines in coordinates.
// Every move is checked with the engine's own generator, make routine and king tests.
//   make_book SOURCE OUTPUT
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "engine/state.h"
#include "engine/tables.h"

namespace {

const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr size_t MaxLineLength = 255;
constexpr int MaxPlies = 50;

// Square of the engine's frame with Black as side A (a8 is square 21).
bool SquareOf(char file, char rank, uint8_t& square) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return false;
    square = uint8_t(21 + 10 * ('8' - rank) + (file - 'a'));
    return true;
}

// Book character of a square: chr(33 + file + 8 x (8 - rank)).
char BookChar(uint8_t square) {
    int r = (square - 21) / 10, f = (square - 21) % 10;
    return char(33 + f + 8 * r);
}

void SetUpStart() {
    std::string error;
    if (!LoadFen(StartFen, error)) {
        std::cerr << "make_book: " << error << "\n";
        std::exit(1);
    }
    for (int sq = 21; sq <= 98; ++sq) G.SearchBoard[sq] = G.GameBoard[sq];
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    for (int sq = 21; sq <= 98; ++sq) {
        if (G.SearchBoard[sq] == KingA) G.KingSquareA[1] = uint8_t(sq);
        if (G.SearchBoard[sq] == KingB) G.KingSquareB[1] = uint8_t(sq);
    }
    G.InCheckA[1] = 0;
    G.InCheckB[1] = 0;
    G.HashMove = {DeadSquare, DeadSquare};
}

// Plays the line from the start position; returns the record or sets `error`.
bool LineToRecord(const std::vector<std::string>& moves, std::string& record, std::string& error) {
    if (moves.size() > size_t(MaxPlies)) {
        error = "line too long";
        return false;
    }
    SetUpStart();
    record.clear();
    for (size_t i = 0; i < moves.size(); ++i) {
        const std::string& m = moves[i];
        uint8_t from, to;
        if (m.size() != 4 || !SquareOf(m[0], m[1], from) || !SquareOf(m[2], m[3], to)) {
            error = "'" + m + "' is not a move in coordinates";
            return false;
        }
        uint8_t ply = uint8_t(i + 1);
        bool sideB = i % 2 == 0; // White moves first and is side B
        uint8_t last = sideB ? GenerateSideBMoves(ply, 0) : GenerateSideAMoves(ply, 0);
        int found = -1;
        for (int k = 0; last != NoMoves && k <= last; ++k)
            if (G.MoveFrom[ply][k] == from && G.MoveTo[ply][k] == to) {
                found = k;
                break;
            }
        if (found < 0) {
            error = "illegal move '" + m + "'";
            return false;
        }
        SaveBoardAtPly(ply);
        MakeMoveFull(uint8_t(found), ply);
        if (sideB ? IsSideBKingAttacked() : IsSideAKingAttacked()) {
            error = "move '" + m + "' leaves the king attacked";
            return false;
        }
        G.InCheckA[ply + 1] = IsSideAKingAttacked();
        G.InCheckB[ply + 1] = IsSideBKingAttacked();
        G.HashMove = {DeadSquare, DeadSquare};
        record += BookChar(from);
        record += BookChar(to);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_book SOURCE OUTPUT\n";
        return 2;
    }
    BuildPieceTables();
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_book: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::string> records;
    std::string text;
    int lineNumber = 0, errors = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::vector<std::string> moves;
        for (std::string w; words >> w;) moves.push_back(w);
        if (moves.empty()) continue;
        std::string record, error;
        if (!LineToRecord(moves, record, error)) {
            std::cerr << argv[1] << ":" << lineNumber << ": " << error << "\n";
            ++errors;
            continue;
        }
        records.push_back(record);
    }
    if (errors) return 1;
    if (records.empty()) {
        std::cerr << "make_book: no lines in " << argv[1] << "\n";
        return 1;
    }
    // Sorted, so that records sharing a prefix stand together; three records a line, so the
    // last record is repeated as needed (a repeat stands beside itself and keeps the order).
    std::sort(records.begin(), records.end());
    while (records.size() % 3) records.push_back(records.back());

    std::ofstream out(argv[2], std::ios::binary);
    for (size_t i = 0; i < records.size(); i += 3) {
        std::string line;
        for (size_t k = i; k < i + 3; ++k) line += records[k] + "e ";
        if (line.size() > MaxLineLength) {
            std::cerr << "make_book: a book line would be longer than 255 characters\n";
            return 1;
        }
        out << line << "\n";
    }
    if (!out) {
        std::cerr << "make_book: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << records.size() << " records written to " << argv[2] << "\n";
    return 0;
}
