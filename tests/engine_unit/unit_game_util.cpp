/*
 * Test support for driving the engine unit without a window. Each test gets a fresh temporary
 * directory holding the opening book and a config file. The time of day comes from a virtual
 * counter in hundredths, which the drivers advance after every slice. Squares are converted
 * between engine indices 0..63, mailbox squares 21..98 and real coordinates, following
 * G.BoardFlipped. StartUnit must run before any driver: it resets the unit, starts virtual time at
 * 10:00 and seeds the engine. PlayScriptedGame plays a whole game against a random user, while
 * PlayComputerMove and PlayUserMove advance a game one move at a time.
 */
#include "unit_game_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/attacks.h"
#include "engine/board.h"
#include "engine/clock.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/notation.h"
#include "engine/search_state.h"
#include "engine/state.h"
#include "game3d/engine_unit/engine_unit.h"

namespace {

// Shared by one enter/leave pair. A second EnterTestDirectory before LeaveTestDirectory overwrites
// both paths, and the first directory is then never removed.
std::filesystem::path HomeDirectory, TestDirectory;
int64_t VirtualHundredths = 0;

// The counter is wrapped into one day of 8640000 hundredths, and the double modulo keeps negative
// values in range. For example, -100 gives 8639900, which is 23:59:59.00, and 3600000 gives
// 10:00:00.00.
TimeOfDay VirtualTimeOfDay() {
    const int64_t t = ((VirtualHundredths % 8640000) + 8640000) % 8640000;
    TimeOfDay d;
    d.Hour = static_cast<uint16_t>(t / 360000);
    d.Minute = static_cast<uint16_t>(t / 6000 % 60);
    d.Second = static_cast<uint16_t>(t / 100 % 60);
    d.Hundredths = static_cast<uint16_t>(t % 100);
    return d;
}

// The mailbox is 10 wide and starts at 21. So 21 gives 0, 45 gives 2*8+4 = 20, and 98 gives 7*8+7
// = 63. This is the inverse of 21 + 10*(s/8) + s%8, which PlayScriptedGame uses.
uint8_t EngineSquareOfMailbox(uint8_t square) {
    return static_cast<uint8_t>((square - 21) / 10 * 8 + (square - 21) % 10);
}

// Masking with 3 keeps any Strength inside the table: 0 and 1 give 4999, 2 and 3 give 499.
// PlayScriptedGame holds the same table.
int16_t SliceBudgetOf(const GameScript& script) {
    static const int16_t budgets[4] = {4999, 4999, 499, 499};
    return budgets[script.Strength & 3];
}

// What the frame loop sets before every slice.
void PrepareSlice(const GameScript& script) {
    SetSliceBudget(SliceBudgetOf(script));
    SetDetuned(script.Strength == 3 ? 1 : 0);
    TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
}

// A second of the time of day, charged to the computer (0), the user (1) or nobody.
void ChargeTick(int charge) {
    // A tick is consumed whenever a second has passed, even when charge is 2 and nobody pays for
    // it.
    if (PollSecondTick() != 1) return;
    if (charge == 0) ChargeSecondToComputer();
    if (charge == 1) ChargeSecondToUser();
}

// The computer's move just played, from the game board before it.
std::string ComputerMoveCoordinates(const uint8_t* before) {
    // This reads the latest played move, so it is valid only right after the computer's move has
    // been counted. The board must be the one from before the move, since afterwards the pawn is
    // gone from the from square.
    const int i = G.HalfMoveCount - 1;
    const uint8_t from = G.PlayedFrom[i], to = G.PlayedTo[i];
    std::string text =
        RealSquareName(EngineSquareOfMailbox(from)) + RealSquareName(EngineSquareOfMailbox(to));
    // Side A's pawns promote on the row of mailbox squares 91..98.
    if (before[from] == PawnA && to >= 91) text += " pnbrqk"[G.PlayedPromotion[i] % 10];
    return text;
}

std::string UserMoveCoordinates(const UserMove& m) {
    std::string text = RealSquareName(m.From) + RealSquareName(m.To);
    // Only promotions carry a fifth character; LegalUserMoves appends it.
    if (m.Text.size() == 5) text += m.Text[4];
    return text;
}

} // namespace

// Any leftover directory of the same name is removed first. The process id in the name keeps
// parallel test processes apart. Changing into the directory last makes relative paths such as
// game1.pgn and T3Dlog.txt land inside it.
void EnterTestDirectory(const std::string& stem, const std::string& config) {
    HomeDirectory = std::filesystem::current_path();
    TestDirectory = std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(TestDirectory);
    std::filesystem::create_directories(TestDirectory);
    std::filesystem::copy_file(std::filesystem::path(TARVENOX_SOURCE_DIR) / "data" / "Tarvenox.bk",
                               TestDirectory / "Tarvenox.bk");
    std::ofstream(TestDirectory / "TConfig.txt") << config;
    std::filesystem::current_path(TestDirectory);
}

void LeaveTestDirectory() {
    // System time is restored first, so the virtual clock does not keep serving as the time of day
    // after the test.
    UseSystemTime();
    std::filesystem::current_path(HomeDirectory);
    // TARVENOX_KEEP_TEST_FILES keeps the directory for a look at the files a test wrote.
    if (!std::getenv("TARVENOX_KEEP_TEST_FILES")) std::filesystem::remove_all(TestDirectory);
}

// Binary mode keeps line endings as written, which the byte-for-byte comparisons rely on. A
// missing file yields an empty string.
std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Installs the source once; AdvanceVirtualTime then only moves the counter that the source reads.
void UseVirtualTime(int64_t hundredths) {
    VirtualHundredths = hundredths;
    SetTimeOfDaySource(VirtualTimeOfDay);
}

void AdvanceVirtualTime(int64_t hundredths) {
    VirtualHundredths += hundredths;
}

int64_t VirtualTime() {
    return VirtualHundredths;
}

void UseSystemTime() {
    SetTimeOfDaySource(nullptr);
}

// If InitEngine fails, ASSERT_TRUE returns from this function only: the test is marked failed, but
// the caller carries on.
void StartUnit(uint32_t seed) {
    ResetEngineUnit();
    UseVirtualTime(10 * 360000);
    ASSERT_TRUE(InitEngine());
    PrepareHashTables();
    SeedRandom(seed);
    FillTimeControlTable();
}

// Generates side B's (the user's) pseudo-legal moves at search ply 1 on a copy of the game board,
// copying castling, en-passant and check state from ply 0. Each move is tried on a fresh copy and
// dropped if it leaves side B's king attacked. A pawn reaching mailbox 21..28 expands into four
// entries with promotion codes 1..4 for q, r, b and n. The final copy leaves the search board
// matching the real game.
std::vector<UserMove> LegalUserMoves() {
    std::vector<UserMove> moves;
    CopyGameBoardToSearchBoard();
    G.CastlingRights[1] = G.CastlingRights[0];
    G.EnPassantFile[1] = G.EnPassantFile[0];
    G.InCheckA[1] = IsSideAKingAttacked();
    G.InCheckB[1] = IsSideBKingAttacked();
    G.HashMove = {DeadSquare, DeadSquare};
    const uint8_t last = GenerateSideBMoves(1, 0);
    if (last != NoMoves) {
        for (int i = 0; i <= last; ++i) {
            CopyGameBoardToSearchBoard();
            const uint8_t from = G.MoveFrom[1][i], to = G.MoveTo[1][i];
            const bool pawn = G.SearchBoard[from] == PawnB;
            // A pawn whose file changes and lands on an empty square is en passant. For example,
            // 55 to 44 differs by 11, which is not a multiple of 10.
            const bool enPassant = pawn && (from - to) % 10 != 0 && G.SearchBoard[to] == EmptySquare;
            const std::string coordinates = MoveToCoordinates(from, to);
            MakeMoveFull(static_cast<uint8_t>(i), 1);
            if (IsSideBKingAttacked() == 1) continue;
            const uint8_t f = EngineSquareOfMailbox(from), t = EngineSquareOfMailbox(to);
            if (pawn && to < 29) {
                static const char letters[5] = {' ', 'q', 'r', 'b', 'n'};
                for (uint8_t p = 1; p <= 4; ++p) moves.push_back({f, t, p, false, coordinates + letters[p]});
            } else {
                moves.push_back({f, t, 1, enPassant, coordinates});
            }
        }
    }
    CopyGameBoardToSearchBoard();
    return moves;
}

// Unflipped, 0 is "a8" and 63 is "h1"; flipped, 0 is "h1".
std::string RealSquareName(uint8_t engineSquare) {
    const int row = engineSquare / 8, col = engineSquare % 8;
    const int file = G.BoardFlipped == 0 ? col : 7 - col;
    const int rank = G.BoardFlipped == 0 ? 7 - row : row;
    return {static_cast<char>('a' + file), static_cast<char>('1' + rank)};
}

// The inverse of RealSquareName; the input is not checked. For example, "e2" unflipped gives row
// 6, col 4, which is 52.
uint8_t EngineSquareOf(const char* square) {
    const int file = square[0] - 'a', rank = square[1] - '1';
    // BoardFlipped 0: a8 is mailbox 21; 1: h1 is.
    const int row = G.BoardFlipped == 0 ? 7 - rank : rank;
    const int col = G.BoardFlipped == 0 ? file : 7 - file;
    return static_cast<uint8_t>(8 * row + col);
}

// Only the first four FEN fields are read; the move counters are ignored. When the computer is
// White the board is mirrored, so the user's side always sits at the bottom rows.
void SetUpFenPosition(const std::string& fen, uint8_t userColour) {
    const uint8_t computerWhite = userColour == 1 ? 1 : 0;
    std::istringstream in(fen);
    std::string board, side, castling, enPassant;
    in >> board >> side >> castling >> enPassant;
    int rank = 7, file = 0;
    uint8_t codes[64];
    for (uint8_t& c : codes) c = EmptySquare;
    for (char c : board) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            static const std::string letters = "pnbrqk";
            const bool white = c >= 'A' && c <= 'Z';
            const uint8_t kind = static_cast<uint8_t>(letters.find(static_cast<char>(std::tolower(c))) + 1);
            // The user is side B (codes 11..16).
            const bool user = white == (userColour == 0);
            const int row = computerWhite == 0 ? 7 - rank : rank;
            const int col = computerWhite == 0 ? file : 7 - file;
            codes[8 * row + col] = static_cast<uint8_t>(user ? kind + 10 : kind);
            ++file;
        }
    }
    for (uint8_t s = 0; s < 64; ++s) SetSquare(s, codes[s]);
    uint8_t rights = 0;
    for (char c : castling) {
        // For example, with the user Black, 'K' is real bit 0, a White right that belongs to the
        // computer, so pair 2 sets bit 2 and rights become 4.
        const int realBit = c == 'K' ? 0 : c == 'Q' ? 1 : c == 'k' ? 2 : c == 'q' ? 3 : -1;
        if (realBit < 0) continue;
        // Engine layout: bits 0, 1 the user's, 2, 3 the computer's.
        const bool whiteRight = realBit < 2;
        const int pair = whiteRight == (userColour == 0) ? 0 : 2;
        rights |= static_cast<uint8_t>(1 << (pair + realBit % 2));
    }
    // 10 marks no en-passant file. With the computer White the file is mirrored, so "d6" gives 7-3
    // = 4.
    uint8_t ep = 10;
    if (enPassant.size() == 2)
        ep = static_cast<uint8_t>(computerWhite == 0 ? enPassant[0] - 'a' : 7 - (enPassant[0] - 'a'));
    // Any side text other than "b" means White to move.
    SetUpPosition(computerWhite, side == "b" ? 1 : 0, rights, ep);
}

// The loop ends when the game is over, at MaxHalfMoves, when the user has no legal move, or when a
// computer search hits ComputerSliceCap without moving.
GameRun PlayScriptedGame(const GameScript& script) {
    GameRun run;
    // Every random choice comes from this generator in a fixed order, so the same seed replays the
    // same user decisions.
    std::mt19937 rng(script.Seed);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    static const int16_t budgets[4] = {4999, 4999, 499, 499};
    const int16_t budget = budgets[script.Strength & 3];
    const uint8_t detuned = script.Strength == 3 ? 1 : 0;
    // The depth a ponder hit hands the computer's next search (0 none) and whether it started there.
    int hitDepth = 0;
    bool startedDeep = false;

    auto pollTick = [&](int charge) { // 0 the computer, 1 the user, 2 nobody
        if (PollSecondTick() != 1) return;
        ++run.Ticks;
        if (charge == 0) ChargeSecondToComputer();
        if (charge == 1) ChargeSecondToUser();
    };

    while (GetTurnState() != 2 && G.HalfMoveCount < script.MaxHalfMoves) {
        if (GetTurnState() == 0) {
            bool firstSlice = true;
            uint8_t before[BoardSize];
            std::memcpy(before, G.GameBoard, BoardSize);
            for (int slices = 0; slices < script.ComputerSliceCap; ++slices) {
                SetSliceBudget(budget);
                SetDetuned(detuned);
                TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
                const uint8_t moved = ThinkStep();
                // A search counts as started deep only if its very first slice already reached the
                // depth that the ponder hit handed over.
                if (firstSlice && hitDepth > 0 && Sr.IterationDepth >= hitDepth) startedDeep = true;
                firstSlice = false;
                AdvanceVirtualTime(script.HundredthsPerSlice);
                pollTick(0);
                if (moved == 1) {
                    RefillClockAfterComputerMove();
                    run.Moves.push_back(ComputerMoveCoordinates(before));
                    break;
                }
                if (GetTurnState() != 0) break;
            }
            if (startedDeep) ++run.HitsStartedDeep;
            hitDepth = 0;
            startedDeep = false;
            // Still the computer's turn after the loop means the slice cap ran out, and the game
            // is abandoned.
            if (GetTurnState() == 0) break; // the cap
            continue;
        }

        // The user's turn: the legal moves of the real position, then some ponder slices.
        const std::vector<UserMove> moves = LegalUserMoves();
        if (moves.empty()) break;
        // The ponder move is taken before this turn's ponder slices, and the hit test below
        // compares against this copy.
        const SquarePair ponderMove = U.PonderMove;
        if (script.Ponder) {
            // Between 0 and MaxUserSlices slices, inclusive.
            const int slices = static_cast<int>(rng() % static_cast<unsigned>(script.MaxUserSlices + 1));
            for (int i = 0; i < slices; ++i) {
                SetSliceBudget(budget);
                SetDetuned(detuned);
                TC.LastMoveBeforeControl = IsLastMoveBeforeControl();
                PonderStep();
                AdvanceVirtualTime(script.HundredthsPerSlice);
                pollTick(1);
            }
        }
        // An illegal random click ends this pass, so the user's turn starts over with new move
        // generation and new ponder slices. A random pair that happens to be legal is ignored, and
        // a move is chosen below as usual.
        if (chance(8)) {
            // A click on a move that is not legal: nothing of the game changes.
            const uint8_t from = static_cast<uint8_t>(rng() % 64), to = static_cast<uint8_t>(rng() % 64);
            bool legal = false;
            for (const UserMove& m : moves) legal = legal || (m.From == from && m.To == to);
            if (!legal) {
                const int16_t before = G.HalfMoveCount;
                EXPECT_EQ(EnterUserMove(from, to, 1), 0);
                EXPECT_EQ(G.HalfMoveCount, before);
                ++run.IllegalClicks;
                continue;
            }
        }
        const UserMove* choice = nullptr;
        const bool pondering = U.PonderActive == 1;
        // With 50% chance the user plays the ponder move, but only its non-promotion form.
        if (ponderMove.From != 0 && chance(50))
            for (const UserMove& m : moves) {
                const uint8_t from = static_cast<uint8_t>(21 + 10 * (m.From / 8) + m.From % 8);
                const uint8_t to = static_cast<uint8_t>(21 + 10 * (m.To / 8) + m.To % 8);
                if (from == ponderMove.From && to == ponderMove.To && m.Promotion == 1) choice = &m;
            }
        // Otherwise the last underpromotion or en-passant move in the list wins whenever one
        // exists; Promotion 1 (queen) does not count.
        if (!choice)
            for (const UserMove& m : moves)
                if (m.Promotion > 1 || m.EnPassant) choice = &m;
        if (!choice) choice = &moves[rng() % moves.size()];
        // A hit needs pondering to have been active before the move; otherwise the move counts as
        // neither hit nor miss.
        const bool hit = pondering && choice->From == EngineSquareOfMailbox(ponderMove.From) &&
                         choice->To == EngineSquareOfMailbox(ponderMove.To);
        if (choice->Promotion > 1) ++run.Underpromotions;
        if (choice->EnPassant) ++run.EnPassants;
        const uint8_t played = EnterUserMove(choice->From, choice->To, choice->Promotion);
        EXPECT_EQ(played, 1) << choice->Text;
        if (played == 1) run.Moves.push_back(UserMoveCoordinates(*choice));
        if (pondering) {
            if (hit) {
                ++run.PonderHits;
                // The depth is read after EnterUserMove, and only a value above NoPonderDepth is
                // handed to the next search.
                if (U.PonderDepth > NoPonderDepth) hitDepth = U.PonderDepth;
            } else {
                ++run.PonderMisses;
            }
        }
        // The move time is recomputed from the user's clock before the computer's search starts.
        ComputeMoveTime(TC.ClockSeconds);
        AdvanceVirtualTime(script.HundredthsPerSlice);
        pollTick(1);
    }
    run.HalfMoves = G.HalfMoveCount;
    run.Ended = GetTurnState() == 2;
    GetStatusText(run.Status);
    return run;
}

// Returns an empty string if the slice cap runs out or the turn leaves the computer without a
// move.
std::string PlayComputerMove(const GameScript& script) {
    uint8_t before[BoardSize];
    std::memcpy(before, G.GameBoard, BoardSize);
    for (int slices = 0; slices < script.ComputerSliceCap && GetTurnState() == 0; ++slices) {
        PrepareSlice(script);
        const uint8_t moved = ThinkStep();
        AdvanceVirtualTime(script.HundredthsPerSlice);
        ChargeTick(0);
        if (moved == 1) {
            RefillClockAfterComputerMove();
            return ComputerMoveCoordinates(before);
        }
    }
    return "";
}

// Coordinates are read through EngineSquareOf, so they depend on G.BoardFlipped. A string shorter
// than 4 gives to == from, and no letter or an unknown one means promotion code 1 (queen). Time
// advances and a tick is charged to the user even when the move is refused.
uint8_t PlayUserMove(const std::string& coordinates, int ponderSlices, const GameScript& script) {
    for (int i = 0; i < ponderSlices; ++i) {
        PrepareSlice(script);
        PonderStep();
        AdvanceVirtualTime(script.HundredthsPerSlice);
        ChargeTick(1);
    }
    const uint8_t from = EngineSquareOf(coordinates.c_str());
    const uint8_t to = coordinates.size() >= 4 ? EngineSquareOf(coordinates.c_str() + 2) : from;
    const char letter = coordinates.size() >= 5 ? coordinates[4] : 'q';
    const uint8_t promotion = letter == 'r' ? 2 : letter == 'b' ? 3 : letter == 'n' ? 4 : 1;
    const uint8_t played = EnterUserMove(from, to, promotion);
    if (played == 1) ComputeMoveTime(TC.ClockSeconds);
    AdvanceVirtualTime(script.HundredthsPerSlice);
    ChargeTick(1);
    return played;
}
