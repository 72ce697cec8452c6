// makefacetable.cpp - bakes the fonts the engine draws with into a C++
// table for builds of the layer without FreeType (facetable.cpp): their
// metrics and the pictures of their characters, made by faces.cpp itself, so
// the table gives the same pixels. The bubble's font, at each of its sizes,
// holds every character a face of it has, its own or the linked one; the
// layer's default font the Windows-1252 characters. Beside the table it
// writes what faces.cpp gives, picture by picture, for checkfacetable to
// hold the table against.
//   makefacetable OUT.cpp REFERENCE
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "facepicture.h"
#include "fontface.h"

// The engine's bubble font and the layer's default font.
struct WantedFont {
    // Copied unchecked into lfFaceName, which holds 32 characters, so a name may have at most 31
    // and its terminator.
    const char *face;
    // Goes to lfHeight as it stands: in GDI a positive height is that of the character cell, a
    // negative one that of the em, so 16 and -14 are measured differently.
    int height;
    // An lfWeight; 0 is FW_DONTCARE, which leaves the choice to the font mapper.
    int weight;
    bool everyCharacter;  // else the Windows-1252 ones
};

// The layer's default font, and the bubble's at each scale the studio
// offers: 14 pixels at 100 %, then 125, 150, 200, 250 and 300 %.
static const WantedFont WANTED[] = {
    {"System", 16, FW_NORMAL, false},
    {"MS Serif", -14, 0, true},
    {"MS Serif", -18, 0, true},
    {"MS Serif", -21, 0, true},
    {"MS Serif", -28, 0, true},
    {"MS Serif", -35, 0, true},
    {"MS Serif", -42, 0, true},
};

// Names the engine asks for that must resolve to a font of the table.
static const WantedFont ALSO_RESOLVED[] = {
    {"Times New Roman", -14, 0, false},
    {"Times New Roman", -18, 0, false},
    {"Times New Roman", -21, 0, false},
    {"Times New Roman", -28, 0, false},
    {"Times New Roman", -35, 0, false},
    {"Times New Roman", -42, 0, false},
};

// The end of the Unicode range, itself included in the searches below.
static const uint32_t LAST_CODE_POINT = 0x10FFFF;

// Gives the enumerator's own spelling, since the generated source names the family rather than its
// number. The names stand in the order of FaceFamily's values and are picked by position, so a
// family added or moved there has to be added or moved here too.
static const char *FamilyName(FaceFamily family)
{
    static const char *const names[] = {"FAMILY_SANS",          "FAMILY_SERIF",
                                        "FAMILY_MONO",          "FAMILY_LINKED",
                                        "FAMILY_LINKED_HANGUL", "FAMILY_LINKED_SERIF"};
    return names[family];
}

static LOGFONTA LogFontOf(const WantedFont &wanted)
{
    // Everything not set here stays 0, so italic, underline and strikeout are off in every font
    // asked for; the false, false that main writes into each table row rests on this.
    LOGFONTA logFont;
    memset(&logFont, 0, sizeof logFont);
    logFont.lfHeight = wanted.height;
    logFont.lfWeight = wanted.weight;
    strcpy(logFont.lfFaceName, wanted.face);
    return logFont;
}

// The characters of a font that the table holds, in code point order.
static std::vector<uint32_t> CharactersOf(const WantedFont &wanted, const FontSize &size)
{
    std::vector<uint32_t> characters;
    if (wanted.everyCharacter) {
        // Climbing through the code points gives the ascending order that main needs to join
        // neighbours into runs.
        for (uint32_t c = 0; c <= LAST_CODE_POINT; c++)
            if (HasGlyph(size, c))
                characters.push_back(c);
        return characters;
    }
    // The map sorts and drops duplicates, because byte order is not code point order: in
    // Windows-1252 byte 0x80 is U+20AC, which belongs after byte 0xFF, U+00FF.
    std::map<uint32_t, bool> sorted;
    for (int c = 0; c < 256; c++) {
        uint32_t codePoint = CodePointOf1252((unsigned char)c);
        if (HasGlyph(size, codePoint))
            sorted[codePoint] = true;
    }
    for (auto &entry : sorted)
        characters.push_back(entry.first);
    return characters;
}

// A character no face of the font has: its picture is the missing one's.
static uint32_t MissingCodePoint(const FontSize &size)
{
    // Searches from the top down, where characters are rare, so it normally ends after few steps.
    // Code point 0 is returned untested if everything above it has a glyph.
    uint32_t c = LAST_CODE_POINT;
    while (c > 0 && HasGlyph(size, c))
        c--;
    return c;
}

// The em heights of the linked faces, as an initialiser's list.
static std::string LinkedPixelsText(const FontSize &size)
{
    // Heights of 14 and 16 give "14, 16"; a font without linked faces gives an empty text, which
    // main's braces turn into an empty initialiser.
    std::string text;
    for (int pixels : size.linkedPixels)
        text += (text.empty() ? "" : ", ") + std::to_string(pixels);
    return text;
}

// The range of an int8_t, which is what main narrows each number of a shape to. Without this test
// an advance of 130 would be stored as -126.
static bool Fits(int value)
{
    return value >= -128 && value <= 127;
}

// Writes sixteen numbers in a fixed order and then as many linked heights as the font has, up to
// the end of the line. Whatever reads the reference has to take them in this order.
static void WriteSize(FILE *reference, const FontSize &size)
{
    fprintf(reference, "size %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", (int)size.family,
            size.faceKey, size.pixels, size.ascent, size.descent, size.internalLeading,
            size.externalLeading, size.averageWidth, size.widestWidth, size.weight,
            size.firstChar, size.italic ? 1 : 0, size.underline ? 1 : 0, size.strikeOut ? 1 : 0,
            size.firstUnicode, size.lastUnicode);
    for (int pixels : size.linkedPixels)
        fprintf(reference, " %d", pixels);
    fputc('\n', reference);
}

// A character's glyph, or the missing one's (as "missing").
static void WriteGlyph(FILE *reference, const char *label, uint32_t codePoint, const Glyph &glyph)
{
    // The code point is in hexadecimal, the other numbers in decimal. The picture follows as one
    // digit per pixel, or as "-" where there is none, so that the last field is never blank.
    fprintf(reference, "%s %X %d %d %d %d %d %d %d %d %d ", label, (unsigned)codePoint,
            glyph.found ? 1 : 0, glyph.index, glyph.linked ? 1 : 0, glyph.advance,
            glyph.drawAdvance, glyph.left, glyph.top, glyph.width, glyph.rows);
    for (uint8_t bit : glyph.bits)
        fputc(bit ? '1' : '0', reference);
    fputs(glyph.bits.empty() ? "-\n" : "\n", reference);
}

// Appends numbers to the table's text, twenty to a line.
template <typename T>
static void WriteNumbers(std::string *text, const std::vector<T> &numbers)
{
    // Holds the longest case: a line break, four spaces, a 64-bit number with its sign, a comma
    // and the terminator. An empty list is written as a single 0 because C++ has no arrays of no
    // elements.
    char number[32];
    for (size_t i = 0; i < numbers.size(); i++) {
        snprintf(number, sizeof number, "%s%ld,", i % 20 == 0 ? "\n    " : "", (long)numbers[i]);
        *text += number;
    }
    *text += numbers.empty() ? "0};\n" : "\n};\n";
}

// ---- the glyphs' streams (facepicture.h) ----

struct RangeEncoder {
    // Where finished bytes are appended; owned by the caller and shared by one stream after
    // another.
    std::vector<uint8_t> *out;
    // The lower end of the current interval. It needs more than 32 bits: bit 32 is a carry into
    // the bytes that have already left it.
    uint64_t low;
    // The width of the current interval; each encoded bit narrows it to the part that stands for
    // that bit.
    uint32_t range;
    // The last byte taken from low that is not 0xFF, kept back because a carry may still add 1 to
    // it.
    uint8_t cache;
    uint64_t pending;  // bytes held back for a carry: the cache and the 0xFFs after it
};

// Moves the top byte out of low. A byte of 0xFF without a carry is just counted, since a later
// carry would turn it to 0x00 and go on into the byte before it. Otherwise the held bytes are
// settled and written. With cache 0x12, pending 3 and low 0x134000000 it writes 0x13, 0x00, 0x00,
// then holds 0x34 with pending 1.
static void ShiftLow(RangeEncoder *encoder)
{
    if ((uint32_t)encoder->low < 0xFF000000u || (encoder->low >> 32) != 0) {
        uint8_t carry = (uint8_t)(encoder->low >> 32);
        uint8_t held = encoder->cache;
        do {
            encoder->out->push_back((uint8_t)(held + carry));
            held = 0xFF;
        } while (--encoder->pending != 0);
        encoder->cache = (uint8_t)(encoder->low >> 24);
    }
    encoder->pending++;
    // The mask drops the carry and the top byte, both dealt with above, before the rest moves up
    // by a byte.
    encoder->low = (encoder->low & 0x00FFFFFF) << 8;
}

// Begins a fresh interval, independent of earlier streams. With pending at 1 the empty cache
// counts as a held byte, so each stream begins with a byte of 0.
static void StartStream(RangeEncoder *encoder, std::vector<uint8_t> *out)
{
    encoder->out = out;
    encoder->low = 0;
    encoder->range = 0xFFFFFFFF;
    encoder->cache = 0;
    encoder->pending = 1;
}

// Splits the interval in proportion to the odds: a 0 takes the lower part, a 1 the rest. The
// likelier a bit was held to be, the less the interval shrinks and the fewer bytes it costs. Odds
// must leave both parts some width, which OddsFrom sees to. A reader has to use the same odds in
// the same order, or everything after the first difference decodes wrongly.
static void EncodeBit(RangeEncoder *encoder, int odds, int on)
{
    uint32_t bound = (encoder->range >> PICTURE_ODDS_BITS) * (uint32_t)odds;
    if (!on) {
        encoder->range = bound;
    } else {
        encoder->low += bound;
        encoder->range -= bound;
    }
    // Range and low must be scaled by the same 8 bits each time, or the interval would no longer
    // match the bytes written.
    while (encoder->range < PICTURE_TOP) {
        encoder->range <<= 8;
        ShiftLow(encoder);
    }
}

// Five shifts push out the held cache and the four bytes still in low. Fewer would cut off bytes
// that the last bits depend on.
static void FinishStream(RangeEncoder *encoder)
{
    for (int i = 0; i < 5; i++)
        ShiftLow(encoder);
}

// The odds of 0 from the counts of 0s and 1s, in PICTURE_ODDS_BITS.
static uint16_t OddsFrom(double zeros, double ones)
{
    // Half a count is added to each side, so a case never seen gets even odds and one seen as
    // three 0s and no 1 gets 3.5 / 4, or 0.875, instead of certainty.
    int one = 1 << PICTURE_ODDS_BITS;
    long value = lround(one * (zeros + 0.5) / (zeros + ones + 1));
    // Rounding can still reach 0 or the full scale when the counts are large. Either would leave
    // one of the two bits an interval of no width, impossible to encode, hence the limits.
    return (uint16_t)(value < 1 ? 1 : value > one - 1 ? one - 1 : value);
}

// The odds that a pixel is off in each context, over the pictures of a font.
static std::vector<uint16_t> OddsOf(const std::vector<const Glyph *> &glyphs)
{
    // One pair of counters per context, starting at 0.
    std::vector<double> off(PICTURE_CONTEXTS), on(PICTURE_CONTEXTS);
    for (const Glyph *glyph : glyphs)
        for (int y = 0; y < glyph->rows; y++)
            for (int x = 0; x < glyph->width; x++) {
                // The same call as PackGlyphs makes for this pixel, so the counts describe exactly
                // the contexts met when encoding. The two have to change together.
                int context = PictureContext(glyph->bits.data(), glyph->width, x, y);
                (glyph->bits[(size_t)y * glyph->width + x] ? on : off)[context]++;
            }
    std::vector<uint16_t> odds(PICTURE_CONTEXTS);
    for (int c = 0; c < PICTURE_CONTEXTS; c++)
        odds[c] = OddsFrom(off[c], on[c]);
    return odds;
}

// The odds of each node of the shape numbers' tree, over all the glyphs.
static std::vector<uint16_t> ShapeOddsOf(const std::vector<std::vector<uint16_t>> &shapes,
                                         int shapeBits)
{
    // The tree lies in an array: node 1 is the root, node n has the children 2n and 2n + 1, and
    // element 0 is unused. A shape number is walked from its highest bit. With 3 bits, shape 5
    // (101) counts a 1 at node 1, a 0 at node 3 and a 1 at node 6.
    std::vector<double> zeros((size_t)1 << shapeBits), ones((size_t)1 << shapeBits);
    for (const std::vector<uint16_t> &font : shapes)
        for (uint16_t shape : font)
            for (int bit = shapeBits - 1, node = 1; bit >= 0; bit--) {
                int b = shape >> bit & 1;
                (b ? ones : zeros)[(size_t)node]++;
                node = node * 2 + b;
            }
    std::vector<uint16_t> odds((size_t)1 << shapeBits);
    for (size_t node = 0; node < odds.size(); node++)
        odds[node] = OddsFrom(zeros[node], ones[node]);
    return odds;
}

// The odds of a glyph's face and of its number following the one before it.
static std::vector<uint16_t> FaceOddsOf(const std::vector<std::vector<const Glyph *>> &glyphs)
{
    double own = 0, linked = 0, next = 0, other = 0;
    for (const std::vector<const Glyph *> &font : glyphs)
        for (size_t k = 0; k < font.size(); k++) {
            (font[k]->linked ? linked : own)++;
            // The first glyph of a stream has no predecessor to follow, as a stream must decode by
            // itself; the test also keeps k - 1 from being reached at k = 0. PackGlyphs repeats
            // this condition and must agree with it.
            bool follows = k % BAKED_STRIDE != 0 && font[k]->index == font[k - 1]->index + 1;
            (follows ? next : other)++;
        }
    std::vector<uint16_t> odds(FACE_ODDS);
    // OddsFrom takes the count of 0s first, so here 0 means the font's own face, and below 0 means
    // that the number follows on.
    odds[FACE_LINKED] = OddsFrom(own, linked);
    odds[FACE_NEXT] = OddsFrom(next, other);
    return odds;
}

// Packs a font's glyphs into streams of BAKED_STRIDE; gives where each begins.
static std::vector<uint32_t>
PackGlyphs(const std::vector<const Glyph *> &glyphs, const std::vector<uint16_t> &shapes,
           const std::vector<uint16_t> &odds, const std::vector<uint16_t> &shapeOdds, int shapeBits,
           const std::vector<uint16_t> &faceOdds, std::vector<uint8_t> *streams)
{
    // Even odds, for bits that are written without any forecast.
    const int even = 1 << (PICTURE_ODDS_BITS - 1);
    std::vector<uint32_t> streamAt;
    RangeEncoder encoder;
    for (size_t k = 0; k < glyphs.size(); k++) {
        // Each stream starts afresh, so glyph k is found in stream k / BAKED_STRIDE by decoding
        // from that stream's start, without those before it.
        if (k % BAKED_STRIDE == 0) {
            if (k > 0)
                FinishStream(&encoder);
            // Counted from the start of the bytes of all fonts together, since every font appends
            // to the same vector. The finished stream has to be flushed before this is taken.
            streamAt.push_back((uint32_t)streams->size());
            StartStream(&encoder, streams);
        }
        // The shape goes first because it holds the width and rows, without which a reader could
        // not tell how many pixels follow.
        for (int bit = shapeBits - 1, node = 1; bit >= 0; bit--) {
            int b = shapes[k] >> bit & 1;
            EncodeBit(&encoder, shapeOdds[(size_t)node], b);
            node = node * 2 + b;
        }
        const Glyph &glyph = *glyphs[k];
        EncodeBit(&encoder, faceOdds[FACE_LINKED], glyph.linked);
        bool follows = k % BAKED_STRIDE != 0 && glyph.index == glyphs[k - 1]->index + 1;
        // Written inverted to suit FACE_NEXT's odds, where 0 stands for a number that follows on.
        EncodeBit(&encoder, faceOdds[FACE_NEXT], !follows);
        // The number is spelled out, highest bit first, just where it doesn't follow from the
        // glyph before. Bits above GLYPH_NUMBER_BITS would be lost, which is why main refuses
        // larger numbers.
        for (int bit = GLYPH_NUMBER_BITS - 1; !follows && bit >= 0; bit--)
            EncodeBit(&encoder, even, glyph.index >> bit & 1);
        for (int y = 0; y < glyph.rows; y++)
            for (int x = 0; x < glyph.width; x++)
                EncodeBit(&encoder, odds[PictureContext(glyph.bits.data(), glyph.width, x, y)],
                          glyph.bits[(size_t)y * glyph.width + x]);
    }
    // Ends the last stream, full or not. It needs at least one glyph to have started the encoder;
    // main provides that by putting the missing character's glyph first in each font.
    FinishStream(&encoder);
    return streamAt;
}

// ---- the table ----

// A font as baked: its characters' runs, and each glyph's shape and picture.
struct BakedGlyphs {
    // Kept for FaceKeyOf, which is called when the font's row is written.
    LOGFONTA logFont;
    FontSize size;
    // Stretches of consecutive code points, each with the position in shapes and glyphs of its
    // first character; the others follow in step.
    std::vector<BakedRun> runs;
    // Numbers into the list of shapes common to all fonts, parallel to glyphs. Element 0 is the
    // missing character's.
    std::vector<uint16_t> shapes;
    // Borrowed from GlyphOf and read again once every font has been gathered, so its references
    // must outlast the later calls to it.
    std::vector<const Glyph *> glyphs;
};

// Works in two passes. The first resolves every font, writes the reference and gathers glyphs and
// shapes; the second packs and prints them. They can't be merged, as the width of a shape number
// and the odds shared by the fonts depend on all glyphs. Returns 2 for wrong arguments and 1 for
// any failure, which may leave the reference incomplete.
int main(int argc, char **argv)
{
    if (argc != 3) {
        fputs("usage: makefacetable OUT.cpp REFERENCE\n", stderr);
        return 2;
    }
    FILE *reference = fopen(argv[2], "wb");
    if (!reference) {
        fprintf(stderr, "makefacetable: cannot write %s\n", argv[2]);
        return 1;
    }
    const size_t fontCount = sizeof WANTED / sizeof WANTED[0];
    std::vector<BakedGlyphs> baked(fontCount);
    std::vector<BakedShape> shapes;
    // Finds the number of a shape already listed, so that glyphs of equal measurements, in
    // whatever font, share one entry.
    std::map<std::string, int> shapeNumbers;
    size_t characterCount = 0;
    for (size_t f = 0; f < fontCount; f++) {
        const WantedFont &wanted = WANTED[f];
        BakedGlyphs &font = baked[f];
        font.logFont = LogFontOf(wanted);
        if (!ResolveFont(font.logFont, &font.size)) {
            fprintf(stderr, "makefacetable: no face for %s\n", wanted.face);
            return 1;
        }
        fprintf(reference, "font %d %d %d %s\n", wanted.height, wanted.weight,
                wanted.everyCharacter ? 1 : 0, wanted.face);
        WriteSize(reference, font.size);
        std::vector<uint32_t> characters = CharactersOf(wanted, font.size);
        // Put in front, out of code point order, so that glyph 0 of each font is the missing one.
        // The characters proper start at 1, and the loop below keeps glyph 0 out of the runs.
        characters.insert(characters.begin(), MissingCodePoint(font.size));
        characterCount += characters.size() - 1;
        for (size_t k = 0; k < characters.size(); k++) {
            const Glyph &glyph = GlyphOf(font.size, characters[k]);
            WriteGlyph(reference, k == 0 ? "missing" : "glyph", characters[k], glyph);
            if (k > 0) {
                // A character directly after the last run lengthens it; any other opens a new one.
                // U+0041 to U+0043 and U+0061 at k = 1 to 4 give {0x41, 3, 1} and {0x61, 1, 4}.
                // The pointer is fetched anew each time because push_back may move the runs.
                BakedRun *last = font.runs.empty() ? NULL : &font.runs.back();
                if (last && last->first + last->count == characters[k])
                    last->count++;
                else
                    font.runs.push_back({characters[k], 1, (uint32_t)k});
            }
            if (glyph.index < 0 || glyph.index >= 1 << GLYPH_NUMBER_BITS) {
                fprintf(stderr,
                        "makefacetable: U+%04X of %s has a glyph number beyond the table's\n",
                        (unsigned)characters[k], wanted.face);
                return 1;
            }
            int values[6] = {glyph.advance, glyph.drawAdvance, glyph.left,
                             glyph.top,     glyph.width,       glyph.rows};
            for (int value : values)
                if (!Fits(value)) {
                    fprintf(stderr, "makefacetable: U+%04X of %s is too large for the table\n",
                            (unsigned)characters[k], wanted.face);
                    return 1;
                }
            BakedShape shape = {(int8_t)values[0], (int8_t)values[1], (int8_t)values[2],
                                (int8_t)values[3], (int8_t)values[4], (int8_t)values[5]};
            // The raw bytes serve as key, so equal shapes must have equal bytes; this holds as
            // long as BakedShape has no padding.
            std::string shapeKey((const char *)&shape, sizeof shape);
            auto known = shapeNumbers.find(shapeKey);
            if (known == shapeNumbers.end()) {
                // Shape numbers are stored in 16 bits, so 65536 shapes fit, numbered 0 to 0xFFFF,
                // and the next one is refused.
                if (shapes.size() > 0xFFFF) {
                    fputs("makefacetable: too many shapes for the table\n", stderr);
                    return 1;
                }
                known = shapeNumbers.emplace(shapeKey, (int)shapes.size()).first;
                shapes.push_back(shape);
            }
            font.shapes.push_back((uint16_t)known->second);
            font.glyphs.push_back(&glyph);
        }
        fprintf(reference, "end\n");
    }
    // These add nothing to the table. The reference just records which size each name resolves to.
    for (const WantedFont &wanted : ALSO_RESOLVED) {
        LOGFONTA logFont = LogFontOf(wanted);
        FontSize size;
        if (!ResolveFont(logFont, &size)) {
            fprintf(stderr, "makefacetable: no face for %s\n", wanted.face);
            return 1;
        }
        fprintf(reference, "resolve %d %d %s\n", wanted.height, wanted.weight, wanted.face);
        WriteSize(reference, size);
    }

    std::vector<std::vector<const Glyph *>> allGlyphs;
    std::vector<std::vector<uint16_t>> allShapes;
    for (const BakedGlyphs &font : baked) {
        allGlyphs.push_back(font.glyphs);
        allShapes.push_back(font.shapes);
    }
    // The fewest bits, but at least one, that can number every shape: 300 shapes take 9, as 256 is
    // too few and 512 enough.
    int shapeBits = 1;
    while (((size_t)1 << shapeBits) < shapes.size())
        shapeBits++;
    std::vector<uint16_t> shapeOdds = ShapeOddsOf(allShapes, shapeBits);
    std::vector<uint16_t> faceOdds = FaceOddsOf(allGlyphs);
    std::vector<uint8_t> streams;
    std::string text = "// Generated by makefacetable from the Liberation fonts and the linked\n"
                       "// face: the fonts the engine draws with, for builds of the layer without\n"
                       "// FreeType.\n"
                       "#include \"fontface.h\"\n";
    // Collected apart from text because its rows point to the runs, streamAt and odds arrays,
    // which have to be declared before it.
    std::string fonts = "\nconst BakedFont bakedFonts[] = {\n";
    size_t tableBytes = 0;
    char line[512];
    for (size_t f = 0; f < fontCount; f++) {
        const BakedGlyphs &font = baked[f];
        // each size's pictures have odds of their own: a large glyph's
        // strokes are wider than a small one's
        std::vector<uint16_t> odds = OddsOf(font.glyphs);
        std::vector<uint32_t> streamAt =
            PackGlyphs(font.glyphs, font.shapes, odds, shapeOdds, shapeBits, faceOdds, &streams);
        std::string number = std::to_string(f);
        text += "\nstatic const uint16_t odds" + number + "[] = {";
        WriteNumbers(&text, odds);
        text += "\nstatic const BakedRun runs" + number + "[] = {\n";
        for (const BakedRun &run : font.runs) {
            snprintf(line, sizeof line, "    {0x%X, %u, %u},\n", (unsigned)run.first,
                     (unsigned)run.count, (unsigned)run.glyph);
            text += line;
        }
        text += font.runs.empty() ? "    {0, 0, 0}};\n" : "};\n";
        text += "\nstatic const uint32_t streamAt" + number + "[] = {";
        WriteNumbers(&text, streamAt);
        const FontSize &size = font.size;
        // The values stand in the order of BakedFont's members, those of FontSize in inner braces;
        // a change to either struct must be followed here. The font's number f ties the row to its
        // three arrays.
        snprintf(
            line, sizeof line,
            "    {%d, %d,\n     {%s, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %s, false, false, %d, "
            "%d, {%s}},\n     runs%zu, %zu, %zu, streamAt%zu, odds%zu},\n",
            FaceKeyOf(font.logFont), WANTED[f].height, FamilyName(size.family), size.faceKey,
            size.pixels, size.ascent, size.descent, size.internalLeading, size.externalLeading,
            size.averageWidth, size.widestWidth, size.weight, size.firstChar,
            size.italic ? "true" : "false", size.firstUnicode, size.lastUnicode,
            LinkedPixelsText(size).c_str(), f, font.runs.size(), font.shapes.size(), f, f);
        fonts += line;
        // Measured with the sizes of the build running this tool; a BakedFont with pointers in it
        // may have another size where the table is used.
        tableBytes += sizeof(BakedFont) + font.runs.size() * sizeof(BakedRun) +
                      streamAt.size() * sizeof(uint32_t) + odds.size() * sizeof(uint16_t);
    }
    text += fonts + "};\n\nconst int bakedFontCount = " + std::to_string(fontCount) +
            ";\n\nconst BakedShape bakedShapes[] = {\n";
    for (const BakedShape &shape : shapes) {
        snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %d},\n", shape.advance,
                 shape.drawAdvance, shape.left, shape.top, shape.width, shape.rows);
        text += line;
    }
    text += "};\n\nconst int bakedShapeBits = " + std::to_string(shapeBits) +
            ";\n\nconst uint16_t bakedShapeOdds[] = {";
    WriteNumbers(&text, shapeOdds);
    text += "\nconst uint16_t bakedFaceOdds[] = {";
    WriteNumbers(&text, faceOdds);
    // what a stream's last pixels read ahead of them is there to be read
    streams.insert(streams.end(), 4, 0);
    text += "\nconst uint8_t bakedStreams[] = {";
    WriteNumbers(&text, streams);
    tableBytes +=
        shapes.size() * sizeof(BakedShape) + shapeOdds.size() * sizeof(uint16_t) + streams.size();
    // Opened this late so that a failure further up leaves an existing table as it was.
    FILE *out = fopen(argv[1], "wb");
    // Output is buffered, so a full disk may show only when a file is closed; that is why both
    // fclose results count as part of the writing.
    if (!out || fwrite(text.data(), 1, text.size(), out) != text.size() || fclose(out) != 0 ||
        fclose(reference) != 0) {
        fprintf(stderr, "makefacetable: cannot write %s\n", argv[1]);
        return 1;
    }
    printf("makefacetable: %zu characters in %zu fonts, %zu shapes, %zu bytes of streams, "
           "%zu bytes in all\n",
           characterCount, fontCount, shapes.size(), streams.size(), tableBytes);
    return 0;
}
