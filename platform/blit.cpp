// blit.cpp - the raster operations of the native layer: fills, BitBlt,
// StretchBlt and PatBlt, and single pixels, in the logical units of their
// contexts (mapping.cpp turns them into device pixels).
//
// Colour bitmaps and window framebuffers hold 32-bit 0x00RRGGBB pixels;
// monochrome bitmaps hold one byte per pixel, 0 (black) or 1 (white). A blit
// converts between them the way the display driver does: colour to
// monochrome keys on the source context's background colour, monochrome to
// colour paints white in the destination's background colour and black in its
// text colour. The surfaces come from dc.cpp; what a blit writes or reads of
// a window is told to paint.cpp.
#include <string.h>

#include <vector>

#include "internal.h"
#include "platform_test.h"

bool generalRaster;  // blits, fills and DIB reads and writes pixel by pixel

// The fuzz build leaves the row loops unchecked by the sanitizers: each input
// draws millions of pixels, the loops only go over surfaces the layer made,
// within bounds the clipping works out (checked there as everywhere), and
// the native tests run them checked. The fuzz targets explore the engine.
#ifdef TUMBO_FUZZ_BUILD
#define ROW_LOOP __attribute__((no_sanitize("address", "undefined")))
#else
#define ROW_LOOP
#endif

// ---- raster operations ----
//
// Blits, patterns and fills work a row at a time: the rectangle is clipped
// once, the source rows and columns are mapped once, and each row is one
// tight loop for the raster operations the engine and the tools use. The
// general path beside them goes pixel by pixel: it is the reference the rows
// are held to (PlatformUseGeneralRaster), and it draws the blits that read
// the very rows they write, where the order of the pixels decides what is
// read, and the shrinking ones that combine the pixels they leave out.

ROW_LOOP static void FillRows(const Surface &surface, const RECT &rect, uint32_t value)
{
    size_t n = (size_t)(rect.right - rect.left);
    for (int y = rect.top; y < rect.bottom; y++) {
        uint8_t *row = surface.row0 + y * surface.stride;
        if (surface.colour)
            for (size_t i = 0; i < n; i++)
                ((uint32_t *)row)[rect.left + i] = value;
        else
            memset(row + rect.left, (int)value, n);
    }
}

void FillSurface(const Surface &surface, const RECT &rect, COLORREF color)
{
    uint32_t value = surface.colour ? ColourToPixel(color) : (uint32_t)ColourToMono(color);
    if (generalRaster) {
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
                PutPixel(surface, x, y, value);
        return;
    }
    if (rect.right > rect.left)
        FillRows(surface, rect, value);
}

extern "C" void PlatformUseGeneralRaster(BOOL general)
{
    generalRaster = general != FALSE;
}

// A ternary raster operation on pattern, source and destination bits: bit i
// of the code gives the result where P, S, D have the bits of i (P 4, S 2, D 1).
static uint32_t ApplyRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d, uint32_t ones)
{
    switch (code) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return ones;
    default:
        break;
    }
    uint32_t result = 0;
    for (int i = 0; i < 8; i++)
        if ((code >> i) & 1)
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return result & ones;
}

static bool RopUsesSource(uint8_t code)
{
    return ((code >> 2) ^ code) & 0x33;
}

static bool RopUsesPattern(uint8_t code)
{
    return ((code >> 4) ^ code) & 0x0F;
}

// A blit worked out once: both surfaces, the destination and source
// rectangles with their extents made positive and whether each axis
// mirrors, the destination clipped to its surface, the conversions between
// formats and the pattern.
struct BlitPlan {
    uint8_t code;
    bool useSource;
    Surface out, in;
    int x, y, width, height;
    int sourceX, sourceY, sourceWidth, sourceHeight;
    bool mirrorX, mirrorY;
    RECT area;
    uint32_t ones;
    bool colourToMono, monoToColour;
    uint32_t sourceKey;             // colour to monochrome: this colour is white
    uint32_t monoWhite, monoBlack;  // monochrome to colour
    uint32_t pattern;
    // BLACKONWHITE or WHITEONBLACK where the blit shrinks an axis: each
    // pixel is the AND or the OR of the source pixels it stands for; else 0
    int combine;
};

enum PlanResult { PLAN_REFUSED, PLAN_NOTHING, PLAN_READY };

static PlanResult PlanBlit(HDC destination, int x, int y, int width, int height, HDC source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop,
                           BlitPlan *plan)
{
    memset(plan, 0, sizeof *plan);
    Dc *target = LookupDc(destination);
    if (!target)
        return PLAN_REFUSED;
    uint8_t code = (uint8_t)(rop >> 16);
    bool useSource = RopUsesSource(code);
    Dc *origin = NULL;
    if (useSource) {
        origin = LookupDc(source);
        if (!origin)
            return PLAN_REFUSED;
    }
    // each rectangle to device pixels through its own context: a scale
    // stretches, a reversed axis mirrors
    DeviceArea mapped = MapArea(target, x, y, width, height, true);
    x = mapped.x, y = mapped.y, width = mapped.width, height = mapped.height;
    if (origin) {
        mapped = MapArea(origin, sourceX, sourceY, sourceWidth, sourceHeight, true);
        sourceX = mapped.x, sourceY = mapped.y;
        sourceWidth = mapped.width, sourceHeight = mapped.height;
    }
    if (width == 0 || height == 0 || (useSource && (sourceWidth == 0 || sourceHeight == 0)))
        return PLAN_NOTHING;
    Surface out = DcSurface(target, true);
    if (!out.present)
        return PLAN_NOTHING;
    Surface in;
    memset(&in, 0, sizeof in);
    if (useSource) {
        in = DcSurface(origin, false);
        if (!in.present)
            return PLAN_NOTHING;
    }
    bool mirrorX = (width < 0) != (sourceWidth < 0);
    bool mirrorY = (height < 0) != (sourceHeight < 0);
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    if (sourceWidth < 0) {
        sourceX += sourceWidth;
        sourceWidth = -sourceWidth;
    }
    if (sourceHeight < 0) {
        sourceY += sourceHeight;
        sourceHeight = -sourceHeight;
    }
    RECT area = {x, y, x + width, y + height};
    if (!ClipRect(&area, out.clip))
        return PLAN_NOTHING;

    plan->code = code;
    plan->useSource = useSource;
    plan->out = out;
    plan->in = in;
    plan->x = x;
    plan->y = y;
    plan->width = width;
    plan->height = height;
    plan->sourceX = sourceX;
    plan->sourceY = sourceY;
    plan->sourceWidth = sourceWidth;
    plan->sourceHeight = sourceHeight;
    plan->mirrorX = mirrorX;
    plan->mirrorY = mirrorY;
    plan->area = area;
    plan->ones = out.colour ? 0xFFFFFF : 1;
    plan->colourToMono = useSource && in.colour && !out.colour;
    plan->monoToColour = useSource && !in.colour && out.colour;
    if (plan->colourToMono)
        plan->sourceKey = ColourToPixel(origin->state.bkColor);
    if (plan->monoToColour) {
        plan->monoWhite = ColourToPixel(target->state.bkColor);
        plan->monoBlack = ColourToPixel(target->state.textColor);
    }
    if (RopUsesPattern(code)) {
        COLORREF brush = target->state.brush->color;
        if (target->state.brush->hollow)
            brush = RGB(255, 255, 255);
        plan->pattern = out.colour ? ColourToPixel(brush) : (uint32_t)ColourToMono(brush);
    }
    // Shrinking, BLACKONWHITE keeps the black of the pixels it leaves out and
    // WHITEONBLACK their white; COLORONCOLOR drops them, and so does HALFTONE
    // here, where the system would average them.
    int mode = target->state.stretchMode;
    if (useSource && (sourceWidth > width || sourceHeight > height) &&
        (mode == BLACKONWHITE || mode == WHITEONBLACK))
        plan->combine = mode;
    return PLAN_READY;
}

// The source pixels along one axis that the destination pixel t from the
// start of its rectangle reads: the one nearest-neighbour mapping gives,
// and, when the plan combines, those up to the next destination pixel's.
struct SourceSpan {
    int64_t first, end;
};

static SourceSpan SpanOf(int64_t t, int start, int sourceExtent, int extent, bool mirror,
                         bool combine)
{
    if (mirror)
        t = extent - 1 - t;
    int64_t first = start + t * sourceExtent / extent;
    int64_t end = first + 1;
    if (combine && start + (t + 1) * sourceExtent / extent > end)
        end = start + (t + 1) * sourceExtent / extent;
    return {first, end};
}

// A source pixel in the destination's format.
static uint32_t ReadSource(const BlitPlan &plan, int64_t sx, int64_t sy)
{
    uint32_t s = ReadPixel(plan.in, (int)sx, (int)sy);
    if (plan.colourToMono)
        return s == plan.sourceKey ? 1 : 0;
    if (plan.monoToColour)
        return s ? plan.monoWhite : plan.monoBlack;
    return s;
}

// The general path: nearest-neighbour mapping from the destination
// rectangle to the source one, pixel by pixel, each pixel read from the
// source just before it is written.
static void BlitPixels(const BlitPlan &plan, RECT *written, bool *any)
{
    const Surface &out = plan.out, &in = plan.in;
    bool combine = plan.combine != 0;
    for (int dy = plan.area.top; dy < plan.area.bottom; dy++) {
        SourceSpan rows = {0, 1};
        if (plan.useSource) {
            rows = SpanOf(dy - plan.y, plan.sourceY, plan.sourceHeight, plan.height, plan.mirrorY,
                          combine);
            if (rows.first < in.clip.top || rows.first >= in.clip.bottom)
                continue;
        }
        for (int dx = plan.area.left; dx < plan.area.right; dx++) {
            uint32_t s = 0;
            if (plan.useSource) {
                SourceSpan columns = SpanOf(dx - plan.x, plan.sourceX, plan.sourceWidth, plan.width,
                                            plan.mirrorX, combine);
                if (columns.first < in.clip.left || columns.first >= in.clip.right)
                    continue;
                s = ReadSource(plan, columns.first, rows.first);
                for (int64_t sy = rows.first; combine && sy < rows.end && sy < in.clip.bottom; sy++)
                    for (int64_t sx = columns.first; sx < columns.end && sx < in.clip.right; sx++)
                        s = plan.combine == BLACKONWHITE ? s & ReadSource(plan, sx, sy)
                                                         : s | ReadSource(plan, sx, sy);
            }
            uint32_t d = ReadPixel(out, dx, dy);
            PutPixel(out, dx, dy, ApplyRop(plan.code, plan.pattern, s, d, plan.ones));
            if (!*any) {
                SetRect(written, dx, dy, dx + 1, dy + 1);
                *any = true;
            } else {
                if (dx < written->left)
                    written->left = dx;
                if (dx + 1 > written->right)
                    written->right = dx + 1;
                if (dy + 1 > written->bottom)
                    written->bottom = dy + 1;
            }
        }
    }
}

// The source row and column a destination row and column read, as the
// general path maps them; wide enough for any extents.
ROW_LOOP static inline int64_t SourceRow(const BlitPlan &plan, int dy)
{
    if (!plan.mirrorY && plan.sourceHeight == plan.height)
        return (int64_t)plan.sourceY + (dy - plan.y);
    int64_t t = dy - plan.y;
    if (plan.mirrorY)
        t = plan.height - 1 - t;
    return plan.sourceY + t * plan.sourceHeight / plan.height;
}

ROW_LOOP static inline int64_t SourceColumn(const BlitPlan &plan, int dx)
{
    if (!plan.mirrorX && plan.sourceWidth == plan.width)
        return (int64_t)plan.sourceX + (dx - plan.x);
    int64_t t = dx - plan.x;
    if (plan.mirrorX)
        t = plan.width - 1 - t;
    return plan.sourceX + t * plan.sourceWidth / plan.width;
}

// Combines n destination pixels d with source pixels s (NULL when the
// operation reads none) and the pattern p; a copy is a fetch alone. Values
// are taken as the general path reads them: colour pixels without their top
// byte, monochrome ones as stored.
template <typename Pixel>
ROW_LOOP static inline __attribute__((always_inline)) void
CombineRow(uint8_t code, Pixel *d, const Pixel *s, int n, uint32_t p, uint32_t ones)
{
    const uint32_t read = sizeof(Pixel) == 4 ? 0xFFFFFF : 0xFF;
    switch (code) {
    case 0x88:  // SRCAND
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)(s[i] & d[i] & read);
        break;
    case 0xEE:  // SRCPAINT
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)((s[i] | d[i]) & read);
        break;
    case 0x66:  // SRCINVERT
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)((s[i] ^ d[i]) & read);
        break;
    case 0x33:  // NOTSRCCOPY
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)(~(uint32_t)s[i] & ones);
        break;
    case 0x55:  // DSTINVERT
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)(~(uint32_t)d[i] & ones);
        break;
    case 0xF0:  // PATCOPY
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)p;
        break;
    case 0x5A:  // PATINVERT
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)((p ^ d[i]) & ones);
        break;
    case 0x00:  // BLACKNESS
        for (int i = 0; i < n; i++)
            d[i] = 0;
        break;
    case 0xFF:  // WHITENESS
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)ones;
        break;
    default:
        for (int i = 0; i < n; i++)
            d[i] = (Pixel)ApplyRop(code, p, s ? s[i] & read : 0, d[i] & read, ones);
        break;
    }
}

// The commonest colour rows (a copy without the pixels' top bytes, a
// combination, a mask's pass and a mask's making) are done with the widest
// vectors the processor has: each has a body the compiler inlines into a
// plain and a wide version, and the wide one is taken where the processor
// runs it.
#if defined(__x86_64__) && defined(__GNUC__)
#define WIDE_ROWS __attribute__((target("avx2")))
static bool WideRows(void)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#else
#define WIDE_ROWS
static bool WideRows(void)
{
    return false;
}
#endif

ROW_LOOP static inline __attribute__((always_inline)) void CopyColourBody(uint32_t *out,
                                                                          const uint32_t *in, int n)
{
    for (int i = 0; i < n; i++)
        out[i] = in[i] & 0xFFFFFF;
}

WIDE_ROWS ROW_LOOP static void CopyColourRowWide(uint32_t *out, const uint32_t *in, int n)
{
    CopyColourBody(out, in, n);
}

static void CopyColourRow(uint32_t *out, const uint32_t *in, int n)
{
    if (WideRows())
        CopyColourRowWide(out, in, n);
    else
        CopyColourBody(out, in, n);
}

WIDE_ROWS ROW_LOOP static void CombineColourRowWide(uint8_t code, uint32_t *d, const uint32_t *s,
                                                    int n, uint32_t p)
{
    CombineRow(code, d, s, n, p, 0xFFFFFF);
}

static void CombineColourRow(uint8_t code, uint32_t *d, const uint32_t *s, int n, uint32_t p)
{
    if (WideRows())
        CombineColourRowWide(code, d, s, n, p);
    else
        CombineRow(code, d, s, n, p, 0xFFFFFF);
}

// A colour row to monochrome: 1 where the pixel is the key colour.
ROW_LOOP static inline __attribute__((always_inline)) void
MonoFromColourBody(uint8_t *out, const uint32_t *in, int n, uint32_t key)
{
    for (int i = 0; i < n; i++)
        out[i] = (in[i] & 0xFFFFFF) == key;
}

WIDE_ROWS ROW_LOOP static void MonoFromColourRowWide(uint8_t *out, const uint32_t *in, int n,
                                                     uint32_t key)
{
    MonoFromColourBody(out, in, n, key);
}

// The source pixels of one destination row, in the destination's format:
// n pixels of source row row, from column first on or at the mapped columns.
ROW_LOOP static void FetchRow(const BlitPlan &plan, const uint8_t *row, int first,
                              const int *columns, int n, void *line)
{
    const uint32_t *colour = (const uint32_t *)row;
    if (plan.in.colour && plan.out.colour) {
        uint32_t *out = (uint32_t *)line;
        if (columns)
            for (int i = 0; i < n; i++)
                out[i] = colour[columns[i]] & 0xFFFFFF;
        else
            CopyColourRow(out, colour + first, n);
    } else if (plan.colourToMono) {
        uint8_t *out = (uint8_t *)line;
        uint32_t key = plan.sourceKey;
        if (columns)
            for (int i = 0; i < n; i++)
                out[i] = (colour[columns[i]] & 0xFFFFFF) == key;
        else if (WideRows())
            MonoFromColourRowWide(out, colour + first, n, key);
        else
            MonoFromColourBody(out, colour + first, n, key);
    } else if (plan.monoToColour) {
        // white where the byte is not 0, black where it is, without a branch
        uint32_t *out = (uint32_t *)line;
        uint32_t black = plan.monoBlack, flip = plan.monoWhite ^ plan.monoBlack;
        if (columns)
            for (int i = 0; i < n; i++)
                out[i] = black ^ (flip & (0u - (uint32_t)(row[columns[i]] != 0)));
        else
            for (int i = 0; i < n; i++)
                out[i] = black ^ (flip & (0u - (uint32_t)(row[first + i] != 0)));
    } else if (columns) {
        uint8_t *out = (uint8_t *)line;
        for (int i = 0; i < n; i++)
            out[i] = row[columns[i]];
    } else {
        memcpy(line, row + first, (size_t)n);
    }
}

// SRCAND of a monochrome row into a colour one, converted on the way.
ROW_LOOP static inline __attribute__((always_inline)) void
AndMonoBody(const uint8_t *row, int n, uint32_t white, uint32_t black, uint32_t *out)
{
    uint32_t flip = white ^ black;
    for (int i = 0; i < n; i++)
        out[i] &= black ^ (flip & (0u - (uint32_t)(row[i] != 0)));
}

WIDE_ROWS ROW_LOOP static void AndMonoRowWide(const uint8_t *row, int n, uint32_t white,
                                              uint32_t black, uint32_t *out)
{
    AndMonoBody(row, n, white, black, out);
}

static void AndMonoRow(const BlitPlan &plan, const uint8_t *row, int n, uint32_t *out)
{
    if (WideRows())
        AndMonoRowWide(row, n, plan.monoWhite, plan.monoBlack, out);
    else
        AndMonoBody(row, n, plan.monoWhite, plan.monoBlack, out);
}

// True when a row of the blit reads the very row it writes: there the
// general path's pixel order decides what is read.
static bool ReadsRowItWrites(const BlitPlan &plan)
{
    if (!plan.useSource || plan.in.row0 != plan.out.row0)
        return false;
    for (int dy = plan.area.top; dy < plan.area.bottom; dy++)
        if (SourceRow(plan, dy) == dy)
            return true;
    return false;
}

ROW_LOOP static void BlitRows(const BlitPlan &plan, RECT *written, bool *any)
{
    if (ReadsRowItWrites(plan) || plan.combine) {
        BlitPixels(plan, written, any);
        return;
    }
    const Surface &out = plan.out, &in = plan.in;
    // the destination columns that read inside the source are one run, the
    // mapping being monotonic; straight, column dx reads dx + shift
    int first = plan.area.left, last = plan.area.right;
    bool straight = !plan.mirrorX && plan.sourceWidth == plan.width;
    int64_t shift = (int64_t)plan.sourceX - plan.x;
    static std::vector<int> mapped;  // the layer is driven by one thread at a time
    const int *columns = NULL;
    if (plan.useSource && straight) {
        if (first < in.clip.left - shift)
            first = (int)(in.clip.left - shift);
        if (last > in.clip.right - shift)
            last = (int)(in.clip.right - shift);
    } else if (plan.useSource) {
        mapped.clear();
        int run = last;
        for (int dx = plan.area.left; dx < plan.area.right; dx++) {
            int64_t sx = SourceColumn(plan, dx);
            if (sx < in.clip.left || sx >= in.clip.right)
                continue;
            if (mapped.empty())
                run = dx;
            mapped.push_back((int)sx);
        }
        first = run;
        last = run + (int)mapped.size();
        columns = mapped.data();
    }
    if (first >= last)
        return;
    int n = last - first;
    size_t outBytes = out.colour ? 4 : 1, inBytes = in.colour ? 4 : 1;
    bool sameFormat = plan.useSource && in.colour == out.colour;
    static std::vector<uint32_t> line;
    if (line.size() < (size_t)n)
        line.resize((size_t)n);

    int top = -1, bottom = -1;
    for (int dy = plan.area.top; dy < plan.area.bottom; dy++) {
        uint8_t *target = out.row0 + dy * out.stride + first * outBytes;
        const void *s = NULL;
        bool copied = false;
        if (plan.useSource) {
            int64_t sy = SourceRow(plan, dy);
            if (sy < in.clip.top || sy >= in.clip.bottom)
                continue;
            const uint8_t *row = in.row0 + sy * in.stride;
            int from = (int)(first + shift);
            if (plan.code == 0xCC) {  // the source, converted, is the result
                FetchRow(plan, row, from, columns, n, target);
                copied = true;
            } else if (straight && plan.monoToColour && plan.code == 0x88) {
                AndMonoRow(plan, row + from, n, (uint32_t *)target);  // a mask's pass
                copied = true;
            } else if (straight && sameFormat) {
                s = row + from * inBytes;
            } else {
                FetchRow(plan, row, from, columns, n, line.data());
                s = line.data();
            }
        }
        if (!copied && out.colour)
            CombineColourRow(plan.code, (uint32_t *)target, (const uint32_t *)s, n, plan.pattern);
        else if (!copied)
            CombineRow(plan.code, target, (const uint8_t *)s, n, plan.pattern, plan.ones);
        if (top < 0)
            top = dy;
        bottom = dy + 1;
    }
    if (top >= 0) {
        SetRect(written, first, top, last, bottom);
        *any = true;
    }
}

// The common body of BitBlt, StretchBlt and PatBlt: nearest-neighbour
// mapping from the destination rectangle to the source one, each negative
// extent mirroring, clipped to both surfaces.
static BOOL Blit(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                 int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    BlitPlan plan;
    PlanResult planned = PlanBlit(destination, x, y, width, height, source, sourceX, sourceY,
                                  sourceWidth, sourceHeight, rop, &plan);
    if (planned != PLAN_READY)
        return planned == PLAN_NOTHING;
    // once for each rectangle of the destination's clipping
    RECT written = {0, 0, 0, 0}, whole = plan.area;
    bool leftOut = LeavePixelsOut(plan.out, plan.useSource ? &plan.in : NULL);
    for (int i = 0; i < ClipPartCount(plan.out); i++) {
        plan.area = whole;
        if (!ClipRect(&plan.area, ClipPart(plan.out, i)))
            continue;
        RECT part = plan.area;
        bool partWritten = leftOut;  // left out, all it covers counts as written
        if (!leftOut && generalRaster)
            BlitPixels(plan, &part, &partWritten);
        else if (!leftOut)
            BlitRows(plan, &part, &partWritten);
        if (partWritten)
            UnionRect(&written, &written, &part);
    }
    bool any = !IsRectEmpty(&written);
    if (any && plan.out.window)
        NotifyWindowWrite(plan.out.window, written);
    if (any && plan.useSource && plan.in.window)
        NotifyWindowRead(plan.in.window);
    return TRUE;
}

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop)
{
    if (width < 0 || height < 0)
        return TRUE;
    return Blit(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL WINAPI StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                       int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    return Blit(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                sourceHeight, rop);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (RopUsesSource((uint8_t)(rop >> 16)))
        return FALSE;
    return Blit(dc, x, y, width, height, NULL, 0, 0, 0, 0, rop);
}

// ---- single pixels ----

COLORREF WINAPI GetPixel(HDC dc, int x, int y)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return CLR_INVALID;
    POINT device = LogicalToDevice(record, x, y);
    x = device.x, y = device.y;
    Surface surface = DcSurface(record, false);
    if (!surface.present || x < surface.clip.left || x >= surface.clip.right ||
        y < surface.clip.top || y >= surface.clip.bottom)
        return CLR_INVALID;
    uint32_t value = ReadPixel(surface, x, y);
    if (!surface.colour)
        return value ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return PixelToColour(value);
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return CLR_INVALID;
    POINT device = LogicalToDevice(record, x, y);
    x = device.x, y = device.y;
    Surface surface = DcSurface(record, true);
    if (!surface.present)
        return CLR_INVALID;
    POINT point = {x, y};
    int part = 0;
    while (part < ClipPartCount(surface) && !PtInRect(&ClipPart(surface, part), point))
        part++;
    if (part == ClipPartCount(surface))
        return CLR_INVALID;
    bool leftOut = LeavePixelsOut(surface, NULL);
    if (surface.colour) {
        if (!leftOut)
            PutPixel(surface, x, y, ColourToPixel(color));
    } else {
        int mono = ColourToMono(color);
        if (!leftOut)
            PutPixel(surface, x, y, (uint32_t)mono);
        color = mono ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    if (surface.window) {
        RECT written = {x, y, x + 1, y + 1};
        NotifyWindowWrite(surface.window, written);
    }
    return color & 0xFFFFFF;
}
