// sprite.cpp - the character's frames and the other pictures, the Sprite and
// its drawing operations, placing the character, and paint and size.
//
// Every drawing goes straight into the host window through a context of that
// window; each operation makes and deletes its own memory contexts and
// temporary bitmaps. The bitmaps in the window's format (image, background,
// composition) all come from CreateWindowBitmap.
//
// A sprite with no saved background (first move after attach, first paint
// after a placement) first saves what the window shows under its drawn
// rectangle, so nothing is ever restored from an empty bitmap. A missing
// picture (a bitmap that did not load) leaves the sprite without an image: it
// is drawn as if wholly transparent. When a context or bitmap cannot be made,
// the operation leaves the window and the sprite as they were.
#include <stdio.h>

#include "engine.h"

// The colour format of the window's bitmaps: learned from the first window
// context that needs one, forgotten at attach and at every resize (which
// remakes the image and recaptures the background). Asking the device for it
// is slow on some systems, and the window-format bitmaps are made on every
// walk step.
static int windowBitsPerPixel;
static int windowPlanes;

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
    windowBitsPerPixel = 0;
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

void FreeSprites(void)
{
    DeleteBitmap(&engine.bubbleLeftBitmap);
    DeleteBitmap(&engine.bubbleRightBitmap);
    SpriteFree(&engine.bubble);
    engine.bubbleHidden = 1;
    DeleteBitmap(&engine.expressionSheet);
    for (int i = 0; i < SPRITE_COUNT; i++)
        DeleteBitmap(&engine.spriteTable[i]);
    engine.spritesLoaded = 0;
}

void SpriteFree(Sprite *sprite)
{
    DeleteBitmap(&sprite->image);
    DeleteBitmap(&sprite->background);
    sprite->source = NULL;
}

// A bitmap compatible with the window. On a 32-bit display it is a 32-bit
// section in the window's own pixel format, which copies to and from the
// window exactly like the device bitmap CreateCompatibleBitmap would give,
// but is made and selected without a round trip to the display; any other
// display gets the compatible bitmap itself.
static HBITMAP CreateWindowBitmap(HDC windowDc, int width, int height)
{
    if (!windowBitsPerPixel) {
        windowBitsPerPixel = GetDeviceCaps(windowDc, BITSPIXEL);
        windowPlanes = GetDeviceCaps(windowDc, PLANES);
    }
    if (windowBitsPerPixel == 32 && windowPlanes == 1 && width > 0 && height > 0) {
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

void SpriteMakeImage(HDC windowDc, HBITMAP bitmap, Sprite *sprite)
{
    HDC target = CreateCompatibleDC(windowDc);
    HDC source = CreateCompatibleDC(windowDc);
    BITMAP info;
    ZeroMemory(&info, sizeof info);
    int present = bitmap && GetObjectA(bitmap, sizeof info, &info) && info.bmWidth > 0 &&
                  info.bmHeight > 0;

    sprite->drawnX = sprite->x;
    sprite->drawnY = sprite->y;
    if (present) {
        // a saved background of another size no longer describes the sprite
        if (info.bmWidth != sprite->width || info.bmHeight != sprite->height)
            DeleteBitmap(&sprite->background);
        sprite->width = info.bmWidth;
        sprite->height = info.bmHeight;
    }
    DeleteBitmap(&sprite->image);

    if (present && target && source) {
        HBITMAP image = CreateWindowBitmap(windowDc, sprite->width, sprite->height);
        if (image) {
            HGDIOBJ oldTarget = SelectObject(target, image);
            HGDIOBJ oldSource = SelectObject(source, bitmap);
            SetStretchBltMode(target, BLACKONWHITE);
            StretchBlt(target, 0, 0, sprite->width, sprite->height, source, 0, 0, info.bmWidth,
                       info.bmHeight, SRCCOPY);
            sprite->image = image;
            SelectObject(source, oldSource);
            SelectObject(target, oldTarget);
        }
    }
    if (source)
        DeleteDC(source);
    if (target)
        DeleteDC(target);
}

void SpriteRestoreBackground(HDC windowDc, Sprite *sprite)
{
    if (!sprite->background) {
        // nothing saved yet: what the window shows is the background
        SpriteCaptureBackground(windowDc, sprite);
        return;
    }
    HDC saved = CreateCompatibleDC(windowDc);
    if (!saved)
        return;
    HGDIOBJ old = SelectObject(saved, sprite->background);
    BitBlt(windowDc, sprite->drawnX, sprite->drawnY, sprite->width, sprite->height, saved, 0, 0,
           SRCCOPY);
    SelectObject(saved, old);
    DeleteDC(saved);
}

void SpriteCaptureBackground(HDC windowDc, Sprite *sprite)
{
    DeleteBitmap(&sprite->background);
    HDC saved = CreateCompatibleDC(windowDc);
    if (!saved)
        return;
    HBITMAP background = CreateWindowBitmap(windowDc, sprite->width, sprite->height);
    if (background) {
        HGDIOBJ old = SelectObject(saved, background);
        BitBlt(saved, 0, 0, sprite->width, sprite->height, windowDc, sprite->drawnX,
               sprite->drawnY, SRCCOPY);
        sprite->background = background;
        SelectObject(saved, old);
    }
    DeleteDC(saved);
}

void SpriteDrawMasked(HDC windowDc, Sprite *sprite)
{
    if (!sprite->image)
        return;  // a missing picture is not drawn
    int w = sprite->width, h = sprite->height;
    HDC imageDc = CreateCompatibleDC(windowDc);
    HDC maskDc = CreateCompatibleDC(windowDc);
    HDC composition = CreateCompatibleDC(windowDc);
    HBITMAP compositionBitmap = NULL, maskBitmap = NULL;
    if (imageDc && maskDc && composition) {
        COLORREF oldBk = SetBkColor(imageDc, 0);
        compositionBitmap = CreateWindowBitmap(windowDc, w, h);
        maskBitmap = CreateCompatibleBitmap(maskDc, w, h);
        if (compositionBitmap && maskBitmap) {
            HGDIOBJ oldImage = SelectObject(imageDc, sprite->image);
            HGDIOBJ oldComposition = SelectObject(composition, compositionBitmap);
            HGDIOBJ oldMask = SelectObject(maskDc, maskBitmap);

            BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);
            BitBlt(composition, 0, 0, w, h, windowDc, sprite->drawnX, sprite->drawnY, SRCCOPY);
            BitBlt(composition, 0, 0, w, h, maskDc, 0, 0, SRCAND);
            BitBlt(composition, 0, 0, w, h, imageDc, 0, 0, SRCPAINT);
            BitBlt(windowDc, sprite->drawnX, sprite->drawnY, w, h, composition, 0, 0, SRCCOPY);

            SelectObject(maskDc, oldMask);
            SelectObject(composition, oldComposition);
            SelectObject(imageDc, oldImage);
        }
        SetBkColor(imageDc, oldBk);
    }
    DeleteBitmap(&maskBitmap);
    DeleteBitmap(&compositionBitmap);
    if (composition)
        DeleteDC(composition);
    if (maskDc)
        DeleteDC(maskDc);
    if (imageDc)
        DeleteDC(imageDc);
}

// Moves the sprite by the displacement from its logical point to p, from
// wherever it is drawn. The old rectangle O lies at (X, Y) from the new one R;
// the copies at an offset are clipped by their destination bitmaps, so they
// touch only the overlap of O and R. The window is written twice, R then O,
// and both writes agree where the rectangles overlap: it never shows the
// figure missing or twice.
void SpriteMove(HWND window, Sprite *sprite, EnginePoint p)
{
    HDC windowDc = GetDC(window);
    if (!windowDc)
        return;
    if (!sprite->background)
        SpriteCaptureBackground(windowDc, sprite);  // O holds no figure yet

    int w = sprite->width, h = sprite->height;
    int X = sprite->x - p.x, Y = sprite->y - p.y;
    HDC imageDc = CreateCompatibleDC(windowDc);
    HDC maskDc = CreateCompatibleDC(windowDc);
    HDC composition = CreateCompatibleDC(windowDc);
    HDC newBackground = CreateCompatibleDC(windowDc);
    HDC oldBackground = CreateCompatibleDC(windowDc);
    HBITMAP newBackgroundBitmap = NULL, maskBitmap = NULL, compositionBitmap = NULL;
    int ready = imageDc && maskDc && composition && newBackground && oldBackground &&
                sprite->background;
    if (ready) {
        newBackgroundBitmap = CreateWindowBitmap(windowDc, w, h);
        maskBitmap = CreateCompatibleBitmap(maskDc, w, h);
        compositionBitmap = CreateWindowBitmap(windowDc, w, h);
        ready = newBackgroundBitmap && maskBitmap && compositionBitmap;
    }
    if (ready) {
        sprite->x = p.x;
        sprite->y = p.y;
        sprite->drawnX -= X;
        sprite->drawnY -= Y;
        int rx = sprite->drawnX, ry = sprite->drawnY;
        // a sprite without an image is moved as a wholly transparent one
        int figure = sprite->image != NULL;

        COLORREF oldBk = SetBkColor(imageDc, 0);
        HGDIOBJ oldImage = figure ? SelectObject(imageDc, sprite->image) : NULL;
        HGDIOBJ oldNew = SelectObject(newBackground, newBackgroundBitmap);
        HGDIOBJ oldOld = SelectObject(oldBackground, sprite->background);
        HGDIOBJ oldMask = SelectObject(maskDc, maskBitmap);
        HGDIOBJ oldComposition = SelectObject(composition, compositionBitmap);

        if (figure)
            BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);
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

        SelectObject(composition, oldComposition);
        SelectObject(maskDc, oldMask);
        SelectObject(oldBackground, oldOld);
        SelectObject(newBackground, oldNew);
        if (figure)
            SelectObject(imageDc, oldImage);
        SetBkColor(imageDc, oldBk);

        DeleteBitmap(&sprite->background);
        sprite->background = newBackgroundBitmap;
        newBackgroundBitmap = NULL;
    }
    DeleteBitmap(&newBackgroundBitmap);
    DeleteBitmap(&maskBitmap);
    DeleteBitmap(&compositionBitmap);
    HDC contexts[5] = {oldBackground, newBackground, composition, maskDc, imageDc};
    for (HDC dc : contexts)
        if (dc)
            DeleteDC(dc);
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
        DeleteBitmap(&character->background);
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
    windowBitsPerPixel = 0;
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
