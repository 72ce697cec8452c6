// drawing.cpp - what drawing needs besides the window, kept for the
// attachment (DrawingResources).
//
// What drawing needs is made once per attachment, from the first window
// context that draws, and kept until detach: the memory contexts; every
// loaded picture in the window's format with its mask, and the expression
// sheet; one composition bitmap; and the saved backgrounds with their spares,
// each selected for good in a context of its own. So a steady walk step makes
// and deletes no object, makes no mask, reads the window once and writes it
// twice. The pictures are made again only for another window format (asked
// after every resize), a background only for a sprite of another size.
#include "engine.h"

void DeleteBitmap(HBITMAP *bitmap)
{
    if (*bitmap) {
        DeleteObject(*bitmap);
        *bitmap = NULL;
    }
}

// section in the window's own pixel format, which copies to and from the
// window exactly like the device bitmap CreateCompatibleBitmap would give,
// but is made and selected without a round trip to the display; any other
// display gets the compatible bitmap itself.
HBITMAP CreateWindowBitmap(HDC windowDc, int width, int height)
{
    const DrawingResources *d = &engine.drawing;
    if (d->bitsPerPixel == 32 && d->planes == 1 && width > 0 && height > 0) {
        BITMAPINFO format;
        ZeroMemory(&format, sizeof format);
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;  // top-down, like the window
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        void *bits = NULL;
        return CreateDIBSection(windowDc, &format, DIB_RGB_COLORS, &bits, NULL, 0);
    }
    return CreateCompatibleBitmap(windowDc, width, height);
}

// The image and mask contexts hold what was drawn last until another image
// is drawn or the one they hold is deleted.
void PutBackOriginals(void)
{
    DrawingResources *d = &engine.drawing;
    if (d->imageContext)
        SelectObject(d->imageContext, d->originals[0]);
    if (d->maskContext)
        SelectObject(d->maskContext, d->originals[1]);
}

// The picture in the window's format, and its mask: white where the image is
// black (the copy from colour to monochrome turns the source context's
// background colour white), made from the image as it will be drawn. Both
// contexts hold their own bitmaps afterwards.
int MakeImage(HDC windowDc, HBITMAP picture, int width, int height, HBITMAP *image, HBITMAP *mask)
{
    DrawingResources *d = &engine.drawing;
    PutBackOriginals();
    *image = CreateWindowBitmap(windowDc, width, height);
    if (mask)
        *mask = CreateCompatibleBitmap(d->maskContext, width, height);
    if (!*image || (mask && !*mask)) {
        DeleteBitmap(image);
        if (mask)
            DeleteBitmap(mask);
        return 0;
    }
    SelectObject(d->imageContext, *image);
    SelectObject(d->maskContext, picture);
    int oldMode = SetStretchBltMode(d->imageContext, BLACKONWHITE);
    StretchBlt(d->imageContext, 0, 0, width, height, d->maskContext, 0, 0, width, height, SRCCOPY);
    SetStretchBltMode(d->imageContext, oldMode);
    if (mask) {
        SelectObject(d->maskContext, *mask);
        COLORREF oldBk = SetBkColor(d->imageContext, 0);
        BitBlt(d->maskContext, 0, 0, width, height, d->imageContext, 0, 0, SRCCOPY);
        SetBkColor(d->imageContext, oldBk);
    }
    PutBackOriginals();
    return 1;
}

void FreeKept(KeptBitmap *kept)
{
    if (kept->context) {
        SelectObject(kept->context, kept->original);
        DeleteDC(kept->context);
    }
    if (kept->bitmap)
        DeleteObject(kept->bitmap);
    ZeroMemory(kept, sizeof *kept);
}

KeptBitmap *FindKept(HBITMAP bitmap)
{
    for (KeptBitmap &kept : engine.drawing.kept)
        if (bitmap && kept.bitmap == bitmap)
            return &kept;
    return NULL;
}

// A kept bitmap of width x height that no sprite holds, made when there is
// none; NULL when it cannot be had.
HBITMAP TakeKept(HDC windowDc, int width, int height)
{
    KeptBitmap *slot = NULL;
    for (KeptBitmap &kept : engine.drawing.kept) {
        if (kept.bitmap && !kept.taken && !kept.stale && kept.width == width &&
            kept.height == height) {
            kept.taken = 1;
            return kept.bitmap;
        }
        if (!kept.bitmap && !slot)
            slot = &kept;
    }
    if (!slot)  // every place is used: one no sprite holds makes room
        for (KeptBitmap &kept : engine.drawing.kept)
            if (!kept.taken && !slot) {
                FreeKept(&kept);
                slot = &kept;
            }
    if (!slot || width <= 0 || height <= 0)
        return NULL;
    HDC context = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = context ? CreateWindowBitmap(windowDc, width, height) : NULL;
    if (!bitmap) {
        if (context)
            DeleteDC(context);
        return NULL;
    }
    slot->bitmap = bitmap;
    slot->context = context;
    slot->original = SelectObject(context, bitmap);
    slot->width = width;
    slot->height = height;
    slot->taken = 1;
    return bitmap;
}

void GiveBackKept(HBITMAP bitmap)
{
    KeptBitmap *kept = FindKept(bitmap);
    if (!kept)
        return;
    kept->taken = 0;
    if (kept->stale)
        FreeKept(kept);
}

HDC KeptContext(HBITMAP bitmap)
{
    KeptBitmap *kept = FindKept(bitmap);
    return kept ? kept->context : NULL;
}

static int PictureIndex(HBITMAP image)
{
    for (int i = 0; i < PICTURE_COUNT; i++)
        if (image && engine.drawing.images[i] == image)
            return i;
    return -1;
}

// Everything but the kept backgrounds, which sprites may still hold.
static void FreePictures(void)
{
    DrawingResources *d = &engine.drawing;
    PutBackOriginals();
    if (d->compositionContext)
        SelectObject(d->compositionContext, d->originals[2]);
    if (d->sheetContext)
        SelectObject(d->sheetContext, d->originals[3]);
    HDC *contexts[4] = {&d->imageContext, &d->maskContext, &d->compositionContext,
                        &d->sheetContext};
    for (HDC *context : contexts) {
        if (*context)
            DeleteDC(*context);
        *context = NULL;
    }
    DeleteBitmap(&d->composition);
    DeleteBitmap(&d->sheet);
    for (int i = 0; i < PICTURE_COUNT; i++) {
        DeleteBitmap(&d->images[i]);
        DeleteBitmap(&d->masks[i]);
        d->pictures[i] = NULL;
    }
    d->expressions = NULL;
    d->bitsPerPixel = d->planes = 0;
}

void FreeDrawing(void)
{
    FreePictures();
    for (KeptBitmap &kept : engine.drawing.kept)
        FreeKept(&kept);
    engine.drawing.checked = 0;
}

// Two backgrounds for the character, who moves, and one for the bubble.
static int MakeKeptBackgrounds(HDC windowDc)
{
    int sizes[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < SPRITE_COUNT && !sizes[0][0]; i++)
        PictureSize(engine.scaledPictures[i], &sizes[0][0], &sizes[0][1]);
    sizes[1][0] = sizes[0][0];
    sizes[1][1] = sizes[0][1];
    if (!PictureSize(engine.scaledPictures[PACK_BUBBLE_RIGHT], &sizes[2][0], &sizes[2][1]))
        PictureSize(engine.scaledPictures[PACK_BUBBLE_LEFT], &sizes[2][0], &sizes[2][1]);
    HBITMAP made[3] = {NULL, NULL, NULL};
    int ok = 1;
    for (int i = 0; i < 3; i++)
        if (sizes[i][0] > 0 && !(made[i] = TakeKept(windowDc, sizes[i][0], sizes[i][1])))
            ok = 0;
    for (HBITMAP bitmap : made)
        GiveBackKept(bitmap);
    return ok;
}

static int MakePictures(HDC windowDc)
{
    DrawingResources *d = &engine.drawing;
    HDC *contexts[4] = {&d->imageContext, &d->maskContext, &d->compositionContext,
                        &d->sheetContext};
    for (int i = 0; i < 4; i++) {
        *contexts[i] = CreateCompatibleDC(windowDc);
        if (!*contexts[i])
            return 0;
        d->originals[i] = GetCurrentObject(*contexts[i], OBJ_BITMAP);
    }
    int largestWidth = 1, largestHeight = 1;
    for (int i = 0; i < PICTURE_COUNT; i++) {
        HBITMAP picture = LoadedPicture(i);
        int w = 0, h = 0;
        if (!PictureSize(picture, &w, &h))
            continue;
        if (!MakeImage(windowDc, picture, w, h, &d->images[i], &d->masks[i]))
            return 0;
        d->pictures[i] = picture;
        d->widths[i] = w;
        d->heights[i] = h;
        largestWidth = w > largestWidth ? w : largestWidth;
        largestHeight = h > largestHeight ? h : largestHeight;
    }
    d->composition = CreateWindowBitmap(windowDc, largestWidth, largestHeight);
    if (!d->composition)
        return 0;
    d->compositionWidth = largestWidth;
    d->compositionHeight = largestHeight;
    SelectObject(d->compositionContext, d->composition);
    int w = 0, h = 0;
    HBITMAP sheet = engine.scaledPictures[PACK_SHEET];
    if (PictureSize(sheet, &w, &h)) {
        if (!MakeImage(windowDc, sheet, w, h, &d->sheet, NULL))
            return 0;
        d->expressions = sheet;
        SelectObject(d->sheetContext, d->sheet);
    }
    return MakeKeptBackgrounds(windowDc);
}

// The pictures made for the window's format. The engine's two sprites may
// borrow pictures made for another one: they take the same pictures made
// afresh, or none. Saved backgrounds still held stay until given back.
static void MakePicturesFor(HDC windowDc, int bits, int planes)
{
    DrawingResources *d = &engine.drawing;
    Sprite *sprites[2] = {&engine.character, &engine.bubble};
    int shown[2];
    for (int i = 0; i < 2; i++)
        shown[i] = sprites[i]->ownImage ? -1 : PictureIndex(sprites[i]->image);
    FreePictures();
    for (KeptBitmap &kept : d->kept) {
        if (kept.taken)
            kept.stale = 1;
        else
            FreeKept(&kept);
    }
    d->bitsPerPixel = bits;
    d->planes = planes;
    d->scale = engine.scale;
    int made = MakePictures(windowDc);
    if (!made)
        FreePictures();
    for (int i = 0; i < 2; i++) {
        if (sprites[i]->ownImage)
            continue;
        sprites[i]->image = made && shown[i] >= 0 ? d->images[shown[i]] : NULL;
        sprites[i]->mask = made && shown[i] >= 0 ? d->masks[shown[i]] : NULL;
    }
}

// Makes the drawing resources if there are none, or none for the window's
// format; 0 when they cannot be had. The format is asked once after attach
// and after every resize: asking the device is slow on some systems.
int ReadyDrawing(HDC windowDc)
{
    DrawingResources *d = &engine.drawing;
    if (d->checked && d->imageContext)
        return 1;
    int bits = GetDeviceCaps(windowDc, BITSPIXEL);
    int planes = GetDeviceCaps(windowDc, PLANES);
    if (!d->imageContext || bits != d->bitsPerPixel || planes != d->planes ||
        d->scale != engine.scale)
        MakePicturesFor(windowDc, bits, planes);
    d->checked = d->imageContext != NULL;
    return d->checked;
}

// The context holding the expression sheet in the window's format, or NULL.
HDC ExpressionContext(HDC windowDc)
{
    const DrawingResources *d = &engine.drawing;
    if (!ReadyDrawing(windowDc) || !d->sheet || d->expressions != engine.scaledPictures[PACK_SHEET])
        return NULL;
    return d->sheetContext;
}

int FitComposition(HDC windowDc, int width, int height)
{
    DrawingResources *d = &engine.drawing;
    if (width <= d->compositionWidth && height <= d->compositionHeight)
        return 1;
    if (width < d->compositionWidth)
        width = d->compositionWidth;
    if (height < d->compositionHeight)
        height = d->compositionHeight;
    HBITMAP composition = CreateWindowBitmap(windowDc, width, height);
    if (!composition)
        return 0;
    SelectObject(d->compositionContext, composition);
    DeleteObject(d->composition);
    d->composition = composition;
    d->compositionWidth = width;
    d->compositionHeight = height;
    return 1;
}

// Puts the sprite's image and mask into the image and mask contexts.
int SelectImage(const Sprite *sprite)
{
    const DrawingResources *d = &engine.drawing;
    if (GetCurrentObject(d->imageContext, OBJ_BITMAP) != sprite->image &&
        !SelectObject(d->imageContext, sprite->image))
        return 0;
    if (GetCurrentObject(d->maskContext, OBJ_BITMAP) != sprite->mask &&
        !SelectObject(d->maskContext, sprite->mask))
        return 0;
    return 1;
}

int KeptObjectCount(void)
{
    const DrawingResources *d = &engine.drawing;
    int count = (d->composition != NULL) + (d->sheet != NULL) + (engine.bubbleFont != NULL) +
                (engine.bubbleFontWide != NULL);
    for (int i = 0; i < PICTURE_COUNT; i++)
        count += (d->images[i] != NULL) + (d->masks[i] != NULL);
    for (const KeptBitmap &kept : d->kept)
        count += kept.bitmap != NULL;
    // the pictures made for a scale, and those drawn at 200 %
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        count += (engine.scaledOwned && engine.scaledPictures[i]) +
                 (engine.largePictures[i] != NULL);
    const Sprite *sprites[2] = {&engine.character, &engine.bubble};
    for (const Sprite *sprite : sprites)
        if (sprite->ownImage)
            count += (sprite->image != NULL) + (sprite->mask != NULL);
    return count;
}

int KeptContextCount(void)
{
    const DrawingResources *d = &engine.drawing;
    int count = 0;
    HDC contexts[4] = {d->imageContext, d->maskContext, d->compositionContext, d->sheetContext};
    for (HDC context : contexts)
        count += context != NULL;
    for (const KeptBitmap &kept : d->kept)
        count += kept.context != NULL;
    return count;
}
