// talk.cpp - the talk sequence: blink, mouth movements and the bubble's time.
#include "engine.h"

// TODO(talk): the talk sequence.
int Talk(HWND, const char *, int) { return 0; }
void MouthTick(HWND) {}
