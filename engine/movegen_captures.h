// The capture-list mode of the move generators (square != 0): after the scan, keep only the captures
// worth searching against the node's bound, sort them and bring the queen promotions behind them.
#pragma once
#include <cstdint>

// Orders the scanned list 0..last of ply and returns the last index of the kept captures (queen
// promotions included), 250 when none stays. `square` is where the opponent's last move landed;
// captures there get the wider margin and go first among the captures that are not good.
// The moves that are not kept stay behind the returned index (the check generators read them).
uint8_t OrderSideACaptureList(uint8_t ply, uint8_t square, int last);
uint8_t OrderSideBCaptureList(uint8_t ply, uint8_t square, int last);
