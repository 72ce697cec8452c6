// sprite.cpp - the Sprite and its five drawing operations, placing the
// character, and paint and size.
//
// Every drawing goes straight into the host window through a context of that
// window (taken and made ready by context.cpp), with what drawing.cpp keeps
// for the attachment. A paint is the host's: what it repainted under a
// sprite becomes the sprite's saved background there.
//
// A sprite with no saved background (first move after attach, first paint
// after a placement) first saves what the window shows under its drawn
// rectangle, so nothing is ever restored from an empty bitmap. A missing
// picture (a bitmap that did not load) leaves the sprite without an image: it
// is drawn as if wholly transparent. When a context or bitmap cannot be made,
// the operation leaves the window and the sprite as they were.
#include "engine.h"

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

// Reads the window's w x h pixels at (x, y) into the top-left of a memory
// context. A mirrored window is read only where it shows: a read beyond its
// edge does not land where the mirroring says on every system.
static void ReadWindowPixels(HDC into, HDC windowDc, int x, int y, int w, int h)
{
    RECT box;
    if (!ContextMirrored(windowDc) || GetClipBox(windowDc, &box) == ERROR) {
        BitBlt(into, 0, 0, w, h, windowDc, x, y, SRCCOPY);
        return;
    }
    RECT wanted = {x, y, x + w, y + h}, part;
    if (IntersectRect(&part, &wanted, &box))
        BitBlt(into, part.left - x, part.top - y, part.right - part.left, part.bottom - part.top,
               windowDc, part.left, part.top, SRCCOPY);
}

// Writes w x h pixels from the top-left of a memory context into the window
// at (x, y); in a mirrored window only where it shows, as it is read.
static void WriteWindowPixels(HDC windowDc, int x, int y, int w, int h, HDC from)
{
    RECT box;
    if (!ContextMirrored(windowDc) || GetClipBox(windowDc, &box) == ERROR) {
        BitBlt(windowDc, x, y, w, h, from, 0, 0, SRCCOPY);
        return;
    }
    RECT wanted = {x, y, x + w, y + h}, part;
    if (IntersectRect(&part, &wanted, &box))
        BitBlt(windowDc, part.left, part.top, part.right - part.left, part.bottom - part.top, from,
               part.left - x, part.top - y, SRCCOPY);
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
        WriteWindowPixels(windowDc, sprite->drawnX, sprite->drawnY, sprite->width, sprite->height,
                          saved);
}

// The window is read into a spare kept bitmap, which then takes the place of
// the background saved before.
void SpriteCaptureBackground(HDC windowDc, Sprite *sprite)
{
    HBITMAP background =
        ReadyDrawing(windowDc) ? TakeKept(windowDc, sprite->width, sprite->height) : NULL;
    if (background)
        ReadWindowPixels(KeptContext(background), windowDc, sprite->drawnX, sprite->drawnY,
                         sprite->width, sprite->height);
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
    ReadWindowPixels(composition, windowDc, sprite->drawnX, sprite->drawnY, w, h);
    BitBlt(composition, 0, 0, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(composition, 0, 0, w, h, imageDc, 0, 0, SRCPAINT);
    WriteWindowPixels(windowDc, sprite->drawnX, sprite->drawnY, w, h, composition);
}

// Moves the sprite by the displacement from its logical point to p, from
// wherever it is drawn. The old rectangle O lies at (X, Y) from the new one R;
// the copies at an offset are clipped by their destination bitmaps, so they
// touch only the overlap of O and R. The window is read once and written
// twice, R then O, and both writes agree where the rectangles overlap: it
// never shows the figure missing or twice. The new background B is a spare
// kept bitmap, and the old one E becomes the next spare.
void SpriteMoveInto(HDC windowDc, Sprite *sprite, EnginePoint p)
{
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

        ReadWindowPixels(newBackground, windowDc, rx, ry, w, h);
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
        WriteWindowPixels(windowDc, rx, ry, w, h, composition);
        WriteWindowPixels(windowDc, rx + X, ry + Y, w, h, oldBackground);

        SpriteDropBackground(sprite);
        sprite->background = fresh;
    }
}

void SpriteMove(HWND window, Sprite *sprite, EnginePoint p)
{
    WindowContext context;
    if (!TakeWindowContext(window, &context))
        return;
    SpriteMoveInto(context.dc, sprite, p);
    GiveBackWindowContext(&context);
}

// The background saved under the old place is put back and dropped: it does
// not describe the new place, which is saved afresh when he is next drawn.
// Without a context of the window the host repaints the old place.
int PlaceCharacter(HWND window, int x, int y)
{
    Sprite *character = &engine.character;
    WindowContext context;
    TakeWindowContext(window, &context);
    character->source = engine.scaledPictures[0];
    if (character->background) {
        if (context.dc)
            SpriteRestoreBackground(context.dc, character);
        else
            RepaintLater(window, character);
        SpriteDropBackground(character);
    }
    ForgetFace();
    character->x = x;
    character->y = y;
    character->drawnX = x;
    character->drawnY = y;
    if (context.dc)
        SpriteMakeImage(context.dc, character->source, character);
    else
        SpriteDropImage(character);  // the paint that shows the window makes it
    GiveBackWindowContext(&context);
    return 1;
}

// A part of what the host painted, copied into the sprite's saved pixels.
struct RefreshedSprite {
    HDC windowDc;
    HDC saved;
    RECT under;
};

static void RefreshPart(const RECT *part, void *context)
{
    const RefreshedSprite *r = (const RefreshedSprite *)context;
    BitBlt(r->saved, part->left - r->under.left, part->top - r->under.top, part->right - part->left,
           part->bottom - part->top, r->windowDc, part->left, part->top, SRCCOPY);
}

// What the host has just painted under the sprite, part by part, takes the
// place of what was saved there; the rest of the saved background stays.
// With nothing saved yet, all of it is taken.
void SpriteRefreshBackground(HDC windowDc, Sprite *sprite, const PaintedArea *painted)
{
    if (sprite->width <= 0 || sprite->height <= 0)
        return;
    if (!sprite->background) {
        SpriteCaptureBackground(windowDc, sprite);
        return;
    }
    RefreshedSprite refreshed = {windowDc,
                                 KeptContext(sprite->background),
                                 {sprite->drawnX, sprite->drawnY, sprite->drawnX + sprite->width,
                                  sprite->drawnY + sprite->height}};
    if (refreshed.saved)
        ForEachPaintedPart(painted, &refreshed.under, RefreshPart, &refreshed);
}

// A paint is the host's word on what lies under him: where it repainted, his
// saved background (and the bubble's) is taken from the fresh pixels, then he
// is drawn with the face of the moment, and the bubble with its line while he
// speaks. Where it did not repaint, nothing is written.
static void PaintCharacter(HWND window, HDC paintDc)
{
    Sprite *character = &engine.character;
    if (!engine.spritesLoaded || !character->source)
        return;
    int saved = EnterContext(paintDc);
    if (!saved)
        return;
    PaintedArea painted;
    if (TakePaintedArea(window, paintDc, &painted)) {
        if (!character->image)
            SpriteMakeImage(paintDc, character->source, character);
        // he is drawn only over what is saved, so that he can be taken away
        SpriteRefreshBackground(paintDc, character, &painted);
        if (character->background) {
            SpriteDrawMasked(paintDc, character);
            DrawFace(paintDc);
        }
        PaintBubble(paintDc, &painted);
    }
    FreePaintedArea(&painted);
    LeaveContext(paintDc, saved);
}

// Only where he is: a context of another window, of the screen or of a
// window gone neither shows him nor gives him its pixels as his background.
// A memory context is the host's own double buffer of his window.
void WINAPI Tumbo_Paint(HDC paintDc)
{
    if (!paintDc)
        return;
    HWND painted = WindowFromDC(paintDc);
    if (!painted && GetObjectType(paintDc) == OBJ_MEMDC)
        painted = engine.playWindow;
    if (!painted || !IsWindow(painted) || !OwnedByThisThread(painted))
        return;
    CheckPlayWindow();
    if (painted == engine.playWindow)
        PaintCharacter(painted, paintDc);
}

// Any context the host paints window with: its paint context, or a memory
// context it composes the window in. A context of another window is not his.
void WINAPI TumboPaintWindow(HWND window, HDC dc)
{
    if (!dc || !EnterCall(window) || window != engine.playWindow)
        return;
    HWND painted = WindowFromDC(dc);
    if (painted ? painted != window : GetObjectType(dc) != OBJ_MEMDC)
        return;
    PaintCharacter(window, dc);
}

void WINAPI Tumbo_Size(HWND window, LPARAM sizeParam)
{
    (void)sizeParam;
    // a window he is not in does not concern him
    if (!EnterCall(window) || (engine.playWindow && window != engine.playWindow))
        return;
    // a new DPI comes as the resize the host makes for it
    if (window == engine.playWindow)
        UseScaleOf(window);
    engine.drawing.checked = 0;  // the window's format is asked again
    ReplanWalkForSize(window);
    if (engine.spritesLoaded != 1)
        return;
    Sprite *character = &engine.character;
    if (character->source) {
        WindowContext context;
        if (TakeWindowContext(window, &context)) {
            SpriteMakeImage(context.dc, character->source, character);
            GiveBackWindowContext(&context);
        }
        InvalidateRect(window, NULL, TRUE);
    }
}
