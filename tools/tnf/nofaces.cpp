// nofaces.cpp - stands in for faces.cpp where the tool is built without the
// Windows API (the build machine's own tnf of a cross build).
#include "faces.h"

GlyphLookup ToolGlyphLookup(void)
{
    return 0;
}
