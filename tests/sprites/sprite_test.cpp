// sprite_test.cpp - masked drawing, flicker-free moves, placing, paint and
// resize, missing pictures and failing resources, read back from the window.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "engine.h"
#include "pixels.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

// The backdrop, the expected pictures and the logged window states share this size. The move cases
// below choose their points against it, so a different size can turn a case that is cut by the
// edge into one wholly in view.
const int WIDTH = 320, HEIGHT = 240;

// Gives each test a fresh window painted with the backdrop and an attached engine. The member
// sprite belongs to the test and is separate from engine.character, so the low-level sprite calls
// can be tried without a walk or a placement.
class SpriteWindow : public ::testing::Test {
protected:
    HWND window = NULL;
    Sprite sprite = {};

    void SetUp() override
    {
        window = CreateTestHost(WIDTH, HEIGHT);
        ASSERT_TRUE(window);
        AttachTestEngine();
        hostEvents.answerEndFrame = false;
        // The backdrop holds no pure black, so black pixels that a sprite wrongly copies into the
        // window show up as differences.
        PaintBackdrop(window, WIDTH, HEIGHT);
    }
    void TearDown() override
    {
        // This also runs after tests that never made the sprite or have already freed it, so
        // SpriteFree has to accept a sprite that holds nothing.
        SpriteFree(&sprite);
        // A test that leaves early, or stops before the last tick of a walk, still has its timer
        // running; it is stopped before the engine and the window go.
        KillTimer(window, IDT_WALK);
        DetachTestEngine();
        DestroyTestHost(window);
    }
    Picture Window() { return ReadWindow(window, 0, 0, WIDTH, HEIGHT); }
    // the host's paint of the character, through a context of the window;
    // these tests place him without a play, which would have put him in it
    void Paint()
    {
        engine.playWindow = window;
        HDC dc = GetDC(window);
        Tumbo_Paint(dc);
        ReleaseDC(window, dc);
    }

    // the sprite made from bitmap, its background saved and drawn at (x, y)
    void Show(HBITMAP bitmap, int x, int y)
    {
        HDC dc = GetDC(window);
        sprite.source = bitmap;
        // The capture and the draw below take no coordinates. They work from the sprite, so its
        // position has to be set first.
        sprite.x = x;
        sprite.y = y;
        SpriteMakeImage(dc, bitmap, &sprite);
        // The background has to be saved before the figure is drawn. Saved afterwards it would
        // contain the figure, and the next move would put that back instead of the backdrop.
        SpriteCaptureBackground(dc, &sprite);
        SpriteDrawMasked(dc, &sprite);
        ReleaseDC(window, dc);
    }
    // Gives the sprite the picture of another bitmap without drawing. The window goes on showing
    // the old figure until the next move, and the position stays as it was.
    void Remake(HBITMAP bitmap)
    {
        HDC dc = GetDC(window);
        sprite.source = bitmap;
        SpriteMakeImage(dc, bitmap, &sprite);
        ReleaseDC(window, dc);
    }
    // deletes a table picture, as if it had failed to load
    void LoseFrame(int index)
    {
        // The entry is cleared together with the bitmap so that no dead handle stays in the table.
        // UseScaledPictures comes last, when the table already has its final content.
        DeleteObject(engine.spriteTable[index]);
        engine.spriteTable[index] = NULL;
        UseScaledPictures();
    }
};

// A figure built in code: a dark blue ring with a black hole inside, a red
// core in the hole, black around; 40 x 30.
HBITMAP RingFigure(HWND window)
{
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    // Made to match the window's context, not the memory one: a new memory context holds a
    // monochrome bitmap, and a bitmap compatible with it would lose the blue and the red.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 40, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A new bitmap has no defined content, so it is blackened first; the loop below sets just the
    // coloured pixels.
    PatBlt(memory, 0, 0, 40, 30, BLACKNESS);
    for (int y = 0; y < 30; y++) {
        for (int x = 0; x < 40; x++) {
            // r is the squared distance from (20, 15). 100 to 196 is a ring of radius 10 to 14, up
            // to 9 is a core of radius 3, and what lies between stays black.
            int dx = x - 20, dy = y - 15, r = dx * dx + dy * dy;
            if (r >= 100 && r <= 196)
                SetPixel(memory, x, y, RGB(0, 0, 128));
            else if (r <= 9)
                SetPixel(memory, x, y, RGB(255, 0, 0));
        }
    }
    // The bitmap is taken out of the memory context before that is deleted, because a bitmap can
    // be selected into one context at a time. The caller owns it and has to delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return bitmap;
}

// Compares the whole window with the computed picture, so stray pixels far from the sprite count
// as well as errors inside it.
TEST_F(SpriteWindow, BlackIsTransparentEverywhereAndTheRestOpaque)
{
    HBITMAP ring = RingFigure(window);
    Picture ringPicture = ReadBitmap(ring);
    ASSERT_EQ(ringPicture.At(20, 15), 0xFF0000u);
    // (26, 15) has squared distance 36, between the core's 9 and the ring's 100. It must be black,
    // or the figure would not show that black enclosed by colour is transparent too.
    ASSERT_EQ(ringPicture.At(20 + 6, 15), 0u) << "the ring has no gap";
    Show(ring, 30, 40);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&ringPicture, 30, 40}})), "");
    // The sprite still names the ring as its source, so it is freed before the ring is deleted.
    SpriteFree(&sprite);
    DeleteObject(ring);

    // every frame of the table, whatever it shows
    for (int i = 0; i < SPRITE_COUNT; i++) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Wipes out the previous frame, which stood at the same point and would otherwise show
        // through the black parts of this one.
        PaintBackdrop(window, WIDTH, HEIGHT);
        Picture frame = ReadBitmap(engine.spriteTable[i]);
        ASSERT_EQ(frame.width, CHARACTER_SIZE);
        ASSERT_EQ(frame.height, CHARACTER_SIZE);
        // The sprite is not freed between frames, so from the second frame on this also makes an
        // image and saves a background for a sprite that already has both.
        Show(engine.spriteTable[i], 100, 70);
        EXPECT_EQ(sprite.width, CHARACTER_SIZE);
        EXPECT_EQ(sprite.height, CHARACTER_SIZE);
        EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&frame, 100, 70}})), "");
    }
}

// One move of a sprite, from the point where it is first drawn to the point given to SpriteMove.
struct MoveCase {
    const char *name;
    int fromX, fromY, toX, toY;
};

// The cases differ in how the old and new places meet each other and the window's edges. The
// second goes 18 right and 9 up, so the places overlap and erasing the old one must not cut into
// the new figure.
const MoveCase moveCases[] = {
    {"by (0, 0)", 60, 50, 60, 50},
    {"overlapping right and up", 60, 50, 78, 41},
    {"overlapping left and down", 60, 50, 47, 62},
    {"farther than the sprite", 10, 20, 180, 100},
    {"partly outside right and bottom", 250, 150, 262, 160},
    {"partly outside left and top", -40, -30, -25, -44},
    {"from outside into view", -140, 60, -120, 60},
};

#ifndef _WIN32
// Collects the writes to one window. states[i] is the whole client area as it stood when the write
// of rects[i] was reported, so both vectors grow together.
struct WriteLog {
    HWND window;
    std::vector<RECT> rects;
    std::vector<Picture> states;
};

// The hook's context is the WriteLog given when it was set, and writes to other windows are
// ignored. Each report stores a full copy of the client area. Red and blue change places on the
// way: the COLORREF 0x800000, blue 128, is stored as 0x000080.
void RecordWrite(HWND window, const RECT *written, void *context)
{
    WriteLog *log = (WriteLog *)context;
    if (window != log->window)
        return;
    log->rects.push_back(*written);
    Picture state;
    state.width = WIDTH;
    state.height = HEIGHT;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++)
            state.pixels.push_back(PlatformWindowPixel(window, x, y) & 0xFFFFFF);
    // PlatformWindowPixel gives a COLORREF: turn it into 0x00RRGGBB
    for (uint32_t &pixel : state.pixels)
        pixel = (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
    log->states.push_back(state);
}

// The part of a rectangle inside the client area. A 40 x 30 rectangle at (300, 220) comes out as
// 300, 220, 320, 240; for one wholly outside, IntersectRect gives an empty rectangle.
RECT Clipped(int x, int y, int w, int h)
{
    RECT rect = {x, y, x + w, y + h}, client = {0, 0, WIDTH, HEIGHT}, out;
    IntersectRect(&out, &rect, &client);
    return out;
}
#endif

// Draws frame 1, changes the image to frame 2 and moves. With two different frames a leftover of
// the old figure can be told from a part of the new one. The final picture, position and saved
// background are checked on each platform, the order of the writes just where the hook exists.
TEST_F(SpriteWindow, MoveLeavesOneFigureOnACleanBackground)
{
    Picture first = ReadBitmap(engine.spriteTable[1]);
    Picture second = ReadBitmap(engine.spriteTable[2]);
    for (const MoveCase &c : moveCases) {
        SCOPED_TRACE(c.name);
        PaintBackdrop(window, WIDTH, HEIGHT);
        Show(engine.spriteTable[1], c.fromX, c.fromY);
        // Checked before the move so that a fault in the first drawing is not taken for one in
        // SpriteMove. It is used again below to work out the state between the two writes.
        Picture before = Expected(WIDTH, HEIGHT, {{&first, c.fromX, c.fromY}});
        ASSERT_EQ(Difference(Window(), before), "");

        Remake(engine.spriteTable[2]);
#ifndef _WIN32
        WriteLog log = {window, {}, {}};
        // Set after the first drawing and removed right after the move, so the log holds the
        // move's own writes. The log lives for one pass of the loop, and the hook must not outlast
        // it.
        PlatformSetWindowWriteHook(RecordWrite, &log);
#endif
        SpriteMove(window, &sprite, EnginePoint{c.toX, c.toY});
#ifndef _WIN32
        PlatformSetWindowWriteHook(NULL, NULL);
#endif
        Picture after = Expected(WIDTH, HEIGHT, {{&second, c.toX, c.toY}});
        EXPECT_EQ(Difference(Window(), after), "");
        EXPECT_EQ(sprite.x, c.toX);
        EXPECT_EQ(sprite.y, c.toY);
        EXPECT_EQ(sprite.drawnX, c.toX);
        EXPECT_EQ(sprite.drawnY, c.toY);
        // the saved background is the clean backdrop under the new place
        Picture saved = ReadBitmap(sprite.background);
        int dirty = 0;
        for (int y = 0; y < saved.height; y++)
            for (int x = 0; x < saved.width; x++) {
                // Saved pixels beyond the client area have no backdrop to compare with and are
                // skipped. With the sprite at (262, 160), columns from x = 58 on fall at 320 or
                // more.
                int wx = c.toX + x, wy = c.toY + y;
                if (wx >= 0 && wy >= 0 && wx < WIDTH && wy < HEIGHT &&
                    saved.At(x, y) != BackdropPixel(wx, wy))
                    dirty++;
            }
        EXPECT_EQ(dirty, 0) << "pixels of the saved background are not the backdrop";

#ifndef _WIN32
        // two writes, the new place then the old (a place wholly outside the
        // client area takes no pixels); after the first the new figure stands
        // whole and nothing outside the new place has changed
        RECT newPlace = Clipped(c.toX, c.toY, CHARACTER_SIZE, CHARACTER_SIZE);
        RECT oldPlace = Clipped(c.fromX, c.fromY, CHARACTER_SIZE, CHARACTER_SIZE);
        size_t writes = IsRectEmpty(&oldPlace) ? 1 : 2;
        ASSERT_EQ(log.rects.size(), writes);
        EXPECT_TRUE(EqualRect(&log.rects[0], &newPlace));
        if (writes == 2) {
            EXPECT_TRUE(EqualRect(&log.rects[1], &oldPlace));
        }
        // The window after the first write: the new place already looks final, including where it
        // overlaps the old one, while the rest of the old figure still stands. Erasing first would
        // show a moment without a figure, which is the flicker this check rules out.
        Picture between = before;
        for (int y = newPlace.top; y < newPlace.bottom; y++)
            for (int x = newPlace.left; x < newPlace.right; x++)
                between.pixels[(size_t)y * WIDTH + x] = after.At(x, y);
        EXPECT_EQ(Difference(log.states[0], between), "");
        // back() is the second state when there are two writes and the first when the old place
        // lay outside, so the last write has to complete the picture in both cases.
        EXPECT_EQ(Difference(log.states.back(), after), "");
#endif
        // Drops the saved background, which belongs to this case's place, before the next case
        // draws elsewhere.
        SpriteFree(&sprite);
    }
}

TEST_F(SpriteWindow, MoveWithoutSavedBackgroundSavesTheWindowFirst)
{
    // made at a visible point but never drawn: no background yet
    Picture frame = ReadBitmap(engine.spriteTable[3]);
    // Only the position and the image are set, and no capture follows. The move has to save what
    // is under (50, 40) itself, so that erasing the old place gives back the backdrop.
    sprite.x = 50;
    sprite.y = 40;
    Remake(engine.spriteTable[3]);
    ASSERT_EQ(sprite.background, (HBITMAP)NULL);
    SpriteMove(window, &sprite, EnginePoint{62, 40});
    EXPECT_NE(sprite.background, (HBITMAP)NULL);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&frame, 62, 40}})), "");
}

// After a placement the character has his image, standing picture and new position, but the window
// shows the bare backdrop until a paint or a walk step draws him.
TEST_F(SpriteWindow, PlacingErasesTheFigureAndDrawsNothing)
{
    Show(engine.spriteTable[5], 40, 40);
    engine.character = sprite;  // he stands there
    // The copy above handed the sprite's handles to engine.character. Clearing this one keeps
    // TearDown from freeing the same bitmaps a second time.
    sprite = Sprite();
    EXPECT_EQ(PlaceCharacter(window, 150, 90), 1);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {})), "");
    EXPECT_EQ(engine.character.source, engine.spriteTable[0]);
    EXPECT_EQ(engine.character.drawnX, 150);
    EXPECT_EQ(engine.character.drawnY, 90);
    EXPECT_EQ(engine.character.width, CHARACTER_SIZE);
    EXPECT_NE(engine.character.image, (HBITMAP)NULL);
}

// Walks that begin without a background saved for the place they start from.
TEST_F(SpriteWindow, WalksFromAVisiblePlacementLeaveNoGhost)
{
    // A walk ends on table entry 20 + pose, so the walks below, all with pose 2, leave picture 22
    // in the window.
    Picture pose2 = ReadBitmap(engine.spriteTable[22]);
    Picture standing = ReadBitmap(engine.spriteTable[0]);

    // the first walk after attach
    PlaceCharacter(window, 30, 50);
    // Ten pixels are a single stride, which makes three ticks: the stride's entry, the pose, and
    // the tick that ends the walk.
    ASSERT_NE(StartWalk(window, 30, 50, 40, 50, 2), 0u);
    EXPECT_EQ(FinishWalk(window), 3);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose2, 40, 50}})), "");

    // placed elsewhere in view, painted by the host, then walked
    PlaceCharacter(window, 160, 80);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {})), "");
    Paint();
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&standing, 160, 80}})), "");
    ASSERT_NE(StartWalk(window, 160, 80, 100, 80, 2), 0u);
    FinishWalk(window);
    // The 60 pixels are split into 8 strides of 60 / 8, cut to 7, so he stops at x = 104 and not
    // at the 100 asked for.
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose2, 160 - 8 * 7, 80}})), "");

    // placed in view and walked at once, without a paint in between
    PlaceCharacter(window, 20, 100);
    // Start and goal are the same point, so he changes pictures without moving. Each step has to
    // erase the one before from the same spot.
    ASSERT_NE(StartWalk(window, 20, 100, 20, 100, 2), 0u);
    FinishWalk(window);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose2, 20, 100}})), "");
}

// Checks the window after each tick, not just at the end, while he comes in from beyond the left
// edge.
TEST_F(SpriteWindow, EveryStepOfAWalkShowsExactlyOneFigure)
{
    PlaceCharacter(window, -130, 60);
    ASSERT_NE(StartWalk(window, -130, 60, 200, 60, 6), 0u);
    // Entry 0 is the starting point and the first tick shows entry 1. The loop stops at the last
    // entry, before the tick that would end the walk, so TearDown stops the timer.
    for (int k = 1; k <= engine.walkStepCount; k++) {
        SCOPED_TRACE("step " + std::to_string(k));
        TickTimer(window, IDT_WALK);
        Picture frame = ReadBitmap(engine.walkPath[k].bitmap);
        Picture expected =
            Expected(WIDTH, HEIGHT, {{&frame, engine.walkPath[k].x, engine.walkPath[k].y}});
        ASSERT_EQ(Difference(Window(), expected), "");
    }
}

TEST_F(SpriteWindow, PaintBeforeTheFirstPlacementTouchesNothing)
{
    Picture before = Window();
#ifndef _WIN32
    // Counting writes is stricter than comparing pixels: a write that puts back the same colours
    // would change nothing in the picture but still raise the count.
    int writes = PlatformWindowWriteCount(window);
#endif
    HDC dc = GetDC(window);
    // SaveDC returns the depth of the saved states. If this gives 1 and the paint is balanced, the
    // next call gives 2; a state left by the paint would make it 3. The two RestoreDC calls undo
    // both saves.
    int level = SaveDC(dc);
    Tumbo_Paint(dc);
    EXPECT_EQ(SaveDC(dc), level + 1) << "the paint left a saved state behind";
    RestoreDC(dc, -1);
    RestoreDC(dc, -1);
    ReleaseDC(window, dc);
    EXPECT_EQ(Difference(Window(), before), "");
#ifndef _WIN32
    EXPECT_EQ(PlatformWindowWriteCount(window), writes);
#endif
    EXPECT_EQ(engine.character.image, (HBITMAP)NULL);
    EXPECT_EQ(engine.character.background, (HBITMAP)NULL);
}

TEST_F(SpriteWindow, EveryPaintAfterAResizeShowsHimOverWhatTheHostPainted)
{
    Picture pose = ReadBitmap(engine.spriteTable[21]);
    PlaceCharacter(window, 60, 50);
    // A walk on the spot is used because it draws him and leaves a saved background, which a
    // placement alone does not. Pose 1 is table entry 21.
    ASSERT_NE(StartWalk(window, 60, 50, 60, 50, 1), 0u);
    FinishWalk(window);
    ASSERT_NE(engine.character.background, (HBITMAP)NULL);

    Tumbo_Size(window, MAKELPARAM(WIDTH, HEIGHT));
    EXPECT_EQ(engine.character.drawnX, 60);

    // the host repaints its backdrop, then the character
    for (int i = 0; i < 3; i++) {
        // Painted three times, since each paint has to draw him over the freshly painted backdrop
        // and not depend on something the resize left behind for one use.
        SCOPED_TRACE("paint " + std::to_string(i));
        PaintBackdrop(window, WIDTH, HEIGHT);
        Paint();
        EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose, 60, 50}})), "");
    }
}

TEST_F(SpriteWindow, SizeWithoutACharacterMakesNoImage)
{
    Picture before = Window();
    Tumbo_Size(window, 0);
    EXPECT_EQ(engine.character.image, (HBITMAP)NULL);

    DetachTestEngine();  // nothing loaded
    Tumbo_Size(window, 0);
    EXPECT_EQ(engine.character.image, (HBITMAP)NULL);
    // Attached again so that the detach in TearDown has an engine to take down.
    AttachTestEngine();
    EXPECT_EQ(Difference(Window(), before), "");
}

TEST_F(SpriteWindow, MissingPicturesAreNotDrawn)
{
    // Copied into a Picture now, because the second half of the test deletes this bitmap as well.
    Picture pose = ReadBitmap(engine.spriteTable[20]);
    // the stride pictures are lost: those steps show nothing, the rest shows
    // the figure once, with no trace of the steps before
    for (int i = 1; i <= 7; i++)
        LoseFrame(i);
    PlaceCharacter(window, 20, 60);
    ASSERT_NE(StartWalk(window, 20, 60, 200, 60, 0), 0u);
    // A walk to the right shows entries 16 and 17 first and then the stride pictures, so the
    // second tick reaches picture 2, one of those lost above.
    TickTimer(window, IDT_WALK, 2);
    ASSERT_EQ(engine.walkPath[2].bitmap, (HBITMAP)NULL);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {})), "");
    // 180 pixels give 16 strides of 180 / 16, cut to 11, and 18 ticks in all. Two are already
    // taken, which leaves 16, and he ends at 20 + 176 = 196.
    EXPECT_EQ(FinishWalk(window), 16);
    int endX = 20 + 16 * 11;
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose, endX, 60}})), "");

    // nothing at all was loaded
    for (int i = 0; i < SPRITE_COUNT; i++)
        if (engine.spriteTable[i])
            LoseFrame(i);
    // Removes the figure that the first half left standing, so whatever shows up from here on was
    // drawn without a picture.
    PaintBackdrop(window, WIDTH, HEIGHT);
    PlaceCharacter(window, 40, 40);
    Paint();
    ASSERT_NE(StartWalk(window, 40, 40, 100, 40, 0), 0u);
    // Lost pictures do not shorten a walk: 60 pixels are 8 strides and therefore 10 ticks, as with
    // a full table.
    EXPECT_EQ(FinishWalk(window), 10);
    Tumbo_Size(window, 0);
    Paint();
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {})), "");
}

#ifndef _WIN32
// The sprite's second background, which its first move makes, cannot be had.
TEST_F(SpriteWindow, MoveThatCannotGetItsResourcesChangesNothing)
{
    const char *apis[] = {"GetDC", "CreateCompatibleDC", "CreateDIBSection"};
    for (const char *api : apis) {
        SCOPED_TRACE(api);
        PaintBackdrop(window, WIDTH, HEIGHT);
        Show(engine.spriteTable[1], 40, 50);
        Picture before = Window();
        // A plain copy of the members for comparison. It owns none of the handles and must not be
        // freed.
        Sprite held = sprite;
        int contexts = PlatformLiveDCs(), objects = PlatformLiveGdiObjects();
        ASSERT_TRUE(PlatformFailNext(api, 1));
        SpriteMove(window, &sprite, EnginePoint{60, 50});
        // Cleared before the checks, which use contexts and bitmaps themselves and could otherwise
        // run into a failure the move did not use up.
        PlatformClearFailures();
        EXPECT_EQ(Difference(Window(), before), "");
        // Compares the bytes, so handles as well as positions must be as before. A move that fails
        // halfway may not leave a new position with the old picture on screen.
        EXPECT_EQ(memcmp(&held, &sprite, sizeof held), 0);
        EXPECT_EQ(PlatformLiveDCs(), contexts);
        EXPECT_EQ(PlatformLiveGdiObjects(), objects);
        // and the next move works
        SpriteMove(window, &sprite, EnginePoint{60, 50});
        Picture frame = ReadBitmap(engine.spriteTable[1]);
        EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&frame, 60, 50}})), "");
        SpriteFree(&sprite);
    }
}

// Makes the named call fail first while the image is made and then while it is drawn. The capture
// and the first draw run with whatever the failed step left, possibly no image at all.
TEST_F(SpriteWindow, DrawingThatCannotGetItsResourcesDrawsNothing)
{
    const char *apis[] = {"CreateCompatibleDC", "CreateDIBSection", "CreateCompatibleBitmap"};
    for (const char *api : apis) {
        SCOPED_TRACE(api);
        PaintBackdrop(window, WIDTH, HEIGHT);
        HDC dc = GetDC(window);
        ASSERT_TRUE(PlatformFailNext(api, 1));
        sprite.x = sprite.y = 30;
        SpriteMakeImage(dc, engine.spriteTable[4], &sprite);
        PlatformClearFailures();
        SpriteCaptureBackground(dc, &sprite);
        SpriteDrawMasked(dc, &sprite);
        ASSERT_TRUE(PlatformFailNext(api, 1));
        SpriteDrawMasked(dc, &sprite);
        PlatformClearFailures();
        ReleaseDC(window, dc);
        Picture window_ = Window();
        Picture frame = ReadBitmap(engine.spriteTable[4]);
        Picture shown = Expected(WIDTH, HEIGHT, {{&frame, 30, 30}});
        Picture blank = Expected(WIDTH, HEIGHT, {});
        // Which of the steps uses the named call differs, so either the whole figure or the
        // untouched backdrop is accepted. A partly drawn figure, or black where the mask should
        // apply, matches neither.
        EXPECT_TRUE(Difference(window_, shown).empty() || Difference(window_, blank).empty());
        SpriteFree(&sprite);
    }
}

// The drawing resources are made by the first drawing after attach; when
// they cannot be, nothing is drawn and nothing kept, and the next drawing
// makes them.
TEST_F(SpriteWindow, DrawingResourcesThatCannotBeMadeDrawNothingAndKeepNothing)
{
    const char *apis[] = {"CreateCompatibleDC", "CreateDIBSection", "CreateCompatibleBitmap"};
    Picture standing = ReadBitmap(engine.spriteTable[0]);
    for (const char *api : apis) {
        SCOPED_TRACE(api);
        // Attached anew for each call, so that each pass starts without drawing resources and the
        // placement below has to make them.
        AttachTestEngine();
        PaintBackdrop(window, WIDTH, HEIGHT);
        // Counted after the attach, so the table pictures are part of the baseline and a
        // difference comes from the failed placement.
        int objects = PlatformLiveGdiObjects(), contexts = PlatformLiveDCs();
        ASSERT_TRUE(PlatformFailNext(api, 1));
        PlaceCharacter(window, 40, 50);
        PlatformClearFailures();
        EXPECT_EQ(engine.character.image, (HBITMAP)NULL);
        EXPECT_EQ(PlatformLiveGdiObjects(), objects);
        EXPECT_EQ(PlatformLiveDCs(), contexts);

        // The same placement again, now without a failure: an earlier failure must not be
        // remembered as final.
        PlaceCharacter(window, 40, 50);
        Paint();
        EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&standing, 40, 50}})), "");
    }
}

// A resize that finds the display in another format makes the pictures
// again; saved backgrounds of the old format serve until given back.
TEST_F(SpriteWindow, AnotherWindowFormatMakesThePicturesAgain)
{
    // Detached first so that the counts hold nothing of the engine's; the end of the test compares
    // against them after another detach.
    DetachTestEngine();
    int objects = PlatformLiveGdiObjects(), contexts = PlatformLiveDCs();
    AttachTestEngine();
    Picture pose = ReadBitmap(engine.spriteTable[21]);
    PlaceCharacter(window, 20, 40);
    ASSERT_NE(StartWalk(window, 20, 40, 60, 40, 1), 0u);
    FinishWalk(window);
    HBITMAP image = engine.character.image;

    // The new depth is noticed by the resize on the next line. From here to the line that sets 32
    // bits again there are no ASSERT checks, so a failed check cannot leave the 16 bits to later
    // tests.
    PlatformSetDisplayBits(16);
    Tumbo_Size(window, 0);
    EXPECT_NE(engine.character.image, image);
    EXPECT_EQ(engine.drawing.bitsPerPixel, 16);
    PaintBackdrop(window, WIDTH, HEIGHT);
    Paint();
    // 40 pixels are 8 strides of exactly 5, so he stands at 60 with nothing cut off.
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose, 60, 40}})), "");
    // This walk still starts from a background saved in the old format. By its end those bitmaps
    // have been replaced, and the stale counts below must be zero.
    EXPECT_NE(StartWalk(window, 60, 40, 140, 40, 1), 0u);
    FinishWalk(window);
    EXPECT_EQ(Difference(Window(), Expected(WIDTH, HEIGHT, {{&pose, 140, 40}})), "");
    for (const KeptBitmap &kept : engine.drawing.kept)
        EXPECT_EQ(kept.stale, 0) << "the old format's backgrounds were given back";
    PlatformSetDisplayBits(32);

    DetachTestEngine();
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    EXPECT_EQ(PlatformLiveDCs(), contexts);
    AttachTestEngine();
}

// Walking, resizing, painting and placing draw with what the first drawing
// made: a steady walk step makes and deletes nothing, reads the window once
// and writes it twice. Detach gives everything back.
TEST_F(SpriteWindow, WalkingPaintingAndDetachGiveBackEveryObject)
{
    DetachTestEngine();
    int objects = PlatformLiveGdiObjects(), contexts = PlatformLiveDCs();
    AttachTestEngine();
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + SPRITE_COUNT + 3);

    PlaceCharacter(window, 20, 40);
    ASSERT_NE(StartWalk(window, 20, 40, 180, 40, 0), 0u);
    TickTimer(window, IDT_WALK);
    // Taken after the first step, when the placement and that step have made what drawing needs.
    // Since it counts objects made, not objects alive, it also catches a step that makes a bitmap
    // and deletes it again.
    int made = PlatformObjectsMade();
    for (int k = 2; k <= engine.walkStepCount; k++) {
        SCOPED_TRACE("step " + std::to_string(k));
        int reads = PlatformWindowReadCount(window), writes = PlatformWindowWriteCount(window);
        TickTimer(window, IDT_WALK);
        // The one read saves the background of the new place; the two writes are the new place and
        // then the old. Both places are in view on each of these steps, so neither write falls
        // away.
        EXPECT_EQ(PlatformWindowReadCount(window), reads + 1);
        EXPECT_EQ(PlatformWindowWriteCount(window), writes + 2);
    }
    EXPECT_EQ(PlatformObjectsMade(), made);
    FinishWalk(window);
    Tumbo_Size(window, 0);
    Paint();
    Paint();
    PlaceCharacter(window, 100, 40);
    ASSERT_NE(StartWalk(window, 100, 40, 20, 40, 3), 0u);
    FinishWalk(window);
    EXPECT_EQ(PlatformObjectsMade(), made);
    // The contexts for drawing stay open between calls, so until the detach the live count is
    // higher by exactly those.
    EXPECT_EQ(PlatformLiveDCs(), contexts + KeptContextCount());

    DetachTestEngine();
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    EXPECT_EQ(PlatformLiveDCs(), contexts);
    // The handles must be cleared as well as the objects deleted, or a later paint or attach would
    // work with bitmaps that no longer exist.
    EXPECT_EQ(engine.character.image, (HBITMAP)NULL);
    EXPECT_EQ(engine.character.background, (HBITMAP)NULL);
    EXPECT_EQ(engine.character.source, (HBITMAP)NULL);
    for (int i = 0; i < SPRITE_COUNT; i++)
        EXPECT_EQ(engine.spriteTable[i], (HBITMAP)NULL);
    AttachTestEngine();
}
#endif

}  // namespace
