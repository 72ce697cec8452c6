// Where the face cells of each pose lie inside the 130 x 130 pose picture,
// and how the expression sheet is laid out. The engine draws these cells over
// the character's face, so the pose pictures are built around them.
#pragma once

namespace art {

struct CellPoint {
    int x, y;
};

const int kPoseCount = 8;
const int kCellSize = 10;
const int kCellPitch = 11;
const int kShapeCount = 5;  // 1 eye closed, 2 eye open, 3 and 4 mouth open, 5 mouth at rest

const CellPoint eyeOffsets[kPoseCount] = {
    {53, 17}, {58, 14}, {56, 16}, {59, 14}, {55, 15}, {63, 16}, {57, 17}, {64, 15},
};
const CellPoint mouthOffsets[kPoseCount] = {
    {57, 32}, {62, 34}, {56, 32}, {55, 34}, {55, 32}, {59, 31}, {60, 32}, {64, 31},
};

}  // namespace art
