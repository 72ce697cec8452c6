// bubble.cpp - the speech bubble beside the character's head.
#include "engine.h"
