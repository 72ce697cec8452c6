// charactersheet.cpp - the author's sheets of a character and the pack made
// from them. A sheet is a grid of cells on paper: each picture of the pack at
// its own size, named above in a small built-in lettering, with the eye and
// mouth boxes of each pose marked on the paper beside the pose, so that the
// paper can be written on freely and only the cells are ever read. The sheet
// at 200 % is the same sheet with every cell and the spaces between them
// twice the size; its lettering keeps its size. The pack's reader is the
// engine's own (pack.cpp).
#include "charactersheet.h"

#include <string.h>

#include <algorithm>
#include <map>

#include "pack.h"

// The sheet at 100 %; at another percent every length but the margin and the
// bands of lettering is scaled.
static const int MARGIN = 16;
static const int COLUMN_PITCH = 146;  // a 130-pixel frame and the gap after it
static const int TITLE_BAND = 24;
static const int LABEL_BAND = 28;  // two lines of lettering and the marks under them
static const int ROW_GAP = 12;
static const int LEGEND_BAND = 28;

// Pixels of the sheet are 0xAARRGGBB. The colours below carry no alpha, so that they can be
// compared and packed as plain 0xRRGGBB, and Dot adds this when it draws one.
static const uint32_t OPAQUE = 0xFF000000u;
static const uint32_t PAPER = 0xF3EFE4;
static const uint32_t INK = 0x303030;
static const uint32_t CELL_EDGE = 0xA8A49A;
static const uint32_t EYE_MARK = 0x2060E0;
static const uint32_t MOUTH_MARK = 0xE03020;

// The sixteen standard colours, in the order of the built-in pictures' palette.
static const uint32_t STANDARD_COLOURS[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The lettering: 5 x 7 glyphs, a row a byte, the leftmost pixel the 0x10 bit.
struct Glyph {
    char c;
    unsigned char rows[7];
};

// GlyphOf searches this table from the start. It needs the '?' entry, which stands in for a
// character that has none, and it needs no entry for a space. As an example of the bits, 'T'
// begins with 0x1F, which lights all five pixels, and goes on with 0x04, which lights only the
// middle one.
static const Glyph GLYPHS[] = {
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

// Where each picture lies on the sheet, and what its cell shows.
struct CellPlace {
    // The top-left pixel of the picture itself, in pixels of the sheet. The drawn edge lies one
    // pixel outside it and is not part of the cell.
    int x, y;
    const char *shows;
};

// The order is that of the picture indices: 0 to 15 the walks, 16 to 19 the turns, 20 to 27 the
// poses. PlaceOf splits the indices at the same numbers, so the two must change together.
static const char *const FRAME_SHOWS[PACK_FRAME_COUNT] = {
    "STANDS FACING RIGHT", "WALKS RIGHT, STEP 1", "WALKS RIGHT, STEP 2", "WALKS RIGHT, STEP 3",
    "WALKS RIGHT, STEP 4", "WALKS RIGHT, STEP 5", "WALKS RIGHT, STEP 6", "WALKS RIGHT, STEP 7",
    "STANDS FACING LEFT",  "WALKS LEFT, STEP 1",  "WALKS LEFT, STEP 2",  "WALKS LEFT, STEP 3",
    "WALKS LEFT, STEP 4",  "WALKS LEFT, STEP 5",  "WALKS LEFT, STEP 6",  "WALKS LEFT, STEP 7",
    "FROM RIGHT: HALF",    "FROM RIGHT: FRONT",   "FROM LEFT: HALF",     "FROM LEFT: FRONT",
    "POSE 1, FACING YOU",  "POSE 2, FACING YOU",  "POSE 3, FACING YOU",  "POSE 4, FACING YOU",
    "POSE 5, FACING YOU",  "POSE 6, FACING YOU",  "POSE 7, FACING YOU",  "POSE 8, FACING YOU"};

// A length of the sheet at 100 %, at percent.
static int Scaled(int length, int percent)
{
    // Adding 50 before the division rounds to the nearest pixel, a half going up: 13 at 150 % is
    // (1950 + 50) / 100 = 20. This holds for lengths of zero or more, the only ones passed here.
    return (length * percent + 50) / 100;
}

static int RowPitch(int percent)
{
    // Only the frame and the gap grow with percent, as the lettering keeps its size. With a
    // 130-pixel frame the pitch is 28 + 142 = 170 at 100 % and 28 + 284 = 312 at 200 %.
    return LABEL_BAND + Scaled(PACK_FRAME_SIZE + ROW_GAP, percent);
}

static int LegendTop(int percent)
{
    return TITLE_BAND + 4 * RowPitch(percent);
}

// The one source of the layout: drawing and reading both ask here, so a cell is read exactly where
// it was drawn. A change to a place moves it for both, and sheets already drawn then no longer
// fit. An index past the named ones falls through to the right bubble, so callers must keep it
// below PACK_MAX_PICTURES.
static CellPlace PlaceOf(int percent, int index)
{
    // In pixels at 100 % from the margin: 5 * 146 - 30 = 700 for the left bubble, which puts the
    // right one at 700 + 160 + 24 = 884. Both share the row of the turns with the face cells,
    // which start at 598.
    static const int BUBBLE_X = 5 * COLUMN_PITCH - 30;
    // across from the margin at 100 %, and the row
    int across, row;
    const char *shows = index < PACK_FRAME_COUNT ? FRAME_SHOWS[index] : "";
    // Eight frames fill a row, so index 9 is column 1 of row 1, 146 pixels across.
    if (index < 16) {  // the two walks
        across = index % 8 * COLUMN_PITCH;
        row = index / 8;
    } else if (index < 20) {  // the turns
        across = (index - 16) * COLUMN_PITCH;
        row = 2;
    } else if (index < PACK_FRAME_COUNT) {  // the poses
        across = (index - 20) * COLUMN_PITCH;
        row = 3;
    } else if (index == PACK_SHEET) {
        across = 4 * COLUMN_PITCH + 14;
        row = 2;
        shows = "FACE CELLS";
    } else if (index == PACK_BUBBLE_LEFT) {
        across = BUBBLE_X;
        row = 2;
        shows = "TAIL LEFT, OPTIONAL";
    } else {
        across = BUBBLE_X + 160 + 24;
        row = 2;
        shows = "TAIL RIGHT, OPTIONAL";
    }
    // The distance across is scaled but the margin is not: 146 gives x = 162 at 100 % and 308 at
    // 200 %. Adding LABEL_BAND puts the cell below its own row's lettering, which is drawn upwards
    // from y.
    return {MARGIN + Scaled(across, percent), TITLE_BAND + LABEL_BAND + row * RowPitch(percent),
            shows};
}

int SheetWidth(int percent)
{
    // There is a margin on the left only; on the right the gap after the last column serves. That
    // makes 16 + 1168 = 1184 pixels at 100 %. ReadSheet compares with this width exactly, so
    // altering it turns away sheets drawn before.
    return MARGIN + Scaled(8 * COLUMN_PITCH, percent);
}

int SheetHeight(int percent)
{
    return LegendTop(percent) + LEGEND_BAND;
}

void SheetCell(int percent, int index, int *x, int *y)
{
    CellPlace place = PlaceOf(percent, index);
    *x = place.x;
    *y = place.y;
}

// ---- drawing the sheet ----

struct Paper {
    // The pixels are kept row by row from the top with no padding, so pixel (x, y) is at y * width
    // + x.
    int width, height;
    std::vector<uint32_t> pixels;
};

static void Dot(Paper *paper, int x, int y, uint32_t colour)
{
    // Whatever falls off the paper is dropped here, so a long character name in the title is cut
    // at the right edge and cannot run on into the next row of pixels.
    if (x >= 0 && y >= 0 && x < paper->width && y < paper->height)
        paper->pixels[(size_t)y * paper->width + x] = OPAQUE | colour;
}

static void Box(Paper *paper, int x, int y, int width, int height, uint32_t colour)
{
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++)
            Dot(paper, x + i, y + j, colour);
}

static const Glyph *GlyphOf(char c)
{
    // The table has capitals only, so small letters are drawn as capitals. Other bytes without a
    // glyph, such as those of an accented letter in UTF-8, each come out as a question mark.
    if (c >= 'a' && c <= 'z')
        c = (char)(c - 'a' + 'A');
    const Glyph *unknown = NULL;
    for (const Glyph &glyph : GLYPHS) {
        if (glyph.c == c)
            return &glyph;
        if (glyph.c == '?')
            unknown = &glyph;
    }
    // NULL means a space: Letter draws nothing for it but still moves on by one character.
    return c == ' ' ? NULL : unknown;
}

// Letters text with its top-left corner at (x, y), 6 pixels a character.
static void Letter(Paper *paper, int x, int y, const std::string &text, uint32_t colour)
{
    // The text is never wrapped. Each character takes its five columns and one blank one, so its
    // place follows from i alone.
    for (size_t i = 0; i < text.size(); i++) {
        const Glyph *glyph = GlyphOf(text[i]);
        for (int row = 0; glyph && row < 7; row++)
            for (int column = 0; column < 5; column++)
                if (glyph->rows[row] & (0x10 >> column))
                    Dot(paper, x + 6 * (int)i + column, y + row, colour);
    }
}

// The eye and mouth boxes of a pose, as bars on the paper above the cell and
// to its left, each as long as its box.
static void MarkFaceCells(Paper *paper, int percent, int pose, int x, int y)
{
    // Each bar is 2 pixels thick. At 4 and 7 pixels away the eye bar covers y - 4 and y - 3 and
    // the mouth bar y - 7 and y - 6, which leaves a free row between them and keeps both off the
    // cell's edge at y - 1. The second line of lettering ends at y - 11, above both.
    const struct {
        PackPoint at;
        int away;
        uint32_t colour;
    } marks[] = {{FACE_EYE_CELLS[pose], 4, EYE_MARK}, {FACE_MOUTH_CELLS[pose], 7, MOUTH_MARK}};
    int size = Scaled(FACE_CELL_SIZE, percent);
    for (const auto &mark : marks) {
        // The bar above the cell gives the columns of the box and the bar to the left gives its
        // rows; the box lies where the two cross. Nothing is drawn inside the cell, since that
        // would be read back as part of the picture.
        Box(paper, x + Scaled(mark.at.x, percent), y - mark.away, size, 2, mark.colour);
        Box(paper, x - mark.away, y + Scaled(mark.at.y, percent), 2, size, mark.colour);
    }
}

// Column letters above the expression sheet and pose numbers to its left,
// each in the middle of its cells.
static void LabelFaceCells(Paper *paper, int percent, int x, int y)
{
    // One letter for each column of the expression sheet, in column order, matching the legend at
    // the foot of the sheet. FACE_SHAPES must not exceed the number of letters.
    static const char COLUMNS[] = "COABR";
    int pitch = Scaled(FACE_CELL_PITCH, percent), size = Scaled(FACE_CELL_SIZE, percent);
    for (int column = 0; column < FACE_SHAPES; column++)
        Letter(paper, x + pitch * column + (size - 4) / 2, y - 9,
               std::string(1, COLUMNS[column]), INK);
    // The number is made as a single digit, which works for up to nine poses.
    for (int pose = 0; pose < POSE_COUNT; pose++)
        Letter(paper, x - 8, y + pitch * pose + (size - 6) / 2,
               std::string(1, (char)('1' + pose)), INK);
}

// Lays out blank paper first, then each cell with its lettering, edge and marks, and the legend
// last. The pictures must have the sizes PackPictureSizeAt gives for this percent, because that
// width, not the picture's own, is used to step through their pixels.
std::vector<uint32_t> DrawSheet(const Character &character, int percent)
{
    Paper paper;
    paper.width = SheetWidth(percent);
    paper.height = SheetHeight(percent);
    paper.pixels.assign((size_t)paper.width * paper.height, OPAQUE | PAPER);
    // Any percent but 100 takes the large set. That set may be empty, and then all the cells are
    // drawn blank.
    const std::vector<CharacterPicture> &pictures =
        percent == 100 ? character.pictures : character.large;
    std::string title = "CHARACTER SHEET";
    if (percent != 100)
        title += " AT " + std::to_string(percent) + " %";
    Letter(&paper, MARGIN, 9, title + ": " + character.name, INK);
    for (int index = 0; index < PACK_MAX_PICTURES; index++) {
        CellPlace place = PlaceOf(percent, index);
        int width, height;
        PackPictureSizeAt(index, percent, &width, &height);
        Letter(&paper, place.x, place.y - LABEL_BAND + 2, PackPictureName(index), INK);
        Letter(&paper, place.x, place.y - LABEL_BAND + 11, place.shows, INK);
        // the cell's edge on the paper just outside it
        Box(&paper, place.x - 1, place.y - 1, width + 2, 1, CELL_EDGE);
        Box(&paper, place.x - 1, place.y + height, width + 2, 1, CELL_EDGE);
        Box(&paper, place.x - 1, place.y, 1, height, CELL_EDGE);
        Box(&paper, place.x + width, place.y, 1, height, CELL_EDGE);
        if (index >= 20 && index < PACK_FRAME_COUNT)
            MarkFaceCells(&paper, percent, index - 20, place.x, place.y);
        if (index == PACK_SHEET)
            LabelFaceCells(&paper, percent, place.x, place.y);
        // A picture the character lacks, such as a bubble left to the library, gets a see-through
        // cell with its edge and lettering still drawn. A character with no pictures thus gives an
        // empty sheet to draw on.
        const CharacterPicture *picture = index < (int)pictures.size() ? &pictures[index] : NULL;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // The pixels are set directly and not through Dot, which would make a transparent
                // one opaque. There is no clipping here, so every cell must lie wholly within the
                // sheet.
                uint32_t colour = picture ? picture->pixels[(size_t)y * width + x] & 0xFFFFFF : 0;
                // black is transparent: see-through on the sheet too
                paper.pixels[(size_t)(place.y + y) * paper.width + place.x + x] =
                    colour ? OPAQUE | colour : 0;
            }
    }
    Letter(&paper, MARGIN, LegendTop(percent),
           "ONLY THE CELLS ARE PACKED. BLACK OR TRANSPARENT PIXELS ARE SEE-THROUGH. THE FACE CELLS: "
           "C EYE CLOSED, O EYE OPEN, A B MOUTH OPEN, R MOUTH AT REST",
           INK);
    Letter(&paper, MARGIN, LegendTop(percent) + 10,
           "BESIDE EACH POSE: WHERE THE LIBRARY DRAWS THE EYE CELL (BLUE) AND THE MOUTH CELL (RED). "
           "THE O AND R CELLS SHOULD MATCH THE POSE THERE.",
           INK);
    return paper.pixels;
}

// ---- reading the sheet ----

static std::string CellName(int index)
{
    // The percent makes no difference here, as only the caption is used and not the place.
    return std::string("cell ") + PackPictureName(index) + " (" + PlaceOf(100, index).shows + ")";
}

static bool IsEmpty(const CharacterPicture &picture)
{
    // This compares whole values, so it needs pixels with the alpha already removed, as ReadSheet
    // stores them. Black and transparent are both 0 by then, and a cell painted entirely black
    // counts as empty.
    for (uint32_t pixel : picture.pixels)
        if (pixel)
            return false;
    return true;
}

static std::string SizeOf(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Cuts the cells out of the sheet, then checks that the required ones are drawn and that the
// bubbles come as a pair. The pictures are meant for use only when it returns true: after a
// refusal for an empty cell they still hold what was read, and after one for the size there are
// none.
bool ReadSheet(int percent, int width, int height, const uint32_t *pixels,
               std::vector<CharacterPicture> *pictures, std::string *refusal)
{
    pictures->clear();
    // The size must match to the pixel, as the cells are found by position alone and the marks on
    // the paper are not looked at. It also keeps every read below within the pixels given.
    if (width != SheetWidth(percent) || height != SheetHeight(percent)) {
        // the other set's sheet, given in the place of this one, is told so
        int other = percent == 100 ? PACK_LARGE_PERCENT : 100;
        std::string otherSheet;
        if (width == SheetWidth(other) && height == SheetHeight(other))
            otherSheet = ", the size of the sheet at " + std::to_string(other) + " %";
        *refusal = "the sheet is " + SizeOf(width, height) + " pixels" + otherSheet + ", not " +
                   SizeOf(SheetWidth(percent), SheetHeight(percent)) +
                   " (start from tnf character template" +
                   (percent == 100 ? "" : " --scale " + std::to_string(percent)) + ")";
        return false;
    }
    for (int index = 0; index < PACK_MAX_PICTURES; index++) {
        CellPlace place = PlaceOf(percent, index);
        CharacterPicture picture;
        PackPictureSizeAt(index, percent, &picture.width, &picture.height);
        picture.pixels.resize((size_t)picture.width * picture.height);
        for (int y = 0; y < picture.height; y++)
            for (int x = 0; x < picture.width; x++) {
                // The cut is at half alpha with no blending: a pixel of alpha 127 becomes 0, while
                // one of alpha 128 keeps its full colour. Soft edges from a paint program
                // therefore turn hard.
                uint32_t pixel = pixels[(size_t)(place.y + y) * width + place.x + x];
                // a transparent pixel is the transparent colour
                picture.pixels[(size_t)y * picture.width + x] =
                    pixel >> 24 < 128 ? 0 : pixel & 0xFFFFFF;
            }
        pictures->push_back(picture);
    }
    // Only the pictures before the bubbles are required. The first empty one in pack order is
    // named, so several are reported one run at a time.
    for (int index = 0; index < PACK_MIN_PICTURES; index++)
        if (IsEmpty((*pictures)[index])) {
            *refusal = CellName(index) + " is empty";
            return false;
        }
    bool leftEmpty = IsEmpty((*pictures)[PACK_BUBBLE_LEFT]);
    bool rightEmpty = IsEmpty((*pictures)[PACK_BUBBLE_RIGHT]);
    if (leftEmpty != rightEmpty) {
        // Taking the empty index from the sum of the two leaves the other one, whose name the
        // message needs.
        int empty = leftEmpty ? PACK_BUBBLE_LEFT : PACK_BUBBLE_RIGHT;
        *refusal = CellName(empty) + " is empty, but " +
                   PackPictureName(PACK_BUBBLE_LEFT + PACK_BUBBLE_RIGHT - empty) +
                   " is drawn: draw both bubbles, or neither for the library's own";
        return false;
    }
    // Both bubbles are empty here, as the check above has let only equal cases through. They are
    // the last pictures, so shortening the list removes just them and a pack made from it has no
    // entries for them.
    if (leftEmpty)
        pictures->resize(PACK_MIN_PICTURES);
    return true;
}

// Compares the open eye and the resting mouth of the expression sheet with the same places in each
// pose, since a difference there would show as a jump when the cell is drawn over the pose. It
// only reports and refuses nothing. The list must hold at least the required pictures, all of one
// set.
std::vector<std::string> FaceCellWarnings(const std::vector<CharacterPicture> &pictures)
{
    std::vector<std::string> warnings;
    const CharacterPicture &sheet = pictures[PACK_SHEET];
    // the set the pictures are of, told by their size
    int percent = pictures[0].width * 100 / PACK_FRAME_SIZE;
    // These are rounded by the same function that places the marks on the sheet, so the pixels
    // compared are the ones the coloured bars point at.
    int size = Scaled(FACE_CELL_SIZE, percent), pitch = Scaled(FACE_CELL_PITCH, percent);
    std::string set = percent == 100 ? "" : " at " + std::to_string(percent) + " %";
    for (int pose = 0; pose < POSE_COUNT; pose++) {
        const CharacterPicture &picture = pictures[20 + pose];
        const struct {
            int column;
            PackPoint at;
            const char *what;
        } cells[] = {{SHEET_EYE_OPEN_COLUMN, FACE_EYE_CELLS[pose], "open-eye cell (O)"},
                     {SHEET_MOUTH_REST_COLUMN, FACE_MOUTH_CELLS[pose], "resting-mouth cell (R)"}};
        for (const auto &cell : cells) {
            PackPoint at = {Scaled(cell.at.x, percent), Scaled(cell.at.y, percent)};
            int differ = 0;
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++) {
                    // On the expression sheet each pose is a row and each shape a column, both a
                    // pitch apart, so the third pose starts at pixel row 2 * pitch.
                    uint32_t drawn = sheet.pixels[(size_t)(pose * pitch + y) * sheet.width +
                                                  cell.column * pitch + x];
                    uint32_t own = picture.pixels[(size_t)(at.y + y) * picture.width + at.x + x];
                    // Adds one for each pixel that is not exactly equal; a slight change of shade
                    // counts as much as a different colour.
                    differ += drawn != own;
                }
            if (differ)
                warnings.push_back("pose " + std::to_string(pose + 1) + " (" +
                                   PackPictureName(20 + pose) + set + "): the " + cell.what +
                                   " of expresns" + set + " differs in " + std::to_string(differ) +
                                   " pixels from the pose's own at " + std::to_string(at.x) +
                                   ", " + std::to_string(at.y) + ", where the library draws it");
        }
    }
    return warnings;
}

bool CheckCharacterName(const std::string &name, std::string *refusal)
{
    // The length is counted in bytes, so a letter that takes two in UTF-8 counts twice. One byte
    // of the field is kept for the closing zero, and a zero inside the name would end it early, so
    // both cases are refused.
    if (name.empty() || name.size() >= (size_t)CHARACTER_NAME_SIZE ||
        name.find('\0') != std::string::npos) {
        *refusal = "the name \"" + name + "\" is not 1 to " +
                   std::to_string(CHARACTER_NAME_SIZE - 1) + " characters";
        return false;
    }
    return true;
}

// ---- pack bytes ----

static void Put16(std::vector<unsigned char> *bytes, uint32_t value)
{
    // The low byte goes first, whatever the order of the machine: 0x1234 is written as 34 12. Bits
    // above the sixteenth are dropped.
    bytes->push_back((unsigned char)value);
    bytes->push_back((unsigned char)(value >> 8));
}

static void Put32(std::vector<unsigned char> *bytes, uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

static void Set32(std::vector<unsigned char> *bytes, size_t at, uint32_t value)
{
    // Overwrites four bytes that must already exist, low byte first like Put32. EncodePack uses it
    // to fill in a table whose space it has set aside.
    for (int i = 0; i < 4; i++)
        (*bytes)[at + i] = (unsigned char)(value >> (8 * i));
}

// The colour table a picture keeps: the standard sixteen when it uses only
// those, else its own colours in order; empty for 24 bits.
static std::vector<uint32_t> PaletteOf(const CharacterPicture &picture)
{
    // Works on a copy, as sorting would destroy the picture. Sorting brings equal colours
    // together, which unique needs in order to remove all the repeats.
    std::vector<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    for (uint32_t &colour : colours)
        colour &= 0xFFFFFF;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    bool standard = true;
    for (uint32_t colour : colours)
        standard = standard && std::find(STANDARD_COLOURS, STANDARD_COLOURS + 16, colour) !=
                                   STANDARD_COLOURS + 16;
    // The whole table is returned even when fewer of its colours are used, so a picture in black
    // and white alone still gets sixteen entries.
    if (standard)
        return std::vector<uint32_t>(STANDARD_COLOURS, STANDARD_COLOURS + 16);
    // More than 256 colours do not fit an index of one byte. An empty table is the sign for 24
    // bits, and it has no other meaning, as a picture without pixels has already left with the
    // standard table.
    if (colours.size() > 256)
        colours.clear();
    return colours;
}

std::vector<unsigned char> EncodePicture(const CharacterPicture &picture)
{
    std::vector<uint32_t> palette = PaletteOf(picture);
    // Up to 16 colours take 4 bits and 17 to 256 take 8; three colours of the picture's own still
    // take 4.
    int bits = palette.empty() ? 24 : palette.size() <= 16 ? 4 : 8;
    // Rows of a DIB are padded to a multiple of four bytes. A row of 130 pixels at 4 bits is 520
    // bits: (520 + 31) / 32 = 17 groups of four, so 68 bytes for 65 in use.
    size_t rowBytes = ((size_t)picture.width * bits + 31) / 32 * 4;
    uint32_t imageBytes = (uint32_t)(rowBytes * picture.height);
    std::map<uint32_t, unsigned char> indexOf;
    for (size_t i = 0; i < palette.size(); i++)
        indexOf[palette[i]] = (unsigned char)i;
    std::vector<unsigned char> bytes;
    // From here to the colour table the fields are those of the Windows BITMAPINFOHEADER, 40 bytes
    // in all. Their order and widths are fixed by that format.
    Put32(&bytes, (uint32_t)PACK_DIB_HEADER_SIZE);
    Put32(&bytes, (uint32_t)picture.width);
    Put32(&bytes, (uint32_t)picture.height);  // bottom row first
    Put16(&bytes, 1);
    Put16(&bytes, (uint32_t)bits);
    Put32(&bytes, 0);  // no compression
    Put32(&bytes, imageBytes);
    // The field counts pixels to a metre: 72 / 0.0254 is about 2835.
    Put32(&bytes, 2835);  // 72 dots an inch
    Put32(&bytes, 2835);
    Put32(&bytes, (uint32_t)palette.size());
    Put32(&bytes, (uint32_t)palette.size());
    for (uint32_t colour : palette)
        Put32(&bytes, colour);  // blue, green, red, unused
    for (int y = picture.height - 1; y >= 0; y--) {
        // Starting from zeros keeps the padding at zero and gives the 4-bit case clear halves to
        // OR its indices into.
        std::vector<unsigned char> row(rowBytes, 0);
        for (int x = 0; x < picture.width; x++) {
            // The mask must be the same as in PaletteOf. A colour with its alpha left on would not
            // be in the map, and looking it up would quietly add it with index 0.
            uint32_t colour = picture.pixels[(size_t)y * picture.width + x] & 0xFFFFFF;
            if (bits == 24) {
                row[3 * x] = (unsigned char)colour;
                row[3 * x + 1] = (unsigned char)(colour >> 8);
                row[3 * x + 2] = (unsigned char)(colour >> 16);
                continue;
            }
            unsigned char index = indexOf[colour];
            // At 4 bits the left pixel of a pair takes the high half of the byte: indices 3 and 10
            // make 0x3A.
            if (bits == 8)
                row[x] = index;
            else
                row[x / 2] |= (unsigned char)(x % 2 ? index : index << 4);
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

// Writes the header, a table with the offset and length of each picture, and then the pictures.
// The result depends only on the character, with no date or other outside value in it.
std::vector<unsigned char> EncodePack(const Character &character)
{
    // the large set after the other, in the same order
    std::vector<const CharacterPicture *> pictures;
    for (const CharacterPicture &picture : character.pictures)
        pictures.push_back(&picture);
    for (const CharacterPicture &picture : character.large)
        pictures.push_back(&picture);
    size_t count = pictures.size();
    // The header and the whole table are set aside first, so the first picture starts right after
    // them. The zeros also fill what is left of the name.
    std::vector<unsigned char> pack(PACK_HEADER_SIZE + PACK_ENTRY_SIZE * count, 0);
    memcpy(pack.data(), PACK_MAGIC, sizeof PACK_MAGIC);
    // The version tells whether a large set follows, so a character without one gets the plain
    // version.
    Set32(&pack, 8, character.large.empty() ? PACK_VERSION : PACK_VERSION_LARGE);
    Set32(&pack, 12, (uint32_t)count);
    // Copies at most one byte less than the field, which leaves a closing zero. A longer name
    // would be cut without a word, so CheckCharacterName belongs before this.
    memcpy(pack.data() + PACK_NAME_OFFSET, character.name.data(),
           std::min(character.name.size(), (size_t)CHARACTER_NAME_SIZE - 1));
    for (size_t i = 0; i < count; i++) {
        std::vector<unsigned char> picture = EncodePicture(*pictures[i]);
        // The present end of the pack is where the picture will start, so this must come before
        // the insert. If the pack is 1000 bytes long and the picture 500, the entry is 1000 and
        // 500 and the next offset is 1500.
        Set32(&pack, PACK_HEADER_SIZE + PACK_ENTRY_SIZE * i, (uint32_t)pack.size());
        Set32(&pack, PACK_HEADER_SIZE + PACK_ENTRY_SIZE * i + 4, (uint32_t)picture.size());
        pack.insert(pack.end(), picture.begin(), picture.end());
    }
    return pack;
}

bool DecodePack(const unsigned char *bytes, size_t size, Character *character, std::string *refusal)
{
    // Being static, it is one object shared by all calls, so two calls must not run at the same
    // time.
    static PackContents contents;  // large: kept off the stack, as the library keeps it
    char reason[160];
    if (size > MAX_PACK_SIZE) {
        *refusal = "the file is larger than any pack";
        return false;
    }
    // The character is changed only after this check has passed, so a refused file leaves it as it
    // was.
    if (!CheckCharacterPack(bytes, size, &contents, reason, sizeof reason)) {
        *refusal = reason;
        return false;
    }
    character->name = contents.name;
    character->pictures.clear();
    character->large.clear();
    // One index runs through both sets, the large one after the other as EncodePack wrote them.
    // With 29 pictures in the first set, i = 29 is large[0].
    for (int i = 0; i < contents.pictureCount + contents.largeCount; i++) {
        bool large = i >= contents.pictureCount;
        const PackPicture &checked =
            large ? contents.large[i - contents.pictureCount] : contents.pictures[i];
        CharacterPicture picture;
        picture.width = checked.width;
        picture.height = checked.height;
        picture.pixels.resize((size_t)checked.width * checked.height);
        // The rows are unpacked one behind another with no padding, the layout EncodePicture and
        // DrawSheet expect.
        for (int y = 0; y < checked.height; y++)
            PackRow(&checked, y, &picture.pixels[(size_t)y * checked.width]);
        (large ? character->large : character->pictures).push_back(picture);
    }
    return true;
}
