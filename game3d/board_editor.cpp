// Menu page 4: the board editor, and the hand-over of its position to the engine.
#include "game3d/board_editor.h"

#include "engine/board.h"
#include "game3d/engine_unit/engine_unit.h"
#include "game3d/game_state.h"
#include "game3d/main_program.h"
#include "game3d/menu.h"
#include "game3d/menu_pages.h"
#include "graphics/clockface.h"
#include "graphics/font.h"
#include "graphics/pieces.h"
#include "graphics/quad.h"
#include "graphics/surface.h"

// The single editor state shared by every function here. Assigning a fresh object resets it.
BoardEditorState Editor;

BoardEditorState::BoardEditorState() {
    // Every other field takes its default from the header.
    for (uint8_t& code : EditBoard) code = EmptyPiece;
}

namespace {

// Same value as the header's "none" default for EditEnPassant.
constexpr uint8_t NoFile = 10;

void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    FillUiQuad(x1, y1, x2, y1, x2, y2, x1, y2, GetPaletteColour(colour));
}

void Text(int16_t x, int16_t y, const char* text, uint8_t colour = 28) {
    DrawText(x, y, text, GetPaletteColour(colour), 1);
}

// EditBoard's index for screen cell (r, f).
int CellSquare(int r, int f) {
    // With play side 1 the board turns half a circle: cell (0, 0) is square 63 and (7, 7) is
    // square 0.
    const int cell = 8 * r + f;
    return Editor.EditPlaySide == 0 ? cell : 63 - cell;
}

// The cell under the mouse, false on a cell edge or outside the board.
bool MouseCell(int& r, int& f) {
    // Cells are 20 pixels wide from (240, 150), so cell (r, f) spans x 240+20f..260+20f and y
    // 150+20r..170+20r. After a miss, r and f are left past the board, and callers read them only
    // on true.
    for (r = 0; r < 8; ++r)
        for (f = 0; f < 8; ++f)
            if (MouseIn(240 + 20 * f, 150 + 20 * r, 260 + 20 * f, 170 + 20 * r)) return true;
    return false;
}

// The engine's file of en-passant box i (board file a..h).
uint8_t EngineFileOfBox(int i) {
    // Example: on play side 1 box 0, file a, is engine file 7.
    return static_cast<uint8_t>(Editor.EditPlaySide == 0 ? i : 7 - i);
}

struct PaletteRow {
    int16_t Y;
    const char* Text;
    uint8_t Colour;
};
// Row k pairs with PaletteCode(k). Rows lie 15 pixels apart, white rows in colour 28, black in 20,
// the empty row in 104.
constexpr PaletteRow PaletteRows[13] = {
    {150, "white king     k", 28}, {165, "white queen    q", 28}, {180, "white rook     r", 28},
    {195, "white bishop   b", 28}, {210, "white knight   n", 28}, {225, "white pawn     p", 28},
    {240, "empty square", 104},    {255, "black king     k", 20}, {270, "black queen    q", 20},
    {285, "black rook     r", 20}, {300, "black bishop   b", 20}, {315, "black knight   n", 20},
    {330, "black pawn     p", 20},
};

// The code row k puts down: white rows first, then the empty square, then the black rows.
uint8_t PaletteCode(int k) {
    const int p = Editor.EditPlaySide;
    // Side 0: k 0, white king, gives 16, the user's king, and k 5, white pawn, gives 11. Side 1: k
    // 0 gives 6, the computer's king. So code % 10 runs from 1 pawn to 6 king.
    if (k < 6) return static_cast<uint8_t>(16 - k - 10 * p);
    if (k == 6) return EmptyPiece;
    // Side 0: k 7, black king, gives 6 and k 12 gives 1. Side 1 adds 10, so k 7 gives 16.
    return static_cast<uint8_t>(6 - (k - 7) + 10 * p);
}

// Castling box x positions for the pair values 3, 1, 2, 0.
constexpr int16_t CastlingBoxX[4] = {470, 500, 530, 560};
// Pair values use bit 0 for short and bit 1 for long, matching the labels "shortlong - short -
// long - none".
constexpr uint8_t CastlingBoxPair[4] = {3, 1, 2, 0};

void DrawBoard() {
    // Background in colour 98, with the odd cells inset one pixel in colour 90, so cell (0, 0)
    // keeps the background.
    FillRect(240, 150, 400, 310, 98);
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f)
            if ((r + f) % 2 == 1) FillRect(241 + 20 * f, 151 + 20 * r, 259 + 20 * f, 169 + 20 * r, 90);
    char label[2] = {0, 0};
    for (int i = 0; i < 8; ++i) {
        label[0] = static_cast<char>('1' + i);
        // Fixed labels: i = 0 puts "1" beside the bottom row (y 291 = 151 + 20·7). CellSquare
        // turns the contents, not the labels.
        Text(235, static_cast<int16_t>(291 - 20 * i), label, 18);
        label[0] = static_cast<char>('a' + i);
        Text(static_cast<int16_t>(241 + 20 * i), 311, label, 18);
    }
    int r = 0, f = 0;
    // The hover highlight is drawn before the letters so they stay on top.
    if (MouseIn(240, 150, 400, 310) && MouseCell(r, f))
        FillRect(241 + 20 * f, 151 + 20 * r, 259 + 20 * f, 169 + 20 * r, 103);

    static const char* const letters[7] = {"", "p", "n", "b", "r", "q", "k"};
    // White is the user's side (11..16) when the user plays white.
    const uint8_t computerColour = Editor.EditPlaySide == 0 ? 1 : 28;
    const uint8_t userColour = Editor.EditPlaySide == 0 ? 28 : 1;
    for (r = 0; r < 8; ++r) {
        for (f = 0; f < 8; ++f) {
            const uint8_t code = Editor.EditBoard[CellSquare(r, f)];
            // Only codes 1..6 and 11..16 are drawn. letters[code % 10] picks the kind.
            const bool computer = code >= 1 && code <= 6, user = code >= 11 && code <= 16;
            if (!computer && !user) continue;
            Text(static_cast<int16_t>(248 + 20 * f), static_cast<int16_t>(157 + 20 * r), letters[code % 10],
                 computer ? computerColour : userColour);
        }
    }
}

void DrawControls() {
    Text(210, 340, "choose your play-side      white - black");
    DrawCheckBox(380, 338, Editor.EditPlaySide == 0);
    DrawCheckBox(400, 338, Editor.EditPlaySide == 1);
    Text(210, 360, "choose side to move        white - black");
    DrawCheckBox(380, 358, Editor.EditSideToMove == 0);
    DrawCheckBox(400, 358, Editor.EditSideToMove == 1);

    FillRect(210, 380, 230, 400, 21);
    FillRect(211, 381, 229, 399, 20);
    Text(240, 387, "clear chessboard");

    Text(450, 353, "set castlingrights");
    Text(450, 362, "shortlong - short - long - none");
    Text(445, 375, "you ");
    Text(445, 390, "comp");
    // Low two bits are the user's pair, high two the computer's. Example: 15 gives 3 and 3, so
    // both "shortlong" boxes are checked.
    const uint8_t userPair = Editor.EditCastling % 4, computerPair = Editor.EditCastling / 4;
    for (int b = 0; b < 4; ++b) {
        DrawCheckBox(CastlingBoxX[b], 374, userPair == CastlingBoxPair[b]);
        DrawCheckBox(CastlingBoxX[b], 389, computerPair == CastlingBoxPair[b]);
    }

    Text(288, 418, "set en-passant flag on row to capture to");
    Text(360, 408, "                       none a   b   c   d   e   f   g   h");
    DrawCheckBox(453, 417, Editor.EditEnPassant == NoFile);
    for (int i = 0; i < 8; ++i) DrawCheckBox(469 + 16 * i, 417, Editor.EditEnPassant == EngineFileOfBox(i));

    for (int k = 0; k < 13; ++k) {
        DrawCheckBox(450, PaletteRows[k].Y, Editor.EditSelectedPiece == PaletteCode(k));
        Text(480, static_cast<int16_t>(PaletteRows[k].Y + 2), PaletteRows[k].Text, PaletteRows[k].Colour);
    }

    Text(210, 435, "to use the new position press back to main menu and then resume current game.");
    Text(210, 445, "dont forget to add both kings to the chessboard.");
    // Shown in colour 55 until the next handled click clears it.
    if (Editor.Refusal != nullptr) Text(210, 453, Editor.Refusal, 55);
}

// The frame turns with the play side: every square moves to its mirror and changes sides, so the
// screen shows the same position.
void TurnEditBoard() {
    // s 0..31 pairs each square with 63 − s once, so no square is swapped twice. Both pieces also
    // change owner.
    for (int s = 0; s < 32; ++s) {
        const uint8_t a = Editor.EditBoard[s], b = Editor.EditBoard[63 - s];
        Editor.EditBoard[s] = SwapPieceColour(b);
        Editor.EditBoard[63 - s] = SwapPieceColour(a);
    }
}

// The same palette row, the same en-passant box and the same screen position on the other side.
void ChangePlaySide(uint8_t side) {
    if (Editor.EditPlaySide == side) return;
    TurnEditBoard();
    const uint8_t selected = Editor.EditSelectedPiece;
    uint8_t converted =
        selected > 9 ? static_cast<uint8_t>(selected - 10) : static_cast<uint8_t>(selected + 10);
    if (converted == 0) converted = EmptyPiece;
    Editor.EditSelectedPiece = converted;
    // Mirrors a set file, e.g. 2 becomes 5. The "none" value 10 is left alone.
    if (Editor.EditEnPassant < 8) Editor.EditEnPassant = static_cast<uint8_t>(7 - Editor.EditEnPassant);
    Editor.EditPlaySide = side;
}

void HandleEditorClick() {
    // Any handled click takes the last refusal away; a refused "back" puts it up again.
    Editor.Refusal = nullptr;
    // Back is tried first. Even when it is applied, the rest of this click is still tested against
    // the other controls.
    if (IsOnBackButton() && ApplyEditedPosition()) Game.MenuPage = 0;

    if (MouseIn(380, 338, 390, 348)) ChangePlaySide(0);
    if (MouseIn(400, 338, 410, 348)) ChangePlaySide(1);
    // Either box toggles, whichever one was clicked.
    if (MouseIn(380, 358, 390, 368) || MouseIn(400, 358, 410, 368))
        Editor.EditSideToMove = static_cast<uint8_t>(1 - Editor.EditSideToMove);

    for (int b = 0; b < 4; ++b) {
        const int x = CastlingBoxX[b];
        const uint8_t pair = CastlingBoxPair[b];
        if (MouseIn(x, 374, x + 10, 384))
            Editor.EditCastling = static_cast<uint8_t>((Editor.EditCastling & 12) | pair);
        if (MouseIn(x, 389, x + 10, 399))
            Editor.EditCastling = static_cast<uint8_t>((Editor.EditCastling & 3) | 4 * pair);
    }

    if (MouseIn(453, 417, 463, 427)) Editor.EditEnPassant = NoFile;
    // Boxes lie 16 pixels apart from x 469 and map through the play side, as when drawn.
    for (int i = 0; i < 8; ++i)
        if (MouseIn(469 + 16 * i, 417, 479 + 16 * i, 427)) Editor.EditEnPassant = EngineFileOfBox(i);

    for (int k = 0; k < 13; ++k)
        if (MouseIn(450, PaletteRows[k].Y, 460, PaletteRows[k].Y + 10))
            Editor.EditSelectedPiece = PaletteCode(k);

    // Empties every square, kings included. The selected piece stays.
    if (MouseIn(210, 380, 230, 400))
        for (uint8_t& code : Editor.EditBoard) code = EmptyPiece;

    int r = 0, f = 0;
    // Writes the selected code, possibly EmptyPiece, into the engine square under the cell.
    if (MouseIn(240, 150, 400, 310) && MouseCell(r, f))
        Editor.EditBoard[CellSquare(r, f)] = Editor.EditSelectedPiece;
}

} // namespace

void ResetBoardEditor() {
    // Rebuilds through the constructor, so the board is empty and every field takes its header
    // default.
    Editor = BoardEditorState();
}

RealPosition EditedRealPosition() {
    // Indexed by kind 1..6 (pawn..king); index 0 is never used for a piece.
    static const char white[7] = {'.', 'P', 'N', 'B', 'R', 'Q', 'K'};
    static const char black[7] = {'.', 'p', 'n', 'b', 'r', 'q', 'k'};
    const uint8_t side = Editor.EditPlaySide;
    RealPosition real{};
    for (int r = 0; r < 8; ++r) {
        for (int f = 0; f < 8; ++f) {
            // Squares follow screen order, so index 8r + f with r = 0 is the top row.
            const uint8_t code = Editor.EditBoard[CellSquare(r, f)];
            const bool computer = code >= 1 && code <= 6, user = code >= 11 && code <= 16;
            char letter = '.';
            // The user's pieces are white when the user plays white.
            if (computer) letter = side == 0 ? black[code] : white[code];
            // code − 10 turns 11..16 into the kind 1..6.
            if (user) letter = side == 0 ? white[code - 10] : black[code - 10];
            real.Squares[8 * r + f] = letter;
        }
    }
    real.SideToMove = Editor.EditSideToMove;
    const uint8_t rights = Editor.EditCastling & 15;
    // real.Castling keeps white's pair low. On side 1 the pairs swap: EditCastling 1 (user short
    // only) gives 0 + 4·1 = 4.
    real.Castling = side == 0 ? rights : static_cast<uint8_t>(rights / 4 + 4 * (rights % 4));
    const uint8_t file = Editor.EditEnPassant;
    // On side 1 engine file 0 becomes real file 7. Any value above 7 becomes NoFile.
    real.EnPassantFile = file > 7 ? NoFile : side == 0 ? file : static_cast<uint8_t>(7 - file);
    return real;
}

bool ApplyEditedPosition() {
    // The check runs before anything of the game is touched, so a refusal leaves the game as it
    // was.
    const SetUpCheck check = CheckSetUpPosition(EditedRealPosition());
    if (check.Refusal != nullptr) {
        Editor.Refusal = check.Refusal;
        return false;
    }
    // The board is set in the engine frame, and the play side is stored before SetUpPosition takes
    // it.
    for (uint8_t s = 0; s < 64; ++s) SetSquare(s, Editor.EditBoard[s]);
    ClearCapturedRows();
    Pieces.PlaySide = Editor.EditPlaySide;
    // SetUpPosition drops the rights and the file that the pieces do not allow.
    SetUpPosition(Pieces.PlaySide, Editor.EditSideToMove, Editor.EditCastling, Editor.EditEnPassant);
    // The clocks are reset before they are drawn and before the move time is recomputed from
    // ClockSeconds.
    ResetClocks();
    // The dials show the fresh clocks before the game resumes.
    DrawClockFaces(TC.UserElapsed, TC.CompElapsed, Pieces.PlaySide);
    Game.FromSelected = 0;
    ParseTimeControl(TC.CurrentLevelCommand);
    ComputeMoveTime(TC.ClockSeconds);
    // Display board, piece faces and camera are rebuilt last, from the new position and play side.
    RefreshDisplayBoard();
    BuildPieceFaces();
    SetSideCamera();
    return true;
}

void EnterBoardEditor() {
    // The real position, not the one after the reply a ponder search assumes.
    EndPondering();
    Game.MenuPage = 4;
    Editor.EditPlaySide = Pieces.PlaySide;
    // 11 is the user's pawn on either play side.
    Editor.EditSelectedPiece = 11;
    // A turn value of 0 maps to the computer's colour and 1 to the user's. With play side 0, turn
    // 0 gives black.
    const uint8_t turn = GetTurnState();
    // The colour to move; a finished game gives white.
    if (turn > 1)
        Editor.EditSideToMove = 0;
    else
        Editor.EditSideToMove = Pieces.PlaySide == 1 ? turn : static_cast<uint8_t>(1 - turn);
    // The game squares are already in the frame of Pieces.PlaySide, which is copied above.
    for (uint8_t s = 0; s < 64; ++s) Editor.EditBoard[s] = GetSquare(s);
    // All rights and no en-passant file, whatever the game had. The edited values are filtered
    // later by SetUpPosition.
    Editor.EditCastling = 15;
    Editor.EditEnPassant = NoFile;
    Editor.Refusal = nullptr;
}

void RunEditorPage() {
    DrawMenuPanel("               edit boardposition");
    DrawBoard();
    DrawControls();
    DrawBackButton();
    // The page is drawn every frame but changed only on a menu click, after which ClickLatch is
    // set.
    if (!IsMenuClick()) return;
    HandleEditorClick();
    Game.ClickLatch = 1;
}
