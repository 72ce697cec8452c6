// textprobe.cpp - prints what fonts measure and draw: for each font given
// (face, height, weight, italic) its text metrics and, for every
// Windows-1252 character, its extent and a digest of its picture drawn alone
// and twice in a row (the second copy shows how far the pen moved). Built
// against the portable layer and for Windows; compare.sh runs both and diffs.
// The system's own per-character widths (GetCharWidth32, GetCharABCWidths),
// which the layer does not offer, follow on lines of their own.
//
//   textprobe "MS Serif" -14 [weight [italic]] [another face ...]
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const int WIDTH = 96, HEIGHT = 64;

// FNV-1a of the pixels, each as background (0), ink (1) or anything else (2).
static uint32_t Digest(const uint32_t *pixels)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < WIDTH * HEIGHT; i++) {
        uint32_t pixel = pixels[i] & 0xFFFFFF;
        hash ^= pixel == 0xFFFFFF ? 0u : pixel == 0 ? 1u : 2u;
        hash *= 16777619u;
    }
    return hash;
}

static void Probe(HDC dc, uint32_t *pixels, const char *face, int height, int weight, int italic)
{
    HFONT font = CreateFontA(height, 0, 0, 0, weight, (DWORD)italic, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA m;
    GetTextMetricsA(dc, &m);
    printf("font \"%s\" %d %d %d: height %d ascent %d descent %d internal %d external %d average %d "
           "widest %d weight %d italic %d pitch and family 0x%02X first %d default %d break %d\n",
           face, height, weight, italic, (int)m.tmHeight, (int)m.tmAscent, (int)m.tmDescent,
           (int)m.tmInternalLeading, (int)m.tmExternalLeading, (int)m.tmAveCharWidth,
           (int)m.tmMaxCharWidth, (int)m.tmWeight, m.tmItalic, m.tmPitchAndFamily, m.tmFirstChar,
           m.tmDefaultChar, m.tmBreakChar);
    SetBkMode(dc, TRANSPARENT);
    for (int c = 1; c < 256; c++) {
        char text[2] = {(char)c, (char)c};
        SIZE extent;
        GetTextExtentPoint32A(dc, text, 1, &extent);
        uint32_t digests[2];
        for (int count = 1; count <= 2; count++) {
            for (int i = 0; i < WIDTH * HEIGHT; i++)
                pixels[i] = 0xFFFFFF;
            TextOutA(dc, WIDTH / 4, HEIGHT / 4, text, count);
            GdiFlush();
            digests[count - 1] = Digest(pixels);
        }
        printf("%3d: extent %d, picture %08x, twice %08x\n", c, (int)extent.cx, digests[0],
               digests[1]);
#ifdef _WIN32
        INT width = 0;
        ABC abc = {0, 0, 0};
        GetCharWidth32A(dc, (UINT)c, (UINT)c, &width);
        GetCharABCWidthsA(dc, (UINT)c, (UINT)c, &abc);
        printf("windows: %3d: width %d, abc %d %u %d\n", c, width, abc.abcA, abc.abcB, abc.abcC);
#endif
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: textprobe FACE HEIGHT [WEIGHT [ITALIC]] [FACE HEIGHT ...]\n");
        return 2;
    }
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!dc || !bitmap) {
        fprintf(stderr, "textprobe: no memory bitmap\n");
        return 1;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 1; i + 1 < argc;) {
        const char *face = argv[i];
        int height = atoi(argv[i + 1]);
        i += 2;
        int weight = 0, italic = 0;
        if (i < argc && (argv[i][0] == '-' || (argv[i][0] >= '0' && argv[i][0] <= '9'))) {
            weight = atoi(argv[i++]);
            if (i < argc && argv[i][0] >= '0' && argv[i][0] <= '9' && argv[i][1] == '\0')
                italic = atoi(argv[i++]);
        }
        Probe(dc, (uint32_t *)bits, face, height, weight, italic);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
