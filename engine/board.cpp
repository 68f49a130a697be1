#include "engine/board.h"

#include "engine/state.h"

void CopyGameBoardToSearchBoard() {}
void SaveBoardAtPly(uint8_t) {}
void RestoreBoardAtPly(uint8_t) {}
uint8_t SwapPieceColour(uint8_t code) {
    return code;
}
void TurnGame() {}
void NewGame() {}
void AnnounceNewGame() {}
void RecordPlayedMove(uint8_t, uint8_t, uint8_t) {}
void SeedRandom(uint32_t) {}
int RandomInt(int) {
    return 0;
}
