// The promotion chooser: a modal panel over the last game picture with four boxes.
#pragma once
#include <cstdint>

// 1 queen, 2 rook, 3 bishop, 4 knight; 0 when the window was closed meanwhile (no move then).
uint8_t ChoosePromotionPiece();
// The panel drawn once, a polled second charged, the frame presented.
void DrawPromotionDialog();
