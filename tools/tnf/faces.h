// faces.h - which characters the faces of the bubble's UTF-8 texts have, for
// check: asked of the system's fonts through the Windows API (on the
// portable layer in the native build, of Windows itself in tnf.exe).
// nofaces.cpp answers for the build machine's own tnf, which has neither.
#ifndef TUMBO_FACES_H
#define TUMBO_FACES_H

#include "toontext.h"

// The lookup of toontext.h's GlyphLookup, or null where the tool has none.
GlyphLookup ToolGlyphLookup(void);

#endif  // TUMBO_FACES_H
