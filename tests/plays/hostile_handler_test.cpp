// hostile_handler_test.cpp - handlers of WM_TOON_SPEAK that call back into
// every entry point, answer what they like or take the window away, driven
// by the virtual clock as a host forwards its timers. Each play must end, the
// library keep no timer, context or object beyond its own, and the next play
// run whole. Native build only: it counts the layer's objects.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "platform_test.h"
#include "playtools.h"
#include "testhost.h"

namespace {

// Plain ASCII, so a loop over its bytes goes letter by letter. PagesWithoutAContextToMeasureIn
// also leans on its first word, "Welcome!", being the first place where a page may end.
const char LONG_TEXT[] =
    "Welcome! This help text is far longer than one bubble holds, so he says it over several "
    "bubbles in turn, a page at a time, each broken at the end of a line, and the host hears "
    "each page as it comes up, to speak it aloud or to show it as a caption.";

// Plays the host's part: RunClock is its message loop on virtual time, PlayText starts a wide
// text, and ObjectsAfterAPlay gives the object count that later rounds are measured against.
class HostileHandler : public EngineTest {
protected:
    // Forwards the timers that fall due until stop() holds; false when
    // nothing is due any more or limit milliseconds pass first.
    bool RunClock(const std::function<bool()> &stop, long limit = 20000000)
    {
        // Unsigned, so the elapsed time PlatformNow() - start stays right even if the clock wraps
        // in between.
        DWORD start = PlatformNow();
        while (!stop()) {
            // The delay from now to the next timer, negative when none is set. It is weighed
            // before the clock moves, so the limit is never passed: with 19999000 ms gone and 1500
            // due, the sum 20000500 is over 20000000 and the clock stays put.
            LONG due = PlatformNextTimerDue();
            if (due < 0 || (long)(PlatformNow() - start) + due > limit)
                return false;
            PlatformAdvanceClock((DWORD)due);
            MSG message;
            // stop() is asked again before each message, and before the peek: one message may end
            // the play or the window, and those behind it then stay in the queue.
            while (!stop() && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
                // A timer message can outlive its window when a handler destroys it, so the
                // library is given only those of a living window.
                if (message.message == WM_TIMER && IsWindow(message.hwnd))
                    Tumbo_Timer(message.hwnd, (UINT)message.wParam);
                else
                    DispatchMessageA(&message);
            }
        }
        return true;
    }
    int PlayText(HWND w, const char *utf8)
    {
        std::vector<WCHAR> text = WideOf(utf8);
        return TumboPlayToonFrameW(w, 320, 240, 2, 0, text.data());
    }
    // What the library holds after a whole play of a line in the ANSI code
    // page and one of the long text, stopped: the faces of both are made.
    int ObjectsAfterAPlay()
    {
        hostEvents = HostEvents();
        EXPECT_EQ(TumboPlayToonFrame(window, 320, 240, 2, 0, "ANSI"), 1);
        EXPECT_TRUE(RunClock([] { return hostEvents.doneCount > 0; }));
        // Without this reset doneCount would still be 1 from the first play, and the next RunClock
        // would return at once.
        hostEvents = HostEvents();
        EXPECT_EQ(PlayText(window, LONG_TEXT), 1);
        EXPECT_TRUE(RunClock([] { return hostEvents.doneCount > 0; }));
        TumboStopPlayback(window);
        return PlatformLiveGdiObjects();
    }
};

// One hostile answer to a page: name labels a failure, speak's result is what the library gets
// back. Several use the parity of index to alternate between two states from page to page.
struct Handler {
    const char *name;
    std::function<LRESULT(HWND, int index, const WCHAR *text)> speak;
};

// The calls of the handler under test so far.
int calls;

// Handlers that start plays, pause or open boxes count themselves in calls, which the test zeroes
// for each handler. Past their budget they answer 0 and do nothing else, so that the play can come
// to its end.
std::vector<Handler> Handlers()
{
    return {
        {"answers -1", [](HWND, int, const WCHAR *) { return (LRESULT)-1; }},
        {"answers 1", [](HWND, int, const WCHAR *) { return (LRESULT)1; }},
        {"answers the most", [](HWND, int, const WCHAR *) { return (LRESULT)600000; }},
        {"answers with high bits", [](HWND, int, const WCHAR *) { return (LRESULT)(~(ULONG_PTR)0 >> 1); }},
        {"ends the page itself",
         [](HWND w, int, const WCHAR *) {
             // The talk timer ticks while the library is still waiting for this page's answer, so
             // the 0 returned arrives after that tick has been dealt with.
             Tumbo_Timer(w, IDT_TALK);
             return (LRESULT)0;
         }},
        {"moves the mouth",
         [](HWND w, int, const WCHAR *) {
             for (int i = 0; i < 40; i++)
                 Tumbo_Timer(w, IDT_MOUTH);
             return (LRESULT)0;
         }},
        {"ticks every timer",
         [](HWND w, int, const WCHAR *) {
             // Relies on the timer ids being consecutive, from IDT_WALK up to IDT_MOUTH.
             for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++)
                 Tumbo_Timer(w, id);
             return (LRESULT)2000;
         }},
        {"repaints",
         [](HWND w, int, const WCHAR *) {
             InvalidateRect(w, NULL, TRUE);
             // Paints at once, inside the handler, rather than when the queue is next read. The
             // calls after it paint twice more into a context the host got itself.
             UpdateWindow(w);
             HDC dc = GetDC(w);
             TumboPaintWindow(w, dc);
             Tumbo_Paint(dc);
             ReleaseDC(w, dc);
             return (LRESULT)0;
         }},
        {"narrows the window",
         [](HWND w, int index, const WCHAR *) {
             // Odd pages get 640 x 480, even ones 120 x 90; the library is then told 60 x 40,
             // which is neither.
             SetWindowPos(w, NULL, 0, 0, index % 2 ? 640 : 120, index % 2 ? 480 : 90,
                          SWP_NOZORDER | SWP_NOMOVE);
             Tumbo_Size(w, MAKELPARAM(60, 40));
             return (LRESULT)0;
         }},
        {"hides the window",
         [](HWND w, int index, const WCHAR *) {
             ShowWindow(w, index % 2 ? SW_SHOW : SW_HIDE);
             return (LRESULT)0;
         }},
        {"minimises the window",
         [](HWND w, int index, const WCHAR *) {
             PlatformSetIconic(w, index % 2 == 0);
             return (LRESULT)0;
         }},
        {"pauses and continues",
         [](HWND w, int, const WCHAR *) {
             // Calls 1 and 2 pause and continue, call 3 lets the page go, and so on in threes.
             if (++calls % 3 == 0)
                 return (LRESULT)0;  // lets a page go by now and then
             EXPECT_EQ(PauseTumboPlayback(w), 1);
             EXPECT_EQ(ContinueTumboPlayback(w), 1);
             return (LRESULT)1000;
         }},
        {"pauses, is answered and continued from outside",
         [](HWND w, int, const WCHAR *) {
             if (++calls > 4)
                 return (LRESULT)0;
             // The play is left paused when the handler returns. The test's stop condition
             // continues it, and the posted WM_NULL gives RunClock one more message, and so one
             // more look at that condition.
             PauseTumboPlayback(w);
             PostMessageA(w, WM_NULL, 0, 0);
             return (LRESULT)5000;
         }},
        {"stops and plays the page it was told",
         [](HWND w, int, const WCHAR *text) {
             if (++calls > 20)
                 return (LRESULT)0;
             // The text handed to the handler is used after the stop, so it must still be readable
             // then. After 20 such restarts the 21st call lets the page end.
             TumboStopPlayback(w);
             EXPECT_EQ(TumboPlayToonFrameW(w, 200, 200, 1, 1, text), 1);
             return (LRESULT)3000;
         }},
        {"stops and steps with the page",
         [](HWND w, int, const WCHAR *text) {
             if (++calls > 20)
                 return (LRESULT)0;
             TumboStopPlayback(w);
             // Static, so the step outlives the handler; for the same reason it is cleared on each
             // call, or it would keep what the last one left.
             static ToonFrame step;
             memset(&step, 0, sizeof step);
             step.x = 100;
             step.y = 200;
             step.seconds = 1;
             EXPECT_NE(TumboPlayToonStepW(w, &step, 400, 200, text), 0);
             return (LRESULT)3000;
         }},
        {"stops and plays each kind in turn",
         [](HWND w, int, const WCHAR *) {
             const std::vector<PlayKind> &kinds = PlayKinds();
             if (calls >= (int)kinds.size())
                 return (LRESULT)0;
             TumboStopPlayback(w);
             // calls is raised before start runs, so a page told from inside start would already
             // find the next kind.
             EXPECT_NE(kinds[calls++].start(w), 0);
             return (LRESULT)1500;
         }},
        {"loads a character",
         [](HWND, int, const WCHAR *) {
             EXPECT_EQ(TumboLoadCharacterFileW(NULL), 0) << "refused during a play";
             return (LRESULT)0;
         }},
        {"takes the timer away on its answer",
         [](HWND, int, const WCHAR *) {
             PlatformFailNext("SetTimer", 1);
             return (LRESULT)3000;
         }},
        {"takes every timer away",
         [](HWND, int, const WCHAR *) {
             // Armed afresh on each page and spent by the next two SetTimer calls, whoever makes
             // them. The test still expects one done event, so the play has to end without those
             // timers.
             PlatformFailNext("SetTimer", 2);
             return (LRESULT)3000;
         }},
        {"takes the timers of the next pages away",
         [](HWND, int, const WCHAR *) {
             PlatformFailNext("SetTimer", 3);
             return (LRESULT)0;
         }},
        {"takes away the memory and contexts of the next page",
         [](HWND, int, const WCHAR *) {
             PlatformFailNext("GlobalAlloc", 1);
             PlatformFailNext("CreateCompatibleDC", 1);
             return (LRESULT)0;
         }},
        {"changes the display's depth",
         [](HWND w, int index, const WCHAR *) {
             // Even pages switch to 16 bits a pixel and odd ones back to 32; the test restores 32
             // after the round.
             PlatformSetDisplayBits(index % 2 ? 32 : 16);
             Tumbo_Size(w, MAKELPARAM(640, 480));
             InvalidateRect(w, NULL, TRUE);
             UpdateWindow(w);
             return (LRESULT)0;
         }},
        {"shows a message box whose loop runs the play on",
         [](HWND w, int, const WCHAR *) {
             // Counted before the box opens, so pages told from within the box's own loop count
             // too: boxes nest three deep at most, and the fourth call just answers 0.
             if (++calls > 3)
                 return (LRESULT)0;
             hostEvents.onBox = [](HWND owner) {
                 // the box's modal loop forwards the host's timers a while
                 for (int i = 0; i < 40 && PlatformNextTimerDue() >= 0; i++) {
                     PlatformAdvanceClock((DWORD)PlatformNextTimerDue());
                     MSG message;
                     // Messages other than timers are taken off the queue and dropped here, not
                     // dispatched.
                     while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
                         if (message.message == WM_TIMER && IsWindow(owner))
                             Tumbo_Timer(owner, (UINT)message.wParam);
                 }
             };
             MessageBoxA(w, "Said", "Host", MB_OK);
             // Comes back only after the box's loop has run through up to 40 timers, so the page
             // it answers for may be long gone.
             return (LRESULT)2000;
         }},
        {"destroys the window",
         [](HWND w, int, const WCHAR *) {
             // The answer reaches the library when its window no longer exists. RunClock's stop
             // condition ends the run on that, and the test then makes a new window.
             DestroyWindow(w);
             return (LRESULT)4000;
         }},
    };
}

TEST_F(HostileHandler, EveryHandlerLeavesTheLibraryWhole)
{
    // Taken once before any handler has run. Each round measures again on a freshly attached
    // engine and must find the same number, so whatever one handler leaks shows at the start of
    // the next round.
    const int objects = ObjectsAfterAPlay();
    for (const Handler &handler : Handlers()) {
        SCOPED_TRACE(handler.name);
        calls = 0;
        AttachTestEngine();
        const int baseline = ObjectsAfterAPlay();
        EXPECT_EQ(baseline, objects);
        hostEvents = HostEvents();
        bool outside = false;
        auto speak = handler.speak;
        // The state is checked before the handler runs, since the handler may stop the play or
        // start another. outside is held by reference, so this function must not outlive the
        // round; the reset of hostEvents before the closing play drops it.
        hostEvents.onSpeak = [&outside, speak](HWND w, int index, const WCHAR *text) {
            // told only of a bubble that stands, in a play, as it is now
            if (!engine.playInProgress || engine.bubbleHidden || w != engine.playWindow ||
                Utf8Of(text) != Utf8Of(engine.pageText))
                outside = true;
            return speak(w, index, text);
        };
        ASSERT_EQ(PlayText(window, LONG_TEXT), 1);
        // The result is not asserted, as the checks below judge how the play ended. The condition
        // also acts: it continues a play that a handler left paused.
        RunClock([this] {
            if (engine.pauseState != PAUSE_NONE && IsWindow(window))
                ContinueTumboPlayback(window);
            return hostEvents.doneCount > 0 || !IsWindow(window);
        });
        EXPECT_FALSE(outside) << "a page told that was not up";
        EXPECT_GE(hostEvents.spoken.size(), 1u);
        if (!IsWindow(window)) {
            EXPECT_EQ(IsTumboPlaying(), 0);
            window = CreateTestHost(hostWidth, hostHeight);
        } else {
            // A count rather than a flag, so an end reported twice within one message would show.
            EXPECT_EQ(hostEvents.doneCount, 1) << "the play ends";
            // The same window serves the next round, so hiding, minimising and resizing are undone
            // here.
            ShowWindow(window, SW_SHOW);
            PlatformSetIconic(window, FALSE);
            SetWindowPos(window, NULL, 0, 0, hostWidth, hostHeight, SWP_NOZORDER | SWP_NOMOVE);
        }
        // A handler may have armed more failures than were used up; any left over would strike the
        // next play.
        PlatformClearFailures();
        PlatformSetDisplayBits(32);
        TumboStopPlayback(window);
        EXPECT_EQ(PlatformLiveTimers(), 0);
        // The library may keep some contexts for itself, so the count is held against those and
        // not against zero.
        EXPECT_EQ(PlatformLiveDCs(), KeptContextCount());
        // the library is whole: the next play says the text and ends
        hostEvents = HostEvents();
        ASSERT_EQ(PlayText(window, "Und noch einmal."), 1);
        EXPECT_TRUE(RunClock([] { return hostEvents.doneCount > 0; }));
        ASSERT_EQ(hostEvents.spoken.size(), 1u);
        EXPECT_EQ(hostEvents.spoken[0].second, "Und noch einmal.");
        TumboStopPlayback(window);
        EXPECT_EQ(PlatformLiveTimers(), 0);
        // At most, not exactly: this short play may need less than the two that set the figure,
        // and only more would mean a leak.
        EXPECT_LE(PlatformLiveGdiObjects(), objects) << "no object is left behind";
    }
}

// Pages laid out when the system has no memory context to spare, nor a
// context of the screen: each is still one bubble, and they say the text.
TEST_F(HostileHandler, PagesWithoutAContextToMeasureIn)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, int>> failing;  // the calls, and how many fail
    } cases[] = {
        {"every context", {}},
        {"no memory context: measured on the screen, as ever", {{"CreateCompatibleDC", 1}}},
    };
    // Filled by the first case, which fails nothing, so that case must stay first; the later ones
    // must give the same page numbers and texts.
    std::vector<std::pair<int, std::string>> usual;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AttachTestEngine();
        hostEvents = HostEvents();
        auto failing = c.failing;
        hostEvents.onSpeak = [failing](HWND, int, const WCHAR *) {
            // the next page is laid out without them
            for (const auto &api : failing)
                PlatformFailNext(api.first, api.second);
            return (LRESULT)0;
        };
        ASSERT_EQ(PlayText(window, LONG_TEXT), 1);
        // The handler can arm failures only for pages after the one it is told of. The first page
        // has no call before it, so its failures are armed from here, once pendingTalkSeconds is
        // set.
        ASSERT_TRUE(RunClock([] { return engine.pendingTalkSeconds != 0; }));
        for (const auto &api : failing)
            PlatformFailNext(api.first, api.second);
        ASSERT_TRUE(RunClock([] { return hostEvents.doneCount > 0; }));
        // The last page's handler armed failures for a page that never comes. They must go before
        // the measuring below, which would otherwise meet them.
        PlatformClearFailures();
        EXPECT_EQ(PlatformLiveDCs(), KeptContextCount());
        std::string letters, all;
        for (const auto &page : hostEvents.spoken) {
            std::vector<WCHAR> text = WideOf(page.second);
            PlaceBubble(window);
            // A result of 1 means the page, laid out once more with nothing failing, still fits a
            // single bubble.
            EXPECT_EQ(BubblePages(window, text.data(), -1), 1) << page.second;
            for (char ch : page.second)
                if (ch != ' ')
                    letters += ch;
        }
        // Spaces are left out on both sides, since a break between pages may swallow one; every
        // other character must come once and in order.
        for (const char *ch = LONG_TEXT; *ch; ch++)
            if (*ch != ' ')
                all += *ch;
        EXPECT_EQ(letters, all);
        if (usual.empty())
            usual = hostEvents.spoken;
        EXPECT_EQ(hostEvents.spoken, usual);
    }

    // no context at all: the page ends where it first may, and fits the bubble
    std::vector<WCHAR> text = WideOf(LONG_TEXT);
    // The speech is set and laid out by hand, without a play, so no timer or handler comes between
    // the failures and the layout.
    SetSpeech(TEXT_WIDE, text.data());
    PlaceBubble(window);
    // Armed after PlaceBubble, so that the layout is what meets them: first the memory context
    // fails, then the screen's, to which the case above could still fall back.
    PlatformFailNext("CreateCompatibleDC", 1);
    PlatformFailNext("GetDC", 1);
    LayOutPage();
    PlatformClearFailures();
    EXPECT_EQ(Utf8Of(engine.pageText), "Welcome!");
    EXPECT_EQ(PlatformLiveDCs(), KeptContextCount());
    // Called while text is still alive, so the engine is done with the speech before its buffer
    // goes.
    ForgetSpeech();
}

}  // namespace
