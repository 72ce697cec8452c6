// walk.cpp - planning a walk into walkPath and showing it one step per tick.
#include "engine.h"

// TODO(walk): the planner and the stepping.
UINT_PTR StartWalk(HWND, int, int, int, int, int) { return 0; }
int PlanWalk(int, int, int, int, int, Sprite *, const HBITMAP *, int) { return 0; }
UINT_PTR StartWalkTimer(HWND, UINT, int) { return 0; }
int StopWalkTimer(HWND) { return 0; }
UINT_PTR ResumeWalkTimer(HWND) { return 0; }
void WalkTick(HWND) {}
void DisplayWalkStep(HWND, Sprite *, const WalkStep *, int) {}
