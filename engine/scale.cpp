// scale.cpp - his size in the window he plays in, and what a point of that
// window shows of him.
//
// He is drawn at a percentage of his pictures' own size: the one a host fixed
// for the window (TumboSetScale), else the window's DPI against 96. The scale
// is taken up at the start of every play and at every resize (a new DPI
// reaches him as the resize the host makes for it). At 100 % he is drawn from
// the pictures as loaded; at 200 % from those drawn for it, where the
// character has them; at any other scale from the nearer set, resampled once
// when the scale is taken up and kept while it lasts. Every length of his in
// pixels follows the scale (ScaleLength); design coordinates, a host's
// points and times do not.
#include <stdlib.h>

#include "engine.h"

static const int NORMAL_DPI = 96;

static int LengthAt(int length, int percent)
{
    long long scaled = ((long long)(length < 0 ? -length : length) * percent + 50) / 100;
    return (int)(length < 0 ? -scaled : scaled);
}

int ScaleLength(int length)
{
    return engine.scale == 100 || engine.scale == 0 ? length : LengthAt(length, engine.scale);
}

int HalfCharacter(void)
{
    return ScaleLength(HALF_CHARACTER);
}

// The slot of the window in the table of fixed sizes; with make, a free one
// (or one of a window that is gone) when it has none. -1 when there is none.
static int ScaleSlot(HWND window, int make)
{
    int free = -1;
    for (int i = 0; i < SCALE_WINDOW_COUNT; i++) {
        if (engine.scaleWindows[i] == window)
            return i;
        if (free < 0 && (!engine.scaleWindows[i] || !IsWindow(engine.scaleWindows[i])))
            free = i;
    }
    return make ? free : -1;
}

int WINAPI TumboSetScale(HWND window, int percent)
{
    if (!EnterCall(window) || PlayRefused())
        return 0;
    if (percent != 0 && (percent < SMALLEST_SCALE || percent > LARGEST_SCALE))
        return 0;
    int slot = ScaleSlot(window, percent != 0);
    if (slot < 0)
        return percent == 0;  // following the DPI already
    engine.scaleWindows[slot] = percent ? window : NULL;
    engine.scalePercents[slot] = percent;
    return 1;
}

// The DPI of the window: the system's own per-window figure where it has the
// call, else its context's.
static int WindowDpi(HWND window)
{
    typedef UINT(WINAPI * DpiForWindowProc)(HWND);
    static DpiForWindowProc dpiForWindow;
    static int looked;
    if (!looked) {
        HMODULE user = GetModuleHandleA("user32.dll");
        FARPROC found = user ? GetProcAddress(user, "GetDpiForWindow") : NULL;
        dpiForWindow = (DpiForWindowProc)(void (*)(void))found;
        looked = 1;
    }
    int dpi = dpiForWindow ? (int)dpiForWindow(window) : 0;
    if (dpi <= 0) {
        HDC dc = GetDC(window);
        if (dc) {
            dpi = GetDeviceCaps(dc, LOGPIXELSX);
            ReleaseDC(window, dc);
        }
    }
    return dpi > 0 ? dpi : NORMAL_DPI;
}

static int WindowPercent(HWND window)
{
    int slot = ScaleSlot(window, 0);
    if (slot >= 0)
        return engine.scalePercents[slot];
    long long percent = ((long long)WindowDpi(window) * 100 + NORMAL_DPI / 2) / NORMAL_DPI;
    return LimitTo(percent, SMALLEST_SCALE, LARGEST_SCALE);
}

// The format of his pictures as pixels: 32 bits, the top row first.
static BITMAPINFO TopDownFormat(int width, int height)
{
    BITMAPINFO format;
    ZeroMemory(&format, sizeof format);
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

HBITMAP MakeSection(int width, int height, uint32_t **bits)
{
    BITMAPINFO format = TopDownFormat(width, height);
    void *made = NULL;
    HBITMAP section = CreateDIBSection(NULL, &format, DIB_RGB_COLORS, &made, NULL, 0);
    if (!section || !made) {
        if (section)
            DeleteObject(section);
        return NULL;
    }
    *bits = (uint32_t *)made;
    return section;
}

// A picture's pixels as 0x00RRGGBB, top row first, in memory of the caller's
// to free; NULL when they cannot be had.
static uint32_t *ReadPicture(HBITMAP picture, int *width, int *height)
{
    if (!PictureSize(picture, width, height))
        return NULL;
    uint32_t *pixels = (uint32_t *)malloc((size_t)*width * (size_t)*height * sizeof(uint32_t));
    HDC dc = pixels ? CreateCompatibleDC(NULL) : NULL;
    BITMAPINFO format = TopDownFormat(*width, *height);
    int read = dc && GetDIBits(dc, picture, 0, (UINT)*height, pixels, &format, DIB_RGB_COLORS) ==
                         *height;
    if (dc)
        DeleteDC(dc);
    if (!read) {
        free(pixels);
        return NULL;
    }
    for (size_t i = 0, n = (size_t)*width * (size_t)*height; i < n; i++)
        pixels[i] &= 0xFFFFFF;
    return pixels;
}

// How much of source pixel s (of count) lies under target pixel t (of
// newCount), in units of 1 / (count x newCount) of a pixel's width.
static long long Overlap(int s, int count, int t, int newCount)
{
    long long from = (long long)s * newCount, to = from + newCount;
    long long over = (long long)t * count, overTo = over + count;
    long long lo = from > over ? from : over, hi = to < overTo ? to : overTo;
    return hi > lo ? hi - lo : 0;
}

// Target pixels x0..x0 + w - 1, y0..y0 + h - 1 of the picture at its new size,
// written into to (stride pixels a row) from its top-left. Each takes the
// source pixels under it by how much of it they cover: it is transparent when
// less than half of it is covered by the figure, and otherwise the figure's
// own colours make it, never the transparent black, so no edge darkens and no
// colour of the figure turns transparent.
static void ResampleArea(const uint32_t *from, int width, int height, int newWidth, int newHeight,
                         int x0, int y0, int w, int h, uint32_t *to, int stride)
{
    for (int ty = y0; ty < y0 + h; ty++) {
        int sy0 = (int)((long long)ty * height / newHeight);
        int sy1 = (int)(((long long)(ty + 1) * height - 1) / newHeight);
        for (int tx = x0; tx < x0 + w; tx++) {
            int sx0 = (int)((long long)tx * width / newWidth);
            int sx1 = (int)(((long long)(tx + 1) * width - 1) / newWidth);
            long long total = 0, covered = 0, red = 0, green = 0, blue = 0, heaviest = 0;
            uint32_t heaviestColour = 0;
            for (int sy = sy0; sy <= sy1 && sy < height; sy++) {
                long long wy = Overlap(sy, height, ty, newHeight);
                for (int sx = sx0; sx <= sx1 && sx < width; sx++) {
                    long long weight = wy * Overlap(sx, width, tx, newWidth);
                    uint32_t colour = from[(size_t)sy * width + sx];
                    total += weight;
                    if (!colour || !weight)
                        continue;
                    covered += weight;
                    red += weight * (colour >> 16 & 255);
                    green += weight * (colour >> 8 & 255);
                    blue += weight * (colour & 255);
                    if (weight > heaviest) {
                        heaviest = weight;
                        heaviestColour = colour;
                    }
                }
            }
            uint32_t made = 0;
            if (covered > 0 && covered * 2 >= total) {
                made = (uint32_t)((red + covered / 2) / covered) << 16 |
                       (uint32_t)((green + covered / 2) / covered) << 8 |
                       (uint32_t)((blue + covered / 2) / covered);
                if (!made)
                    made = heaviestColour;
            }
            to[(size_t)(ty - y0) * stride + (tx - x0)] = made;
        }
    }
}

void ResamplePixels(const uint32_t *from, int width, int height, uint32_t *to, int newWidth,
                    int newHeight)
{
    ResampleArea(from, width, height, newWidth, newHeight, 0, 0, newWidth, newHeight, to,
                 newWidth);
}

// A length of a set drawn at percent, at another percentage.
static int LengthFromSet(int length, int setPercent, int percent)
{
    int normal = (int)(((long long)length * 100 + setPercent / 2) / setPercent);
    return LengthAt(normal, percent);
}

static HBITMAP ResamplePicture(HBITMAP picture, int setPercent, int percent)
{
    int width = 0, height = 0;
    uint32_t *pixels = ReadPicture(picture, &width, &height);
    if (!pixels)
        return NULL;
    int newWidth = LengthFromSet(width, setPercent, percent);
    int newHeight = LengthFromSet(height, setPercent, percent);
    uint32_t *bits = NULL;
    HBITMAP made = newWidth > 0 && newHeight > 0 ? MakeSection(newWidth, newHeight, &bits) : NULL;
    if (made)
        ResamplePixels(pixels, width, height, bits, newWidth, newHeight);
    free(pixels);
    return made;
}

// The expression sheet at percent, cell by cell: each cell is put into its
// pose's picture, where the library draws it, and taken out of that picture
// resampled, so that it drops into the resampled pose without a seam.
static HBITMAP ResampleSheet(const HBITMAP *set, int setPercent, int percent)
{
    int sheetWidth = 0, sheetHeight = 0;
    uint32_t *sheet = ReadPicture(set[PACK_SHEET], &sheetWidth, &sheetHeight);
    if (!sheet)
        return NULL;
    int cell = LengthAt(FACE_CELL_SIZE, setPercent), pitch = LengthAt(FACE_CELL_PITCH, setPercent);
    int newCell = LengthAt(FACE_CELL_SIZE, percent), newPitch = LengthAt(FACE_CELL_PITCH, percent);
    uint32_t *bits = NULL;
    HBITMAP made = MakeSection((FACE_SHAPES - 1) * newPitch + newCell,
                               (POSE_COUNT - 1) * newPitch + newCell, &bits);
    int complete = made != NULL;
    if (made)
        for (int i = 0, n = ((FACE_SHAPES - 1) * newPitch + newCell) *
                            ((POSE_COUNT - 1) * newPitch + newCell);
             i < n; i++)
            bits[i] = 0xFFFFFF;
    for (int pose = 0; pose < POSE_COUNT && complete; pose++) {
        int width = 0, height = 0;
        uint32_t *picture = ReadPicture(set[SPRITE_COUNT - POSE_COUNT + pose], &width, &height);
        if (!picture) {
            complete = 0;
            break;
        }
        int newWidth = LengthFromSet(width, setPercent, percent);
        int newHeight = LengthFromSet(height, setPercent, percent);
        for (int shape = 0; shape < FACE_SHAPES; shape++) {
            const PackPoint &at = (shape <= SHEET_EYE_OPEN_COLUMN ? FACE_EYE_CELLS
                                                                   : FACE_MOUTH_CELLS)[pose];
            int x = LengthAt(at.x, setPercent), y = LengthAt(at.y, setPercent);
            for (int row = 0; row < cell; row++)
                for (int column = 0; column < cell; column++) {
                    int sx = shape * pitch + column, sy = pose * pitch + row;
                    if (x + column < width && y + row < height && sx < sheetWidth &&
                        sy < sheetHeight)
                        picture[(size_t)(y + row) * width + x + column] =
                            sheet[(size_t)sy * sheetWidth + sx];
                }
            int stride = (FACE_SHAPES - 1) * newPitch + newCell;
            ResampleArea(picture, width, height, newWidth, newHeight, LengthAt(at.x, percent),
                         LengthAt(at.y, percent), newCell, newCell,
                         bits + (size_t)pose * newPitch * stride + shape * newPitch, stride);
        }
        free(picture);
    }
    free(sheet);
    if (!complete && made) {
        DeleteObject(made);
        made = NULL;
    }
    return made;
}

// The pictures at percent: borrowed from a set drawn for it, or made from the
// nearer one. 0 when they cannot all be made (nothing is kept), the nearer
// set among them.
static int MakeScaledSet(int percent, HBITMAP *made, int *owned)
{
    if (percent >= (100 + PACK_LARGE_PERCENT) / 2) {
        LoadLargePictures();
        if (engine.largeState == 0)
            return 0;
    }
    int large = percent >= (100 + PACK_LARGE_PERCENT) / 2 && engine.largeState == 1;
    HBITMAP base[PACK_MAX_PICTURES];
    for (int i = 0; i < SPRITE_COUNT; i++)
        base[i] = engine.spriteTable[i];
    base[PACK_SHEET] = engine.expressionSheet;
    base[PACK_BUBBLE_LEFT] = engine.bubbleLeftBitmap;
    base[PACK_BUBBLE_RIGHT] = engine.bubbleRightBitmap;
    const HBITMAP *set = large ? engine.largePictures : base;
    int setPercent = large ? PACK_LARGE_PERCENT : 100;
    *owned = percent != setPercent;
    for (int i = 0; i < PACK_MAX_PICTURES; i++) {
        if (!*owned)
            made[i] = set[i];
        else if (set[i] && !(made[i] = i == PACK_SHEET ? ResampleSheet(set, setPercent, percent)
                                                       : ResamplePicture(set[i], setPercent,
                                                                         percent))) {
            for (int k = 0; k < i; k++)
                DeleteBitmap(&made[k]);
            return 0;
        }
    }
    return 1;
}

void FreeScaledPictures(void)
{
    for (HBITMAP &picture : engine.scaledPictures) {
        if (engine.scaledOwned)
            DeleteBitmap(&picture);
        picture = NULL;
    }
    engine.scaledOwned = 0;
}

void UseScaledPictures(void)
{
    FreeScaledPictures();
    for (int i = 0; i < SPRITE_COUNT; i++)
        engine.scaledPictures[i] = engine.spriteTable[i];
    engine.scaledPictures[PACK_SHEET] = engine.expressionSheet;
    engine.scaledPictures[PACK_BUBBLE_LEFT] = engine.bubbleLeftBitmap;
    engine.scaledPictures[PACK_BUBBLE_RIGHT] = engine.bubbleRightBitmap;
    engine.scale = 100;
}

int ScaledPictureIndex(HBITMAP picture)
{
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        if (picture && engine.scaledPictures[i] == picture)
            return i;
    return -1;
}

static HBITMAP PictureAgain(HBITMAP picture, const HBITMAP *made)
{
    int index = ScaledPictureIndex(picture);
    return index >= 0 ? made[index] : picture;
}

// He and his bubble come off the window: what lay under them is put back
// (the bubble first, which lies over him), and their images go.
static void TakeDown(HWND window)
{
    Sprite *sprites[2] = {&engine.bubble, &engine.character};
    WindowContext context;
    TakeWindowContext(window, &context);
    for (Sprite *sprite : sprites) {
        if (sprite->background) {
            if (context.dc)
                SpriteRestoreBackground(context.dc, sprite);
            else
                RepaintLater(window, sprite);
            SpriteDropBackground(sprite);
        }
        SpriteDropImage(sprite);
    }
    GiveBackWindowContext(&context);
}

static void Shift(int *x, int *y, int by)
{
    *x = LimitCoordinate((long long)*x + by);
    *y = LimitCoordinate((long long)*y + by);
}

// The scale is taken up: he comes off the window, his pictures are those of
// the new size, and every point of his that is a top-left point moves so that
// his centre stays where it was. The next paint shows him again, or the next
// step of his walk. Pictures that cannot be made leave the scale as it was.
static void ApplyScale(HWND window, int percent)
{
    if (percent == engine.scale)
        return;
    HBITMAP made[PACK_MAX_PICTURES];
    ZeroMemory(made, sizeof made);
    int owned = 0;
    if (!MakeScaledSet(percent, made, &owned))
        return;
    TakeDown(window);
    int by = HalfCharacter() - LengthAt(HALF_CHARACTER, percent);
    Sprite *sprites[2] = {&engine.character, &engine.bubble};
    for (Sprite *sprite : sprites)
        sprite->source = PictureAgain(sprite->source, made);
    for (int k = 0; k <= engine.walkStepCount + 1 && k < WALK_PATH_SIZE; k++) {
        engine.walkPath[k].bitmap = PictureAgain(engine.walkPath[k].bitmap, made);
        Shift(&engine.walkPath[k].x, &engine.walkPath[k].y, by);
    }
    FreeScaledPictures();
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        engine.scaledPictures[i] = made[i];
    engine.scaledOwned = owned;
    engine.scale = percent;
    Sprite *character = &engine.character;
    Shift(&character->x, &character->y, by);
    Shift(&character->drawnX, &character->drawnY, by);
    Shift(&engine.position.x, &engine.position.y, by);
    if (engine.directMode)
        Shift(&engine.directFrame.x, &engine.directFrame.y, by);
    FreeBubbleFont();
    engine.drawing.checked = 0;
    if (!engine.bubbleHidden)
        PlaceBubble(window);
}

void UseScaleOf(HWND window)
{
    if (engine.spritesLoaded == 1 && window && IsWindow(window))
        ApplyScale(window, WindowPercent(window));
}

// Whether the point lies on a pixel of the sprite as it stands in the window
// that is not transparent: its mask is black there.
static int OnSprite(const Sprite *sprite, int x, int y)
{
    if (!sprite->source || !sprite->mask || !sprite->background)
        return 0;
    long long cx = (long long)x - sprite->drawnX, cy = (long long)y - sprite->drawnY;
    if (cx < 0 || cy < 0 || cx >= sprite->width || cy >= sprite->height)
        return 0;
    HDC maskDc = engine.drawing.maskContext;
    if (!maskDc || (GetCurrentObject(maskDc, OBJ_BITMAP) != sprite->mask &&
                    !SelectObject(maskDc, sprite->mask)))
        return 0;
    return GetPixel(maskDc, (int)cx, (int)cy) == RGB(0, 0, 0);
}

int WINAPI TumboHitTest(HWND window, int x, int y)
{
    if (!EnterCall(window) || window != engine.playWindow || !engine.spritesLoaded ||
        !WindowShown(window))
        return 0;
    RECT client;
    if (!GetClientRect(window, &client) || x < client.left || y < client.top ||
        x >= client.right || y >= client.bottom)
        return 0;
    if (!engine.bubbleHidden && engine.pageText[0] && OnSprite(&engine.bubble, x, y))
        return 2;
    return OnSprite(&engine.character, x, y) ? 1 : 0;
}
