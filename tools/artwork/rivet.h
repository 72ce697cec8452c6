// Rivet, the second character: a steel robot with a box head, one round
// lens for an eye, a speaker grille for a mouth, an antenna and an orange
// chest plate. His pictures use his own sixteen colours (rivetPaletteRgb),
// with index 0 the transparent black and index 15 white (the expression
// sheet between its cells) as for Tumbo.
#pragma once

#include "canvas.h"
#include "figure.h"

namespace art {

extern const uint8_t rivetPaletteRgb[16][3];

Canvas DrawRivetWalkRight(int frame, int scale);
Canvas DrawRivetTurnFromRight(int step, int scale);
Canvas DrawRivetPose(int pose, EyeShape eye, MouthShape mouth, int scale);

}  // namespace art
