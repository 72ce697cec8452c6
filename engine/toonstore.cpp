// toonstore.cpp - the toon store: reads a toon from a .tnf file or a TOONFILE
// resource into the one frame store, hands frames back one at a time and
// scales design points to the host's client area. The only reader of toons;
// the library never writes one.
//
// A toon is a 104-byte header and 92-byte frames, little-endian. Header fields
// are decoded from a byte buffer; frames are kept in the store byte for byte
// and decoded when one is handed out. Every count is checked against the
// bytes that are there before anything is allocated or copied.
#include <stdio.h>
#include <string.h>

#include "engine.h"

// A file whose frames would not fit one read is more than the store can hold.
static const DWORD MAX_TOON_FRAMES = 0x7FFFFFFF / TOON_FRAME_SIZE;

static uint32_t ReadU32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static int32_t ReadI32(const unsigned char *p)
{
    uint32_t u = ReadU32(p);
    return u <= 0x7FFFFFFFu ? (int32_t)u : (int32_t)(u - 0x80000000u) - 0x7FFFFFFF - 1;
}

static uint16_t ReadU16(const unsigned char *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

static void DecodeToonHeader(const unsigned char *bytes, ToonHeader *header)
{
    memcpy(header->magic, bytes + offsetof(ToonHeader, magic), sizeof header->magic);
    header->version = ReadU32(bytes + offsetof(ToonHeader, version));
    memcpy(header->title, bytes + offsetof(ToonHeader, title), sizeof header->title);
    header->designWidth = ReadU16(bytes + offsetof(ToonHeader, designWidth));
    header->designHeight = ReadU16(bytes + offsetof(ToonHeader, designHeight));
    header->frames = ReadI32(bytes + offsetof(ToonHeader, frames));
    header->speed = ReadI32(bytes + offsetof(ToonHeader, speed));
    header->reserved = ReadI32(bytes + offsetof(ToonHeader, reserved));
}

// Tells the host's user why a toon is refused (or read short): the text is
// format with name put in, kept in messageText. Always 0, the refusal.
static int ShowToonMessage(HWND window, UINT icon, const char *format, const char *name)
{
    snprintf(engine.messageText, sizeof engine.messageText, format, name);
    MessageBoxA(window, engine.messageText, NULL, MB_OK | icon);
    return 0;
}

// The same for a wide name: format's one %s is the name.
static int ShowToonMessageW(HWND window, UINT icon, const char *format, const WCHAR *name)
{
    const char *at = strstr(format, "%s");
    char before[64];
    size_t length = at ? (size_t)(at - format) : strlen(format);
    if (length >= sizeof before)
        length = sizeof before - 1;
    memcpy(before, format, length);
    before[length] = '\0';
    return ShowWideMessage(window, MB_OK | icon, before, at ? name : NULL, at ? at + 2 : "");
}

// The name of the toon being read: the path as the host gave it, in the
// ANSI code page or in UTF-16.
struct ToonName {
    const char *ansi;
    const WCHAR *wide;
};

static int ShowToonNameMessage(HWND window, UINT icon, const char *format, const ToonName &name)
{
    if (name.wide)
        return ShowToonMessageW(window, icon, format, name.wide);
    return ShowToonMessage(window, icon, format, name.ansi);
}

// Frames a toon of this many bytes holds: (size - 103) / 92, the last one
// possibly a byte short. Below 103 bytes there is no header and no frame.
static DWORD ToonCapacity(DWORD size)
{
    return size < (DWORD)(TOON_HEADER_SIZE - 1) ? 0
                                                : (size - (TOON_HEADER_SIZE - 1)) / TOON_FRAME_SIZE;
}

// Whether a name, in 8-bit or wide characters, ends in ".tnf" in any case.
template <typename Character>
static int EndsInToonExtension(const Character *name)
{
    static const char extension[] = ".tnf";
    size_t length = 0;
    while (name[length])
        length++;
    if (length < 4)
        return 0;
    for (int i = 0; i < 4; i++) {
        unsigned c = (unsigned)name[length - 4 + i];
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
        if (c != (unsigned char)extension[i])
            return 0;
    }
    return 1;
}

static int IsToonFileName(const char *name)
{
    return EndsInToonExtension(name);
}

static int ToonFileExists(const char *name)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(name, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    return 1;
}

static const char VERSION_MESSAGE[] = "Invalid ToonFile Version %s.";

static int KnownToonVersion(void)
{
    return engine.toonHeader.version == TOON_VERSION ||
           engine.toonHeader.version == TOON_VERSION_UTF8;
}

// A new, zeroed store for n frames; the old one and its count are gone.
static int AllocFrameStore(int n)
{
    FreeFrameStore();
    if (n < 0)
        return 0;
    // A store of no frames still exists as a block: keep it one byte long.
    SIZE_T bytes = n > 0 ? (SIZE_T)n * TOON_FRAME_SIZE : 1;
    engine.frameStore = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    return engine.frameStore != NULL;
}

// An open toon file: _hread on a file OpenFile opened, ReadFile on one of
// CreateFileW; both give the bytes read, or -1.
typedef long (*ToonRead)(INT_PTR file, void *buffer, long bytes);

static long ReadOpened(INT_PTR file, void *buffer, long bytes)
{
    return _hread((HFILE)file, buffer, bytes);
}

static long ReadCreated(INT_PTR file, void *buffer, long bytes)
{
    DWORD got = 0;
    if (!ReadFile((HANDLE)file, buffer, (DWORD)bytes, &got, NULL))
        return -1;
    return (long)got;
}

// Reads the header of the open file; toonHeader holds what arrived, zeros after.
static int ReadToonHeader(HWND window, INT_PTR file, ToonRead read, const ToonName &name)
{
    unsigned char bytes[TOON_HEADER_SIZE];
    memset(bytes, 0, sizeof bytes);
    long got = read(file, bytes, TOON_HEADER_SIZE);
    DecodeToonHeader(bytes, &engine.toonHeader);
    if (got != TOON_HEADER_SIZE)
        return 0;
    if (!KnownToonVersion())
        return ShowToonNameMessage(window, MB_ICONWARNING, VERSION_MESSAGE, name);
    // For a file the count comes from its size, never from the header.
    engine.walkSpeed = engine.toonHeader.speed;
    return 1;
}

// Reads the open file into a new store; the number of frames read, or 0.
static int ReadOpenToonFile(HWND window, INT_PTR file, ToonRead read, const ToonName &name)
{
    // a file of 4 GiB and more holds more frames than any store
    DWORD high = 0;
    DWORD size = GetFileSize((HANDLE)file, &high);
    DWORD count = high != 0 ? MAX_TOON_FRAMES + 1 : ToonCapacity(size);
    if (count > MAX_TOON_FRAMES || !AllocFrameStore((int)count)) {
        // too large to hold counts as a failed allocation: the old toon is gone
        FreeFrameStore();
        return ShowToonMessage(window, MB_ICONERROR, "Not enough memory.", NULL);
    }
    if (!ReadToonHeader(window, file, read, name))
        return 0;

    void *frames = GlobalLock(engine.frameStore);
    if (frames == NULL)
        return ShowToonMessage(window, MB_ICONERROR, "Not enough memory.", NULL);
    if (count > 0) {
        long wanted = (long)(count * TOON_FRAME_SIZE);
        HCURSOR previous = SetCursor(LoadCursorA(NULL, IDC_WAIT));
        long got = read(file, frames, wanted);
        SetCursor(previous);
        // What did not arrive stays zero; the toon still plays.
        if (got != wanted)
            ShowToonNameMessage(window, MB_ICONWARNING, "Error reading %s.", name);
    }
    GlobalUnlock(engine.frameStore);
    return (int)count;
}

// Reads toonPath into a new store; the number of frames read, or 0.
static int ReadToonFile(HWND window)
{
    OFSTRUCT opened;
    // Read-only: the library never writes a toon, and read-only toons must play.
    HFILE file = OpenFile(engine.toonPath, &opened, OF_READ);
    if (file == HFILE_ERROR)
        return ShowToonMessage(window, MB_ICONERROR, "Error opening file", NULL);
    ToonName name = {engine.toonPath, NULL};
    int count = ReadOpenToonFile(window, (INT_PTR)file, ReadOpened, name);
    _lclose(file);
    return count;
}

int LoadToonFile(HWND window, const char *name)
{
    if (name == NULL)
        return 0;
    if (!IsToonFileName(name))
        return ShowToonMessage(window, MB_ICONERROR, "%s - Invalid Toon File!", name);
    // A name that toonPath cannot hold whole is never cut short: a shorter
    // name could open another file.
    if (strlen(name) >= sizeof engine.toonPath || !ToonFileExists(name))
        return ShowToonMessage(window, MB_ICONERROR, "%s - Toon File Not Found!", name);
    memcpy(engine.toonPath, name, strlen(name) + 1);

    int count = ReadToonFile(window);
    if (count == 0)
        return 0;
    engine.frameCount = count;
    return 1;
}

static int IsToonFileNameW(const WCHAR *name)
{
    return EndsInToonExtension(name);
}

// As LoadToonFile, the name in UTF-16: opened as it is given (no search of
// other folders), of any length the system takes.
int LoadToonFileW(HWND window, const WCHAR *name)
{
    if (name == NULL)
        return 0;
    if (!IsToonFileNameW(name))
        return ShowToonMessageW(window, MB_ICONERROR, "%s - Invalid Toon File!", name);
    DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ShowToonMessageW(window, MB_ICONERROR, "%s - Toon File Not Found!", name);
    // Read-only: the library never writes a toon, and read-only toons must play.
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ShowToonMessage(window, MB_ICONERROR, "Error opening file", NULL);
    ToonName shown = {NULL, name};
    int count = ReadOpenToonFile(window, (INT_PTR)file, ReadCreated, shown);
    CloseHandle(file);
    if (count == 0)
        return 0;
    engine.toonPath[0] = '\0';
    engine.frameCount = count;
    return 1;
}

// A resource name as messages show it: an integer name (MAKEINTRESOURCE) as
// "#77", never read as a string.
static void NameOfResource(const char *name, char *text, size_t size)
{
    if (IS_INTRESOURCE(name))
        snprintf(text, size, "#%u", (unsigned)(uintptr_t)name);
    else
        snprintf(text, size, "%s", name);
}

// Reads the locked resource, size bytes, into a new store.
static int ReadToonResource(HWND window, const unsigned char *toon, DWORD size, const char *shown)
{
    if (size < (DWORD)TOON_HEADER_SIZE)
        return ShowToonMessage(window, MB_ICONERROR, "Toon Resource %s Is Too Short!", shown);
    DWORD capacity = ToonCapacity(size);
    if (!AllocFrameStore((int)capacity))
        return ShowToonMessage(window, MB_ICONERROR, "Not Enough Memory!", NULL);
    DecodeToonHeader(toon, &engine.toonHeader);
    if (!KnownToonVersion())
        return ShowToonMessage(window, MB_ICONWARNING, VERSION_MESSAGE, shown);

    // A resource plays its header's count of frames, but never more than it holds.
    int32_t frames = engine.toonHeader.frames;
    int count = frames < 0 ? 0 : (DWORD)frames < capacity ? (int)frames : (int)capacity;
    engine.walkSpeed = engine.toonHeader.speed;
    if (count > 0) {
        void *store = GlobalLock(engine.frameStore);
        if (store == NULL)
            return ShowToonMessage(window, MB_ICONERROR, "Not Enough Memory!", NULL);
        // The last frame may be a byte short: what is missing stays zero.
        DWORD bytes = (DWORD)count * TOON_FRAME_SIZE;
        if (bytes > size - TOON_HEADER_SIZE)
            bytes = size - TOON_HEADER_SIZE;
        memcpy(store, toon + TOON_HEADER_SIZE, bytes);
        GlobalUnlock(engine.frameStore);
    }
    engine.frameCount = count;
    return 1;
}

int LoadToonResource(HWND window, HINSTANCE module, const char *name)
{
    if (name == NULL || (!IS_INTRESOURCE(name) && name[0] == '\0'))
        return 0;
    char shown[128];
    NameOfResource(name, shown, sizeof shown);
    HRSRC found = FindResourceA(module, name, "TOONFILE");
    if (found == NULL)
        return ShowToonMessage(window, MB_ICONERROR, "Toon Resource %s Not Found!", shown);
    HGLOBAL loaded = LoadResource(module, found);
    const unsigned char *toon = loaded ? (const unsigned char *)LockResource(loaded) : NULL;
    int read = toon ? ReadToonResource(window, toon, SizeofResource(module, found), shown)
                    : ShowToonMessage(window, MB_ICONERROR, "Toon Resource %s Not Loaded!", shown);
    if (loaded)
        FreeResource(loaded);
    return read;
}

void FreeFrameStore(void)
{
    if (engine.frameStore != NULL) {
        GlobalFree(engine.frameStore);
        engine.frameStore = NULL;
    }
    // No frame is left to play: the count must never exceed the store.
    engine.frameCount = 0;
}

int GetToonFrame(int k, ToonFrame *destination)
{
    if (engine.frameStore == NULL || k < 0 || k >= engine.frameCount)
        return 0;
    const unsigned char *store = (const unsigned char *)GlobalLock(engine.frameStore);
    if (store == NULL)
        return 0;
    const unsigned char *frame = store + (size_t)k * TOON_FRAME_SIZE;
    destination->x = ReadI32(frame + offsetof(ToonFrame, x));
    destination->y = ReadI32(frame + offsetof(ToonFrame, y));
    destination->pose = ReadI32(frame + offsetof(ToonFrame, pose));
    destination->seconds = ReadI32(frame + offsetof(ToonFrame, seconds));
    destination->blink = ReadI32(frame + offsetof(ToonFrame, blink));
    // The stored text may lack its terminator: copy at most 71 characters.
    CopyLine(destination->text, (const char *)frame + offsetof(ToonFrame, text));
    GlobalUnlock(engine.frameStore);
    return 1;
}

// width * value / design, truncated toward zero, kept within 32 bits.
static int ScaleAxis(int value, LONG size, uint16_t design)
{
    return LimitTo((int64_t)size * value / design, INT32_MIN, INT32_MAX);
}

int ScaleToClient(HWND window, EnginePoint *point)
{
    uint16_t designWidth = engine.toonHeader.designWidth;
    uint16_t designHeight = engine.toonHeader.designHeight;
    if (designWidth == 0 && designHeight == 0)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    // An axis without a design size is left as it is.
    if (designWidth != 0)
        point->x = ScaleAxis(point->x, client.right - client.left, designWidth);
    if (designHeight != 0)
        point->y = ScaleAxis(point->y, client.bottom - client.top, designHeight);
    return 1;
}

int ToonTextKind(void)
{
    return engine.toonHeader.version == TOON_VERSION_UTF8 ? TEXT_UTF8 : TEXT_ANSI;
}
