// hostile_scale_test.cpp - his size against a hostile system and host: the
// system failing while his pictures are made for a scale; his resampled
// pictures, Tumbo's and packs', against the sets they come from; hit tests on
// every step of a play and on a pack's character; sizes fixed from the
// library's messages and a load's message box, for more windows than kept, a
// child and from another thread; and the widest window and points there are.
// Native build only: it injects the layer's failures and counts its objects.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "platform_test.h"
#include "playtools.h"
#include "testhost.h"

namespace {

class HostileScale : public EngineTest {
protected:
    HostileScale() : EngineTest(900, 640) {}
    int Loose() { return PlatformLiveGdiObjects() - KeptObjectCount(); }
    // The pictures he is drawn from now, pixel for pixel.
    static std::vector<Picture> ScaledPictures()
    {
        std::vector<Picture> pictures;
        for (HBITMAP picture : engine.scaledPictures)
            pictures.push_back(picture ? ReadBitmap(picture) : Picture());
        return pictures;
    }
    // A whole frame play at the fixed scale.
    void Play(int percent)
    {
        ASSERT_EQ(TumboSetScale(window, percent), 1);
        ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 3, 1, "Once more"), 1);
        std::vector<std::string> trace = RunPlay(window);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "done");
    }
};

// A colour a window of 16 bits a pixel shows as black, which is transparent
// to the library there.
bool BlackIn16Bits(uint32_t c)
{
    return (c >> 19 & 31) == 0 && (c >> 10 & 63) == 0 && (c >> 3 & 31) == 0;
}

bool SamePictures(const std::vector<Picture> &a, const std::vector<Picture> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].pixels != b[i].pixels)
            return false;
    return true;
}

// A call of the system failing while his pictures are made for a scale: the
// play goes on at the scale he had, nothing is kept of what was made, and the
// next play has his pictures at the new scale exactly as if nothing had
// failed (drawn at 200 % from the set drawn for it, never enlarged).
TEST_F(HostileScale, AFailureWhileHisPicturesAreMadeLeavesTheScaleAsItWas)
{
    const char *const apis[] = {"LoadImageA", "CreateDIBSection", "CreateCompatibleDC"};
    for (int percent : {200, 150, 125}) {
        AttachTestEngine();
        Play(percent);
        std::vector<Picture> intact = ScaledPictures();
        for (const char *api : apis) {
            SCOPED_TRACE(std::to_string(percent) + " %, " + api + " failing");
            AttachTestEngine();
            const int loose = Loose();
            ASSERT_EQ(TumboSetScale(window, percent), 1);
            ASSERT_TRUE(PlatformFailNext(api, 1));
            ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 3, 1, "Once more"), 1);
            PlatformClearFailures();
            EXPECT_TRUE(engine.scale == 100 || engine.scale == percent);
            if (engine.scale == percent) {
                EXPECT_TRUE(SamePictures(ScaledPictures(), intact)) << "the pictures made despite it";
            }
            RunPlay(window);
            EXPECT_EQ(Loose(), loose) << "nothing is kept of what was made";
            Play(percent);
            EXPECT_EQ(engine.scale, percent);
            EXPECT_TRUE(SamePictures(ScaledPictures(), intact)) << "the next play's pictures";
            EXPECT_EQ(Loose(), loose);
        }
    }
}

// His resampled pictures, frames and bubbles of Tumbo and of Rivet's pack
// (and of one without a 200 % set), against the set they must come from (the
// one drawn at 200 % from 150 % up, else the loaded one): each pixel is made of the source pixels under it; it
// is transparent where they all are, never where none is, and otherwise its
// every channel lies within those of the figure's pixels there, so no dark
// fringe comes in from the transparent black, nor a colour that a window of
// 16 bits a pixel would show black, and so transparent.
TEST_F(HostileScale, ResampledPicturesTakeNoDarkFringeAndKeepBlackTransparent)
{
    // Rivet's pack as version 1: its first half, the pictures at 100 %
    std::vector<unsigned char> pack;
    {
        FILE *file = fopen(RIVET_PACK, "rb");
        ASSERT_TRUE(file != NULL);
        int c;
        while ((c = fgetc(file)) != EOF)
            pack.push_back((unsigned char)c);
        fclose(file);
    }
    ASSERT_GT(pack.size(), 48u);
    pack[8] = 1;
    pack[12] = (unsigned char)(pack[12] / 2);
    const std::string smaller = ScratchPath("rivet1.tch");
    WriteFileBytes(smaller, pack);
    const struct Character {
        const char *name, *pack;
        bool large;  // drawn at 200 % too
    } characters[] = {{"Tumbo", NULL, true}, {"Rivet", RIVET_PACK, true}, {"Rivet of version 1", smaller.c_str(), false}};
    for (const Character &character : characters) {
        for (int percent : {50, 125, 150, 200, 300}) {
            if (percent == 200 && character.large)
                continue;  // drawn as it is
            SCOPED_TRACE(std::string(character.name) + ", " + std::to_string(percent) + " %");
            AttachTestEngine();
            if (character.pack) {
                ASSERT_EQ(TumboLoadCharacterFile(character.pack), 1);
            }
            ASSERT_EQ(TumboSetScale(window, percent), 1);
            ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 1, 0, NULL), 1);
            ASSERT_EQ(engine.scale, percent);
            bool large = percent >= 150 && character.large;
            if (large) {
                ASSERT_EQ(engine.largeState, 1);
            } else if (!character.large) {
                ASSERT_EQ(engine.largeState, -1);
            }
            int faults = 0;
            for (int i = 0; i < PACK_MAX_PICTURES; i++) {
                if (i == PACK_SHEET)
                    continue;  // cell by cell, through his poses
                HBITMAP from = large ? engine.largePictures[i]
                               : i < SPRITE_COUNT ? engine.spriteTable[i]
                               : i == PACK_BUBBLE_LEFT ? engine.bubbleLeftBitmap
                                                       : engine.bubbleRightBitmap;
                ASSERT_TRUE(from && engine.scaledPictures[i]) << "picture " << i;
                Picture source = ReadBitmap(from), made = ReadBitmap(engine.scaledPictures[i]);
                int setPercent = large ? 200 : 100;
                EXPECT_EQ(made.width, (source.width * 100 / setPercent * percent + 50) / 100) << "picture " << i;
                for (int ty = 0; ty < made.height; ty++)
                    for (int tx = 0; tx < made.width; tx++) {
                        int sx0 = tx * source.width / made.width;
                        int sx1 = ((tx + 1) * source.width - 1) / made.width;
                        int sy0 = ty * source.height / made.height;
                        int sy1 = ((ty + 1) * source.height - 1) / made.height;
                        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0}, figure = 0, clear = 0;
                        bool darkest = false;  // a colour of his there that 16 bits show black
                        for (int sy = sy0; sy <= sy1 && sy < source.height; sy++)
                            for (int sx = sx0; sx <= sx1 && sx < source.width; sx++) {
                                uint32_t c = source.At(sx, sy);
                                if (!c) {
                                    clear++;
                                    continue;
                                }
                                figure++;
                                darkest = darkest || BlackIn16Bits(c);
                                for (int k = 0; k < 3; k++) {
                                    int v = (int)(c >> (16 - 8 * k) & 255);
                                    lo[k] = std::min(lo[k], v);
                                    hi[k] = std::max(hi[k], v);
                                }
                            }
                        uint32_t c = made.At(tx, ty);
                        bool within = c != 0;
                        for (int k = 0; k < 3 && within; k++) {
                            int v = (int)(c >> (16 - 8 * k) & 255);
                            within = v >= lo[k] && v <= hi[k];
                        }
                        bool good = (!figure ? c == 0 : !clear ? within : c == 0 || within) &&
                                    (!c || !BlackIn16Bits(c) || darkest);
                        if (!good && faults++ < 5)
                            ADD_FAILURE() << "picture " << i << " at " << tx << ", " << ty << ": " << std::hex << c;
                    }
            }
            EXPECT_EQ(faults, 0);
            TumboStopPlayback(window);
        }
    }
}

// A host asking on every mouse move while he walks, talks and walks out, in
// a window at 150 % and after its format changed (his drawing made again):
// a hit test writes nothing into the window, makes or keeps no object and
// leaves the engine as it was.
TEST_F(HostileScale, HitTestsOnEveryMouseMoveChangeNothing)
{
    ASSERT_EQ(TumboSetScale(window, 150), 1);
    const int loose = Loose();
    ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 3, 1, "Catch me"), 1);
    int asked = 0, onHim = 0;
    for (int event = 0; event < 1000 && engine.playInProgress; event++) {
        if (event == 20) {
            PlatformSetDisplayBits(16);
            Tumbo_Size(window, MAKELPARAM(hostWidth, hostHeight));
        }
        const Sprite &him = engine.character;
        const int points[][2] = {{him.drawnX + him.width / 2, him.drawnY + him.height / 2},
                                 {him.drawnX + him.width / 3, him.drawnY + him.height * 2 / 3},
                                 {engine.bubble.drawnX + engine.bubble.width / 2,
                                  engine.bubble.drawnY + engine.bubble.height / 2},
                                 {INT_MIN, INT_MAX},
                                 {0, 0}};
        for (const auto &point : points) {
            std::vector<unsigned char> before = EngineBytes();
            int writes = PlatformWindowWriteCount(window), made = PlatformObjectsMade();
            int hit = TumboHitTest(window, point[0], point[1]);
            asked++;
            onHim += hit == 1;
            ASSERT_TRUE(hit >= 0 && hit <= 2);
            ASSERT_TRUE(before == EngineBytes()) << "event " << event;
            ASSERT_EQ(PlatformWindowWriteCount(window), writes);
            ASSERT_EQ(PlatformObjectsMade(), made);
        }
        if (engine.walking)
            Tumbo_Timer(window, IDT_WALK);
        else if (StepPlay(window).empty())
            break;
    }
    PlatformSetDisplayBits(32);
    EXPECT_EQ(engine.playInProgress, 0);
    EXPECT_GT(onHim, asked / 10);
    EXPECT_EQ(Loose(), loose);
}

// Sizes fixed from the library's messages: refused with nothing changed
// while the play is under way (at the end of a walk, as a page comes up),
// taken up by the next play when the play is over, which the host starts
// from its handler of WM_TOON_DONE.
TEST_F(HostileScale, SizesFixedFromTheHandlers)
{
    const int chain[] = {300, 125, 50, 400, 100};
    size_t next = 0;
    std::vector<int> refused, sizes;
    hostEvents.onEndFrame = [&](HWND w) {
        if (!engine.playInProgress)
            return;  // (after its answer) the last walk out has ended the last play
        std::vector<unsigned char> before = EngineBytes();
        refused.push_back(TumboSetScale(w, 200));
        EXPECT_TRUE(before == EngineBytes());
    };
    hostEvents.onSpeak = [&](HWND w, int, const WCHAR *) {
        refused.push_back(TumboSetScale(w, 0));
        return (LRESULT)0;
    };
    hostEvents.onDone = [&](HWND w) {
        if (next == sizeof chain / sizeof chain[0])
            return;
        EXPECT_EQ(TumboSetScale(w, chain[next++]), 1);
        EXPECT_EQ(TumboPlayToonFrame(w, 450, 330, 2, 0, "Again"), 1);
        sizes.push_back(engine.scale);
        sizes.push_back(engine.character.width);
    };
    PaintBackdrop(window, hostWidth, hostHeight);
    const int loose = Loose();
    ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 2, 0, "First"), 1);
    for (int i = 0; i < 20 && engine.playInProgress; i++)
        RunPlay(window, 400);
    EXPECT_EQ(hostEvents.doneCount, 6);
    for (size_t i = 0; i < refused.size(); i++)
        EXPECT_EQ(refused[i], 0) << i;
    EXPECT_EQ(refused.size(), 17u) << "two ends of a walk and a page a play but the last walk out";
    std::vector<int> expected;
    for (int percent : chain) {
        expected.push_back(percent);
        expected.push_back((130 * percent + 50) / 100);
    }
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(Difference(ReadWindow(window, 0, 0, hostWidth, hostHeight), Expected(hostWidth, hostHeight, {})), "");
    EXPECT_EQ(Loose(), loose);
}

// Sizes fixed for more windows than the library keeps, for windows that go,
// for a child, whose DPI is its parent's, and from another thread.
TEST_F(HostileScale, SizesFixedForManyWindowsChildrenAndOtherThreads)
{
    std::vector<HWND> windows;
    for (int i = 0; i < SCALE_WINDOW_COUNT; i++) {
        windows.push_back(CreateTestHost(100, 100));
        EXPECT_EQ(TumboSetScale(windows.back(), 50 + 10 * i), 1) << i;
    }
    HWND more = CreateTestHost(100, 100);
    EXPECT_EQ(TumboSetScale(more, 200), 0) << "one more than the library keeps";
    EXPECT_EQ(TumboSetScale(more, 0), 1) << "following the DPI, as it does";
    EXPECT_EQ(TumboSetScale(windows[3], 0), 1);
    EXPECT_EQ(TumboSetScale(more, 200), 1) << "in the place of one that follows the DPI again";
    DestroyTestHost(windows[5]);
    HWND another = CreateTestHost(100, 100);
    EXPECT_EQ(TumboSetScale(another, 300), 1) << "in the place of one gone";
    for (HWND w : windows)
        if (IsWindow(w))
            DestroyTestHost(w);
    DestroyTestHost(more);
    DestroyTestHost(another);

    // a child: its parent's DPI, or its own fixed size
    WNDCLASSA childClass;
    memset(&childClass, 0, sizeof childClass);
    childClass.lpfnWndProc = DefWindowProcA;
    childClass.hInstance = GetModuleHandleA(NULL);
    childClass.lpszClassName = "HostileScaleChild";
    RegisterClassA(&childClass);
    HWND child = CreateWindowExA(0, "HostileScaleChild", "", WS_CHILD | WS_VISIBLE, 10, 10, 600, 400, window,
                                 NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(child != NULL);
    PlatformSetWindowDpi(window, 192);
    struct Case {
        const char *name;
        HWND fixed;
        int percent;
        int expected;
    } cases[] = {
        {"the parent's DPI", NULL, 0, 200},
        {"the parent fixed", window, 300, 200},
        {"its own", child, 150, 150},
        {"its own again following", child, 0, 200},
    };
    for (const Case &c : cases) {
        if (c.fixed) {
            EXPECT_EQ(TumboSetScale(c.fixed, c.percent), 1) << c.name;
        }
        ASSERT_EQ(TumboPlayToonFrame(child, 300, 200, 1, 0, NULL), 1) << c.name;
        EXPECT_EQ(engine.scale, c.expected) << c.name;
        TumboStopPlayback(child);
    }
    DestroyWindow(child);

    // another thread: refused for the window of this one
    int results[3] = {-1, -1, -1};
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "Mine"), 1);
    TickTimer(window, IDT_WALK, 5);
    std::vector<unsigned char> before = EngineBytes();
    std::thread worker([&] {
        results[0] = TumboSetScale(window, 250);
        results[1] = TumboSetScale(window, 0);
        results[2] = TumboHitTest(window, engine.character.drawnX + 65, engine.character.drawnY + 65);
    });
    worker.join();
    for (int result : results)
        EXPECT_EQ(result, 0);
    EXPECT_TRUE(before == EngineBytes());
    TumboStopPlayback(window);
}

// A pack's character at the smallest and the largest size: a point is on
// him exactly where the window shows him.
TEST_F(HostileScale, AHitTestOnAPackCharacterAtEverySize)
{
    PaintBackdrop(window, hostWidth, hostHeight);
    const Picture backdrop = Expected(hostWidth, hostHeight, {});
    ASSERT_EQ(TumboLoadCharacterFile(RIVET_PACK), 1);
    for (int percent : {50, 400}) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        ASSERT_EQ(TumboSetScale(window, percent), 1);
        ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 6, 0, NULL), 1);
        hostEvents.answerEndFrame = false;
        FinishWalk(window);
        const Sprite &him = engine.character;
        ASSERT_EQ(him.width, (130 * percent + 50) / 100);
        Picture shown = ReadWindow(window, 0, 0, hostWidth, hostHeight);
        int wrong = 0, on = 0;
        for (int y = std::max(him.drawnY, 0); y < std::min(him.drawnY + him.height, hostHeight); y++)
            for (int x = std::max(him.drawnX, 0); x < std::min(him.drawnX + him.width, hostWidth); x++) {
                int expected = shown.At(x, y) != backdrop.At(x, y);
                int hit = TumboHitTest(window, x, y);
                on += hit == 1;
                if (hit != expected && wrong++ < 5)
                    ADD_FAILURE() << x << ", " << y << ": " << hit;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(on, 0);
        hostEvents.answerEndFrame = true;
        Tumbo_EndFrame(window);
        RunPlay(window);
        EXPECT_EQ(Difference(ReadWindow(window, 0, 0, hostWidth, hostHeight), backdrop), "");
    }
}

// Every cell of the sheet at every size, Tumbo's and a pack's, is copied over
// his face as it is: a black pixel of it would show black over whatever lies
// under it, the host's window where his picture is transparent.
TEST_F(HostileScale, FaceCellsCoverOnlyHimAtEverySize)
{
    for (const char *pack : {(const char *)NULL, RIVET_PACK}) {
        for (int percent : {50, 100, 125, 150, 200, 300, 400}) {
            SCOPED_TRACE(std::string(pack ? "Rivet" : "Tumbo") + ", " + std::to_string(percent) + " %");
            AttachTestEngine();
            if (pack) {
                ASSERT_EQ(TumboLoadCharacterFile(pack), 1);
            }
            ASSERT_EQ(TumboSetScale(window, percent), 1);
            ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 1, 0, NULL), 1);
            TumboStopPlayback(window);
            Picture sheet = ReadBitmap(engine.scaledPictures[PACK_SHEET]);
            int cell = ScaleLength(FACE_CELL_SIZE), pitch = ScaleLength(FACE_CELL_PITCH);
            int faults = 0;
            for (int pose = 0; pose < POSE_COUNT; pose++) {
                Picture picture = ReadBitmap(engine.scaledPictures[SPRITE_COUNT - POSE_COUNT + pose]);
                for (int shape = 0; shape < FACE_SHAPES; shape++) {
                    const PackPoint &at = (shape <= SHEET_EYE_OPEN_COLUMN ? FACE_EYE_CELLS : FACE_MOUTH_CELLS)[pose];
                    int x0 = ScaleLength(at.x), y0 = ScaleLength(at.y);
                    for (int y = 0; y < cell; y++)
                        for (int x = 0; x < cell; x++) {
                            uint32_t c = sheet.At(shape * pitch + x, pose * pitch + y);
                            bool inside = x0 + x < picture.width && y0 + y < picture.height;
                            uint32_t under = inside ? picture.At(x0 + x, y0 + y) : 0;
                            if (!c && faults++ < 5)
                                ADD_FAILURE() << "pose " << pose + 1 << ", shape " << shape + 1 << " at " << x << ", "
                                              << y << ": black over " << std::hex << under;
                        }
                }
            }
            EXPECT_EQ(faults, 0);
        }
    }
}

// A size fixed from the message box of a load that fails, a toon's or a
// pack's: refused, with nothing changed, and the next play at the size the
// window had.
TEST_F(HostileScale, ASizeFixedFromALoadsMessageBoxIsRefused)
{
    const std::string toon = ScratchPath("notatoon.tnf");
    WriteFileBytes(toon, std::vector<unsigned char>(200, 7));
    const std::string pack = ScratchPath("notapack.tch");
    WriteFileBytes(pack, std::vector<unsigned char>(200, 7));
    ASSERT_EQ(TumboSetScale(window, 150), 1);
    for (int kind = 0; kind < 2; kind++) {
        SCOPED_TRACE(kind ? "a pack" : "a toon");
        int result = -1;
        bool sameState = false;
        hostEvents.onBox = [&](HWND) {
            std::vector<unsigned char> before = EngineBytes();
            result = TumboSetScale(window, 300);
            sameState = before == EngineBytes();
        };
        if (kind)
            EXPECT_EQ(TumboLoadCharacterFile(pack.c_str()), 0);
        else
            EXPECT_EQ(TumboPlayToonFile(window, toon.c_str()), 0);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(sameState);
        TakeMessageBoxes();
        ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, 1, 0, NULL), 1);
        EXPECT_EQ(engine.scale, 150);
        RunPlay(window);
    }
}

// The widest a host may go: a window 32767 pixels wide at 400 %, toons of a
// design 1 x 1 pixel whose points lie at the ends of int, frames and steps at
// those ends. Every play must end with nothing of him left in the window and
// nothing kept beyond the library's own.
TEST_F(HostileScale, TheWidestWindowAndPointsAtTheEndsOfInt)
{
    const int width = 32767, height = 200;
    HWND wide = CreateTestHost(width, height);
    PaintBackdrop(wide, width, height);
    const Picture backdrop = Expected(width, height, {});
    const int loose = Loose();
    static ToonFrame step;
    const struct Case {
        const char *name;
        std::function<int(HWND)> start;
    } cases[] = {
        {"a toon of design 1 x 1",
         [](HWND w) {
             return PlayToonScript(w, "ends", ToonScript(1, 1, 5, {{INT_MAX, INT_MIN, 1, 1, 0, "far"},
                                                                    {INT_MIN, INT_MAX, 2, 1, 1, "farther"},
                                                                    {0, 0, 3, 1, 0, "home"}}));
         }},
        {"a frame at the far right", [](HWND w) { return TumboPlayToonFrame(w, 32700, 100, 4, 1, "Here"); }},
        {"a frame at the end of int", [](HWND w) { return TumboPlayToonFrame(w, INT_MAX, INT_MIN, 4, 1, "There"); }},
        {"a step between the ends",
         [](HWND w) {
             memset(&step, 0, sizeof step);
             step.x = INT_MIN;
             step.y = INT_MAX;
             step.seconds = 1;
             strcpy(step.text, "Far");
             return TumboPlayToonStep(w, &step, INT_MAX, INT_MIN);
         }},
    };
    for (int percent : {400}) {
        ASSERT_EQ(TumboSetScale(wide, percent), 1);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(percent) + " %");
            ASSERT_NE(c.start(wide), 0);
            EXPECT_EQ(engine.scale, percent);
            std::vector<std::string> trace = RunPlay(wide, 400);
            ASSERT_FALSE(trace.empty());
            if (c.name[2] != 's') {
                EXPECT_EQ(trace.back(), "done");
            } else {
                // he stands where the step took him: a frame takes him out
                ASSERT_EQ(TumboPlayToonFrame(wide, 100, 100, 1, 0, NULL), 1);
                RunPlay(wide, 400);
            }
            EXPECT_EQ(Difference(ReadWindow(wide, 0, 0, width, height), backdrop), "")
                << "nothing of him is left";
            EXPECT_EQ(Loose(), loose);
        }
    }
    DestroyTestHost(wide);
}

}  // namespace
