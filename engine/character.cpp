// character.cpp - where the character's pictures come from: his 28 frames,
// the expression sheet and the two bubbles, loaded from the library's own
// resources or from a character pack (a .tch file or a CHARACTER resource),
// and freed with everything made from them.
//
// A pack is read like a toon (pack.cpp): from a buffer of known length,
// through small reads that check every offset and size against the bytes
// that are there before anything is made. The whole pack is checked first,
// its pictures are made next, and only when all of them are there does the
// character in use give way: a refused pack changes nothing. One character's
// pictures are held at a time; the drawing resources are made again from the
// new ones when he is next drawn.
#include <stdio.h>
#include <string.h>

#include "engine.h"

// The pictures are loaded as device-independent sections: turning one into
// the window's format then needs no round trip to the display, which on some
// systems costs more than the rest of a walk step.
static HBITMAP LoadPicture(HINSTANCE libraryModule, const char *name)
{
    return (HBITMAP)LoadImageA(libraryModule, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
}

// The frames, then the bubble with its tail on the right and the one on the
// left, at the scale in use.
HBITMAP LoadedPicture(int index)
{
    if (index < SPRITE_COUNT)
        return engine.scaledPictures[index];
    return engine.scaledPictures[index == SPRITE_COUNT ? PACK_BUBBLE_RIGHT : PACK_BUBBLE_LEFT];
}

// The name of a built-in picture, and of the one drawn for 200 % beside it.
static const char *BuiltInName(int index, int large, char *name, size_t size)
{
    snprintf(name, size, "%s%s", PackPictureName(index), large ? "_200" : "");
    return name;
}

int PictureSize(HBITMAP picture, int *width, int *height)
{
    BITMAP info;
    ZeroMemory(&info, sizeof info);
    if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return 0;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return 1;
}

static void FreeLargePictures(void)
{
    for (HBITMAP &picture : engine.largePictures)
        DeleteBitmap(&picture);
    engine.largeState = 0;
}

void FreeSprites(void)
{
    FreeScaledPictures();
    FreeLargePictures();
    DeleteBitmap(&engine.bubbleLeftBitmap);
    DeleteBitmap(&engine.bubbleRightBitmap);
    SpriteFree(&engine.bubble);
    engine.bubbleHidden = 1;
    FreeBubbleFont();
    DeleteBitmap(&engine.expressionSheet);
    for (int i = 0; i < SPRITE_COUNT; i++)
        DeleteBitmap(&engine.spriteTable[i]);
    // the character's image and background go with the drawing resources
    SpriteFree(&engine.character);
    FreeDrawing();
    engine.spritesLoaded = 0;
}

// A checked picture as a 32-bit top-down section: black stays black, so it
// stays transparent.
static HBITMAP MakePackPicture(const PackPicture *picture)
{
    uint32_t *bits = NULL;
    HBITMAP section = MakeSection(picture->width, picture->height, &bits);
    if (section)
        PackPixels(picture, bits);
    return section;
}

// The pictures of a character in the order of a pack: frames, sheet, bubbles.
struct CharacterPictures {
    HBITMAP pictures[PACK_MAX_PICTURES];
};

static void FreeCharacterPictures(CharacterPictures *made)
{
    for (HBITMAP &picture : made->pictures)
        DeleteBitmap(&picture);
}

// He leaves the window he stood in, everything made from the old pictures
// goes, and the new ones take their places.
// The large set goes with the character: null for the library's own, whose
// large pictures are loaded when first wanted.
static void UseCharacterPictures(CharacterPictures *made, CharacterPictures *large,
                                 const char *name)
{
    ForgetPlay();
    FreeSprites();
    for (int i = 0; i < SPRITE_COUNT; i++)
        engine.spriteTable[i] = made->pictures[i];
    engine.expressionSheet = made->pictures[PACK_SHEET];
    engine.bubbleLeftBitmap = made->pictures[PACK_BUBBLE_LEFT];
    engine.bubbleRightBitmap = made->pictures[PACK_BUBBLE_RIGHT];
    engine.builtIn = large == NULL;
    if (large) {
        for (int i = 0; i < PACK_MAX_PICTURES; i++)
            engine.largePictures[i] = large->pictures[i];
        engine.largeState = large->pictures[0] ? 1 : -1;
        ZeroMemory(large, sizeof *large);
    }
    engine.spritesLoaded = 1;
    snprintf(engine.characterName, sizeof engine.characterName, "%s", name);
    ZeroMemory(made, sizeof *made);
    UseScaledPictures();
}

// The built-in pictures (or those drawn at 200 %), in the pack's order and
// by its names; 1 when every one was made.
static int LoadBuiltInPictures(HINSTANCE libraryModule, CharacterPictures *made, int large)
{
    int complete = 1;
    char name[32];
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        complete = (made->pictures[i] = LoadPicture(libraryModule,
                                                    BuiltInName(i, large, name, sizeof name))) &&
                   complete;
    return complete;
}

// The library's own large pictures, the first time they are wanted: all of
// them, or none. A set that is there but could not be made now (the system
// out of resources) is asked for again the next time.
void LoadLargePictures(void)
{
    if (engine.largeState != 0)
        return;
    engine.largeState = -1;
    if (!engine.builtIn)
        return;
    CharacterPictures made;
    if (!LoadBuiltInPictures(engine.libraryModule, &made, 1)) {
        FreeCharacterPictures(&made);
        char name[32];
        if (FindResourceA(engine.libraryModule, BuiltInName(0, 1, name, sizeof name), RT_BITMAP))
            engine.largeState = 0;
        return;
    }
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        engine.largePictures[i] = made.pictures[i];
    engine.largeState = 1;
}

// At attach, whatever of the built-in pictures could be made.
void LoadSprites(HINSTANCE libraryModule)
{
    CharacterPictures made;
    LoadBuiltInPictures(libraryModule, &made, 0);
    UseCharacterPictures(&made, NULL, "Tumbo");
}

// The name of the pack being read, as the host gave it: in the ANSI code
// page, or in UTF-16.
struct PackName {
    const char *ansi;
    const WCHAR *wide;
};

static HWND MessageOwner(void)
{
    return engine.playWindow && IsWindow(engine.playWindow) ? engine.playWindow : NULL;
}

// Tells the host's user why a pack is refused, in a box owned by the window
// he is in (if any). A name too long for the box keeps its end, the file's
// own name, behind "...", so that the reason is always there in full.
// Always 0, the refusal.
static int ShowCharacterMessage(const PackName &name, const char *reason)
{
    static const char REFUSED[] = " - Character Pack Refused: ";
    if (name.wide) {
        char after[sizeof REFUSED + 160];
        snprintf(after, sizeof after, "%s%s.", REFUSED, reason);
        return ShowWideMessage(MessageOwner(), MB_OK | MB_ICONERROR, "", name.wide, after);
    }
    const char *shown = name.ansi;
    size_t room = sizeof engine.messageText - sizeof REFUSED - strlen(reason) - 1;
    size_t length = strlen(shown);
    const char *cut = "";
    if (length > room) {
        cut = "...";
        shown += length - (room - 3);
    }
    snprintf(engine.messageText, sizeof engine.messageText, "%s%s%s%s.", cut, shown, REFUSED,
             reason);
    MessageBoxA(MessageOwner(), engine.messageText, NULL, MB_OK | MB_ICONERROR);
    return 0;
}

// One set of a pack's pictures; without bubbles of its own the character
// speaks in the library's, at the set's size. 1 when every one was made.
static int MakePackSet(const PackPicture *pictures, int count, int large, CharacterPictures *made)
{
    for (int i = 0; i < count; i++)
        if (!(made->pictures[i] = MakePackPicture(&pictures[i])))
            return 0;
    char name[32];
    for (int i = count; i < PACK_MAX_PICTURES; i++)
        if (!(made->pictures[i] =
                  LoadPicture(engine.libraryModule, BuiltInName(i, large, name, sizeof name))))
            return 0;
    return 1;
}

// The character of the pack in bytes; 1 when he is in use, 0 refused (with
// the reason shown) and nothing changed.
static int UseCharacterPack(const unsigned char *bytes, size_t size, const PackName &shown)
{
    static PackContents contents;  // kept off the stack: it is large
    char reason[160];
    if (!CheckCharacterPack(bytes, size, &contents, reason, sizeof reason))
        return ShowCharacterMessage(shown, reason);
    CharacterPictures made, large;
    ZeroMemory(&made, sizeof made);
    ZeroMemory(&large, sizeof large);
    int complete = MakePackSet(contents.pictures, contents.pictureCount, 0, &made);
    if (complete && contents.largeCount)
        complete = MakePackSet(contents.large, contents.largeCount, 1, &large);
    if (!complete) {
        FreeCharacterPictures(&made);
        FreeCharacterPictures(&large);
        return ShowCharacterMessage(shown, "not enough memory for its pictures");
    }
    UseCharacterPictures(&made, &large, contents.name);
    return 1;
}

// Tumbo again, only when all of his pictures can be made.
static int UseBuiltInCharacter(void)
{
    CharacterPictures made;
    if (!LoadBuiltInPictures(engine.libraryModule, &made, 0)) {
        FreeCharacterPictures(&made);
        PackName tumbo = {"Tumbo", NULL};
        return ShowCharacterMessage(tumbo, "not enough memory for its pictures");
    }
    UseCharacterPictures(&made, NULL, "Tumbo");
    return 1;
}

static int LoadCharacterFile(const PackName &path)
{
    HANDLE file = path.wide ? CreateFileW(path.wide, GENERIC_READ, FILE_SHARE_READ, NULL,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL)
                            : CreateFileA(path.ansi, GENERIC_READ, FILE_SHARE_READ, NULL,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ShowCharacterMessage(path, "the file cannot be opened");
    // the high part too: a file of 4 GiB and more gives only its low part
    // back without it, and a pack's length would hide in that
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > MAX_PACK_SIZE) {
        CloseHandle(file);
        return ShowCharacterMessage(path, "the file is larger than any pack");
    }
    HGLOBAL buffer = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    unsigned char *bytes = buffer ? (unsigned char *)GlobalLock(buffer) : NULL;
    DWORD got = 0;
    int read = bytes && ReadFile(file, bytes, size, &got, NULL) && got == size;
    CloseHandle(file);
    int used = read ? UseCharacterPack(bytes, size, path)
                    : ShowCharacterMessage(path, bytes ? "the file cannot be read"
                                                       : "not enough memory to read it");
    if (bytes)
        GlobalUnlock(buffer);
    if (buffer)
        GlobalFree(buffer);
    return used;
}

static int LoadCharacterResource(HMODULE module, const void *resourceName)
{
    const char *name = (const char *)resourceName;
    char text[128];
    if (IS_INTRESOURCE(name))
        snprintf(text, sizeof text, "#%u", (unsigned)(uintptr_t)name);
    else
        snprintf(text, sizeof text, "%s", name);
    PackName shown = {text, NULL};
    HRSRC found = FindResourceA(module, name, "CHARACTER");
    if (!found)
        return ShowCharacterMessage(shown, "no CHARACTER resource has that name");
    HGLOBAL loaded = LoadResource(module, found);
    const unsigned char *bytes = loaded ? (const unsigned char *)LockResource(loaded) : NULL;
    int used = bytes ? UseCharacterPack(bytes, SizeofResource(module, found), shown)
                     : ShowCharacterMessage(shown, "the resource cannot be loaded");
    if (loaded)
        FreeResource(loaded);
    return used;
}

// A load may show a message box, whose modal loop runs the host's messages
// and calls into the library: it claims the engine as a toon load does, so
// that a play or another load started from inside the box is refused.
static int LoadCharacter(int (*load)(HMODULE, const void *), HMODULE module, const void *name)
{
    // the pictures of a character another thread is drawing are not changed
    if (!CallerIsPlayThread())
        return 0;
    CheckPlayWindow();
    if (PlayRefused())
        return 0;
    if (!name)
        return UseBuiltInCharacter();
    engine.playClaimed = 1;
    int used = load(module, name);
    engine.playClaimed = 0;
    return used;
}

static int LoadFile(HMODULE module, const void *path)
{
    (void)module;
    PackName name = {(const char *)path, NULL};
    return LoadCharacterFile(name);
}

static int LoadFileW(HMODULE module, const void *path)
{
    (void)module;
    PackName name = {NULL, (const WCHAR *)path};
    return LoadCharacterFile(name);
}

int WINAPI TumboLoadCharacterFile(LPCSTR path)
{
    return LoadCharacter(LoadFile, NULL, path);
}

int WINAPI TumboLoadCharacterFileW(const WCHAR *path)
{
    return LoadCharacter(LoadFileW, NULL, path);
}

int WINAPI TumboLoadCharacterResource(HMODULE module, LPCSTR name)
{
    return LoadCharacter(LoadCharacterResource, module, name);
}
