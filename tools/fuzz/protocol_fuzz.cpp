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
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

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
    int messages;  // WM_TOON_DONE and WM_TOON_ENDFRAME received
};

static Model model;
static HWND windows[WINDOW_SLOTS];
static HWND lastDestroyed;
static int ticksLeft;
static int idleObjects;
static int boxCalls;  // calls of the input the next message box runs
static CallReader *reader;
static bool failureArmed;

static void Fail(const char *what)
{
    FuzzFail("protocol_fuzz", what);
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
        if (model.playAgainWhenDone)
            PlayStarted(window, TumboPlayToonFrame(window, 300, 200, 2, 1, "again"), false);
        return 0;
    case WM_SIZE:
        Tumbo_Size(window, lParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Tumbo_Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

static HWND OpenWindow(int width, int height)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = ProtocolHostProc;
        windowClass.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        windowClass.lpszClassName = "TumboProtocolHost";
        RegisterClassA(&windowClass);
        registered = true;
    }
    return CreateWindowExA(0, "TumboProtocolHost", "protocol", WS_POPUP | WS_VISIBLE, 0, 0, width,
                           height, NULL, NULL, NULL, NULL);
}

static void CloseWindow(int slot)
{
    if (!windows[slot])
        return;
    DestroyWindow(windows[slot]);
    if (windows[slot] == model.playWindow)
        model.inProgress = false;
    lastDestroyed = windows[slot];
    windows[slot] = NULL;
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
    uint32_t version = in.Byte() < 8 ? (uint32_t)in.Int() : TOON_VERSION;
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
        for (int i = 0; i < 72; i++)
            frame[20 + i] = (uint8_t)(in.Byte() % 96 + 32);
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
        windows[slot] = OpenWindow(width, height);
        break;
    }
    case 1:
        CloseWindow(in.Byte() % WINDOW_SLOTS);
        break;
    case 2: {
        HWND window = windows[in.Byte() % WINDOW_SLOTS];
        int width = in.Byte() * 6 + 1, height = in.Byte() * 4 + 1;
        if (window)
            MoveWindow(window, 0, 0, width, height, TRUE);
        break;
    }
    case 3: {
        HWND window = windows[in.Byte() % WINDOW_SLOTS];
        if (window)
            PlatformSetIconic(window, !IsIconic(window));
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
        IsTumboPlaying();
        break;
    }
    return true;
}

static void CheckPromises(void)
{
    int playing = IsTumboPlaying();
    if (playing && !model.inProgress)
        Fail("IsTumboPlaying reports a play that is not there");
    if (engine.playInProgress != (model.inProgress ? 1 : 0))
        Fail("the library and the host disagree on the play in progress");
    if (PlatformLiveDCs() != KeptContextCount())
        Fail("a device context outlived the call");
    if (PlatformLiveGdiObjects() != idleObjects + KeptObjectCount())
        Fail("GDI objects beyond what the character holds");
    if (!model.inProgress && PlatformLiveTimers() != 0)
        Fail("a timer runs with no play in progress");
    if (model.inProgress && engine.pauseState == PAUSE_NONE && !engine.endFramePending &&
        PlatformLiveTimers() == 0)
        Fail("a play hangs with nothing scheduled");
}

// One call of the input and the promises after it.
static void CheckedCall(CallReader &in)
{
    // the library's state before the call, one copy for each call that a
    // message box's loop nests in another; the copies outlive the input
    static std::vector<std::vector<unsigned char>> snapshots;
    static size_t depth;
    if (snapshots.size() <= depth)
        snapshots.emplace_back(sizeof engine);
    unsigned char *before = snapshots[depth++].data();
    memcpy(before, &engine, sizeof engine);
    int messages = model.messages;
    bool refused = false;
    bool armed = failureArmed;  // calls from the call's message boxes clear it
    bool plain = Call(in, &refused);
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
    ticksLeft = MAX_TICKS;
    characterLoadsLeft = MAX_CHARACTER_LOADS;
    boxCalls = 0;
    reader = &in;
    PlatformSetMessageBoxHook(RunBoxCalls, NULL);
    AttachEngine(GetModuleHandleA(NULL));
    idleObjects = PlatformLiveGdiObjects();
    windows[0] = OpenWindow(640, 480);

    failureArmed = false;
    for (int calls = 0; calls < MAX_CALLS && !in.Done(); calls++)
        CheckedCall(in);

    PlatformClearFailures();
    for (int slot = 0; slot < WINDOW_SLOTS; slot++)
        CloseWindow(slot);
    IsTumboPlaying();
    if (PlatformLiveGdiObjects() != idleObjects + KeptObjectCount() || PlatformLiveTimers() != 0)
        Fail("closing every window left objects or timers behind");
    DetachEngine();
    PlatformClearMessageBoxes();
    PlatformSetMessageBoxHook(NULL, NULL);
    reader = NULL;
    lastDestroyed = NULL;
    return 0;
}
