/*
 * Fills the global PieceTables once: piece values and tenths, per-code class flags, piece points,
 * square colours, hash keys and the rook, bishop and knight square tables. BuildPieceTables runs
 * the builders in a fixed order, and some square-table entries come from Rules. Tables are indexed
 * by piece code (side A 1..6, side B 11..16, empty 10, border 18) or by square 8 x row + file.
 * Entries no builder writes keep the zero of the global.
 */
#include "engine/tables.h"

#include "engine/builds.h"
#include "engine/scores.h"

namespace {

// Trades a code for the other side's: below 10 adds 10 and above 10 subtracts 10, so PawnA 1
// becomes PawnB 11 and back, while empty 10 stays 10.
uint8_t SwappedCode(int code) {
    if (code < 10) return static_cast<uint8_t>(code + 10);
    if (code > 10) return static_cast<uint8_t>(code - 10);
    return 10;
}

void BuildKeyRuns() {
    static const uint32_t checkKeys[64] = {
        64210, 19603, 26162, 49484, 46283, 8374,  10078, 49185, 27436, 59243, 24201, 5447,  60826,
        56518, 12168, 45760, 45298, 22494, 35210, 4114,  19055, 65423, 56167, 54067, 3741,  49513,
        6375,  30209, 18192, 33653, 24274, 6578,  57984, 21112, 19974, 46926, 55767, 9404,  64486,
        1946,  52732, 54610, 21052, 32575, 19087, 57390, 9074,  51586, 27864, 28305, 35080, 8469,
        27906, 33607, 36309, 15991, 29157, 35419, 51537, 13745, 62987, 29395, 1142,  9412,
    };
    static const uint32_t indexKeys[64] = {
        59712,   286835,  561524, 370689, 594580, 195035, 475025, 858441, 547536, 673793, 572193,
        444926,  786321,  175589, 384279, 296665, 158947, 376642, 618531, 846373, 421033, 532298,
        977302,  379338,  979504, 26467,  697097, 506087, 416933, 714330, 995092, 92754,  762759,
        138813,  416374,  439464, 805062, 488974, 346513, 667735, 742082, 350196, 212556, 579862,
        1017670, 1021821, 699851, 172604, 765339, 47728,  640681, 784014, 619674, 489163, 481755,
        541289,  252495,  645143, 289235, 477049, 540176, 198754, 527363, 98107,
    };
    static const uint32_t sideCheck[2] = {
        1370,
        15068,
    };
    static const uint32_t sideIndex[2] = {
        364251,
        142136,
    };
    static const uint32_t castlingCheck[16] = {
        45692, 36434, 14654, 6607,  59466, 61378, 9553,  54097,
        10093, 35711, 57493, 18207, 19894, 16527, 13288, 46416,
    };
    static const uint32_t castlingIndex[16] = {
        1000112, 17065,  796317, 818049, 990096, 592883, 1042911, 661671,
        318908,  489735, 986130, 446324, 590223, 364040, 922922,  505948,
    };
    static const uint32_t enPassantCheck[11] = {
        30995, 50829, 20452, 37746, 53014, 12818, 50013, 1772, 63177, 56131, 63674,
    };
    static const uint32_t enPassantIndex[11] = {
        839275, 699273, 789013, 521884, 989203, 688624, 444551, 796633, 863280, 771941, 753263,
    };
    for (int s = 0; s < 64; ++s) {
        PT.SquareCheckKey[s] = checkKeys[s];
        PT.SquareIndexKey[s] = indexKeys[s];
    }
    for (int i = 0; i < 2; ++i) {
        PT.SideCheckKey[i] = sideCheck[i];
        PT.SideIndexKey[i] = sideIndex[i];
    }
    for (int i = 0; i < 16; ++i) {
        PT.CastlingCheckKey[i] = castlingCheck[i];
        PT.CastlingIndexKey[i] = castlingIndex[i];
    }
    for (int i = 0; i < 11; ++i) {
        PT.EnPassantCheckKey[i] = enPassantCheck[i];
        PT.EnPassantIndexKey[i] = enPassantIndex[i];
    }
}

void BuildValueTables() {
    const int16_t values[6] = {Scores.PawnValue, Scores.KnightValue, Scores.BishopValue,
                               Scores.RookValue, Scores.QueenValue,  Scores.KingValue};
    // Side B stores the negated value, so a sum over a board counts side B's pieces negatively.
    for (int i = 0; i < 6; ++i) {
        PT.PieceValue[1 + i] = values[i];
        PT.PieceValue[11 + i] = static_cast<int16_t>(-values[i]);
    }
    // Integer division truncates toward zero, so the tenths stay symmetric: a value of 35 gives 3
    // and -35 gives -3.
    for (int c = 0; c < CodeCount; ++c) PT.PieceValueTenth[c] = static_cast<int16_t>(PT.PieceValue[c] / 10);
}

void BuildClassTables() {
    for (int c = 0; c < CodeCount; ++c) {
        const bool sideA = c >= 1 && c <= 6;
        const bool sideB = c >= 11 && c <= 16;
        // A side may move onto the empty square or an enemy piece, never onto its own pieces or
        // the border.
        PT.CanTargetA[c] = (c == 10 || sideB) ? 1 : 0;
        PT.CanTargetB[c] = (c == 10 || sideA) ? 1 : 0;
        PT.IsOccupied[c] = (c <= 6 || sideB) ? 1 : 0;
    }
    for (int c = 0; c < CodeCount; ++c) {
        PT.IsEmptySquare[c] = c == 10 ? 1 : 0;
        PT.IsSideAPiece[c] = (c >= 1 && c <= 6) ? 1 : 0;
        PT.IsSideBPiece[c] = (c >= 11 && c <= 16) ? 1 : 0;
    }
    // Listed in PieceKind order, so each row of IsPieceKind flags exactly one code; the KindKingB
    // row marks code 16.
    const uint8_t kindCodes[PieceKindCount] = {16, 15, 14, 13, 12, 11, 6, 5, 4, 3, 2, 1, 10, 18};
    for (int k = 0; k < PieceKindCount; ++k) PT.IsPieceKind[k][kindCodes[k]] = 1;
    PT.KingOrPawnB[16] = PT.KingOrPawnB[11] = 1;
    PT.QueenOrRookB[15] = PT.QueenOrRookB[14] = 1;
    PT.QueenOrBishopB[15] = PT.QueenOrBishopB[13] = 1;
    PT.KingOrPawnA[6] = PT.KingOrPawnA[1] = 1;
    PT.QueenOrRookA[5] = PT.QueenOrRookA[4] = 1;
    PT.QueenOrBishopA[5] = PT.QueenOrBishopA[3] = 1;
}

void BuildGeometryAndPoints() {
    const uint8_t distance[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int i = 0; i < 8; ++i) PT.CentreDistance[i] = distance[i];
    // Only knights, bishops, rooks and queens carry points; pawns and kings keep 0.
    PT.PiecePointsA[2] = 3;
    PT.PiecePointsA[3] = 3;
    PT.PiecePointsA[4] = 5;
    PT.PiecePointsA[5] = 9;
    PT.PiecePointsB[12] = 3;
    PT.PiecePointsB[13] = 3;
    PT.PiecePointsB[14] = 5;
    PT.PiecePointsB[15] = 9;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) PT.SquareColour[8 * r + f] = static_cast<uint8_t>((r + f) % 2);
    for (int c = 0; c < CodeCount; ++c) {
        // 1 for a quiet move onto an empty square, 2 for a capture of an enemy piece, 0 for the
        // mover's own pieces and the border.
        PT.MoveKindA[c] = c == 10 ? 1 : (c >= 11 && c <= 16) ? 2 : 0;
        PT.MoveKindB[c] = c == 10 ? 1 : (c >= 1 && c <= 6) ? 2 : 0;
    }
}

void BuildKeyTables() {
    for (int k = 0; k < CodeCount; ++k) {
        // Each key is the piece code times the square key. The turned tables use the swapped code,
        // so side A's pawn on a square gets the key of side B's pawn there. Code 0 gives zero
        // keys.
        const uint32_t swapped = SwappedCode(k);
        for (int s = 0; s < 64; ++s) {
            PT.PieceCheckKey[k][s] = static_cast<uint32_t>(k) * PT.SquareCheckKey[s];
            PT.PieceIndexKey[k][s] = static_cast<uint32_t>(k) * PT.SquareIndexKey[s];
            PT.TurnedPieceCheckKey[k][s] = swapped * PT.SquareCheckKey[s];
            PT.TurnedPieceIndexKey[k][s] = swapped * PT.SquareIndexKey[s];
        }
    }
}

// The square tables are built by overlapping writes; their order matters.
void BuildSquareTables() {
    int16_t* rook = PT.RookSquareTable;
    for (int r = 0; r < 8; ++r) {
        rook[8 * r + 3] = rook[8 * r + 4] = 2;
        rook[8 * r + 2] = rook[8 * r + 5] = 1;
    }
    // Row 5 adds to the centre-file values set above, while row 6 overwrites its whole row, so
    // both loops must follow the file loop.
    for (int f = 0; f < 8; ++f) rook[40 + f] += Rules.RookRow5Extra;
    for (int f = 0; f < 8; ++f) rook[48 + f] = Rules.RookRow6;

    int16_t* bishop = PT.BishopSquareTable;
    for (int i = 0; i < 8; ++i) {
        bishop[8 * i + i] = 2;
        bishop[8 * i + 7 - i] = 2;
        if (i < 7) {
            bishop[8 * (i + 1) + i] = 1;
            bishop[8 * i + i + 1] = 1;
            bishop[8 * (i + 1) + 7 - i] = 1;
            bishop[8 * i + 6 - i] = 1;
        }
    }
    // Zeroing files 3 and 4 and then subtracting 6 on row 0 must come after the diagonals:
    // bishop[0] is 2 from its diagonal and ends at -4, and bishop[3] ends at -6.
    for (int r = 0; r < 8; ++r) bishop[8 * r + 3] = bishop[8 * r + 4] = 0;
    for (int f = 0; f < 8; ++f) bishop[f] -= 6;

    int16_t* knight = PT.KnightSquareTable;
    const int16_t rowBase[8] = {-5, 0, 1, 2, 2, Rules.KnightRow5Base, 1, 0};
    const int16_t fileBonus[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    // knight[19], row 2 file 3, gets 1 + 3 = 4. The corner writes below then replace the computed
    // values.
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) knight[8 * r + f] = static_cast<int16_t>(rowBase[r] + fileBonus[f]);
    knight[0] = knight[7] = -7;
    knight[56] = knight[63] = Rules.KnightFarCorners;
    if (!Rules.KnightTableCorrections) return; // the earlier builds correct these squares in the evaluation
    // With the corrections, knight[18] goes from 1 + 2 = 3 to 4, and knight[16] goes from 1 + 0 =
    // 1 to -3.
    knight[18] += 1;
    knight[21] += 1;
    knight[16] -= 4;
    knight[23] -= 4;
    knight[24] -= 5;
    knight[31] -= 5;
}

} // namespace

void BuildPieceTables() {
    // Must precede BuildKeyTables, which multiplies the square keys copied in here.
    BuildKeyRuns();
    BuildValueTables();
    BuildClassTables();
    BuildGeometryAndPoints();
    BuildKeyTables();
    BuildSquareTables();
}
