#include "engine/attacks.h"

uint8_t CountAttacksBySideB(uint8_t) {
    return 0;
}
uint8_t CountAttacksBySideA(uint8_t) {
    return 0;
}
uint8_t IsSideAKingAttacked() {
    return 1;
}
uint8_t IsSideBKingAttacked() {
    return 1;
}
uint8_t IsPseudoLegalMoveSideA(uint8_t, uint8_t) {
    return 0;
}
uint8_t IsPseudoLegalMoveSideB(uint8_t, uint8_t) {
    return 0;
}
