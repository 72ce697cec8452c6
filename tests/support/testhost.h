// testhost.h - the smallest host for engine tests, the same in both builds.
//
// A window whose procedure records what the engine sends it (WM_TOON_DONE,
// WM_TOON_ENDFRAME) and answers WM_TOON_ENDFRAME with Tumbo_EndFrame; the
// test drives the engine's timers itself through Tumbo_Timer, so a whole play
// runs in milliseconds and the same way every time. Message boxes are
// captured: natively from the layer's record, under Wine by a hook that reads
// and closes each box as it opens.
#ifndef TUMBO_TESTHOST_H
#define TUMBO_TESTHOST_H

#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct HostEvents {
    int doneCount = 0;      // WM_TOON_DONE received
    int endFrameCount = 0;  // WM_TOON_ENDFRAME received
    bool answerEndFrame = true;  // call Tumbo_EndFrame from the handler
    std::vector<UINT> order;     // both messages in the order they came
    // called from inside the handler, after the engine's own answer
    std::function<void(HWND)> onDone;
    std::function<void(HWND)> onEndFrame;
    // called once, for the first message box shown after it is set, while
    // the box is up: as the box's modal loop runs the host's messages
    // (natively from the layer's box, under Wine from a message posted to
    // the box's owner before the box is closed)
    std::function<void(HWND owner)> onBox;
    // WM_TOON_SPEAK: each page's index and text (as UTF-8) as it came, and
    // what the host answers (0 when unset)
    std::vector<std::pair<int, std::string>> spoken;
    std::function<LRESULT(HWND, int index, const WCHAR *text)> onSpeak;
};

struct CapturedBox {
    std::string text;
    std::string caption;
    UINT icon;  // MB_ICONERROR, MB_ICONWARNING, ... (0 when none)
    HWND owner;
};

// The events of the current test host; reset by CreateTestHost.
extern HostEvents hostEvents;

// A borderless, visible top-level window of exactly width x height client pixels.
HWND CreateTestHost(int width, int height);
void DestroyTestHost(HWND window);
// Dispatches every message waiting for this thread (paints included).
void PumpMessages(void);

// Attaches the engine to the resources linked into the test program, from a
// clean state; DetachTestEngine runs the library's detach step.
void AttachTestEngine(void);
void DetachTestEngine(void);
HINSTANCE TestModule(void);

// Message boxes shown since the last call, oldest first. Capture starts with
// the first test and lasts for the whole program.
std::vector<CapturedBox> TakeMessageBoxes(void);

// Ticks of one engine timer, delivered as the host would forward them.
void TickTimer(HWND window, UINT timerId, int count = 1);
// Ticks IDT_WALK until the walk in progress has sent WM_TOON_ENDFRAME
// (at most limit ticks); returns the number of ticks.
int FinishWalk(HWND window, int limit = 1000);

// A path for a scratch file, unique to this program run.
std::string ScratchPath(const std::string &name);

// A wide text as UTF-8, and back (for wide calls and what the library keeps).
std::string Utf8Of(const WCHAR *text);
std::vector<WCHAR> WideOf(const std::string &utf8);  // terminated
void WriteFileBytes(const std::string &path, const std::vector<unsigned char> &bytes);
// Makes the file at path length bytes long, the bytes added zero; sparse
// where the file system allows it.
bool LengthenFile(const std::string &path, uint64_t length);

// A test with a clean engine attached to the test program's resources and a
// host window of the given client size; message boxes shown before the test
// are dropped. Tear-down also clears the layer's injected failures and write
// hook natively.
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(int width = 640, int height = 480) : hostWidth(width), hostHeight(height) {}
    void SetUp() override;
    void TearDown() override;
    HWND window = NULL;
    const int hostWidth, hostHeight;
};

#endif  // TUMBO_TESTHOST_H
