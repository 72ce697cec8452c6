// protocol_fuzz - the library as hosts really drive it: the input is a
// sequence of calls, every entry point with arguments drawn from the input,
// on windows that are made, destroyed, resized and minimised in between, with
// the clock run, ticks of every identifier forwarded in any order, failures
// of the system injected, the host answering its messages or not, and calls
// made from inside the library's message boxes, as their modal loops run the
// host's messages.
//
// After every call the library's promises are checked against a model of what
// plays: no sanitizer report; a play starts only when none is in progress, and
// ends with one WM_TOON_DONE, a stop or its window's end; IsTumboPlaying never
// reports a play that is not there; a character loads only while no play is
// in progress, and then whole (the built-in one for a null name) or not at
// all, taking him out of any window; a play in progress always has something
// scheduled unless it is paused or waits for the host's answer; a refused
// call changes nothing and sends nothing; no device context but the library's
// kept memory contexts outlives a call; and the live GDI objects are those of
// an idle library plus the drawing resources it keeps.
//
// Hosts as real programs are written, too: windows whose class gives them a
// context of their own (or one for the class) with a state the host set on
// it, which must read back exactly so after every call; paints of the whole
// window or of a rectangle, over content that changes, straight or composed
// in a memory context, with a state set on the paint context that the paint
// must leave as it was; windows hidden and shown again, into which nothing is
// written nor read from while hidden; and calls from another thread, refused
// with nothing changed, written, timed or sent. Where the host knows what its
// window shows (it painted all of it since it last changed size or showed
// again), the window shows exactly the host's content outside him and his
// bubble: after a full or partial repaint, a stop and the end of a play.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <thread>
#include <vector>

#include "engine.h"
#include "fuzzhost.h"
#include "platform_test.h"

static const int WINDOW_SLOTS = 3;
static const int MAX_CALLS = 256;
// Timer messages an input may have dispatched in all: a walk step redraws
// him, and an input should cost little.
static const int MAX_TICKS = 96;

// Reads the input front to back; past its end every read is 0. Every value
// is read in its own statement or braced list, so that the order of the
// reads never depends on the compiler.
struct CallReader {
    const uint8_t *data;
    size_t size, at;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool Done() const { return at >= size; }
    // Mostly small values, sometimes the ends of the range and the
    // character's own sizes.
    int Int()
    {
        static const int edges[] = {INT_MIN, INT_MAX, 0,       -1,         1,     65,
                                    -65,     130,     1 << 24, -(1 << 24), 32767, -32768};
        uint8_t choice = Byte();
        if (choice < 24)
            return edges[choice % (sizeof edges / sizeof edges[0])];
        uint8_t low = Byte();
        return (int16_t)(low | Byte() << 8);
    }
};

// What the host knows: whether a play is in progress, and on which window.
struct Model {
    bool inProgress;
    HWND playWindow;
    bool answerEndFrame;
    bool playAgainWhenDone;
    int messages;   // WM_TOON_DONE, WM_TOON_ENDFRAME and WM_TOON_SPEAK received
    int speakMode;  // what the host does on WM_TOON_SPEAK (see HostCall)
};

static Model model;
static HWND windows[WINDOW_SLOTS];

// The state a host leaves on a context, as it reads it back.
struct ContextState {
    int mapMode, graphicsMode;
    POINT viewportOrigin, windowOrigin;
    SIZE viewportExtent, windowExtent;
    XFORM transform;
    COLORREF textColour, bkColour;
    int bkMode;
    UINT align;
    int rop2;
    POINT position;
};

static ContextState ReadState(HDC dc)
{
    ContextState s;
    memset(&s, 0, sizeof s);
    s.mapMode = GetMapMode(dc);
    s.graphicsMode = GetGraphicsMode(dc);
    GetViewportOrgEx(dc, &s.viewportOrigin);
    GetWindowOrgEx(dc, &s.windowOrigin);
    GetViewportExtEx(dc, &s.viewportExtent);
    GetWindowExtEx(dc, &s.windowExtent);
    GetWorldTransform(dc, &s.transform);
    s.textColour = GetTextColor(dc);
    s.bkColour = GetBkColor(dc);
    s.bkMode = GetBkMode(dc);
    s.align = GetTextAlign(dc);
    s.rop2 = GetROP2(dc);
    GetCurrentPositionEx(dc, &s.position);
    return s;
}

// A context's state as a new one has it.
static void ResetState(HDC dc)
{
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, NULL);
    SetWindowOrgEx(dc, 0, 0, NULL);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetROP2(dc, R2_COPYPEN);
    MoveToEx(dc, 0, 0, NULL);
}

// Device pixels for the host's own drawing, the state saved first.
static int EnterDevicePixels(HDC dc)
{
    int saved = SaveDC(dc);
    ResetState(dc);
    return saved;
}

static bool SameState(const ContextState &a, const ContextState &b)
{
    return memcmp(&a, &b, sizeof a) == 0;  // memset first: no padding differs
}

// A state from two bytes of the input: which parts are set, and their values.
// The parts of a state that move the context's origin: the viewport and
// window origins and the world transform.
static const uint8_t ORIGIN_PARTS = 1 | 2 | 8;

static void SetState(HDC dc, uint8_t parts, uint8_t value)
{
    int v = value;
    if (parts & 1)
        SetViewportOrgEx(dc, v % 16 * 9 - 40, v / 16 * 7 - 30, NULL);
    if (parts & 2)
        SetWindowOrgEx(dc, 30 - v % 8 * 11, v / 8 % 8 * 5 - 20, NULL);
    if (parts & 4) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1 + v % 3, 1 + v / 64, NULL);
        SetViewportExtEx(dc, 2 + v % 5, 1 + v / 32 % 4, NULL);
    }
    if (parts & 8) {
        SetGraphicsMode(dc, GM_ADVANCED);
        XFORM transform = {1.0f + (float)(v % 3) * 0.5f, 0, (float)(v / 128) * 0.25f, 1,
                           (float)(v % 32) * 3, (float)(v / 32) * 4};
        SetWorldTransform(dc, &transform);
    }
    if (parts & 16) {
        SetTextColor(dc, RGB(v, 255 - v, v / 2));
        SetBkColor(dc, RGB(255 - v, v / 3, v));
    }
    if (parts & 32)
        SetBkMode(dc, TRANSPARENT);
    if (parts & 64) {
        SetTextAlign(dc, (v & 1) ? TA_UPDATECP : TA_BASELINE | TA_RIGHT);
        MoveToEx(dc, v % 20, v / 20, NULL);
    }
    if (parts & 128)
        SetROP2(dc, (v & 2) ? R2_XORPEN : R2_NOT);
}

// The kinds of window class a slot's window is of.
enum { CONTEXT_COMMON, CONTEXT_OWN, CONTEXT_CLASS, CONTEXT_KINDS };

// The host's content: a base generation over the whole window and patches of
// later ones over rectangles, painted where a paint asks for it.
static const int MAX_PATCHES = 6;
struct Patch {
    RECT rect;
    int generation;
};

struct Slot {
    int kind;                // CONTEXT_*
    bool stateSet;           // on its own context (a class context's is classState)
    ContextState expected;   // that state as read back when it was set
    bool paintWindow;        // paints with TumboPaintWindow, else Tumbo_Paint
    bool buffered;           // composes the paint in a memory context
    bool updateBuffer;       // of just the update rectangle, placed by the context's origin
    uint8_t paintParts, paintValue;  // state set on the paint context before the call
    int base;
    Patch patches[MAX_PATCHES];
    int patchCount;
    bool known;        // painted whole since its pixels were last unknown
    bool checkPixels;  // its pixels are checked after this call
};

static Slot slots[WINDOW_SLOTS];
static bool classStateSet;
static ContextState classState;
// Whether the layer gives a window of a CS_OWNDC class one context that keeps
// its state: probed once. Without it, no own state can be read back.
static bool ownContextsKept;
// Contexts and objects the host's own windows hold (a context of their own or
// of their class), measured around making and destroying them.
static int hostDCs, hostObjects;
static int generations;
static int showCount;  // windows the host has shown or restored
static HWND lastDestroyed;
static int ticksLeft;
static int idleObjects;
static int boxCalls;  // calls of the input the next message box runs
static size_t depth;  // calls nested in message boxes' loops
static CallReader *reader;
static bool failureArmed;

static void Fail(const char *what)
{
    FuzzFail("protocol_fuzz", what);
}

static int SlotOf(HWND window)
{
    for (int slot = 0; window && slot < WINDOW_SLOTS; slot++)
        if (windows[slot] == window)
            return slot;
    return -1;
}

// ---- the host's content ----

// A generation's content: bands of two colours, never black.
static const int BAND = 24;

static COLORREF Colour(int generation, int band)
{
    int g = generation * 37 + band * 101;
    return RGB(40 + g % 200, 40 + g * 7 % 200, 40 + g * 13 % 200);
}

static void FillGeneration(HDC dc, const RECT &rect, int generation)
{
    if (IsRectEmpty(&rect))
        return;
    HBRUSH brushes[2] = {CreateSolidBrush(Colour(generation, 0)),
                         CreateSolidBrush(Colour(generation, 1))};
    int top = rect.top >= 0 ? rect.top / BAND * BAND : -((-rect.top + BAND - 1) / BAND * BAND);
    for (int y = top; y < rect.bottom; y += BAND) {
        RECT band = {rect.left, y < rect.top ? rect.top : y, rect.right,
                     y + BAND > rect.bottom ? rect.bottom : y + BAND};
        FillRect(dc, &band, brushes[(y / BAND) & 1]);
    }
    DeleteObject(brushes[0]);
    DeleteObject(brushes[1]);
}

// The host's content over rect, in device pixels whatever its context's
// state; at from the context's top-left corner in a buffer of a part.
static void PaintContent(HDC dc, const RECT &rect, const Slot &slot, POINT at = POINT{0, 0})
{
    int saved = EnterDevicePixels(dc);
    SetViewportOrgEx(dc, -at.x, -at.y, NULL);
    FillGeneration(dc, rect, slot.base);
    for (int i = 0; i < slot.patchCount; i++) {
        RECT part;
        if (IntersectRect(&part, &rect, &slot.patches[i].rect))
            FillGeneration(dc, part, slot.patches[i].generation);
    }
    RestoreDC(dc, saved);
}

static COLORREF ContentAt(const Slot &slot, int x, int y)
{
    int generation = slot.base;
    POINT point = {x, y};
    for (int i = 0; i < slot.patchCount; i++)
        if (PtInRect(&slot.patches[i].rect, point))
            generation = slot.patches[i].generation;
    return Colour(generation, (y / BAND) & 1);
}

static bool Shown(HWND window)
{
    return IsWindowVisible(window) && !IsIconic(window);
}

// The host paints its content where the paint asks, straight or composed in
// a memory context of the whole window, then him, with the state it chose set
// on the context the library draws into: the paint leaves that state as it was.
static void PaintHost(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    int slot = SlotOf(window);
    if (!dc || slot < 0) {
        Tumbo_Paint(dc);
        EndPaint(window, &paint);
        return;
    }
    Slot &s = slots[slot];
    RECT client;
    GetClientRect(window, &client);
    HDC memory = NULL;
    HBITMAP bitmap = NULL, old = NULL;
    // a buffer of the whole window, or of just the update rectangle
    RECT buffer = s.updateBuffer ? paint.rcPaint : client;
    POINT at = {buffer.left, buffer.top};
    if (s.buffered && !IsRectEmpty(&buffer)) {
        memory = CreateCompatibleDC(dc);
        bitmap = memory ? CreateCompatibleBitmap(dc, buffer.right - buffer.left,
                                                 buffer.bottom - buffer.top)
                        : NULL;
        if (bitmap) {
            old = (HBITMAP)SelectObject(memory, bitmap);
        } else if (memory) {
            DeleteDC(memory);
            memory = NULL;
        }
    }
    HDC target = memory ? memory : dc;
    // the library takes from the paint context's clipping what the host
    // repainted; where it says more than that, he may keep what lay there
    // before (as his background) and the window's pixels are not known. A
    // buffer holds the host's content everywhere.
    RECT clipBox;
    bool clipKnown = memory || GetClipBox(dc, &clipBox) == NULLREGION ||
                     (clipBox.left >= paint.rcPaint.left && clipBox.top >= paint.rcPaint.top &&
                      clipBox.right <= paint.rcPaint.right && clipBox.bottom <= paint.rcPaint.bottom);
    PaintContent(target, memory ? buffer : paint.rcPaint, s, memory ? at : POINT{0, 0});
    int saved = SaveDC(target);
    // on a memory context the origins say where the window lies in it: the
    // host sets none but the one that places its buffer
    uint8_t parts = memory ? (uint8_t)(s.paintParts & ~ORIGIN_PARTS) : s.paintParts;
    if (parts)
        SetState(target, parts, s.paintValue);
    if (memory)
        SetViewportOrgEx(target, -at.x, -at.y, NULL);
    ContextState before = ReadState(target);
    if (s.paintWindow || memory)
        TumboPaintWindow(window, target);
    else
        Tumbo_Paint(target);
    if (!SameState(before, ReadState(target)))
        Fail("a paint changed the state of the host's context");
    RestoreDC(target, saved);
    if (memory) {
        int device = EnterDevicePixels(dc);
        EnterDevicePixels(memory);
        BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
               paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left - at.x,
               paint.rcPaint.top - at.y, SRCCOPY);
        RestoreDC(dc, device);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    // a failure of the system may leave his saved background short: the
    // window's pixels are known again after a paint of all of it without one
    if (failureArmed || !clipKnown)
        s.known = false;
    else if (paint.rcPaint.left <= 0 && paint.rcPaint.top <= 0 &&
             paint.rcPaint.right >= client.right && paint.rcPaint.bottom >= client.bottom)
        s.known = true;
    EndPaint(window, &paint);
}

static void PlayStarted(HWND window, int result, bool wasInProgress)
{
    if (!result)
        return;
    // a play the host started from inside a box of this very call counts too
    if (wasInProgress || model.inProgress)
        Fail("a play started while another was in progress");
    model.inProgress = true;
    model.playWindow = window;
}

static void CloseWindow(int slot);

// A wide text of the fuzzer's choosing: length characters from a small
// alphabet of letters, spaces, line ends, East Asian characters, pairs and
// surrogates alone.
static void WideText(CallReader &in, WCHAR *text, int length)
{
    static const WCHAR alphabet[] = {'a', 'W', ' ', ' ', '\r', '\n', '.', 0x00E9, 0x0416, 0x3042,
                                     0x3002, 0x6F22, 0xAC00, 0xFF01, 0xD83D, 0xDE00, 0xFFFD, 0x0627};
    for (int i = 0; i < length; i++)
        text[i] = alphabet[in.Byte() % (sizeof alphabet / sizeof alphabet[0])];
    text[length] = 0;
}

// A page has come up: only in a play, on its window, with a text no longer
// than the limit. The host then does what speakMode says.
static LRESULT Speak(HWND window, int index, const WCHAR *text)
{
    model.messages++;
    if (!model.inProgress || window != model.playWindow)
        Fail("WM_TOON_SPEAK without a play on that window");
    if (!text || index < 0)
        Fail("WM_TOON_SPEAK without a text, or with no page index");
    int length = 0;
    while (text && text[length] && length <= TUMBO_TEXT_LIMIT)
        length++;
    if (length > TUMBO_TEXT_LIMIT)
        Fail("WM_TOON_SPEAK's text is longer than any text is taken");
    switch (model.speakMode) {
    case 1:
        return 1 + index * 977 % 9000;
    case 2:
        if (TumboStopPlayback(window)) {
            model.inProgress = false;
            if (SlotOf(window) >= 0)
                slots[SlotOf(window)].checkPixels = true;
        }
        return 1000;
    case 3:
        PauseTumboPlayback(window);
        return 2000;
    case 4: {
        if (TumboStopPlayback(window))
            model.inProgress = false;
        static WCHAR again[] = {'N', 'o', 'c', 'h', ' ', 0x3082, 0x3046, 0x4E00, 0x5EA6, 0};
        PlayStarted(window, TumboPlayToonFrameW(window, 300, 200, 2, 1, again), false);
        return 500;
    }
    case 5:
        if (SlotOf(window) >= 0)
            CloseWindow(SlotOf(window));
        return 700;
    default:
        return 0;
    }
}

static LRESULT CALLBACK ProtocolHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        Tumbo_Timer(window, (UINT)wParam);
        return 0;
    case WM_TOON_ENDFRAME:
        model.messages++;
        if (!model.inProgress || window != model.playWindow)
            Fail("WM_TOON_ENDFRAME without a play on that window");
        if (model.answerEndFrame)
            Tumbo_EndFrame(window);
        return 0;
    case WM_TOON_DONE:
        model.messages++;
        if (!model.inProgress || window != model.playWindow)
            Fail("WM_TOON_DONE without a play on that window");
        model.inProgress = false;
        if (SlotOf(window) >= 0)
            slots[SlotOf(window)].checkPixels = true;
        if (model.playAgainWhenDone)
            PlayStarted(window, TumboPlayToonFrame(window, 300, 200, 2, 1, "again"), false);
        return 0;
    case WM_TOON_SPEAK:
        return Speak(window, (int)wParam, (const WCHAR *)lParam);
    case WM_SIZE:
        Tumbo_Size(window, lParam);
        return 0;
    case WM_PAINT:
        PaintHost(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

static const char *const CLASS_NAMES[CONTEXT_KINDS] = {"TumboProtocolHost", "TumboProtocolOwn",
                                                        "TumboProtocolClass"};

static void RegisterHostClasses(void)
{
    static bool registered = false;
    if (registered)
        return;
    const UINT styles[CONTEXT_KINDS] = {0, CS_OWNDC, CS_CLASSDC};
    for (int kind = 0; kind < CONTEXT_KINDS; kind++) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.style = styles[kind];
        windowClass.lpfnWndProc = ProtocolHostProc;
        windowClass.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        windowClass.lpszClassName = CLASS_NAMES[kind];
        RegisterClassA(&windowClass);
    }
    registered = true;
}

// The contexts and objects beyond the library's, before and after what the
// host does to its windows alone: what its windows' own contexts hold.
static void CountHostHeld(int sign)
{
    hostDCs += sign * (PlatformLiveDCs() - KeptContextCount());
    hostObjects += sign * (PlatformLiveGdiObjects() - KeptObjectCount());
}

// Whether a context of a CS_OWNDC window keeps what was set on it from one
// GetDC to the next; asked once.
static void ProbeOwnContexts(void)
{
    static bool probed = false;
    if (probed)
        return;
    probed = true;
    RegisterHostClasses();
    HWND window = CreateWindowExA(0, CLASS_NAMES[CONTEXT_OWN], "probe", WS_POPUP, 0, 0, 10, 10,
                                  NULL, NULL, NULL, NULL);
    HDC dc = GetDC(window);
    SetTextColor(dc, RGB(1, 2, 3));
    ReleaseDC(window, dc);
    dc = GetDC(window);
    ownContextsKept = dc && GetTextColor(dc) == RGB(1, 2, 3);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

// Sets a state on the context of a slot's window of its own or of its class,
// from defaults, and takes note of it as read back.
static void SetOwnState(int slot, uint8_t parts, uint8_t value)
{
    Slot &s = slots[slot];
    HWND window = windows[slot];
    if (!window || s.kind == CONTEXT_COMMON)
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    ResetState(dc);
    SetState(dc, parts, value);
    ContextState set = ReadState(dc);
    ReleaseDC(window, dc);
    if (s.kind == CONTEXT_OWN) {
        s.expected = set;
        s.stateSet = true;
    } else {
        classState = set;
        classStateSet = true;
    }
}

static HWND OpenWindow(int slot, int width, int height, int kind)
{
    RegisterHostClasses();
    Slot &s = slots[slot];
    memset(&s, 0, sizeof s);
    s.kind = kind;
    s.base = ++generations;
    CountHostHeld(-1);
    HWND window = CreateWindowExA(0, CLASS_NAMES[kind], "protocol", WS_POPUP | WS_VISIBLE, 0, 0,
                                  width, height, NULL, NULL, NULL, NULL);
    windows[slot] = window;
    // a class context keeps its state while the class has a window: the
    // host starts it anew
    if (window && kind == CONTEXT_CLASS && !failureArmed)
        SetOwnState(slot, 0, 0);
    CountHostHeld(1);
    return window;
}

static void CloseWindow(int slot)
{
    if (!windows[slot])
        return;
    CountHostHeld(-1);
    DestroyWindow(windows[slot]);
    CountHostHeld(1);
    if (windows[slot] == model.playWindow)
        model.inProgress = false;
    lastDestroyed = windows[slot];
    windows[slot] = NULL;
    // the class context goes with the last window of the class, and the
    // next one's is made anew with the state of a new context
    bool classWindowLeft = false;
    for (int other = 0; other < WINDOW_SLOTS; other++)
        classWindowLeft |= windows[other] && slots[other].kind == CONTEXT_CLASS;
    if (!classWindowLeft)
        classStateSet = false;
}

// A window of a slot, or a handle that is no window.
static HWND PickWindow(CallReader &in)
{
    uint8_t choice = in.Byte() % 8;
    if (choice < WINDOW_SLOTS)
        return windows[choice];
    switch (choice) {
    case 3:
        return NULL;
    case 4:
        return (HWND)(uintptr_t)0x1234;
    case 5:
        return lastDestroyed;
    default:
        return windows[0];
    }
}

static int HeldObjects(void)
{
    HBITMAP held[] = {engine.character.image, engine.character.background, engine.bubble.image,
                      engine.bubble.background};
    int count = 0;
    for (HBITMAP bitmap : held)
        count += bitmap != NULL;
    return count;
}

static void WriteToon(CallReader &in, const std::string &path)
{
    uint8_t toon[104 + 3 * 92];
    memset(toon, 0, sizeof toon);
    memcpy(toon, "Tumbo Toon Frame File", 21);
    uint8_t versionChoice = in.Byte();
    uint32_t version = versionChoice < 8    ? (uint32_t)in.Int()
                       : versionChoice & 1 ? TOON_VERSION_UTF8
                                           : TOON_VERSION;
    memcpy(toon + 32, &version, 4);
    uint16_t design[2] = {(uint16_t)in.Int(), (uint16_t)in.Int()};
    memcpy(toon + 88, design, 4);
    int header[3] = {in.Int(), in.Byte() % 7, 0};
    memcpy(toon + 92, header, 12);
    uint8_t count = in.Byte();
    int frames = count % 4;
    // the high bit cuts the last frame a byte short: it plays after a warning box
    size_t cut = (count & 0x80) && frames > 0 ? 1 : 0;
    for (int k = 0; k < frames; k++) {
        uint8_t *frame = toon + 104 + 92 * k;
        int fields[5] = {in.Int(), in.Int(), in.Int(), in.Byte() < 8 ? in.Int() : in.Byte() % 4,
                         in.Byte() % 2};
        memcpy(frame, fields, sizeof fields);
        // UTF-8 toons take any bytes, well formed or not
        for (int i = 0; i < 72; i++)
            frame[20 + i] = version == TOON_VERSION_UTF8 ? in.Byte() : (uint8_t)(in.Byte() % 96 + 32);
        frame[20 + in.Byte() % 72] = 0;  // a terminator within the text
    }
    WriteFuzzFile(path, toon, 104 + 92 * (size_t)frames - cut);
}

// The highest call codes load characters; the rest name the other calls.
// A load makes some thirty pictures: an input makes a few loads at most, and
// its later character codes name other calls.
static const uint8_t CHARACTER_CODES = 244;
static const int MAX_CHARACTER_LOADS = 3;
static int characterLoadsLeft;

// The second character's pack, a resource of this program.
static std::vector<uint8_t> GoodPack(void)
{
    HRSRC found = FindResourceA(NULL, "RIVET", "CHARACTER");
    HGLOBAL loaded = found ? LoadResource(NULL, found) : NULL;
    const uint8_t *bytes = loaded ? (const uint8_t *)LockResource(loaded) : NULL;
    if (!bytes)
        Fail("the good pack is not among the resources");
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(NULL, found));
}

// A pack from a file (good, cut short or with a byte changed, or none) or a
// resource (good, no pack, or none): refused with nothing changed during a
// play, else the whole character in use or the one before left as it was.
static bool LoadCharacterCall(CallReader &in, bool *refused)
{
    static const std::vector<uint8_t> good = GoodPack();
    // a play, or another load whose message box runs this call
    bool busy = model.inProgress || engine.playClaimed;
    // calls made from the load's own message box clear the failure it met
    bool armed = failureArmed;
    std::vector<HBITMAP> before(engine.spriteTable, engine.spriteTable + SPRITE_COUNT);
    before.push_back(engine.expressionSheet);
    uint8_t choice = in.Byte() % 6;
    // what each choice loads: Rivet, a changed pack, Tumbo; then the same from resources
    const char *const expected[6] = {"Rivet", NULL, "Tumbo", "Rivet", NULL, "Tumbo"};
    int used;
    if (choice < 3) {
        const std::string path = FuzzScratchPath(".tch");
        const std::vector<uint8_t> *pack = &good;
        std::vector<uint8_t> changed;
        if (choice == 1) {
            changed = good;
            size_t at = (size_t)(in.Byte() | in.Byte() << 8) * 4 % changed.size();
            if (in.Byte() % 2)
                changed.resize(at);
            else
                changed[at] ^= (uint8_t)(in.Byte() | 1);
            pack = &changed;
        }
        // the pack is read through the file calls, from memory
        PlatformShowMemoryFile(path.c_str(), pack->data(), pack->size());
        used = TumboLoadCharacterFile(choice == 2 ? NULL : path.c_str());
        PlatformShowMemoryFile(NULL, NULL, 0);
    } else {
        const char *names[] = {"RIVET", MAKEINTRESOURCEA(77), NULL};
        used = TumboLoadCharacterResource(NULL, names[choice - 3]);
    }
    PlatformClearMessageBoxes();
    if (used != 0 && used != 1)
        Fail("a character load returned neither 1 nor 0");
    if (busy) {
        if (used)
            Fail("a character loaded during a play or another load");
        *refused = true;
        return true;
    }
    std::vector<HBITMAP> after(engine.spriteTable, engine.spriteTable + SPRITE_COUNT);
    after.push_back(engine.expressionSheet);
    // a changed byte may lie where nothing is checked, and a failure of the
    // system may refuse any pack
    if (used && choice == 4)
        Fail("a resource that is no pack was taken");
    if (used && ((expected[choice] && strcmp(engine.characterName, expected[choice]) != 0) ||
                 engine.character.source || HeldObjects() != 0))
        Fail("a character in use is not the one loaded, or the one before stayed in the window");
    if (!used && ((expected[choice] && !armed) || after != before))
        Fail("a good pack was refused, or a refused one changed the character in use");
    return true;
}

static const char *const FAILING_CALLS[] = {
    "SetTimer",         "GetDC",       "CreateCompatibleDC", "CreateCompatibleBitmap",
    "CreateDIBSection", "CreateFontA", "GlobalAlloc",        "OpenFile"};

// A host that paints outside WM_PAINT paints all of its content first: the
// library takes what the context shows under him as his background.
static void PaintWhole(HWND window, HDC dc)
{
    int slot = SlotOf(window);
    if (!dc || slot < 0 || !Shown(window))
        return;
    RECT client;
    GetClientRect(window, &client);
    PaintContent(dc, client, slots[slot]);
    slots[slot].known = !failureArmed;
}

// ---- calls from another thread ----

// One entry point called from a thread of its own, joined at once: the
// windows are this thread's, so it is refused (a load, while he stands in a
// window of this thread) and changes nothing, writes into no window, sets or
// kills no timer and sends nothing; IsTumboPlaying answers as here.
static void WorkerCall(CallReader &in)
{
    int entry = in.Byte() % 17;
    HWND window = PickWindow(in);
    UINT timer = IDT_WALK + in.Byte() % 4;
    if (entry >= 12 && entry <= 13 && !engine.playWindow)
        entry = 14;  // a load with him in no window may be made from any thread
    HDC dc = window && IsWindow(window) && !failureArmed ? GetDC(window) : NULL;
    static std::vector<unsigned char> before(sizeof engine);
    memcpy(before.data(), &engine, sizeof engine);
    int messages = model.messages, timers = PlatformLiveTimers();
    int boxes = PlatformMessageBoxCount();
    int writes[WINDOW_SLOTS], reads[WINDOW_SLOTS];
    for (int slot = 0; slot < WINDOW_SLOTS; slot++) {
        writes[slot] = PlatformWindowWriteCount(windows[slot]);
        reads[slot] = PlatformWindowReadCount(windows[slot]);
    }
    int here = IsTumboPlaying();
    int savedBoxCalls = boxCalls;
    boxCalls = 0;  // a box shown there would run this thread's calls there
    ToonFrame record;
    memset(&record, 0, sizeof record);
    record.x = 100;
    record.y = 120;
    ToonFrame recordBefore = record;
    const std::string path = FuzzScratchPath(".tnf");
    int result = 0;
    std::thread worker([&] {
        switch (entry) {
        case 0:
            result = TumboPlayToonFrame(window, 100, 100, 1, 0, "worker");
            break;
        case 1:
            result = TumboPlayToonStep(window, &record, 200, 200);
            break;
        case 2:
            result = TumboPlayToonResource(window, NULL, "INTRO");
            break;
        case 3:
            result = TumboPlayToonFile(window, path.c_str());
            break;
        case 4:
            result = PauseTumboPlayback(window);
            break;
        case 5:
            result = ContinueTumboPlayback(window);
            break;
        case 6:
            result = TumboStopPlayback(window);
            break;
        case 7:
            result = Tumbo_Timer(window, timer);
            break;
        case 8:
            result = Tumbo_EndFrame(window);
            break;
        case 9:
            Tumbo_Size(window, MAKELPARAM(300, 200));
            break;
        case 10:
            Tumbo_Paint(dc);
            break;
        case 11:
            TumboPaintWindow(window, dc);
            break;
        case 12:
            result = TumboLoadCharacterFile(NULL);
            break;
        case 13:
            result = TumboLoadCharacterResource(NULL, "RIVET");
            break;
        case 14:
            result = TumboSetScale(window, 200);
            break;
        case 15:
            result = TumboHitTest(window, record.x, record.y);
            break;
        default:
            result = IsTumboPlaying();
            break;
        }
    });
    worker.join();
    boxCalls = savedBoxCalls;
    if (dc)
        ReleaseDC(window, dc);
    if (entry == 16 ? result != here : result != 0)
        Fail("a call from another thread was not refused, or IsTumboPlaying answered otherwise");
    if (memcmp(before.data(), &engine, sizeof engine) != 0 ||
        memcmp(&record, &recordBefore, sizeof record) != 0)
        Fail("a call from another thread changed the library's state or the host's record");
    if (model.messages != messages || PlatformMessageBoxCount() != boxes)
        Fail("a call from another thread sent a message or showed a box");
    if (PlatformLiveTimers() != timers)
        Fail("a call from another thread set or killed a timer");
    for (int slot = 0; slot < WINDOW_SLOTS; slot++)
        if (PlatformWindowWriteCount(windows[slot]) != writes[slot] ||
            PlatformWindowReadCount(windows[slot]) != reads[slot])
            Fail("a call from another thread wrote into or read a window");
}

// ---- the host's windows and paints ----

// A call code 20 * action + 19 names the host's action; the bytes that follow are:
//   0 (19)  what the host asks or sets of his size: a byte (below 64
//           IsTumboPlaying; below 128 TumboSetScale: window, percentage;
//           below 192 TumboHitTest: window, point; else a new DPI of a
//           window, which the host's resize for it brings to the library:
//           slot, DPI)
//   1 (39)  a window: slot, width, height, kind (0 common context, 1 own,
//           2 class; 4 set: a state follows, its parts and value)
//   2 (59)  a state on a slot's own or class context: slot, parts, value
//   3 (79)  how a slot paints: slot, mode (1 TumboPaintWindow, 2 in a memory
//           context, 8 of just the update rectangle, placed by the
//           viewport origin; 4 set: a state for the paint context follows,
//           without origins on a memory context)
//   4 (99)  new content over all of it, painted: slot, left, top, width,
//           height (unused), erase
//   5 (119) new content over a rectangle, painted: as 4
//   6 (139) hidden or shown again: slot
//   7 (159) a call from another thread: entry point, window, timer
//   8 (179) a paint outside WM_PAINT into GetDC's context: window, parts, value
//   9 (199) a wide frame play: window, point, pose, blink, length (two bytes,
//           up to beyond the limit), the text's characters (see WideText)
//   10 (219) a wide step: window, the record's fields, the target, length, text
//   11 (239) what the host does on WM_TOON_SPEAK: 0 nothing, 1 holds the page,
//           2 stops, 3 pauses, 4 plays again, 5 destroys the window
static void HostCall(int action, CallReader &in)
{
    static WCHAR text[256 * 260 + 1];  // past the limit
    switch (action) {
    case 0: {
        uint8_t what = in.Byte();
        if (what < 64) {
            IsTumboPlaying();
            break;
        }
        if (what >= 192) {
            static const UINT dpis[] = {96, 120, 144, 192, 288, 48, 480};
            HWND window = windows[in.Byte() % WINDOW_SLOTS];
            UINT dpi = dpis[in.Byte() % 7];
            if (window) {
                PlatformSetWindowDpi(window, dpi);
                RECT client;
                GetClientRect(window, &client);
                Tumbo_Size(window, MAKELPARAM(client.right, client.bottom));
            }
            break;
        }
        HWND window = PickWindow(in);
        IsTumboPlaying();  // a play whose window is gone is dropped first
        static std::vector<unsigned char> before(sizeof engine);
        memcpy(before.data(), &engine, sizeof engine);
        if (what < 128) {
            static const int percents[] = {0, 49, 50, 100, 125, 150, 200, 300, 400, 401};
            int percent = percents[in.Byte() % 10];
            int result = TumboSetScale(window, percent);
            if (result && model.inProgress)
                Fail("a size was fixed during a play");
            if (!result && memcmp(before.data(), &engine, sizeof engine) != 0)
                Fail("a refused size changed the library's state");
            break;
        }
        int x = in.Int(), y = in.Int();
        int result = TumboHitTest(window, x, y);
        if (result < 0 || result > 2 || (result && window != engine.playWindow))
            Fail("a hit test answered what no point shows");
        if (memcmp(before.data(), &engine, sizeof engine) != 0)
            Fail("a hit test changed the library's state");
        break;
    }
    case 9: {
        bool wasInProgress = model.inProgress;
        HWND window = PickWindow(in);
        int x = in.Int(), y = in.Int(), pose = in.Int(), blink = in.Byte() % 2;
        int length = in.Byte() < 16 ? in.Byte() * 260 : in.Byte() % 200;
        WideText(in, text, length);
        int result = TumboPlayToonFrameW(window, x, y, pose, blink, in.Byte() < 8 ? NULL : text);
        PlayStarted(window, result, wasInProgress);
        break;
    }
    case 10: {
        bool wasInProgress = model.inProgress;
        HWND window = PickWindow(in);
        static ToonFrame record;
        record.x = in.Int();
        record.y = in.Int();
        record.pose = in.Int();
        record.seconds = in.Byte() % 4;
        record.blink = in.Byte() % 2;
        int x = in.Int(), y = in.Int();
        int length = in.Byte() % 160;
        WideText(in, text, length);
        int result = (int)TumboPlayToonStepW(window, &record, x, y, in.Byte() < 8 ? NULL : text);
        PlayStarted(window, result, wasInProgress);
        break;
    }
    case 11:
        model.speakMode = in.Byte() % 6;
        break;
    case 1: {  // a window of a class with a context of its own or of the class
        int slot = in.Byte() % WINDOW_SLOTS;
        CloseWindow(slot);
        int width = in.Byte() * 6 + 1, height = in.Byte() * 4 + 1;
        uint8_t kind = in.Byte();
        OpenWindow(slot, width, height, kind % CONTEXT_KINDS);
        if (kind & 4) {
            uint8_t parts = in.Byte(), value = in.Byte();
            if (!failureArmed)
                SetOwnState(slot, parts, value);
        }
        break;
    }
    case 2: {  // a state on a window's own or class context
        int slot = in.Byte() % WINDOW_SLOTS;
        uint8_t parts = in.Byte(), value = in.Byte();
        if (!failureArmed)
            SetOwnState(slot, parts, value);
        break;
    }
    case 3: {  // how the host paints a window
        Slot &s = slots[in.Byte() % WINDOW_SLOTS];
        uint8_t mode = in.Byte();
        s.paintWindow = (mode & 1) != 0;
        s.buffered = (mode & 2) != 0;
        s.updateBuffer = (mode & 8) != 0;
        s.paintParts = 0;
        if (mode & 4) {
            s.paintParts = in.Byte();
            s.paintValue = in.Byte();
        }
        break;
    }
    case 4:    // new content over all of a window, painted at once
    case 5: {  // new content over a rectangle of it
        int slot = in.Byte() % WINDOW_SLOTS;
        Slot &s = slots[slot];
        RECT rect;
        rect.left = in.Byte() * 6 - 20;
        rect.top = in.Byte() * 4 - 20;
        rect.right = rect.left + in.Byte() * 3 + 1;
        rect.bottom = rect.top + in.Byte() * 2 + 1;
        BOOL erase = in.Byte() & 1;
        HWND window = windows[slot];
        if (!window)
            break;
        if (action == 4 || s.patchCount == MAX_PATCHES) {
            s.base = ++generations;
            s.patchCount = 0;
            InvalidateRect(window, NULL, erase);
        } else {
            s.patches[s.patchCount].rect = rect;
            s.patches[s.patchCount++].generation = ++generations;
            InvalidateRect(window, &rect, erase);
        }
        UpdateWindow(window);
        s.checkPixels = true;
        break;
    }
    case 6: {  // hidden, or shown again
        HWND window = windows[in.Byte() % WINDOW_SLOTS];
        if (!window)
            break;
        if (IsWindowVisible(window)) {
            ShowWindow(window, SW_HIDE);
        } else {
            showCount++;
            ShowWindow(window, SW_SHOW);
        }
        break;
    }
    case 7:
        WorkerCall(in);
        break;
    case 8: {  // him painted into a window's context outside a paint, with a state on it
        HWND window = PickWindow(in);
        uint8_t parts = in.Byte(), value = in.Byte();
        HDC dc = window && IsWindow(window) ? GetDC(window) : NULL;
        if (!dc) {
            TumboPaintWindow(window, NULL);
            break;
        }
        PaintWhole(window, dc);
        int saved = SaveDC(dc);
        SetState(dc, parts, value);
        ContextState before = ReadState(dc);
        TumboPaintWindow(window, dc);
        if (!SameState(before, ReadState(dc)))
            Fail("a paint changed the state of the host's context");
        RestoreDC(dc, saved);
        ReleaseDC(window, dc);
        break;
    }
    default:
        IsTumboPlaying();
        break;
    }
}

// One call; false when it was refused and must have changed nothing.
static bool Call(CallReader &in, bool *refused)
{
    *refused = false;
    uint8_t code = in.Byte();
    if (code >= CHARACTER_CODES && characterLoadsLeft > 0) {
        characterLoadsLeft--;
        return LoadCharacterCall(in, refused);
    }
    uint8_t op = code % 20;
    bool wasInProgress = model.inProgress;
    switch (op) {
    case 0: {
        int slot = in.Byte() % WINDOW_SLOTS;
        CloseWindow(slot);
        int width = in.Byte() * 6 + 1, height = in.Byte() * 4 + 1;
        OpenWindow(slot, width, height, CONTEXT_COMMON);
        break;
    }
    case 1:
        CloseWindow(in.Byte() % WINDOW_SLOTS);
        break;
    case 2: {
        HWND window = windows[in.Byte() % WINDOW_SLOTS];
        int width = in.Byte() * 6 + 1, height = in.Byte() * 4 + 1;
        if (window) {
            slots[SlotOf(window)].known = false;  // the framebuffer is made anew
            MoveWindow(window, 0, 0, width, height, TRUE);
        }
        break;
    }
    case 3: {
        HWND window = windows[in.Byte() % WINDOW_SLOTS];
        if (window) {
            showCount += IsIconic(window) ? 1 : 0;
            PlatformSetIconic(window, !IsIconic(window));
        }
        break;
    }
    case 4: {
        HWND window = PickWindow(in);
        int x = in.Int(), y = in.Int(), pose = in.Int(), blink = in.Byte() % 2;
        char text[100];
        size_t length = in.Byte() % sizeof text;
        for (size_t i = 0; i < length; i++)
            text[i] = (char)(in.Byte() % 96 + 32);
        text[length] = '\0';
        int result = TumboPlayToonFrame(window, x, y, pose, blink, in.Byte() < 16 ? NULL : text);
        PlayStarted(window, result, wasInProgress);
        *refused = !result;
        break;
    }
    case 5: {
        HWND window = PickWindow(in);
        static ToonFrame record;  // the host's record, kept from step to step
        if (in.Byte() < 64) {
            record.x = in.Int();
            record.y = in.Int();
        }
        record.pose = in.Int();
        record.seconds = in.Byte() < 8 ? in.Int() : in.Byte() % 4;
        record.blink = in.Byte() % 2;
        for (int i = 0; i < 72; i++)
            record.text[i] = (char)(in.Byte() % 96 + 32);
        int x = in.Int(), y = in.Int();
        ToonFrame before = record;
        int result = TumboPlayToonStep(window, in.Byte() < 8 ? NULL : &record, x, y);
        PlayStarted(window, result, wasInProgress);
        *refused = !result;
        if (!result && memcmp(&before, &record, sizeof record) != 0)
            Fail("a refused step changed the host's record");
        break;
    }
    case 6: {
        HWND window = PickWindow(in);
        const std::string &path = FuzzScratchPath(".tnf");
        WriteToon(in, path);
        PlayStarted(window, TumboPlayToonFile(window, path.c_str()), wasInProgress);
        PlatformClearMessageBoxes();
        break;
    }
    case 7: {
        HWND window = PickWindow(in);
        const char *names[] = {"INTRO", MAKEINTRESOURCEA(77), "NOSUCH", MAKEINTRESOURCEA(78)};
        PlayStarted(window, TumboPlayToonResource(window, NULL, names[in.Byte() % 4]),
                    wasInProgress);
        PlatformClearMessageBoxes();
        break;
    }
    case 8:
        *refused = !PauseTumboPlayback(PickWindow(in));
        break;
    case 9:
        *refused = !ContinueTumboPlayback(PickWindow(in));
        break;
    case 10: {
        HWND window = PickWindow(in);
        int stopped = TumboStopPlayback(window);
        if (stopped) {
            if (!wasInProgress || window != model.playWindow)
                Fail("a stop stopped what the host did not start");
            model.inProgress = false;
            if (HeldObjects() != 0 || engine.character.source)
                Fail("a stop left him in the window");
            if (SlotOf(window) >= 0)
                slots[SlotOf(window)].checkPixels = true;
        } else if (wasInProgress && window == model.playWindow) {
            Fail("a stop refused the play in progress");
        }
        *refused = !stopped;
        break;
    }
    case 11: {
        HWND window = PickWindow(in);
        UINT id = IDT_WALK - 2 + in.Byte() % 8;
        bool set = window && IsWindow(window) && window == engine.timerWindow && id >= IDT_WALK &&
                   id <= IDT_MOUTH && (engine.timersSet & (1u << (id - IDT_WALK)));
        Tumbo_Timer(window, id);
        *refused = !set;
        break;
    }
    case 12: {
        HWND window = PickWindow(in);
        bool asked =
            window && IsWindow(window) && window == engine.timerWindow && engine.endFramePending;
        Tumbo_EndFrame(window);
        *refused = !asked;
        break;
    }
    case 13: {
        HWND window = PickWindow(in);
        int width = in.Int(), height = in.Int();
        Tumbo_Size(window, MAKELPARAM(width, height));
        break;
    }
    case 14: {
        HWND window = PickWindow(in);
        HDC dc = window && IsWindow(window) ? GetDC(window) : NULL;
        PaintWhole(window, dc);
        Tumbo_Paint(dc);
        if (dc)
            ReleaseDC(window, dc);
        break;
    }
    case 15: {
        int ticks = in.Byte() % 32 + 1;
        if (ticks > ticksLeft)
            ticks = ticksLeft;
        ticksLeft -= ticks;
        RunFuzzClock(ticks);
        break;
    }
    case 16: {
        uint8_t mode = in.Byte();
        model.answerEndFrame = (mode & 1) == 0;
        model.playAgainWhenDone = (mode & 6) == 6;
        break;
    }
    case 17: {
        const char *api =
            FAILING_CALLS[in.Byte() % (sizeof FAILING_CALLS / sizeof FAILING_CALLS[0])];
        PlatformFailNext(api, in.Byte() % 3 + 1);
        return false;
    }  // the failure is armed for the next call
    case 18:
        boxCalls = in.Byte() % 3 + 1;
        break;
    default:
        HostCall(code / 20, in);
        break;
    }
    return true;
}

// What a window shows where the host knows it: its content, but for him and
// his bubble, on a sparse grid.
static void CheckPixels(int slot)
{
    HWND window = windows[slot];
    const Slot &s = slots[slot];
    if (!window || !s.known || !Shown(window) || GetUpdateRect(window, NULL, FALSE))
        return;
    RECT client, him, bubble;
    GetClientRect(window, &client);
    SetRectEmpty(&him);
    SetRectEmpty(&bubble);
    if (engine.playWindow == window && engine.character.source)
        SetRect(&him, engine.character.drawnX, engine.character.drawnY,
                engine.character.drawnX + engine.character.width,
                engine.character.drawnY + engine.character.height);
    if (engine.playWindow == window && !engine.bubbleHidden)
        SetRect(&bubble, engine.bubble.drawnX, engine.bubble.drawnY,
                engine.bubble.drawnX + engine.bubble.width,
                engine.bubble.drawnY + engine.bubble.height);
    const int columns = 13, rows = 9;
    int shift = generations % 5;
    for (int row = 0; row < rows; row++)
        for (int column = 0; column < columns; column++) {
            POINT point = {(client.right - 1) * column / (columns - 1),
                           (client.bottom - 1) * row / (rows - 1)};
            if (point.x + shift < client.right)
                point.x += shift;
            if (point.y + shift < client.bottom)
                point.y += shift;
            if (PtInRect(&him, point) || PtInRect(&bubble, point))
                continue;
            if (PlatformWindowPixel(window, point.x, point.y) != ContentAt(s, point.x, point.y))
                Fail("a window the host painted shows other than its content beside him");
        }
}

// The state the host set on its windows' own and class contexts reads back.
static void CheckContexts(void)
{
    if (!ownContextsKept || failureArmed)
        return;  // a GetDC here would take the failure armed for the next call
    for (int slot = 0; slot < WINDOW_SLOTS; slot++) {
        const Slot &s = slots[slot];
        const ContextState *expected = s.kind == CONTEXT_OWN && s.stateSet       ? &s.expected
                                       : s.kind == CONTEXT_CLASS && classStateSet ? &classState
                                                                                  : NULL;
        if (!windows[slot] || !expected)
            continue;
        HDC dc = GetDC(windows[slot]);
        if (!dc)
            continue;
        ContextState now = ReadState(dc);
        ReleaseDC(windows[slot], dc);
        if (!SameState(now, *expected))
            Fail("the state the host set on a window's own context changed");
    }
}

static void CheckPromises(void)
{
    int playing = IsTumboPlaying();
    if (playing && !model.inProgress)
        Fail("IsTumboPlaying reports a play that is not there");
    if (engine.playInProgress != (model.inProgress ? 1 : 0))
        Fail("the library and the host disagree on the play in progress");
    if (PlatformLiveDCs() != hostDCs + KeptContextCount())
        Fail("a device context outlived the call");
    if (PlatformLiveGdiObjects() != idleObjects + hostObjects + KeptObjectCount())
        Fail("GDI objects beyond what the character holds");
    if (!model.inProgress && PlatformLiveTimers() != 0)
        Fail("a timer runs with no play in progress");
    if (model.inProgress && engine.pauseState == PAUSE_NONE && !engine.endFramePending &&
        PlatformLiveTimers() == 0)
        Fail("a play hangs with nothing scheduled");
    CheckContexts();
    // pixels once every call nested in message boxes has returned
    for (int slot = 0; slot < WINDOW_SLOTS && depth == 0; slot++)
        if (slots[slot].checkPixels) {
            slots[slot].checkPixels = false;
            CheckPixels(slot);
        }
}

// One call of the input and the promises after it.
static void CheckedCall(CallReader &in)
{
    // the library's state before the call, one copy for each call that a
    // message box's loop nests in another; the copies outlive the input
    static std::vector<std::vector<unsigned char>> snapshots;
    if (snapshots.size() <= depth)
        snapshots.emplace_back(sizeof engine);
    unsigned char *before = snapshots[depth++].data();
    memcpy(before, &engine, sizeof engine);
    int messages = model.messages;
    bool refused = false;
    bool armed = failureArmed;  // calls from the call's message boxes clear it
    // the windows not shown, and what was written into and read from them
    HWND unseen[WINDOW_SLOTS];
    int writes[WINDOW_SLOTS], reads[WINDOW_SLOTS];
    for (int slot = 0; slot < WINDOW_SLOTS; slot++) {
        unseen[slot] = windows[slot] && !Shown(windows[slot]) ? windows[slot] : NULL;
        writes[slot] = PlatformWindowWriteCount(unseen[slot]);
        reads[slot] = PlatformWindowReadCount(unseen[slot]);
    }
    int shows = showCount;
    bool plain = Call(in, &refused);
    for (int slot = 0; slot < WINDOW_SLOTS && showCount == shows; slot++)
        if (unseen[slot] && IsWindow(unseen[slot]) && !Shown(unseen[slot]) &&
            (PlatformWindowWriteCount(unseen[slot]) != writes[slot] ||
             PlatformWindowReadCount(unseen[slot]) != reads[slot]))
            Fail("a window hidden or minimised was written into or read from");
    if (plain && refused && !armed) {
        if (memcmp(before, &engine, sizeof engine) != 0)
            Fail("a refused call changed the library's state");
        if (model.messages != messages)
            Fail("a refused call sent a message");
    }
    depth--;
    if (plain) {
        PlatformClearFailures();
        failureArmed = false;
    } else {
        failureArmed = true;
    }
    CheckPromises();
}

// A message box of the library is up: its modal loop runs the host's calls.
static void RunBoxCalls(HWND owner, void *context)
{
    (void)owner;
    (void)context;
    int calls = boxCalls;
    boxCalls = 0;
    for (int i = 0; i < calls && reader && !reader->Done(); i++)
        CheckedCall(*reader);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CallReader in = {data, size, 0};
    memset(&model, 0, sizeof model);
    model.answerEndFrame = true;
    model.speakMode = 0;
    ticksLeft = MAX_TICKS;
    characterLoadsLeft = MAX_CHARACTER_LOADS;
    boxCalls = 0;
    reader = &in;
    PlatformSetMessageBoxHook(RunBoxCalls, NULL);
    ProbeOwnContexts();
    memset(slots, 0, sizeof slots);
    hostDCs = hostObjects = 0;
    classStateSet = false;
    generations = 0;
    showCount = 0;
    depth = 0;
    AttachEngine(GetModuleHandleA(NULL));
    idleObjects = PlatformLiveGdiObjects();
    windows[0] = OpenWindow(0, 640, 480, CONTEXT_COMMON);

    failureArmed = false;
    for (int calls = 0; calls < MAX_CALLS && !in.Done(); calls++)
        CheckedCall(in);

    PlatformClearFailures();
    for (int slot = 0; slot < WINDOW_SLOTS; slot++)
        CloseWindow(slot);
    IsTumboPlaying();
    if (PlatformLiveGdiObjects() != idleObjects + hostObjects + KeptObjectCount() ||
        PlatformLiveTimers() != 0)
        Fail("closing every window left objects or timers behind");
    DetachEngine();
    PlatformClearMessageBoxes();
    PlatformSetMessageBoxHook(NULL, NULL);
    reader = NULL;
    lastDestroyed = NULL;
    return 0;
}
