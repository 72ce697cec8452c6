// faces.cpp - which characters the faces of the bubble's UTF-8 texts have.
// The bubble draws such a text in "Times New Roman" and takes what that face
// lacks from "DejaVu Serif", what that lacks from "Droid Sans Fallback", and
// what that lacks from "NanumGothic"; each is asked, through a font of the
// bubble's height, with GetGlyphIndicesW, which marks a character its face
// lacks. Where a face is not installed, the font the system maps its name to
// answers for it.
#include <windows.h>

#include <vector>

#include "faces.h"

static const int TEXT_HEIGHT = -14;
static const char *const FACES[] = {"Times New Roman", "DejaVu Serif", "Droid Sans Fallback",
                                    "NanumGothic"};
static const WORD NO_GLYPH = 0xFFFF;

// The UTF-16 units of a character.
static void AddUnits(uint32_t c, std::vector<WCHAR> *units)
{
    if (c < 0x10000) {
        units->push_back((WCHAR)c);
    } else {
        units->push_back((WCHAR)(0xD800 + ((c - 0x10000) >> 10)));
        units->push_back((WCHAR)(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
}

// Marks in found the characters the face has; false when it cannot be asked.
// A character of two units counts as had when both are.
static bool MarkFace(HDC dc, const char *face, const uint32_t *characters, int count, bool *found)
{
    std::vector<WCHAR> units;
    for (int i = 0; i < count; i++)
        AddUnits(characters[i], &units);
    std::vector<WORD> glyphs(units.size());
    HFONT font =
        CreateFontA(TEXT_HEIGHT, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    if (!font)
        return false;
    HGDIOBJ oldFont = SelectObject(dc, font);
    DWORD got = GetGlyphIndicesW(dc, units.data(), (int)units.size(), glyphs.data(),
                                 GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    if (got == GDI_ERROR)
        return false;
    size_t at = 0;
    for (int i = 0; i < count; i++) {
        bool has = glyphs[at++] != NO_GLYPH;
        if (characters[i] >= 0x10000)
            has = glyphs[at++] != NO_GLYPH && has;
        found[i] = found[i] || has;
    }
    return true;
}

static bool HasGlyphs(const uint32_t *characters, int count, bool *found)
{
    for (int i = 0; i < count; i++)
        found[i] = false;
    HDC dc = CreateCompatibleDC(NULL);
    if (!dc)
        return false;
    bool asked = true;
    for (const char *face : FACES)
        asked = MarkFace(dc, face, characters, count, found) && asked;
    DeleteDC(dc);
    return asked;
}

GlyphLookup ToolGlyphLookup(void)
{
    return HasGlyphs;
}
