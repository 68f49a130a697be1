// The board editor page in the whole program: its clicks through the real input path, its drawing,
// the check before an edited position becomes the game, and play from the position.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/search_state.h"
#include "engine/state.h"
#include "game3d/board_editor.h"
#include "game3d/datafile.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "graphics/clockface.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/quad.h"
#include "graphics/scene.h"
#include "graphics/surface.h"
#include "graphics/textures.h"
#include "platform/platform.h"
#include "tests/game3d/game_util.h"

namespace {

using namespace gamerun;

// The first screen pixel that the menu frame turns into layout coordinate v.
int32_t ScreenOf(int32_t v) {
    // In high-res mode the layout is 1.28 times larger. Adding 99 before dividing by 100 rounds
    // 1.28·v up: v = 316 gives (40448 + 99) / 100 = 405, where 1.28·316 = 404.48. In other modes a
    // layout unit is one pixel.
    return Screen.HighResMode == 1 ? (128 * v + 99) / 100 : v;
}
int32_t Scaled(int32_t v) {
    return ScaledLayout(v);
}

// A press and release at a layout point, one menu frame each, as a user's click arrives.
void Press(int32_t layoutX, int32_t layoutY) {
    plat::FeedMouseMove(ScreenOf(layoutX), ScreenOf(layoutY));
    // A fed button carries the position the platform last took in.
    plat::Point taken;
    plat::GetCursorPos(taken);
    // Press and release come in separate passes, so the page sees one pass with the button down
    // and a later one with it up, as a real click arrives.
    plat::FeedButton(plat::VK_LBUTTON, true);
    RunPasses(1);
    plat::FeedButton(plat::VK_LBUTTON, false);
    RunPasses(1);
}
// Moves the pointer and runs one pass, so the next presented frame shows the hover highlight
// there. The tests park the pointer at (100, 100), away from the controls, before taking frames
// they compare.
void Hover(int32_t layoutX, int32_t layoutY) {
    plat::FeedMouseMove(ScreenOf(layoutX), ScreenOf(layoutY));
    RunPasses(1);
}

// Layout centres of the page's controls.
constexpr int32_t EditButtonY = 316;
void PressBack() {
    Press(400, 476);
}
// Side 0 is pressed at x 385 and side 1 at x 405, both on y 343. These are the centres of the
// 380..390 and 400..410 boxes in EditorRegions.
void PressPlaySide(int side) {
    Press(side == 0 ? 385 : 405, 343);
}
// Either side-to-move box flips the side, as the two regions in EditorRegions expect, so one press
// at the white box toggles it whatever it is.
void PressSideToMove() {
    Press(385, 363);
}
void PressClear() {
    Press(220, 390);
}
// Cell centres lie 20 apart with row 0 at the top. For example, e1 is PressCell(7, 4) at (250 +
// 80, 160 + 140) = (330, 300).
void PressCell(int r, int f) {
    Press(250 + 20 * f, 160 + 20 * r);
}
// Palette rows 0..5 white king .. pawn, 6 the empty square, 7..12 black king .. pawn.
void PressPalette(int k) {
    Press(455, 155 + 15 * k);
}
// Castling pair value 3 both, 1 short, 2 long, 0 none; row 0 the user's, 1 the computer's.
void PressCastling(int row, int pair) {
    // Indexed by pair value: none at 565, short at 505, long at 535, both at 475. A FEN's K and Q
    // bits are already these values, with K = 1 short and Q = 2 long.
    static const int32_t x[4] = {565, 505, 535, 475}; // by pair value 0, 1, 2, 3
    Press(x[pair], row == 0 ? 379 : 394);
}
// En-passant box of board file 0..7, or "none" for 10.
void PressEnPassant(int file) {
    // Files start at x 474 and lie 16 apart, so file 4 (e) is pressed at 538. Any value above 7
    // presses the "none" box at 458.
    Press(file > 7 ? 458 : 474 + 16 * file, 422);
}

// The pixel value of a palette index, compared against frame pixels below.
uint16_t Palette(uint8_t index) {
    return GetPaletteColour(index);
}

// The first four FEN fields in real colours. EnPassantFile 10 means no file, the same code the
// editor uses for "none".
struct FenPosition {
    char Squares[64]; // a8 .. h1, '.' empty
    uint8_t SideToMove = 0;
    uint8_t Castling = 0; // real bits: K Q k q
    uint8_t EnPassantFile = 10;
};

// Fields missing from the text keep their defaults: white to move, no castling and no en-passant
// file. The board field is read from a8 rank by rank, and digits skip squares.
FenPosition ParseFen(const std::string& fen) {
    FenPosition p;
    // Filled with '.' first, so that squares skipped by digits read as empty.
    std::memset(p.Squares, '.', 64);
    std::istringstream in(fen);
    std::string board, side = "w", castling = "-", ep = "-";
    in >> board >> side >> castling >> ep;
    int r = 0, f = 0;
    for (char c : board) {
        if (c == '/') {
            ++r;
            f = 0;
        } else if (c >= '1' && c <= '8') {
            f += c - '0';
        } else {
            // Letters are stored as given, so upper case means white and lower case means black.
            p.Squares[8 * r + f++] = c;
        }
    }
    // Anything other than "b" means white to move.
    p.SideToMove = side == "b" ? 1 : 0;
    for (char c : castling) {
        const char* letters = "KQkq";
        // strchr also matches the terminator of "KQkq", so the c != '\0' test keeps a NUL from
        // setting a bit. A '-' matches nothing and sets no bit. For example, "Kq" gives 1 | 8 = 9.
        if (const char* at = std::strchr(letters, c); at && c != '\0')
            p.Castling |= uint8_t(1 << (at - letters));
    }
    // "-" has length 1 and leaves 10. "d6" gives 'd' - 'a' = 3; the rank is not kept.
    if (ep.size() == 2) p.EnPassantFile = uint8_t(ep[0] - 'a');
    return p;
}

// Builds the FEN's position on the open editor page by clicks, for the given play side.
void EnterPosition(const std::string& fen, uint8_t side) {
    const FenPosition p = ParseFen(fen);
    // The play side is set before castling because castling row 0 is the user's, so which colour's
    // rights go to which row depends on it.
    if (Editor.EditPlaySide != side) PressPlaySide(side);
    PressClear();
    const char* kinds = "KQRBNPkqrbnp";
    // Each kind that occurs gets one palette press, then one press per square holding it. The
    // palette rows skip row 6, the empty square, so black kinds 6..11 go to rows 7..12.
    for (int kind = 0; kind < 12; ++kind) {
        bool chosen = false;
        for (int s = 0; s < 64; ++s) {
            if (p.Squares[s] != kinds[kind]) continue;
            if (!chosen) PressPalette(kind < 6 ? kind : kind + 1);
            chosen = true;
            PressCell(s / 8, s % 8);
        }
    }
    // EditSideToMove is in real colours, like p.SideToMove (0 white), and a press flips it.
    if (Editor.EditSideToMove != p.SideToMove) PressSideToMove();
    // White's K and Q bits already form a pair value, and black's k and q sit two bits higher. For
    // example, "KQk" = 7 gives white 3 (both) and black 1 (short). With side 1, the user's row
    // gets black's pair.
    const int white = p.Castling & 3, black = p.Castling >> 2;
    PressCastling(0, side == 0 ? white : black);
    PressCastling(1, side == 0 ? black : white);
    // Pressed every time, so EnPassantFile 10 clicks the "none" box.
    PressEnPassant(p.EnPassantFile);
}

// Compares the fields a click can change: the board as 64 bytes and the refusal by pointer.
bool SameEditor(const BoardEditorState& a, const BoardEditorState& b) {
    return std::memcmp(a.EditBoard, b.EditBoard, 64) == 0 && a.EditPlaySide == b.EditPlaySide &&
           a.EditSideToMove == b.EditSideToMove && a.EditSelectedPiece == b.EditSelectedPiece &&
           a.EditCastling == b.EditCastling && a.EditEnPassant == b.EditEnPassant && a.Refusal == b.Refusal;
}

// All compared fields on one line for failure messages, with a null refusal shown as "-".
std::string Describe(const BoardEditorState& e) {
    std::string board;
    for (uint8_t c : e.EditBoard) board += std::to_string(c) + ",";
    return "side " + std::to_string(e.EditPlaySide) + " move " + std::to_string(e.EditSideToMove) +
           " piece " + std::to_string(e.EditSelectedPiece) + " castling " + std::to_string(e.EditCastling) +
           " ep " + std::to_string(e.EditEnPassant) + " refusal " + (e.Refusal ? e.Refusal : "-") +
           " board " + board;
}

// The 64 squares as text from a8, in the same letters as the expected strings such as the start
// position "rnbqkbnr...".
std::string RealSquares(const RealPosition& p) {
    return std::string(p.Squares, 64);
}

// What a refused "back" must leave alone.
struct GameSnapshot {
    uint8_t Squares[64];
    std::vector<std::string> Moves;
    int32_t UserElapsed, CompElapsed, ClockSeconds;
    uint8_t CapturedByUser[65], CapturedByComputer[65];
    int32_t CapturedByUserCount, CapturedByComputerCount;
    uint8_t PlaySide, TurnState;
    std::string SetUpFen;

    // Reads the game through the engine accessors and program globals: the squares, the text of
    // each half-move, the clocks, both captured lists with their counts, the play side, the turn
    // state and the set-up FEN.
    static GameSnapshot Take() {
        GameSnapshot s;
        for (uint8_t i = 0; i < 64; ++i) s.Squares[i] = GetSquare(i);
        std::string text;
        for (int16_t i = 0; i < GetHalfMoveCount(); ++i) {
            GetMoveText(text, i);
            s.Moves.push_back(text);
        }
        s.UserElapsed = TC.UserElapsed;
        s.CompElapsed = TC.CompElapsed;
        s.ClockSeconds = TC.ClockSeconds;
        std::memcpy(s.CapturedByUser, Pieces.CapturedByUser, 65);
        std::memcpy(s.CapturedByComputer, Pieces.CapturedByComputer, 65);
        s.CapturedByUserCount = Pieces.CapturedByUserCount;
        s.CapturedByComputerCount = Pieces.CapturedByComputerCount;
        s.PlaySide = Pieces.PlaySide;
        s.TurnState = GetTurnState();
        s.SetUpFen = U.SetUpFen;
        return s;
    }
    // Field by field, with the arrays compared byte-wise.
    bool operator==(const GameSnapshot& o) const {
        return std::memcmp(Squares, o.Squares, 64) == 0 && Moves == o.Moves && UserElapsed == o.UserElapsed &&
               CompElapsed == o.CompElapsed && ClockSeconds == o.ClockSeconds &&
               std::memcmp(CapturedByUser, o.CapturedByUser, 65) == 0 &&
               std::memcmp(CapturedByComputer, o.CapturedByComputer, 65) == 0 &&
               CapturedByUserCount == o.CapturedByUserCount &&
               CapturedByComputerCount == o.CapturedByComputerCount && PlaySide == o.PlaySide &&
               TurnState == o.TurnState && SetUpFen == o.SetUpFen;
    }
};

// Pixels of one colour inside a layout rectangle (both ends included, scaled as quads are).
int CountColour(const Frame& f, uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Both corners go through Scaled, so the same layout rectangle covers the matching pixels in
    // either mode.
    int n = 0;
    for (int32_t y = Scaled(y1); y <= Scaled(y2); ++y)
        for (int32_t x = Scaled(x1); x <= Scaled(x2); ++x) n += f.At(x, y) == colour;
    return n;
}

// The pixels of one colour in the 8 x 8 window right of and below a text origin.
std::string LetterMask(const Frame& f, int32_t layoutX, int32_t layoutY, uint16_t colour) {
    // A high-res origin is 1.28 times the layout value, truncated, plus one. The mask starts one
    // pixel up and to the left and reads row by row, so two masks match only when both the glyph
    // shape and its placement agree.
    const int32_t x0 = Screen.HighResMode == 1 ? int32_t(layoutX * 1.28) + 1 : layoutX;
    const int32_t y0 = Screen.HighResMode == 1 ? int32_t(layoutY * 1.28) + 1 : layoutY;
    std::string mask;
    for (int32_t y = y0 - 1; y < y0 + 8; ++y)
        for (int32_t x = x0 - 1; x < x0 + 8; ++x) mask += f.At(x, y) == colour ? '#' : '.';
    return mask;
}

struct EditorTest : ProgramTest {
    // vid is passed as VidFlag. The region and pixel tests run both 0 and 1, with ScreenOf and
    // Scaled mapping layout points to pixels.
    void Launch(uint8_t vid = 0) {
        ProgramOptions options;
        options.VidFlag = vid;
        // The computer's thinking takes a few dozen frames.
        options.HundredthsPerFrame = 10;
        LaunchProgram(options);
        // The editor state is a global, and it is reset after each launch because several tests
        // launch more than once.
        ResetBoardEditor();
    }
    // From the main page.
    static void OpenEditor() {
        // Menu page 4 is the editor. A failed ASSERT in this void helper returns only from the
        // helper, not from the test.
        Press(400, EditButtonY);
        ASSERT_EQ(Game.MenuPage, 4);
    }
    // From the game screen: Escape, then the editor.
    static void EscapeToEditor() {
        // Held over a pass: the frame's key flush comes before the game frame asks.
        plat::FeedKey(plat::VK_ESCAPE, true);
        RunPasses(1);
        plat::FeedKey(plat::VK_ESCAPE, false);
        RunPasses(1);
        // MenuMode means the Escape press opened the menu instead of reaching the game frame.
        ASSERT_EQ(Game.ScreenMode, MenuMode);
        OpenEditor();
    }
    // The position entered and handed over, the editor open again afterwards when `reopen`.
    static void SetUpByEditor(const std::string& fen, uint8_t side) {
        // Menu page 0, the main page, means the check accepted the position. On refusal the page
        // stays at 4, and the refusal text goes into the failure message.
        EnterPosition(fen, side);
        PressBack();
        ASSERT_EQ(Game.MenuPage, 0) << fen << ": " << (Editor.Refusal ? Editor.Refusal : "");
    }
    // Resume the game and wait for the computer's move when it is to move.
    static void Resume() {
        // The resume button of the main page, at the shared menu button column.
        Press(MenuButtonX, MenuButtonY(ResumeGameButton));
        ASSERT_EQ(Game.ScreenMode, GameMode);
    }
    static testing::AssertionResult WaitForComputer() {
        // Turn state 0 means the computer is to move, 1 the user, and 2 that the game is over, as
        // the tests below assert. This waits up to 20000 passes for the state to leave 0.
        return RunPassesUntil([] { return GetTurnState() != 0; }, 20000, "the computer's move");
    }
};

// ---- 1. hit regions ----

struct Region {
    // A click target in layout units, with the state change expected at its centre.
    std::string Name;
    int32_t X1, Y1, X2, Y2;
    std::function<void(BoardEditorState&)> Setup;  // the state before the click, from the baseline
    std::function<void(BoardEditorState&)> Effect; // what the click at the centre does to it
    bool Leaves = false;                           // "back": the page closes
};

// Values chosen so that each click shows a change: selected piece 14, castling 6 (user pair 2,
// computer pair 1) and file 3. The board is left as BoardEditorState's default.
BoardEditorState Baseline() {
    BoardEditorState e;
    e.EditPlaySide = 0;
    e.EditSideToMove = 0;
    e.EditSelectedPiece = 14;
    e.EditCastling = 6; // the user's long, the computer's short
    e.EditEnPassant = 3;
    return e;
}

std::vector<Region> EditorRegions() {
    std::vector<Region> regions;
    // add takes the effect before the setup, while Region stores the setup first; the brace list
    // below puts them in Region's order.
    auto add = [&](std::string name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   std::function<void(BoardEditorState&)> effect,
                   std::function<void(BoardEditorState&)> setup = {}) {
        regions.push_back({std::move(name), x1, y1, x2, y2, std::move(setup), std::move(effect)});
    };
    // Starting from play side 1, the white box gives side 0. The switch also turns selected piece
    // 14 into 4 and file 3 into 4, because the editor keeps its board in the play side's frame. In
    // that frame the user's codes 11..16 and the computer's 1..6 swap, and files mirror from f to
    // 7 - f.
    add(
        "play side white", 380, 338, 390, 348,
        [](BoardEditorState& e) {
            e.EditPlaySide = 0;
            e.EditSelectedPiece = 4;
            e.EditEnPassant = 4;
        },
        [](BoardEditorState& e) { e.EditPlaySide = 1; });
    // From baseline side 0, the black box gives side 1 with the same remapping of piece and file.
    add("play side black", 400, 338, 410, 348, [](BoardEditorState& e) {
        e.EditPlaySide = 1;
        e.EditSelectedPiece = 4;
        e.EditEnPassant = 4;
    });
    // Both boxes turn baseline 0 into 1, so either one toggles the side to move.
    add("side to move white box", 380, 358, 390, 368, [](BoardEditorState& e) { e.EditSideToMove = 1; });
    add("side to move black box", 400, 358, 410, 368, [](BoardEditorState& e) { e.EditSideToMove = 1; });
    // Box origins by pair are 3 at 470, 1 at 500, 2 at 530 and 0 at 560. The user's row spans y
    // 374..384 and the computer's 389..399. The user's pair holds bits 0..1 of EditCastling and
    // the computer's bits 2..3.
    const int32_t castlingX[4] = {470, 500, 530, 560};
    const uint8_t castlingPair[4] = {3, 1, 2, 0};
    for (int b = 0; b < 4; ++b) {
        // The user's row keeps the computer bits and sets the pair: pair 3 from 6 gives (6 & 12) |
        // 3 = 7. Its setup uses 5 (user 1, computer 1) for pair 2, the baseline's own user pair.
        const uint8_t pair = castlingPair[b];
        // The baseline's own pair would change nothing: start from the other pair there.
        add(
            "you " + std::to_string(pair), castlingX[b], 374, castlingX[b] + 10, 384,
            [pair](BoardEditorState& e) { e.EditCastling = uint8_t((e.EditCastling & 12) | pair); },
            [pair](BoardEditorState& e) { e.EditCastling = pair == 2 ? 5 : 6; });
        // The computer's row replaces bits 2..3 with 4·pair: pair 2 from 6 gives (6 & 3) | 8 = 10.
        // Its setup uses 2 (computer 0) for pair 1, the baseline's own computer pair.
        add(
            "comp " + std::to_string(pair), castlingX[b], 389, castlingX[b] + 10, 399,
            [pair](BoardEditorState& e) { e.EditCastling = uint8_t((e.EditCastling & 3) | 4 * pair); },
            [pair](BoardEditorState& e) { e.EditCastling = pair == 1 ? 2 : 6; });
    }
    // 10 is the editor's code for no en-passant file.
    add("en passant none", 453, 417, 463, 427, [](BoardEditorState& e) { e.EditEnPassant = 10; });
    // File boxes start at x 469 and lie 16 apart. Every setup turns the baseline's 3 into 10, so
    // file 3 also has a change to show.
    for (int i = 0; i < 8; ++i)
        add(
            "en passant file " + std::to_string(i), 469 + 16 * i, 417, 479 + 16 * i, 427,
            [i](BoardEditorState& e) { e.EditEnPassant = uint8_t(i); },
            [](BoardEditorState& e) { e.EditEnPassant = e.EditEnPassant == 3 ? 10 : 3; });
    // Palette codes: rows 0..5 give 16..11, row 6 gives the empty 10, and rows 7..12 give 6..1.
    // For row 2, whose code 14 is the baseline's, the setup selects 11 instead.
    for (int k = 0; k < 13; ++k) {
        const uint8_t code = k < 6 ? uint8_t(16 - k) : k == 6 ? 10 : uint8_t(6 - (k - 7));
        add(
            "palette " + std::to_string(k), 450, 150 + 15 * k, 460, 160 + 15 * k,
            [code](BoardEditorState& e) { e.EditSelectedPiece = code; },
            [code](BoardEditorState& e) { e.EditSelectedPiece = code == 14 ? 11 : 14; });
    }
    // The setup fills the board from the game's squares so that clearing has something to remove;
    // the effect makes every square 10.
    add(
        "clear", 210, 380, 230, 400,
        [](BoardEditorState& e) {
            for (uint8_t& c : e.EditBoard) c = 10;
        },
        [](BoardEditorState& e) {
            for (uint8_t s = 0; s < 64; ++s) e.EditBoard[s] = GetSquare(s);
        });
    // Cell (r, f) spans x 240 + 20f .. 260 + 20f. Its effect places the baseline's selected 14 at
    // index 8r + f, which at play side 0 runs in display order with row 0 on top.
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f)
            add("cell " + std::to_string(r) + "," + std::to_string(f), 240 + 20 * f, 150 + 20 * r,
                260 + 20 * f, 170 + 20 * r, [r, f](BoardEditorState& e) { e.EditBoard[8 * r + f] = 14; });
    // The setup loads the game's squares with no en-passant file, and the test expects this back
    // to be accepted: page 0, no refusal. There is no state to compare, so the effect does
    // nothing.
    Region back{"back",
                280,
                460,
                520,
                492,
                [](BoardEditorState& e) {
                    for (uint8_t s = 0; s < 64; ++s) e.EditBoard[s] = GetSquare(s);
                    e.EditEnPassant = 10;
                },
                [](BoardEditorState&) {},
                true};
    regions.push_back(back);
    return regions;
}

// Each region starts from Baseline plus its setup. Its left edge and bottom edge are pressed and
// must change nothing, then its centre is pressed.
TEST_F(EditorTest, EveryRegionActsAtItsCentreAndNotOnItsEdgeAtBothSizes) {
    const std::vector<Region> regions = EditorRegions();
    for (uint8_t vid : {0, 1}) {
        Launch(vid);
        OpenEditor();
        for (const Region& region : regions) {
            SCOPED_TRACE("vid " + std::to_string(vid) + ", " + region.Name);
            BoardEditorState before = Baseline();
            if (region.Setup) region.Setup(before);
            BoardEditorState expected = before;
            region.Effect(expected);
            // Guards the table: a case whose effect changed nothing would pass without testing its
            // click.
            ASSERT_FALSE(SameEditor(before, expected) && !region.Leaves) << "the case shows nothing";

            // The left edge and the bottom edge belong to no region.
            const int32_t cx = (region.X1 + region.X2) / 2, cy = (region.Y1 + region.Y2) / 2;
            for (const auto& edge : {std::pair{region.X1, cy}, std::pair{cx, region.Y2}}) {
                // Editor is the page's global state, so assigning to it sets the page directly,
                // without clicks.
                Editor = before;
                Press(edge.first, edge.second);
                EXPECT_EQ(Game.MenuPage, 4) << "edge " << edge.first << ", " << edge.second;
                EXPECT_TRUE(SameEditor(Editor, before))
                    << "edge " << edge.first << ", " << edge.second << ": " << Describe(Editor);
            }
            Editor = before;
            Press(cx, cy);
            // After the release pass the latch must be clear, so no click is left pending for the
            // next press.
            EXPECT_EQ(Game.ClickLatch, 0);
            if (region.Leaves) {
                EXPECT_EQ(Game.MenuPage, 0);
                EXPECT_EQ(Editor.Refusal, nullptr);
                // Reopened only when it closed, so the remaining regions start on the page.
                if (Game.MenuPage == 0) OpenEditor();
                continue;
            }
            EXPECT_EQ(Game.MenuPage, 4);
            EXPECT_TRUE(SameEditor(Editor, expected))
                << Describe(Editor) << "\nexpected " << Describe(expected);
        }
        // Each size ends the program before the next Launch.
        CloseProgram();
    }
}

// ---- 2. pixels ----

TEST_F(EditorTest, BoardShowsA8TopLeftWithWhiteIn28BlackIn1AndTheHoveredCellIn103) {
    // Expected cells from the top row down, with a8 at the top-left for both play sides.
    const char* startRows[8] = {"rnbqkbnr", "pppppppp", "........", "........",
                                "........", "........", "PPPPPPPP", "RNBQKBNR"};
    for (uint8_t vid : {0, 1}) {
        for (uint8_t side : {0, 1}) {
            SCOPED_TRACE("vid " + std::to_string(vid) + ", play side " + std::to_string(side));
            Launch(vid);
            // The game is restarted with the user as black; the expected board is the same.
            if (side == 1) {
                Pieces.PlaySide = 1;
                BeginNewGame();
            }
            OpenEditor();
            // c3 is row 5, file 2, and its ground must become 103 below.
            Hover(250 + 20 * 2, 160 + 20 * 5); // c3
            // Taken before the reference letters are drawn onto the current surface.
            Frame frame = LastPresented();

            // Reference letters drawn beside the panel on a plain ground.
            const std::string kinds = "pnbrqk";
            // Reference letters drawn with the same DrawText on ground 98 at x 30, 50, ..., so
            // piece glyphs can be checked without knowing the font.
            FillUiQuad(20, 20, 150, 20, 150, 60, 20, 60, Palette(98));
            for (size_t i = 0; i < kinds.size(); ++i)
                DrawText(int16_t(30 + 20 * i), 30, kinds.substr(i, 1), Palette(28), 1);
            const Frame reference = CurrentSurface();
            auto referenceMask = [&](char kind) {
                return LetterMask(reference, int32_t(30 + 20 * kinds.find(kind)), 30, Palette(28));
            };
            // If these masks were equal, the comparisons below could not tell those kinds apart.
            ASSERT_NE(referenceMask('k'), referenceMask('q'));
            ASSERT_NE(referenceMask('r'), referenceMask('b'));

            const uint16_t white = Palette(28), black = Palette(1);
            ASSERT_NE(white, black);
            for (int r = 0; r < 8; ++r) {
                for (int f = 0; f < 8; ++f) {
                    SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(f));
                    const char piece = startRows[r][f];
                    // Text origin of cell (r, f). The cell spans 240 + 20f .. 260 + 20f across and
                    // 150 + 20r .. 170 + 20r down.
                    const int32_t tx = 248 + 20 * f, ty = 157 + 20 * r;
                    const bool isWhite = piece >= 'A' && piece <= 'Z';
                    if (piece != '.') {
                        const char kind = char(isWhite ? piece - 'A' + 'a' : piece);
                        EXPECT_EQ(LetterMask(frame, tx, ty, isWhite ? white : black), referenceMask(kind));
                    }
                    // Inside 241..258 × 151..168, a white piece or an empty cell has no black
                    // pixel, and a black piece has no white one. The next check also excludes
                    // white from empty cells.
                    EXPECT_EQ(CountColour(frame, isWhite || piece == '.' ? black : white, 241 + 20 * f,
                                          151 + 20 * r, 258 + 20 * f, 168 + 20 * r),
                              0);
                    if (piece == '.') {
                        EXPECT_EQ(
                            CountColour(frame, white, 241 + 20 * f, 151 + 20 * r, 258 + 20 * f, 168 + 20 * r),
                            0);
                    }
                    // The cell's ground near its top-left corner.
                    const uint8_t ground = r == 5 && f == 2 ? 103 : (r + f) % 2 == 1 ? 90 : 98;
                    // Sampled near the top-left so the glyph does not cover it. For example, a8
                    // (0, 0) gives (0 + 0) % 2 = 0 and ground 98, and b8 gives 90.
                    EXPECT_EQ(frame.At(Scaled(243 + 20 * f), Scaled(153 + 20 * r)), Palette(ground));
                }
            }
            CloseProgram();
        }
    }
}

// ---- 3. the page's cases ----

TEST_F(EditorTest, EntryThenBackKeepsThePositionDropsRightsNotAtHomeAndRestartsClocks) {
    for (uint8_t side : {0, 1}) {
        SCOPED_TRACE("play side " + std::to_string(side));
        Launch();
        OpenEditor();
        // White's king has left e1, Black's king and rooks are home.
        SetUpByEditor("r3k2r/8/8/8/8/8/8/R2K3R w - -", side);
        // Entered with no rights, the FEN gets "0 1" for the half-move fields.
        EXPECT_EQ(U.SetUpFen, "r3k2r/8/8/8/8/8/8/R2K3R w - - 0 1");

        // A game under way: clocks run, pieces taken, a square selected, the dials moved.
        TC.UserElapsed = 37;
        TC.CompElapsed = 12;
        TC.ClockSeconds = 100;
        Pieces.CapturedByUser[0] = 3;
        Pieces.CapturedByUserCount = 1;
        Pieces.CapturedByComputer[0] = 12;
        Pieces.CapturedByComputerCount = 1;
        Game.FromSelected = 1;
        DrawClockFaces(37, 12, side);
        // The camera is moved away; back must leave both the view and the saved camera at
        // SideCameraPreset(side).
        Scene.View = StartCamera;
        uint8_t squares[64];
        for (uint8_t s = 0; s < 64; ++s) squares[s] = GetSquare(s);

        OpenEditor();
        // Entry offers all four castling bits (15) although the game's FEN has none, no en-passant
        // file, selected piece 11 and white to move.
        EXPECT_EQ(Editor.EditCastling, 15);
        EXPECT_EQ(Editor.EditEnPassant, 10);
        EXPECT_EQ(Editor.EditSelectedPiece, 11);
        EXPECT_EQ(Editor.EditSideToMove, 0);
        PressBack();
        ASSERT_EQ(Game.MenuPage, 0);
        for (uint8_t s = 0; s < 64; ++s) EXPECT_EQ(GetSquare(s), squares[s]) << int(s);
        // From 15, the check keeps only kq: black's king and both rooks are home, while white's
        // king stands on d1.
        EXPECT_EQ(U.SetUpFen, "r3k2r/8/8/8/8/8/8/R2K3R w kq - 0 1");
        EXPECT_EQ(TC.UserElapsed, 0);
        EXPECT_EQ(TC.CompElapsed, 0);
        EXPECT_EQ(TC.ClockSeconds, TC.ClockInit);
        EXPECT_EQ(Pieces.CapturedByUserCount, 0);
        EXPECT_EQ(Pieces.CapturedByComputerCount, 0);
        for (int i = 0; i < 65; ++i) {
            // Both captured lists are refilled with 10, the empty-square code.
            EXPECT_EQ(Pieces.CapturedByUser[i], 10);
            EXPECT_EQ(Pieces.CapturedByComputer[i], 10);
        }
        EXPECT_EQ(Game.FromSelected, 0);
        EXPECT_EQ(GetHalfMoveCount(), 0);
        for (uint8_t s = 0; s < 64; ++s) EXPECT_EQ(Pieces.DisplayBoard[s], squares[s]);
        const Camera& preset = SideCameraPreset(side);
        for (const Camera* c : {&Scene.View, &Game.Saved3DCamera}) {
            EXPECT_EQ(c->CameraX, preset.CameraX);
            EXPECT_EQ(c->CameraY, preset.CameraY);
            EXPECT_EQ(c->CameraZ, preset.CameraZ);
            EXPECT_EQ(c->CameraPitch, preset.CameraPitch);
            EXPECT_EQ(c->CameraYaw, preset.CameraYaw);
            EXPECT_EQ(c->CameraRoll, preset.CameraRoll);
        }
        // The dials as a fresh pair at 0 / 0 draws them.
        const std::vector<uint16_t> dial1(Textures.TextureTable[1], Textures.TextureTable[1] + TextureTexels);
        const std::vector<uint16_t> dial2(Textures.TextureTable[2], Textures.TextureTable[2] + TextureTexels);
        DrawClockFaces(37, 12, side);
        EXPECT_NE(dial1,
                  std::vector<uint16_t>(Textures.TextureTable[1], Textures.TextureTable[1] + TextureTexels));
        DrawClockFaces(0, 0, side);
        EXPECT_EQ(dial1,
                  std::vector<uint16_t>(Textures.TextureTable[1], Textures.TextureTable[1] + TextureTexels));
        EXPECT_EQ(dial2,
                  std::vector<uint16_t>(Textures.TextureTable[2], Textures.TextureTable[2] + TextureTexels));
        CloseProgram();
    }
}

TEST_F(EditorTest, PlayingBlackTheBoardStillShowsWhiteAtTheBottom) {
    Launch();
    Pieces.PlaySide = 1;
    BeginNewGame();
    OpenEditor();
    EXPECT_EQ(Editor.EditPlaySide, 1);
    // White (the computer) is to move; e1 holds the computer's king.
    EXPECT_EQ(Editor.EditSideToMove, 0);
    // At play side 1 the editor board is turned 180 degrees. Display cell e1 (row 7, file 4) is
    // index 63 - 60 = 3, and it holds code 6, the computer's king, since white is the computer.
    EXPECT_EQ(Editor.EditBoard[3], 6);
    EXPECT_EQ(RealSquares(EditedRealPosition()),
              "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR");
    PressClear();
    PressPalette(0); // white king
    // Palette row 0, the white king, gives code 6 at play side 1.
    EXPECT_EQ(Editor.EditSelectedPiece, 6);
    PressCell(7, 4); // e1
    EXPECT_EQ(Editor.EditBoard[3], 6);
    for (int s = 0; s < 64; ++s) {
        if (s != 3) { EXPECT_EQ(Editor.EditBoard[s], 10) << s; }
    }
}

TEST_F(EditorTest, PlaySideSwitchKeepsTheScreenTheChosenRowAndTheEnPassantBox) {
    Launch();
    OpenEditor();
    PressPalette(1); // white queen
    // 15 is the white queen while the user plays white.
    ASSERT_EQ(Editor.EditSelectedPiece, 15);
    PressEnPassant(4); // e
    ASSERT_EQ(Editor.EditEnPassant, 4);
    const std::string shown = RealSquares(EditedRealPosition());
    const Frame before = LastPresented();

    PressPlaySide(1);
    EXPECT_EQ(Editor.EditPlaySide, 1);
    // After the switch, queen 15 becomes 5 and file 4 becomes 7 - 4 = 3. The real position still
    // reports file 4 and the same squares.
    EXPECT_EQ(Editor.EditSelectedPiece, 5);
    EXPECT_EQ(Editor.EditEnPassant, 3);
    EXPECT_EQ(EditedRealPosition().EnPassantFile, 4);
    EXPECT_EQ(RealSquares(EditedRealPosition()), shown);
    // The board, the palette and the en-passant row look as before; only the play-side boxes moved.
    const Frame after = LastPresented();
    // Differences are allowed only inside the play-side boxes 380..411 × 338..349, scaled.
    EXPECT_EQ(CountDifferencesOutside(before, after, Scaled(380), Scaled(338), Scaled(411), Scaled(349)), 0);
    // An empty rectangle (right below left) excludes nothing, so this counts over the whole frame
    // and proves the boxes did change.
    EXPECT_NE(CountDifferencesOutside(before, after, 0, 0, -1, -1), 0);

    // The "none" file 10 stays 10 through the switch, and piece 5 goes back to 15.
    PressEnPassant(10);
    PressPlaySide(0);
    EXPECT_EQ(Editor.EditEnPassant, 10);
    EXPECT_EQ(Editor.EditSelectedPiece, 15);
    EXPECT_EQ(RealSquares(EditedRealPosition()), shown);

    // The empty square stays the empty square.
    PressPalette(6);
    // The empty code 10 has no colour to swap.
    PressPlaySide(1);
    EXPECT_EQ(Editor.EditSelectedPiece, 10);
}

TEST_F(EditorTest, ClickOnThePlaySideAlreadySetChangesNothing) {
    for (uint8_t side : {0, 1}) {
        SCOPED_TRACE("play side " + std::to_string(side));
        Launch();
        OpenEditor();
        if (side == 1) PressPlaySide(1);
        PressPalette(1);
        PressEnPassant(2);
        // The pointer is parked away from the controls before both frames, so hover highlights
        // cannot differ.
        Hover(100, 100);
        const BoardEditorState before = Editor;
        const Frame shown = LastPresented();
        PressPlaySide(side);
        Hover(100, 100);
        EXPECT_TRUE(SameEditor(Editor, before)) << Describe(Editor);
        // The whole frame is unchanged.
        EXPECT_EQ(CountDifferencesOutside(shown, LastPresented(), 0, 0, -1, -1), 0);
        CloseProgram();
    }
}

TEST_F(EditorTest, ClearKeepsCastlingAndEnPassantAndShortNoneGivesOne) {
    Launch();
    OpenEditor();
    PressCastling(0, 1); // you: short
    PressCastling(1, 0); // comp: none
    // User short (1) and computer none (0 · 4) give 1.
    EXPECT_EQ(Editor.EditCastling, 1);
    PressEnPassant(1);
    PressClear();
    for (uint8_t c : Editor.EditBoard) EXPECT_EQ(c, 10);
    EXPECT_EQ(Editor.EditCastling, 1);
    EXPECT_EQ(Editor.EditEnPassant, 1);
    // Drawn: "short" set in the user's row, "none" in the computer's.
    const Frame f = LastPresented();
    // Set boxes are drawn in 147 and unset ones in 2: the user's short box (505) is set and the
    // user's both box (475) is not, while the computer's none box (565) is set.
    EXPECT_EQ(f.At(Scaled(505), Scaled(379)), Palette(147));
    EXPECT_EQ(f.At(Scaled(475), Scaled(379)), Palette(2));
    EXPECT_EQ(f.At(Scaled(565), Scaled(394)), Palette(147));
}

TEST_F(EditorTest, AfterMateEntryGivesWhiteToMoveAndBackIsRefusedUntilTheSideIsSwitched) {
    Launch();
    OpenEditor();
    // Black is mated and to move.
    SetUpByEditor("7k/6Q1/6K1/8/8/8/8/8 b - -", 0);
    // 2: the game is already over at set-up.
    ASSERT_EQ(GetTurnState(), 2);
    std::string status;
    GetStatusText(status);
    EXPECT_EQ(status, "white wins the game with checkmate.");

    OpenEditor();
    // Entry gives white to move although black was to move. With black's king in check and white
    // to move, back must be refused.
    EXPECT_EQ(Editor.EditSideToMove, 0);
    PressBack();
    EXPECT_EQ(Game.MenuPage, 4);
    ASSERT_NE(Editor.Refusal, nullptr);
    EXPECT_STREQ(Editor.Refusal, "side not to move is in check.");
    // A second back changes nothing, so the refusal stays.
    PressBack();
    EXPECT_EQ(Game.MenuPage, 4);
    // With black to move the position passes, and the click itself clears the refusal.
    PressSideToMove();
    EXPECT_EQ(Editor.Refusal, nullptr);
    PressBack();
    EXPECT_EQ(Game.MenuPage, 0);
    // 2 again, since the handed-over position is mate.
    EXPECT_EQ(GetTurnState(), 2);
}

// ---- 4. the check ----

struct CheckCase {
    const char* Fen;
    const char* Refusal;  // nullptr: accepted
    const char* Accepted; // the game's FEN then
};

// Refused cases come first, each with its text. In the accepted cases the game's FEN may trim
// rights: "R3K2R w KQkq" keeps only KQ, since black has no rooks. The last case passes the check,
// yet its FEN carries '-'.
const CheckCase CheckCases[] = {
    {"8/8/8/8/8/8/8/4K3 w - -", "each side needs exactly one king.", nullptr},
    {"4k3/8/8/8/8/8/8/3KK3 w - -", "each side needs exactly one king.", nullptr},
    {"P3k3/8/8/8/8/8/8/4K3 w - -", "a pawn cannot stand on the first or last row.", nullptr},
    {"4k3/8/8/8/8/8/8/p3K3 b - -", "a pawn cannot stand on the first or last row.", nullptr},
    {"4k3/8/8/8/8/8/8/4R1K1 w - -", "side not to move is in check.", nullptr},
    {"4K3/8/8/8/8/8/8/4r1k1 b - -", "side not to move is in check.", nullptr},
    {"4k3/8/8/8/8/8/8/4K3 w - d6", "en-passant needs a pawn that has just moved two squares on that file.",
     nullptr},
    {"4k3/3n4/8/3pP3/8/8/8/4K3 w - d6",
     "en-passant needs a pawn that has just moved two squares on that file.", nullptr},
    {"4k3/8/8/8/3pP3/8/8/4K3 w - e3", "en-passant needs a pawn that has just moved two squares on that file.",
     nullptr},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", nullptr,
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"4k3/8/8/8/3pP3/8/8/4K3 b - e3", nullptr, "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
    {"4k3/8/8/8/8/8/8/R3K2R w KQkq -", nullptr, "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R2K3R b KQkq -", nullptr, "r3k2r/8/8/8/8/8/8/R2K3R b kq - 0 1"},
    {"4k3/8/8/3p4/8/8/8/4K3 w - d6", nullptr, "4k3/8/8/3p4/8/8/8/4K3 w - - 0 1"},
};

TEST_F(EditorTest, RefusedPositionsLeaveTheGameAloneAndShowWhyUntilTheNextClick) {
    Launch();
    // A game under way: e4 and the book's reply, a clock that ran, a piece on the side.
    ASSERT_TRUE(ClickMenu(MenuButtonX, MenuButtonY(StartNewGameButton)));
    ASSERT_TRUE(ClickMove(SceneSquareOf("e2"), SceneSquareOf("e4")));
    ASSERT_TRUE(WaitForComputer());
    ASSERT_EQ(GetHalfMoveCount(), 2);
    TC.UserElapsed = 5;
    Pieces.CapturedByUser[0] = 2;
    Pieces.CapturedByUserCount = 1;
    EscapeToEditor();
    // Taken on the editor page; every refused back must leave the game equal to it.
    const GameSnapshot game = GameSnapshot::Take();

    for (const CheckCase& c : CheckCases) {
        if (c.Refusal == nullptr) continue;
        for (uint8_t side : {0, 1}) {
            SCOPED_TRACE(std::string(c.Fen) + ", play side " + std::to_string(side));
            EnterPosition(c.Fen, side);
            Hover(100, 100);
            const Frame before = LastPresented();
            // Before back, the refusal strip holds no pixel of colour 55.
            EXPECT_EQ(CountColour(before, Palette(55), 210, 452, 590, 460), 0);
            PressBack();
            EXPECT_EQ(Game.MenuPage, 4);
            ASSERT_NE(Editor.Refusal, nullptr);
            EXPECT_STREQ(Editor.Refusal, c.Refusal);
            EXPECT_TRUE(GameSnapshot::Take() == game);
            // EXPECT_EQ on two const char* compares the pointers, so the page must hold the very
            // string CheckSetUpPosition returns for the same position.
            EXPECT_EQ(CheckSetUpPosition(EditedRealPosition()).Refusal, Editor.Refusal);

            // Drawn in 55 inside the text's rectangle, nowhere else on the panel.
            const Frame shown = LastPresented();
            // Text is taken as 4 layout units per character, so "side not to move is in check.",
            // with 29 characters, is 116 wide.
            const int32_t width = int32_t(4 * std::strlen(c.Refusal));
            const int inside = CountColour(shown, Palette(55), 210, 452, 210 + width + 1, 460);
            EXPECT_GT(inside, 0);
            // Over the whole panel, 198..602 × 98..502, every pixel of colour 55 lies in the text.
            EXPECT_EQ(CountColour(shown, Palette(55), 198, 98, 602, 502), inside);
            // A click that hits nothing takes it away.
            Press(220, 300);
            EXPECT_EQ(Editor.Refusal, nullptr);
            EXPECT_EQ(CountColour(LastPresented(), Palette(55), 198, 98, 602, 502), 0);
        }
    }
    // An entry starts without one.
    PressBack();
    ASSERT_NE(Editor.Refusal, nullptr);
    EnterPosition("4k3/8/8/8/8/8/8/4K3 w - -", 0);
    PressBack();
    ASSERT_EQ(Game.MenuPage, 0);
    // A refusal set by hand; entry must clear it.
    Editor.Refusal = "old";
    OpenEditor();
    EXPECT_EQ(Editor.Refusal, nullptr);
}

TEST_F(EditorTest, AcceptedPositionsAgreeForBothPlaySides) {
    Launch();
    OpenEditor();
    for (const CheckCase& c : CheckCases) {
        if (c.Refusal != nullptr) continue;
        for (uint8_t side : {0, 1}) {
            SCOPED_TRACE(std::string(c.Fen) + ", play side " + std::to_string(side));
            EnterPosition(c.Fen, side);
            // Taken before back, because its real side to move decides the turn state expected
            // below.
            const RealPosition real = EditedRealPosition();
            PressBack();
            ASSERT_EQ(Game.MenuPage, 0) << (Editor.Refusal ? Editor.Refusal : "");
            EXPECT_EQ(U.SetUpFen, c.Accepted);
            EXPECT_EQ(Pieces.PlaySide, side);
            EXPECT_EQ(GetHalfMoveCount(), 0);
            // The user moves when the colour to move is the user's.
            EXPECT_EQ(GetTurnState(), real.SideToMove == side ? 1 : 0);
            // The display board uses the editor's codes and frame, so it matches square by square.
            for (uint8_t s = 0; s < 64; ++s) EXPECT_EQ(Pieces.DisplayBoard[s], Editor.EditBoard[s]);
            OpenEditor();
        }
    }
}

TEST_F(EditorTest, RightsThatDidNotFitDoNotComeBackWhenTheKingWalksHome) {
    struct Walk {
        uint8_t Side;
        const char* Fen;
        const char *From, *To;
        const char* Castles[2];
    };
    // The king stands one square from home while the FEN claims both rights. The check drops them,
    // and walking the king home must not bring them back.
    const Walk walks[] = {
        {0, "7k/7p/8/8/8/8/8/R4K1R w KQ -", "f1", "e1", {"e1g1", "e1c1"}},
        {1, "r4k1r/8/8/8/8/8/7P/7K b kq -", "f8", "e8", {"e8g8", "e8c8"}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.Fen);
        Launch();
        SelectTimeControlRow(16);
        OpenEditor();
        SetUpByEditor(w.Fen, w.Side);
        Resume();
        ASSERT_TRUE(ClickMove(SceneSquareOf(w.From), SceneSquareOf(w.To)));
        ASSERT_GE(GetHalfMoveCount(), 1);
        // After the computer's reply the user is to move again, and no legal user move may be a
        // castling.
        ASSERT_TRUE(WaitForComputer());
        ASSERT_EQ(GetTurnState(), 1);
        for (const UserMoveChoice& m : LegalUserMoves()) {
            // MoveCoordinates gives text such as "e1g1".
            const std::string move = MoveCoordinates(m.From, m.To);
            EXPECT_NE(move, w.Castles[0]);
            EXPECT_NE(move, w.Castles[1]);
        }
        CloseProgram();
    }
    // Where king and rook stand at home, the right is kept and castling is there.
    Launch();
    OpenEditor();
    // King and rooks are home, so KQ is kept and e1g1 must be among the legal moves.
    SetUpByEditor("7k/7p/8/8/8/8/8/R3K2R w KQ -", 0);
    bool castles = false;
    for (const UserMoveChoice& m : LegalUserMoves())
        castles = castles || MoveCoordinates(m.From, m.To) == "e1g1";
    EXPECT_TRUE(castles);
}

TEST_F(EditorTest, PlayGoesOnFromTheEditedPosition) {
    for (uint8_t side : {0, 1}) {
        SCOPED_TRACE("play side " + std::to_string(side));
        // The user takes en passant at once.
        Launch();
        SelectTimeControlRow(16);
        OpenEditor();
        // Side 0 has white's e5 pawn beside d5 with file d set; side 1 has black's d4 pawn beside
        // e4 with file e set. The user's first move takes en passant.
        SetUpByEditor(side == 0 ? "4k3/8/8/3pP3/8/8/8/4K3 w - d6" : "4k3/8/8/8/3pP3/8/8/4K3 b - e3", side);
        EXPECT_EQ(GetHalfMoveCount(), 0);
        EXPECT_EQ(GetTurnState(), 1);
        Resume();
        ASSERT_TRUE(
            ClickMove(SceneSquareOf(side == 0 ? "e5" : "d4"), SceneSquareOf(side == 0 ? "d6" : "e3")));
        ASSERT_GE(GetHalfMoveCount(), 1);
        std::string text;
        GetMoveText(text, 0);
        EXPECT_EQ(text, side == 0 ? "exd6ep" : "dxe3ep");
        EXPECT_EQ(Pieces.CapturedByUserCount, 1);
        // Code 1 is the computer's pawn, now in the user's captures.
        EXPECT_EQ(Pieces.CapturedByUser[0], 1);
        // Checked only while the computer has not yet replied, since a reply would change the last
        // capture.
        if (GetHalfMoveCount() == 1) { EXPECT_EQ(GetLastCaptured(), 1); }
        // The taken pawn's square, d5 or e4, becomes empty (10).
        EXPECT_EQ(GetSquare(EngineSquareOf(side == 0 ? "d5" : "e4")), 10);
        CloseProgram();

        // The computer to move in the start position searches: no book after a set-up.
        Launch();
        SelectTimeControlRow(16);
        OpenEditor();
        // Start position with the user's side set. The side to move is flipped when it equals the
        // user's colour, so the computer moves first: turn state 0.
        PressPlaySide(side);
        if (Editor.EditSideToMove == side) PressSideToMove();
        PressBack();
        ASSERT_EQ(Game.MenuPage, 0);
        ASSERT_EQ(GetTurnState(), 0);
        Resume();
        ASSERT_TRUE(WaitForComputer());
        EXPECT_EQ(GetHalfMoveCount(), 1);
        // The reply comes from a search, not the opening book.
        EXPECT_EQ(Sr.FoundInBook, 0);
        std::string thinking;
        GetThinkingLine(thinking);
        EXPECT_NE(thinking, "found in openingbook");
        CloseProgram();
    }

    // A check shows at once; mate, stalemate and bare kings end the game at once.
    struct Ending {
        const char* Fen;
        uint8_t CheckState[2]; // by play side
        uint8_t TurnState;
        const char* Status;
    };
    const Ending endings[] = {
        {"4k3/8/8/8/8/8/8/4K2r w - -", {2, 1}, 1, "game not finished"},
        {"4k3/8/8/8/8/8/5PPP/r5K1 w - -", {2, 1}, 2, "black wins the game with checkmate."},
        {"7k/5Q2/6K1/8/8/8/8/8 b - -", {0, 0}, 2, "the game ends with draw by stalemate."},
        {"4k3/8/8/8/8/8/8/4K3 w - -", {0, 0}, 2, "the game ends with draw by insufficient material."},
    };
    Launch();
    OpenEditor();
    for (const Ending& e : endings) {
        for (uint8_t side : {0, 1}) {
            SCOPED_TRACE(std::string(e.Fen) + ", play side " + std::to_string(side));
            SetUpByEditor(e.Fen, side);
            EXPECT_EQ(GetCheckState(), e.CheckState[side]);
            // 1 when the colour to move is the user's. The expected turn state is that value, or 2
            // for the endings that finish the game.
            const uint8_t toMoveIsUser = ParseFen(e.Fen).SideToMove == side;
            EXPECT_EQ(GetTurnState(), e.TurnState == 2 ? 2 : toMoveIsUser);
            std::string status;
            GetStatusText(status);
            EXPECT_EQ(status, e.Status);
            EXPECT_EQ(GetHalfMoveCount(), 0);
            OpenEditor();
        }
    }
}

TEST_F(EditorTest, SecondReturnToTheSetUpPositionIsDrawnTheFirstIsNot) {
    struct Shuffle {
        uint8_t Side;
        const char* Fen;
        const char *Start, *Away; // the user's knight
    };
    // The computer's king has one move each time: h8-h7-h8, or h1-h2-h1.
    const Shuffle shuffles[] = {
        {0, "7k/5K2/8/6P1/8/8/8/N7 w - -", "a1", "b3"},
        {1, "n7/8/8/8/6p1/8/5k2/7K b - -", "a8", "b6"},
    };
    for (const Shuffle& s : shuffles) {
        SCOPED_TRACE(s.Fen);
        Launch();
        SelectTimeControlRow(16);
        OpenEditor();
        SetUpByEditor(s.Fen, s.Side);
        Resume();
        // Each round is knight out and back with one king move after each, so 4 half-moves. After
        // round 1 the set-up position stands a second time and play goes on; after round 2 it
        // stands a third time, and the game is drawn.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (int half = 0; half < 2; ++half) {
                const char* from = half == 0 ? s.Start : s.Away;
                const char* to = half == 0 ? s.Away : s.Start;
                ASSERT_EQ(GetTurnState(), 1);
                const int16_t before = GetHalfMoveCount();
                ASSERT_TRUE(ClickMove(SceneSquareOf(from), SceneSquareOf(to)));
                ASSERT_EQ(GetHalfMoveCount(), before + 1) << from << to;
                // The computer's reply is done once the turn state leaves 0.
                ASSERT_TRUE(RunPassesUntil([] { return GetTurnState() != 0; }, 20000, "the king's move"));
            }
            EXPECT_EQ(GetHalfMoveCount(), 4 * round);
            std::string status;
            GetStatusText(status);
            if (round == 1) {
                EXPECT_EQ(GetTurnState(), 1);
                EXPECT_EQ(status, "game not finished");
            } else {
                EXPECT_EQ(GetTurnState(), 2);
                EXPECT_EQ(status, "the game ends with draw by 3x repetition.");
            }
        }
        CloseProgram();
    }
}

// ---- 5. entry while pondering ----

TEST_F(EditorTest, EntryWhilePonderingCopiesTheRealPosition) {
    Launch();
    SelectTimeControlRow(16);
    // Lets the engine ponder during the user's turn.
    Game.PonderInUserTime = 1;
    // The start position without the book, so that the reply comes from a search with an
    // expected answer.
    OpenEditor();
    PressBack();
    ASSERT_EQ(Game.MenuPage, 0);
    Resume();
    ASSERT_TRUE(ClickMove(SceneSquareOf("e2"), SceneSquareOf("e4")));
    ASSERT_TRUE(WaitForComputer());
    ASSERT_EQ(GetTurnState(), 1);
    // Pondering may start in the pass of the computer's move; the display board shows the real
    // position from that move on.
    ASSERT_TRUE(RunPassesUntil([] { return U.PonderActive == 1; }, 200, "pondering"));
    uint8_t real[64];
    // The display board shows the real position, while the engine's board may hold the ponder
    // position.
    for (uint8_t s = 0; s < 64; ++s) real[s] = Pieces.DisplayBoard[s];
    bool differs = false;
    // Differing squares show that the engine board holds the ponder position at this point.
    for (uint8_t s = 0; s < 64; ++s) differs = differs || GetSquare(s) != real[s];
    ASSERT_TRUE(differs) << "the ponder position is on the board";

    EscapeToEditor();
    // Entry stops pondering.
    EXPECT_EQ(U.PonderActive, 0);
    for (uint8_t s = 0; s < 64; ++s) EXPECT_EQ(Editor.EditBoard[s], real[s]) << int(s);
    // After e4 and the reply, white, the user, is to move.
    EXPECT_EQ(Editor.EditSideToMove, 0);
    PressBack();
    ASSERT_EQ(Game.MenuPage, 0);
    EXPECT_EQ(GetTurnState(), 1);
    // After back, the engine board is the real position again.
    for (uint8_t s = 0; s < 64; ++s) EXPECT_EQ(GetSquare(s), real[s]) << int(s);

    Resume();
    const std::vector<UserMoveChoice> moves = LegalUserMoves();
    ASSERT_FALSE(moves.empty());
    ASSERT_TRUE(ClickMove(SceneSquareOfEngine(moves[0].From), SceneSquareOfEngine(moves[0].To)));
    EXPECT_GE(GetHalfMoveCount(), 1);
    // PlayedFrom holds a 10-wide mailbox square: 21 + 10·row + file of the engine index. For
    // example, From 12 gives 21 + 10 + 4 = 35.
    EXPECT_EQ(G.PlayedFrom[0], 21 + 10 * (moves[0].From / 8) + moves[0].From % 8);
}

} // namespace
