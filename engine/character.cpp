// character.cpp - where the character's pictures come from: his 28 frames,
// the expression sheet and the two bubbles, loaded from the library's own
// resources or from a character pack (a .tch file or a CHARACTER resource),
// and freed with everything made from them.
//
// A pack is read like a toon: from a buffer of known length, through small
// reads that check every offset and size against the bytes that are there
// before anything is made. The whole pack is checked first, its pictures are
// made next, and only when all of them are there does the character in use
// give way: a refused pack changes nothing. One character's pictures are
// held at a time; the drawing resources are made again from the new ones
// when he is next drawn.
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

void LoadSprites(HINSTANCE libraryModule)
{
    char name[16];
    FreeSprites();
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tul2r%d", i + 1);
        engine.spriteTable[i] = LoadPicture(libraryModule, name);
    }
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tur2l%d", i + 1);
        engine.spriteTable[8 + i] = LoadPicture(libraryModule, name);
    }
    engine.spriteTable[16] = LoadPicture(libraryModule, "tultn1");
    engine.spriteTable[17] = LoadPicture(libraryModule, "tultn2");
    engine.spriteTable[18] = LoadPicture(libraryModule, "turtn1");
    engine.spriteTable[19] = LoadPicture(libraryModule, "turtn2");
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "pose0%d", i + 1);
        engine.spriteTable[20 + i] = LoadPicture(libraryModule, name);
    }
    engine.bubbleRightBitmap = LoadPicture(libraryModule, "bubright");
    engine.bubbleLeftBitmap = LoadPicture(libraryModule, "bubleft");
    engine.expressionSheet = LoadPicture(libraryModule, "expresns");
    engine.spritesLoaded = 1;
    snprintf(engine.characterName, sizeof engine.characterName, "Tumbo");
}

// The frames, then the bubble with its tail on the right and the one on the left.
HBITMAP LoadedPicture(int index)
{
    if (index < SPRITE_COUNT)
        return engine.spriteTable[index];
    return index == SPRITE_COUNT ? engine.bubbleRightBitmap : engine.bubbleLeftBitmap;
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

void FreeSprites(void)
{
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

// ---- character packs ----

static const unsigned char PACK_MAGIC[8] = {'T', 'u', 'm', 'b', 'o', 'C', 'h', 'r'};
static const uint32_t PACK_VERSION = 1;
static const size_t PACK_HEADER_SIZE = 48;
static const size_t PACK_ENTRY_SIZE = 8;
static const size_t PACK_NAME_OFFSET = 16;
// Far above the largest pack of 24-bit pictures (about 1.6 MB).
static const DWORD MAX_PACK_SIZE = 1u << 22;
static const size_t DIB_HEADER_SIZE = 40;

// The pack's pictures: the frames in the order of spriteTable, the
// expression sheet, then optionally the two bubbles.
const int PACK_SHEET = SPRITE_COUNT;
const int PACK_BUBBLE_LEFT = SPRITE_COUNT + 1;
const int PACK_BUBBLE_RIGHT = SPRITE_COUNT + 2;

static const char *const FRAME_NAMES[SPRITE_COUNT] = {
    "tul2r1", "tul2r2", "tul2r3", "tul2r4", "tul2r5", "tul2r6", "tul2r7",
    "tul2r8", "tur2l1", "tur2l2", "tur2l3", "tur2l4", "tur2l5", "tur2l6",
    "tur2l7", "tur2l8", "tultn1", "tultn2", "turtn1", "turtn2", "pose01",
    "pose02", "pose03", "pose04", "pose05", "pose06", "pose07", "pose08"};

static const char *PackPictureName(int index)
{
    if (index < SPRITE_COUNT)
        return FRAME_NAMES[index];
    return index == PACK_SHEET ? "expresns" : index == PACK_BUBBLE_LEFT ? "bubleft" : "bubright";
}

static void PackPictureSize(int index, int *width, int *height)
{
    if (index < SPRITE_COUNT) {
        *width = *height = CHARACTER_SIZE;
    } else if (index == PACK_SHEET) {
        *width = 54;
        *height = 87;
    } else {
        *width = 160;
        *height = 95;
    }
}

// A buffer of known length; every read is checked against it.
struct PackBytes {
    const unsigned char *bytes;
    size_t size;
};

static const unsigned char *BytesAt(const PackBytes *pack, size_t offset, size_t count)
{
    if (offset > pack->size || count > pack->size - offset)
        return NULL;
    return pack->bytes + offset;
}

static int U32At(const PackBytes *pack, size_t offset, uint32_t *value)
{
    const unsigned char *p = BytesAt(pack, offset, 4);
    if (!p)
        return 0;
    *value = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    return 1;
}

static int U16At(const PackBytes *pack, size_t offset, uint16_t *value)
{
    const unsigned char *p = BytesAt(pack, offset, 2);
    if (!p)
        return 0;
    *value = (uint16_t)(p[0] | p[1] << 8);
    return 1;
}

// One checked picture: where its colour table and its rows lie in the pack.
struct PackPicture {
    int width, height, bits, topDown;
    uint32_t colours;
    const unsigned char *palette;  // colours entries of blue, green, red, unused
    const unsigned char *rows;     // height rows of rowBytes, bottom row first unless topDown
    size_t rowBytes;
};

struct PackContents {
    char name[CHARACTER_NAME_SIZE];
    int pictureCount;  // PACK_MIN_PICTURES or PACK_MAX_PICTURES
    PackPicture pictures[PACK_MAX_PICTURES];
};

// The reason of a refused picture: format with its index and name put in.
static int Refuse(char *reason, size_t size, const char *format, int index)
{
    snprintf(reason, size, format, index, PackPictureName(index));
    return 0;
}

// Checks picture index of the pack against its directory entry; the reason of
// a refusal goes into reason.
static int CheckPackPicture(const PackBytes *pack, int index, PackPicture *picture, char *reason,
                            size_t reasonSize)
{
    uint32_t offset = 0, size = 0;
    size_t entry = PACK_HEADER_SIZE + (size_t)index * PACK_ENTRY_SIZE;
    U32At(pack, entry, &offset);
    U32At(pack, entry + 4, &size);
    if (size == 0)
        return Refuse(reason, reasonSize, "picture %d (%s) is missing", index);
    const unsigned char *start = BytesAt(pack, offset, size);
    if (!start)
        return Refuse(reason, reasonSize, "picture %d (%s) lies beyond the end of the pack", index);
    PackBytes dib = {start, size};
    uint32_t headerSize = 0, width = 0, height = 0, compression = 0, sizeImage = 0, used = 0;
    uint16_t planes = 0, bits = 0;
    if (!U32At(&dib, 0, &headerSize) || headerSize != DIB_HEADER_SIZE || size < DIB_HEADER_SIZE)
        return Refuse(reason, reasonSize, "picture %d (%s) has no bitmap header of 40 bytes",
                      index);
    U32At(&dib, 4, &width);
    U32At(&dib, 8, &height);
    U16At(&dib, 12, &planes);
    U16At(&dib, 14, &bits);
    U32At(&dib, 16, &compression);
    U32At(&dib, 20, &sizeImage);
    U32At(&dib, 32, &used);
    int wantWidth, wantHeight;
    PackPictureSize(index, &wantWidth, &wantHeight);
    int topDown = height == (uint32_t)-wantHeight;
    if (width != (uint32_t)wantWidth || (height != (uint32_t)wantHeight && !topDown)) {
        char format[96];
        snprintf(format, sizeof format, "picture %%d (%%s) is not %d x %d pixels", wantWidth,
                 wantHeight);
        return Refuse(reason, reasonSize, format, index);
    }
    if (planes != 1 || (bits != 4 && bits != 8 && bits != 24) || compression != BI_RGB)
        return Refuse(reason, reasonSize,
                      "picture %d (%s) is not an uncompressed bitmap of 4, 8 or 24 bits", index);
    uint32_t most = bits == 24 ? 0 : 1u << bits;
    if (used > most)
        return Refuse(reason, reasonSize,
                      "picture %d (%s) has a palette larger than its bits allow", index);
    uint32_t colours = bits == 24 ? 0 : used ? used : most;
    size_t rowBytes = ((size_t)wantWidth * bits + 31) / 32 * 4;
    size_t imageBytes = rowBytes * (size_t)wantHeight;
    if (sizeImage != 0 && sizeImage != imageBytes)
        return Refuse(reason, reasonSize, "the header of picture %d (%s) lies about its size",
                      index);
    if ((size_t)size != DIB_HEADER_SIZE + 4 * (size_t)colours + imageBytes)
        return Refuse(reason, reasonSize, "picture %d (%s) is not as long as its header says",
                      index);
    picture->width = wantWidth;
    picture->height = wantHeight;
    picture->bits = bits;
    picture->topDown = topDown;
    picture->colours = colours;
    picture->palette = BytesAt(&dib, DIB_HEADER_SIZE, 4 * (size_t)colours);
    picture->rows = BytesAt(&dib, DIB_HEADER_SIZE + 4 * (size_t)colours, imageBytes);
    picture->rowBytes = rowBytes;
    // a pixel must name a colour of the palette
    if (bits != 24 && colours < most)
        for (int y = 0; y < wantHeight; y++)
            for (int x = 0; x < wantWidth; x++) {
                const unsigned char *row = picture->rows + rowBytes * (size_t)y;
                uint32_t value =
                    bits == 8 ? row[x] : (uint32_t)(row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                if (value >= colours)
                    return Refuse(reason, reasonSize,
                                  "picture %d (%s) has a pixel outside its palette", index);
            }
    return 1;
}

// Checks the whole pack: its header, its name and every picture. 1 with the
// contents filled in, or 0 with the reason of the refusal.
static int CheckCharacterPack(const unsigned char *bytes, size_t size, PackContents *contents,
                              char *reason, size_t reasonSize)
{
    PackBytes pack = {bytes, size};
    const unsigned char *magic = BytesAt(&pack, 0, sizeof PACK_MAGIC);
    uint32_t version = 0, count = 0;
    reason[0] = '\0';
    if (!magic || memcmp(magic, PACK_MAGIC, sizeof PACK_MAGIC) != 0)
        snprintf(reason, reasonSize, "it is no character pack");
    else if (!U32At(&pack, 8, &version) || !U32At(&pack, 12, &count) ||
             !BytesAt(&pack, PACK_NAME_OFFSET, CHARACTER_NAME_SIZE))
        snprintf(reason, reasonSize, "its header is cut short");
    else if (version != PACK_VERSION)
        snprintf(reason, reasonSize, "its version %u is not %u", (unsigned)version,
                 (unsigned)PACK_VERSION);
    else if (count != (uint32_t)PACK_MIN_PICTURES && count != (uint32_t)PACK_MAX_PICTURES)
        snprintf(reason, reasonSize, "it holds %u pictures, not %d or %d", (unsigned)count,
                 PACK_MIN_PICTURES, PACK_MAX_PICTURES);
    if (reason[0])
        return 0;
    const char *name = (const char *)bytes + PACK_NAME_OFFSET;
    size_t nameLength = strnlen(name, CHARACTER_NAME_SIZE);
    if (nameLength == 0 || nameLength == (size_t)CHARACTER_NAME_SIZE) {
        snprintf(reason, reasonSize, "its name is empty or has no terminator");
        return 0;
    }
    if (!BytesAt(&pack, PACK_HEADER_SIZE, PACK_ENTRY_SIZE * count)) {
        snprintf(reason, reasonSize, "its directory is cut short");
        return 0;
    }
    memcpy(contents->name, name, nameLength + 1);
    contents->pictureCount = (int)count;
    for (int i = 0; i < (int)count; i++)
        if (!CheckPackPicture(&pack, i, &contents->pictures[i], reason, reasonSize))
            return 0;
    return 1;
}

// A checked picture as a 32-bit top-down section: black stays black, so it
// stays transparent.
static HBITMAP MakePackPicture(const PackPicture *picture)
{
    BITMAPINFO format;
    ZeroMemory(&format, sizeof format);
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = picture->width;
    format.bmiHeader.biHeight = -picture->height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP section = CreateDIBSection(NULL, &format, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        return NULL;
    }
    uint32_t *out = (uint32_t *)bits;
    for (int y = 0; y < picture->height; y++) {
        int stored = picture->topDown ? y : picture->height - 1 - y;
        const unsigned char *row = picture->rows + picture->rowBytes * (size_t)stored;
        for (int x = 0; x < picture->width; x++) {
            const unsigned char *colour;
            if (picture->bits == 24)
                colour = row + 3 * x;
            else if (picture->bits == 8)
                colour = picture->palette + 4 * (size_t)row[x];
            else
                colour = picture->palette + 4 * (size_t)((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
            out[(size_t)y * picture->width + x] =
                (uint32_t)colour[2] << 16 | (uint32_t)colour[1] << 8 | colour[0];
        }
    }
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
static void UseCharacterPictures(CharacterPictures *made, const char *name)
{
    ForgetPlay();
    FreeSprites();
    for (int i = 0; i < SPRITE_COUNT; i++)
        engine.spriteTable[i] = made->pictures[i];
    engine.expressionSheet = made->pictures[PACK_SHEET];
    engine.bubbleLeftBitmap = made->pictures[PACK_BUBBLE_LEFT];
    engine.bubbleRightBitmap = made->pictures[PACK_BUBBLE_RIGHT];
    engine.spritesLoaded = 1;
    snprintf(engine.characterName, sizeof engine.characterName, "%s", name);
    ZeroMemory(made, sizeof *made);
}

// Tells the host's user why a pack is refused, in a box owned by the window
// he is in (if any). Always 0, the refusal.
static int ShowCharacterMessage(const char *shown, const char *reason)
{
    snprintf(engine.messageText, sizeof engine.messageText, "%s - Character Pack Refused: %s.",
             shown, reason);
    HWND owner = engine.playWindow && IsWindow(engine.playWindow) ? engine.playWindow : NULL;
    MessageBoxA(owner, engine.messageText, NULL, MB_OK | MB_ICONERROR);
    return 0;
}

// The character of the pack in bytes; 1 when he is in use, 0 refused (with
// the reason shown) and nothing changed.
static int UseCharacterPack(const unsigned char *bytes, size_t size, const char *shown)
{
    static PackContents contents;  // kept off the stack: it is large
    char reason[160];
    if (!CheckCharacterPack(bytes, size, &contents, reason, sizeof reason))
        return ShowCharacterMessage(shown, reason);
    CharacterPictures made;
    ZeroMemory(&made, sizeof made);
    int complete = 1;
    for (int i = 0; i < contents.pictureCount; i++)
        complete = complete && (made.pictures[i] = MakePackPicture(&contents.pictures[i])) != NULL;
    if (complete && contents.pictureCount < PACK_MAX_PICTURES) {
        // without bubbles of its own the character speaks in the library's
        made.pictures[PACK_BUBBLE_LEFT] = LoadPicture(engine.libraryModule, "bubleft");
        made.pictures[PACK_BUBBLE_RIGHT] = LoadPicture(engine.libraryModule, "bubright");
    }
    if (!complete) {
        FreeCharacterPictures(&made);
        return ShowCharacterMessage(shown, "not enough memory for its pictures");
    }
    UseCharacterPictures(&made, contents.name);
    return 1;
}

static int UseBuiltInCharacter(void)
{
    ForgetPlay();
    LoadSprites(engine.libraryModule);
    return 1;
}

static int LoadCharacterFile(const char *path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ShowCharacterMessage(path, "the file cannot be opened");
    DWORD size = GetFileSize(file, NULL);
    if (size == INVALID_FILE_SIZE || size > MAX_PACK_SIZE) {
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

static int LoadCharacterResource(HMODULE module, const char *name)
{
    char shown[128];
    if (IS_INTRESOURCE(name))
        snprintf(shown, sizeof shown, "#%u", (unsigned)(uintptr_t)name);
    else
        snprintf(shown, sizeof shown, "%s", name);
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
static int LoadCharacter(int (*load)(HMODULE, const char *), HMODULE module, const char *name)
{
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

static int LoadFile(HMODULE module, const char *path)
{
    (void)module;
    return LoadCharacterFile(path);
}

int WINAPI TumboLoadCharacterFile(LPCSTR path)
{
    return LoadCharacter(LoadFile, NULL, path);
}

int WINAPI TumboLoadCharacterResource(HMODULE module, LPCSTR name)
{
    return LoadCharacter(LoadCharacterResource, module, name);
}
