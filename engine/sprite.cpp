// sprite.cpp - the character's frames and the other pictures, the Sprite and
// its drawing operations, placing the character, and paint and size.
//
// Every drawing goes straight into the host window through a context of that
// window. What drawing needs besides is made once per attachment, from the
// first window context that draws, and kept until detach (DrawingResources):
// the memory contexts; every loaded picture in the window's format with its
// mask, and the expression sheet; one composition bitmap; and the saved
// backgrounds with their spares, each selected for good in a context of its
// own. So a steady walk step makes and deletes no object, makes no mask,
// reads the window once and writes it twice. The pictures are made again only
// for another window format (asked after every resize), a background only for
// a sprite of another size.
//
// A sprite with no saved background (first move after attach, first paint
// after a placement) first saves what the window shows under its drawn
// rectangle, so nothing is ever restored from an empty bitmap. A missing
// picture (a bitmap that did not load) leaves the sprite without an image: it
// is drawn as if wholly transparent. When a context or bitmap cannot be made,
// the operation leaves the window and the sprite as they were.
#include <stdio.h>

#include "engine.h"

static void DeleteBitmap(HBITMAP *bitmap)
{
    if (*bitmap) {
        DeleteObject(*bitmap);
        *bitmap = NULL;
    }
}

// The pictures are loaded as device-independent sections: turning one into
// the window's format then needs no round trip to the display, which on some
// systems costs more than the rest of a walk step.
static HBITMAP LoadPicture(HINSTANCE libraryModule, const char *name)
{
    return (HBITMAP)LoadImageA(libraryModule, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
}

void LoadSprites(HINSTANCE libraryModule)
{
    char name[16];
    FreeSprites();
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tul2r%d", i + 1);
        engine.spriteTable[i] = LoadPicture(libraryModule, name);
    }
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tur2l%d", i + 1);
        engine.spriteTable[8 + i] = LoadPicture(libraryModule, name);
    }
    engine.spriteTable[16] = LoadPicture(libraryModule, "tultn1");
    engine.spriteTable[17] = LoadPicture(libraryModule, "tultn2");
    engine.spriteTable[18] = LoadPicture(libraryModule, "turtn1");
    engine.spriteTable[19] = LoadPicture(libraryModule, "turtn2");
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "pose0%d", i + 1);
        engine.spriteTable[20 + i] = LoadPicture(libraryModule, name);
    }
    engine.bubbleRightBitmap = LoadPicture(libraryModule, "bubright");
    engine.bubbleLeftBitmap = LoadPicture(libraryModule, "bubleft");
    engine.expressionSheet = LoadPicture(libraryModule, "expresns");
    engine.spritesLoaded = 1;
}

// ---- the drawing resources ----

static HBITMAP LoadedPicture(int index)
{
    if (index < SPRITE_COUNT)
        return engine.spriteTable[index];
    return index == SPRITE_COUNT ? engine.bubbleRightBitmap : engine.bubbleLeftBitmap;
}

int PictureSize(HBITMAP picture, int *width, int *height)
{
    BITMAP info;
    ZeroMemory(&info, sizeof info);
    if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return 0;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return 1;
}

// A bitmap compatible with the window. On a 32-bit display it is a 32-bit
// section in the window's own pixel format, which copies to and from the
// window exactly like the device bitmap CreateCompatibleBitmap would give,
// but is made and selected without a round trip to the display; any other
// display gets the compatible bitmap itself.
static HBITMAP CreateWindowBitmap(HDC windowDc, int width, int height)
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
static void PutBackOriginals(void)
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
static int MakeImage(HDC windowDc, HBITMAP picture, int width, int height, HBITMAP *image,
                     HBITMAP *mask)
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

static void FreeKept(KeptBitmap *kept)
{
    if (kept->context) {
        SelectObject(kept->context, kept->original);
        DeleteDC(kept->context);
    }
    if (kept->bitmap)
        DeleteObject(kept->bitmap);
    ZeroMemory(kept, sizeof *kept);
}

static KeptBitmap *FindKept(HBITMAP bitmap)
{
    for (KeptBitmap &kept : engine.drawing.kept)
        if (bitmap && kept.bitmap == bitmap)
            return &kept;
    return NULL;
}

// A kept bitmap of width x height that no sprite holds, made when there is
// none; NULL when it cannot be had.
static HBITMAP TakeKept(HDC windowDc, int width, int height)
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

static void GiveBackKept(HBITMAP bitmap)
{
    KeptBitmap *kept = FindKept(bitmap);
    if (!kept)
        return;
    kept->taken = 0;
    if (kept->stale)
        FreeKept(kept);
}

static HDC KeptContext(HBITMAP bitmap)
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

static void FreeDrawing(void)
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
        PictureSize(engine.spriteTable[i], &sizes[0][0], &sizes[0][1]);
    sizes[1][0] = sizes[0][0];
    sizes[1][1] = sizes[0][1];
    if (!PictureSize(engine.bubbleRightBitmap, &sizes[2][0], &sizes[2][1]))
        PictureSize(engine.bubbleLeftBitmap, &sizes[2][0], &sizes[2][1]);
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
    if (PictureSize(engine.expressionSheet, &w, &h)) {
        if (!MakeImage(windowDc, engine.expressionSheet, w, h, &d->sheet, NULL))
            return 0;
        d->expressions = engine.expressionSheet;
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
static int ReadyDrawing(HDC windowDc)
{
    DrawingResources *d = &engine.drawing;
    if (d->checked && d->imageContext)
        return 1;
    int bits = GetDeviceCaps(windowDc, BITSPIXEL);
    int planes = GetDeviceCaps(windowDc, PLANES);
    if (!d->imageContext || bits != d->bitsPerPixel || planes != d->planes)
        MakePicturesFor(windowDc, bits, planes);
    d->checked = d->imageContext != NULL;
    return d->checked;
}

// The context holding the expression sheet in the window's format, or NULL.
HDC ExpressionContext(HDC windowDc)
{
    const DrawingResources *d = &engine.drawing;
    if (!ReadyDrawing(windowDc) || !d->sheet || d->expressions != engine.expressionSheet)
        return NULL;
    return d->sheetContext;
}

static int FitComposition(HDC windowDc, int width, int height)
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
static int SelectImage(const Sprite *sprite)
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

void FreeSprites(void)
{
    DeleteBitmap(&engine.bubbleLeftBitmap);
    DeleteBitmap(&engine.bubbleRightBitmap);
    SpriteFree(&engine.bubble);
    engine.bubbleHidden = 1;
    FreeBubbleFont();
    DeleteBitmap(&engine.expressionSheet);
    for (int i = 0; i < SPRITE_COUNT; i++)
        DeleteBitmap(&engine.spriteTable[i]);
    // the character's image and background go with the drawing resources
    SpriteFree(&engine.character);
    FreeDrawing();
    engine.spritesLoaded = 0;
}

int KeptObjectCount(void)
{
    const DrawingResources *d = &engine.drawing;
    int count = (d->composition != NULL) + (d->sheet != NULL) + (engine.bubbleFont != NULL);
    for (int i = 0; i < PICTURE_COUNT; i++)
        count += (d->images[i] != NULL) + (d->masks[i] != NULL);
    for (const KeptBitmap &kept : d->kept)
        count += kept.bitmap != NULL;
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

void SpriteFree(Sprite *sprite)
{
    SpriteDropImage(sprite);
    KeptBitmap *kept = FindKept(sprite->background);
    if (kept)
        FreeKept(kept);
    sprite->background = NULL;
    sprite->source = NULL;
}

void SpriteDropImage(Sprite *sprite)
{
    if (sprite->ownImage) {
        PutBackOriginals();
        DeleteBitmap(&sprite->image);
        DeleteBitmap(&sprite->mask);
    }
    sprite->image = NULL;
    sprite->mask = NULL;
    sprite->ownImage = 0;
}

// The saved background no longer describes anything: its bitmap is kept for
// the next one.
void SpriteDropBackground(Sprite *sprite)
{
    GiveBackKept(sprite->background);
    sprite->background = NULL;
}

// A loaded picture borrows the image made for it with the drawing resources;
// any other bitmap gets an image and a mask of the sprite's own.
void SpriteMakeImage(HDC windowDc, HBITMAP bitmap, Sprite *sprite)
{
    const DrawingResources *d = &engine.drawing;
    int ready = ReadyDrawing(windowDc);
    int index = -1, width = 0, height = 0;
    for (int i = 0; i < PICTURE_COUNT && ready && bitmap; i++)
        if (d->pictures[i] == bitmap && LoadedPicture(i) == bitmap)
            index = i;
    int present = index >= 0 ? (width = d->widths[index], height = d->heights[index], 1)
                             : PictureSize(bitmap, &width, &height);

    sprite->drawnX = sprite->x;
    sprite->drawnY = sprite->y;
    if (present) {
        // a saved background of another size no longer describes the sprite
        if (width != sprite->width || height != sprite->height)
            SpriteDropBackground(sprite);
        sprite->width = width;
        sprite->height = height;
    }
    SpriteDropImage(sprite);
    if (!present || !ready)
        return;
    if (index >= 0) {
        sprite->image = d->images[index];
        sprite->mask = d->masks[index];
    } else if (MakeImage(windowDc, bitmap, width, height, &sprite->image, &sprite->mask)) {
        sprite->ownImage = 1;
    }
}

void SpriteRestoreBackground(HDC windowDc, Sprite *sprite)
{
    if (!sprite->background) {
        // nothing saved yet: what the window shows is the background
        SpriteCaptureBackground(windowDc, sprite);
        return;
    }
    HDC saved = KeptContext(sprite->background);
    if (saved)
        BitBlt(windowDc, sprite->drawnX, sprite->drawnY, sprite->width, sprite->height, saved, 0, 0,
               SRCCOPY);
}

// The window is read into a spare kept bitmap, which then takes the place of
// the background saved before.
void SpriteCaptureBackground(HDC windowDc, Sprite *sprite)
{
    HBITMAP background =
        ReadyDrawing(windowDc) ? TakeKept(windowDc, sprite->width, sprite->height) : NULL;
    if (background)
        BitBlt(KeptContext(background), 0, 0, sprite->width, sprite->height, windowDc,
               sprite->drawnX, sprite->drawnY, SRCCOPY);
    SpriteDropBackground(sprite);
    sprite->background = background;
}

// The composition C takes what the window shows there, the mask M clears the
// pixels the figure covers and the image I is or-ed in (its black pixels
// change nothing); the window is written once.
void SpriteDrawMasked(HDC windowDc, Sprite *sprite)
{
    if (!sprite->image)
        return;  // a missing picture is not drawn
    int w = sprite->width, h = sprite->height;
    if (!ReadyDrawing(windowDc) || !FitComposition(windowDc, w, h) || !SelectImage(sprite))
        return;
    const DrawingResources *d = &engine.drawing;
    HDC imageDc = d->imageContext, maskDc = d->maskContext, composition = d->compositionContext;
    BitBlt(composition, 0, 0, w, h, windowDc, sprite->drawnX, sprite->drawnY, SRCCOPY);
    BitBlt(composition, 0, 0, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(composition, 0, 0, w, h, imageDc, 0, 0, SRCPAINT);
    BitBlt(windowDc, sprite->drawnX, sprite->drawnY, w, h, composition, 0, 0, SRCCOPY);
}

// Moves the sprite by the displacement from its logical point to p, from
// wherever it is drawn. The old rectangle O lies at (X, Y) from the new one R;
// the copies at an offset are clipped by their destination bitmaps, so they
// touch only the overlap of O and R. The window is read once and written
// twice, R then O, and both writes agree where the rectangles overlap: it
// never shows the figure missing or twice. The new background B is a spare
// kept bitmap, and the old one E becomes the next spare.
void SpriteMove(HWND window, Sprite *sprite, EnginePoint p)
{
    HDC windowDc = GetDC(window);
    if (!windowDc)
        return;
    int w = sprite->width, h = sprite->height;
    int empty = w <= 0 || h <= 0;  // no picture was ever made: nothing to draw
    if (!sprite->background && !empty)
        SpriteCaptureBackground(windowDc, sprite);  // O holds no figure yet

    int X = sprite->x - p.x, Y = sprite->y - p.y;
    // a sprite without an image is moved as a wholly transparent one
    int figure = sprite->image != NULL;
    HBITMAP fresh = NULL;
    int ready =
        empty || (sprite->background && ReadyDrawing(windowDc) && FitComposition(windowDc, w, h) &&
                  (!figure || SelectImage(sprite)) && (fresh = TakeKept(windowDc, w, h)) != NULL);
    if (ready) {
        sprite->x = p.x;
        sprite->y = p.y;
        sprite->drawnX -= X;
        sprite->drawnY -= Y;
    }
    if (ready && !empty) {
        int rx = sprite->drawnX, ry = sprite->drawnY;
        const DrawingResources *d = &engine.drawing;
        HDC imageDc = d->imageContext, maskDc = d->maskContext;
        HDC composition = d->compositionContext;
        HDC newBackground = KeptContext(fresh), oldBackground = KeptContext(sprite->background);

        BitBlt(newBackground, 0, 0, w, h, windowDc, rx, ry, SRCCOPY);
        BitBlt(newBackground, X, Y, w, h, oldBackground, 0, 0, SRCCOPY);
        if (figure) {
            BitBlt(oldBackground, -X, -Y, w, h, maskDc, 0, 0, SRCAND);
            BitBlt(oldBackground, -X, -Y, w, h, imageDc, 0, 0, SRCPAINT);
        }
        BitBlt(composition, 0, 0, w, h, newBackground, 0, 0, SRCCOPY);
        if (figure) {
            BitBlt(composition, 0, 0, w, h, maskDc, 0, 0, SRCAND);
            BitBlt(composition, 0, 0, w, h, imageDc, 0, 0, SRCPAINT);
        }
        BitBlt(windowDc, rx, ry, w, h, composition, 0, 0, SRCCOPY);
        BitBlt(windowDc, rx + X, ry + Y, w, h, oldBackground, 0, 0, SRCCOPY);

        SpriteDropBackground(sprite);
        sprite->background = fresh;
    }
    ReleaseDC(window, windowDc);
}

// The background saved under the old place is put back and dropped: it does
// not describe the new place, which is saved afresh when he is next drawn.
int PlaceCharacter(HWND window, int x, int y)
{
    Sprite *character = &engine.character;
    HDC windowDc = GetDC(window);
    character->source = engine.spriteTable[0];
    if (windowDc && character->background) {
        SpriteRestoreBackground(windowDc, character);
        SpriteDropBackground(character);
    }
    character->x = x;
    character->y = y;
    if (windowDc) {
        SpriteMakeImage(windowDc, character->source, character);
        ReleaseDC(window, windowDc);
    } else {
        character->drawnX = x;
        character->drawnY = y;
    }
    return 1;
}

void WINAPI Tumbo_Paint(HDC paintDc)
{
    Sprite *character = &engine.character;
    CheckPlayWindow();
    if (!paintDc || !character->source)
        return;
    // Only where he is: a context of another window, of the screen or of a
    // window gone neither shows him nor gives him its pixels as his
    // background. A memory context is the host's own double buffer of his
    // window.
    HWND painted = WindowFromDC(paintDc);
    if (painted ? painted != engine.playWindow : GetObjectType(paintDc) != OBJ_MEMDC)
        return;
    SaveDC(paintDc);
    if (engine.spritesLoaded) {
        SpriteRestoreBackground(paintDc, character);
        if (engine.backgroundStale) {
            SpriteCaptureBackground(paintDc, character);
            engine.backgroundStale = 0;
        }
        SpriteDrawMasked(paintDc, character);
    }
    RestoreDC(paintDc, -1);
}

void WINAPI Tumbo_Size(HWND window, LPARAM sizeParam)
{
    (void)sizeParam;
    // a window he is not in does not concern him
    if (!EnterCall(window) || (engine.playWindow && window != engine.playWindow))
        return;
    engine.backgroundStale = 1;
    engine.drawing.checked = 0;  // the window's format is asked again
    ReplanWalkForSize(window);
    if (engine.spritesLoaded != 1)
        return;
    Sprite *character = &engine.character;
    if (character->source) {
        HDC windowDc = GetDC(window);
        if (windowDc) {
            SpriteMakeImage(windowDc, character->source, character);
            ReleaseDC(window, windowDc);
        }
        InvalidateRect(window, NULL, TRUE);
    }
}
