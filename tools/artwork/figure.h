// Tumbo himself: a description of the character (proportions, colours,
// joint angles) and the pictures made from it.
#pragma once

#include "canvas.h"

namespace art {

const int kFrameSize = 130;
const int kGroundRow = 126;  // the lowest row of every frame's shoe outline

enum EyeShape { EYE_OPEN, EYE_CLOSED };
enum MouthShape { MOUTH_REST, MOUTH_OPEN_ROUND, MOUTH_OPEN_WIDE };

// Each picture is drawn on a canvas of that scale (1 at 100 %, 2 at 200 %).
// Rightward walk: frame 0 stands, frames 1..7 are the stride.
Canvas DrawWalkRight(int frame, int scale);
// Out of the rightward walk: step 0 half turned, step 1 facing the viewer.
Canvas DrawTurnFromRight(int step, int scale);
// Pose 0..7 facing the viewer, with the cell eye and the mouth as given.
Canvas DrawPose(int pose, EyeShape eye, MouthShape mouth, int scale);

}  // namespace art
