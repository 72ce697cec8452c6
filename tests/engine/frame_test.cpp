// The engine frame: its state after attach, the results of every entry point
// for an idle engine, the routing of timers and of finished walks, and the
// library's exports.
#include <gtest/gtest.h>
#include <string.h>

#include "engine.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

extern "C" int HeaderCheckFrameSize(void);

namespace {

typedef EngineTest FrameTest;

bool StateUnchanged(const EngineState &before)
{
    return memcmp(&before, &engine, sizeof engine) == 0;
}

TEST_F(FrameTest, AttachGivesTheInitialState)
{
    EXPECT_EQ(engine.walkSpeed, 3);
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_EQ(engine.spritesLoaded, 1);
    EXPECT_EQ(engine.frameStore, (HGLOBAL)NULL);
    EXPECT_EQ(engine.frameCount, 0);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(engine.directMode, 0);
    EXPECT_EQ(engine.nextFrameIndex, 0);
    EXPECT_EQ(engine.pauseState, 0);
    EXPECT_EQ(engine.character.source, (HBITMAP)NULL);
    for (int i = 0; i < SPRITE_COUNT; i++)
        EXPECT_NE(engine.spriteTable[i], (HBITMAP)NULL) << "frame " << i;
    EXPECT_NE(engine.bubbleLeftBitmap, (HBITMAP)NULL);
    EXPECT_NE(engine.bubbleRightBitmap, (HBITMAP)NULL);
    EXPECT_NE(engine.expressionSheet, (HBITMAP)NULL);
}

TEST_F(FrameTest, AnIdleEngineRefusesPauseAndContinue)
{
    EngineState before = engine;
    EXPECT_EQ(IsTumboPlaying(), 0);
    EXPECT_EQ(PauseTumboPlayback(window), 0);
    EXPECT_EQ(ContinueTumboPlayback(window), 0);
    EXPECT_TRUE(StateUnchanged(before));
}

TEST_F(FrameTest, NullToonNamesAreRefusedSilently)
{
    EXPECT_EQ(TumboPlayToonFile(window, NULL), 0);
    EXPECT_EQ(TumboPlayToonResource(window, TestModule(), NULL), 0);
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_EQ(hostEvents.doneCount, 0);
}

// With no timer of the library set, no tick does anything: not those of other
// identifiers, not the library's own, and no answer to a walk that never ended.
TEST_F(FrameTest, TicksAndAnswersNobodyAskedForChangeNothing)
{
    EngineState before = engine;
    for (UINT id : {0u, 999u, 1000u, 1001u, 1002u, 1003u, 1004u, 2025u, 0xFFFFFFFFu})
        Tumbo_Timer(window, id);
    Tumbo_EndFrame(window);
    EXPECT_TRUE(StateUnchanged(before));
    EXPECT_EQ(hostEvents.doneCount + hostEvents.endFrameCount, 0);
    EXPECT_EQ(PauseTumboPlayback(window), 0);
    EXPECT_EQ(IsTumboPlaying(), 0);
}

TEST_F(FrameTest, PaintBeforeTheFirstPlayDrawsNothing)
{
    HDC windowDc = GetDC(window);
    HDC dc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 200, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 200, 200};
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    FillRect(dc, &all, brush);
    COLORREF background = GetBkColor(dc);

    Tumbo_Paint(dc);

    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(GetPixel(dc, x, y), RGB(10, 200, 30)) << x << "," << y;
    EXPECT_EQ(GetBkColor(dc), background);
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, windowDc);
}

TEST_F(FrameTest, SizeBeforeAnyPlayMakesNoImage)
{
    Tumbo_Size(window, MAKELPARAM(640, 480));
    EXPECT_EQ(engine.character.image, (HBITMAP)NULL);
}

TEST(FrameHeader, AFrameIsNinetyTwoBytesInCAndCpp)
{
    EXPECT_EQ(HeaderCheckFrameSize(), 92);
    EXPECT_EQ(sizeof(ToonFrame), 92u);
}

TEST(FrameRandom, TheGeneratorGivesTheSameNumbersInEveryBuild)
{
    SeedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(NextRandom(), value);
    SeedRandom(0xFFFFFFFFu);
    for (int i = 0; i < 1000; i++) {
        int value = NextRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(FrameAttach, AttachSucceedsWithoutAnyPictures)
{
    // a module that holds none of the engine's bitmaps
    DetachTestEngine();
    AttachEngine(NULL);
    EXPECT_EQ(engine.spritesLoaded, 1);
    for (int i = 0; i < SPRITE_COUNT; i++)
        EXPECT_EQ(engine.spriteTable[i], (HBITMAP)NULL);
    EXPECT_EQ(engine.expressionSheet, (HBITMAP)NULL);
    EXPECT_EQ(IsTumboPlaying(), 0);
    DetachEngine();
    EXPECT_EQ(engine.spritesLoaded, 0);
    EXPECT_EQ(engine.bubbleHidden, 1);
}

// The library as a host binds it: by file name, then each entry point by name.
TEST(FrameLibrary, TheLibraryOffersTheFifteenEntryPointsByName)
{
    HMODULE library = LoadLibraryA("TUMBO95.DLL");
    ASSERT_NE(library, (HMODULE)NULL);
    const char *names[] = {"Tumbo_Timer",           "Tumbo_Paint",        "Tumbo_Size",
                           "Tumbo_EndFrame",        "TumboPlayToonFrame", "TumboPlayToonStep",
                           "TumboPlayToonFile",     "TumboPlayToonResource",
                           "IsTumboPlaying",        "PauseTumboPlayback", "ContinueTumboPlayback",
                           "TumboStopPlayback",     "TumboLoadCharacterFile",
                           "TumboLoadCharacterResource", "TumboPaintWindow"};
    for (const char *name : names)
        EXPECT_NE(GetProcAddress(library, name), (FARPROC)NULL) << name;
    typedef int(WINAPI * PlayingProc)(void);
    PlayingProc playing = (PlayingProc)(void *)GetProcAddress(library, "IsTumboPlaying");
    ASSERT_NE(playing, (PlayingProc)NULL);
    EXPECT_EQ(playing(), 0);
    EXPECT_TRUE(FreeLibrary(library));
}

// A host that unloads the library in the middle of a play: the library takes
// its objects with it, and the next load plays from the start.
TEST(FrameLibrary, UnloadedInTheMiddleOfAPlayItLeavesNoObjectsAndTheNextLoadPlays)
{
    typedef int(WINAPI * FrameProc)(HWND, int, int, int, int, const char *);
    typedef int(WINAPI * TimerProc)(HWND, UINT);
    typedef int(WINAPI * WindowProc)(HWND);
    HWND window = CreateTestHost(640, 480);
    hostEvents.answerEndFrame = false;  // the test answers through the loaded library
#ifndef _WIN32
    int objects = PlatformLiveGdiObjects();
#endif
    for (int load = 0; load < 2; load++) {
        HMODULE library = LoadLibraryA("TUMBO95.DLL");
        ASSERT_NE(library, (HMODULE)NULL);
        FrameProc play = (FrameProc)(void *)GetProcAddress(library, "TumboPlayToonFrame");
        TimerProc tick = (TimerProc)(void *)GetProcAddress(library, "Tumbo_Timer");
        WindowProc endFrame = (WindowProc)(void *)GetProcAddress(library, "Tumbo_EndFrame");
        ASSERT_TRUE(play && tick && endFrame);
        ASSERT_EQ(play(window, 300, 200, 1, 1, "Unloaded"), 1) << load;
        auto walk = [&] {
            int ends = hostEvents.endFrameCount;
            for (int i = 0; i < 1000 && hostEvents.endFrameCount == ends; i++)
                tick(window, IDT_WALK);
            endFrame(window);
        };
        // the walk in, then the talk with its bubble up
        walk();
        tick(window, IDT_TALK_DELAY);
        if (load == 1) {
            tick(window, IDT_TALK);
            walk();
            EXPECT_EQ(hostEvents.doneCount, 1);
        }
        EXPECT_TRUE(FreeLibrary(library));
#ifndef _WIN32
        EXPECT_EQ(PlatformLiveGdiObjects(), objects) << load;
        EXPECT_EQ(PlatformLiveTimers(), 0) << load;
#endif
    }
    DestroyTestHost(window);
}

}  // namespace
