// hostile4_test.cpp - hosts of every kind while he speaks a long text over
// several bubbles: a plain window, own and class contexts, a double buffer
// and a mirrored window, whose WM_TOON_SPEAK handler repaints new content,
// narrows, hides or minimises the window as each page comes up.
//
// What must hold: each page stands by a paint of the whole window, every
// page is told, and once he has gone the window is exactly the host's
// content, with no object or context left over.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "hostwindow.h"
#include "pixels.h"
#include "testhost.h"
#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

// The double buffer is made at this size and no handler widens the window beyond it, so the buffer
// covers the client area throughout.
const int WIDTH = 640, HEIGHT = 360;
const char LONG_TEXT[] =
    "Welcome! This help text is far longer than one bubble holds, so he says it over several "
    "bubbles in turn, a page at a time, each broken at the end of a line, and the host hears "
    "each page as it comes up, to speak it aloud or to show it as a caption.";

struct Host : HostWindow {
    Host() { answer = true; }
    // Selects which content is drawn. The final comparison uses the same number, so pixels left
    // from an earlier generation count as a difference.
    int generation = 0;
    DoubleBuffer buffer;  // kept for the window's life
};

// KeepHostWindow is given the address of an element, which a std::map keeps in place while others
// come and go. Looking up an unknown window with [] adds a new Host.
std::map<HWND, Host> hosts;

void PaintContent(HDC dc, int generation, int width, int height)
{
    int saved = EnterDevicePixels(dc);
    DrawHostContent(dc, width, height, generation);
    RestoreDC(dc, saved);
}

// Paints the whole client area whatever rectangle is asked for. The content goes first because he
// is drawn over it; with a buffer both are composed there, and the window receives the finished
// picture in one copy.
void ContentThenHim(HWND window, HDC dc, const RECT &)
{
    Host &host = hosts[window];
    RECT client = ClientOf(window);
    if (host.buffer.dc) {
        PaintContent(host.buffer.dc, host.generation, client.right, client.bottom);
        TumboPaintWindow(window, host.buffer.dc);
        int saved = EnterDevicePixels(dc);
        BitBlt(dc, 0, 0, client.right, client.bottom, host.buffer.dc, 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
        return;
    }
    PaintContent(dc, host.generation, client.right, client.bottom);
    TumboPaintWindow(window, dc);
}

struct PageHandler {
    const char *name;
    std::function<void(HWND, int index)> act;
    // False where even pages leave the window hidden or minimised; the staleness check is then
    // skipped for every page of that handler.
    bool shown;  // the window shows each page when the handler is done
};

class Hostiles4 : public ::testing::Test {
protected:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
        // Also cleans up when an ASSERT leaves the test early; after a normal end window is NULL
        // and Close returns at once.
        Close();
        PumpMessages();
    }
    HWND Open(const Kind &kind)
    {
        window = CreateWindowExA(kind.exStyle, HostWindowClass(kind.classStyle), "hostile4",
                                 WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
        Host &host = hosts[window];
        // The paint callback and the registration must be in place before the Repaint below, which
        // draws the first content.
        host.paint = ContentThenHim;
        KeepHostWindow(window, &host);
        if (kind.buffered) {
            MakeDoubleBuffer(window, WIDTH, HEIGHT, &host.buffer);
        }
        Repaint(window);
        return window;
    }
    void Close()
    {
        if (!window)
            return;
        // Playback stops while the window and its host still exist. The host is erased last, after
        // ForgetHostWindow, because the registration holds a pointer to it.
        TumboStopPlayback(window);
        Host &host = hosts[window];
        FreeDoubleBuffer(&host.buffer);
        DestroyWindow(window);
        ForgetHostWindow(window);
        hosts.erase(window);
        window = NULL;
    }
    // The :: is needed: without it the name would find this member, not the free function.
    bool WalkToEnd() { return ::WalkToEnd(window, hosts[window]); }
    HWND window = NULL;
};

TEST_F(Hostiles4, EveryHostKindThroughEveryPage)
{
    const Kind kinds[] = {
        {"a plain window", 0, 0, false},
        {"an own context", CS_OWNDC, 0, false},
        {"a class context", CS_CLASSDC, 0, false},
        {"a double buffer", 0, 0, true},
        {"a mirrored window", 0, WS_EX_LAYOUTRTL, false},
    };
    const PageHandler handlers[] = {
        {"told only", [](HWND, int) {}, true},
        {"new content",
         [](HWND w, int) {
             hosts[w].generation++;
             Repaint(w);
         },
         true},
        {"narrower than the bubble",
         [](HWND w, int index) {
             // Even pages get 150 pixels and odd ones the full 640, so the width changes at each
             // page.
             int width = index % 2 ? WIDTH : 150;
             SetWindowPos(w, NULL, 0, 0, width, HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
             Repaint(w);
         },
         true},
        {"hidden every other page",
         [](HWND w, int index) { ShowWindow(w, index % 2 ? SW_SHOW : SW_HIDE); }, false},
#ifndef _WIN32
        {"minimised every other page",
         [](HWND w, int index) { PlatformSetIconic(w, index % 2 == 0); }, false},
#endif
    };
    for (const Kind &kind : kinds) {
        for (const PageHandler &handler : handlers) {
            SCOPED_TRACE(std::string(kind.name) + ", " + handler.name);
            // SetUp runs once for the whole test, so each pairing of host and handler attaches the
            // engine again.
            AttachTestEngine();
            // Counted before Open and compared after Close, so the window's and the buffer's own
            // objects must be gone too.
            const int objects0 = LooseObjects(), contexts0 = LooseContexts();
            Open(kind);
            Host &host = hosts[window];
            std::string said;
            auto act = handler.act;
            host.onSpeak = [&said, act](HWND w, int index, const WCHAR *text) {
                // The text is recorded before the handler acts, so a page counts as told even if
                // its window is then hidden.
                said += Utf8Of(text);
                act(w, index);
                return (LRESULT)0;
            };
            std::vector<WCHAR> text = WideOf(LONG_TEXT);
            ASSERT_EQ(TumboPlayToonFrameW(window, 300, 200, 3, 0, text.data()), 1);
            ASSERT_TRUE(WalkToEnd());
            Tumbo_Timer(window, IDT_TALK_DELAY);
            // The timers are called directly instead of waited for. The limit of 20 ends the loop
            // even if the bubble never hides.
            for (int page = 0; page < 20 && !engine.bubbleHidden; page++) {
                if (handler.shown) {
                    EXPECT_EQ(Stale(window), "") << "page " << page;
                }
                Tumbo_Timer(window, IDT_TALK);
            }
            // Fewer pages would mean the text was not really split, and the handlers would hardly
            // be exercised.
            EXPECT_GE(host.pages, 3);
            // Spaces are left out of both sides because a page break may swallow one: "one " and
            // "two" compare equal to "one two".
            std::string letters, all;
            for (char c : said)
                if (c != ' ')
                    letters += c;
            for (const char *c = LONG_TEXT; *c; c++)
                if (*c != ' ')
                    all += *c;
            EXPECT_EQ(letters, all) << "every page together is the text";
            // The last page may have left the window hidden, minimised or narrow: with three
            // pages, index 2 leaves it 150 wide. The comparison below needs it shown at full size.
            ShowWindow(window, SW_SHOW);
#ifndef _WIN32
            PlatformSetIconic(window, FALSE);
#endif
            SetWindowPos(window, NULL, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
            // This second walk takes him out; the first brought him to where he speaks.
            ASSERT_TRUE(WalkToEnd());
            EXPECT_EQ(host.dones, 1);
            PumpMessages();
            EXPECT_EQ(Difference(ShownWindow(window), HostContentPicture(WIDTH, HEIGHT, host.generation)), "")
                << "after he has gone";
            Close();
            EXPECT_EQ(LooseObjects(), objects0);
            EXPECT_EQ(LooseContexts(), contexts0);
        }
    }
}

}  // namespace
