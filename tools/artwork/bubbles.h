// The two speech bubbles: a white balloon with a navy outline and a tail
// whose tip points at the character's head.
#pragma once

#include "canvas.h"

namespace art {

const int kBubbleWidth = 160;
const int kBubbleHeight = 95;
const int kTailRow = 50;  // the tail's tip is centred on this row, times the scale

// The bubble that stands to the right of the character, tail on its left
// edge with the tip at x = 1, on a canvas of that scale.
Canvas DrawBubbleLeft(int scale);
// The same balloon for the left side, tail on the right with the tip at
// x = 158.
Canvas DrawBubbleRight(int scale);

}  // namespace art
