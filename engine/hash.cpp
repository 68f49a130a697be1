#include "engine/hash.h"

#include "engine/search_state.h"
#include "engine/state.h"
#include "engine/tables.h"

bool AllocateHashTables() {
    return false;
}
void FreeHashTables() {}
void ClearEvalCache() {}
int32_t ComputeHashIndex(uint8_t, uint8_t, uint8_t) {
    return 0;
}
void StoreHashEntry(int32_t, uint16_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, int16_t) {}
void ClearHashTable() {}
void AgeHashTable() {}
uint8_t ProbeHashSideA() {
    return 0;
}
uint8_t ProbeHashSideB() {
    return 0;
}
