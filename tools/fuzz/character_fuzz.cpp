// character_fuzz - any bytes as a character pack, loaded only: from a file,
// and from a CHARACTER resource with an integer name. A load either puts a
// whole character in use (every picture there, at its size, the library's
// own bubbles for a pack without them) or changes nothing, and the library
// holds the pictures of one character, no more. The reader takes exactly
// the packs a load takes, each picture of both sets at its size and inside
// the bytes.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "engine.h"
#include "fuzzhost.h"
#include "platform_test.h"

static const size_t MAX_INPUT = 1 << 20;
static const uint16_t RESOURCE_NAME = 77;

static uint8_t resourceImage[MAX_INPUT + 128];
static int idleObjects, idleBlocks, idleFiles;

static HBITMAP InUse(int i)
{
    if (i < SPRITE_COUNT)
        return engine.spriteTable[i];
    return i == SPRITE_COUNT       ? engine.expressionSheet
           : i == SPRITE_COUNT + 1 ? engine.bubbleLeftBitmap
                                   : engine.bubbleRightBitmap;
}

static void Check(int used, const HBITMAP *before)
{
    int held = 0;
    for (int i = 0; i < PACK_MAX_PICTURES; i++) {
        held += (InUse(i) != NULL) + (engine.largePictures[i] != NULL);
        if (!used && InUse(i) != before[i])
            FuzzFail("character_fuzz", "a refused pack changed the character in use");
    }
    if (used) {
        int width = 0, height = 0;
        for (int i = 0; i < SPRITE_COUNT; i++)
            if (!PictureSize(engine.spriteTable[i], &width, &height) || width != 130 ||
                height != 130)
                FuzzFail("character_fuzz",
                         "a frame of the pack in use is missing or of another size");
        if (!PictureSize(engine.expressionSheet, &width, &height) || width != 54 || height != 87)
            FuzzFail("character_fuzz", "the expression sheet is missing or of another size");
        for (HBITMAP bubble : {engine.bubbleLeftBitmap, engine.bubbleRightBitmap})
            if (!PictureSize(bubble, &width, &height) || width != 160 || height != 95)
                FuzzFail("character_fuzz",
                         "a bubble of the pack in use is missing or of another size");
        if (engine.characterName[0] == '\0')
            FuzzFail("character_fuzz", "the character in use has no name");
        // drawn at 200 % he has all his pictures at twice the size, or none
        for (int i = 0; i < PACK_MAX_PICTURES && engine.largeState == 1; i++) {
            int expectedWidth = 0, expectedHeight = 0;
            PackPictureSizeAt(i, PACK_LARGE_PERCENT, &expectedWidth, &expectedHeight);
            if (!PictureSize(engine.largePictures[i], &width, &height) ||
                width != expectedWidth || height != expectedHeight)
                FuzzFail("character_fuzz", "a picture of the 200 % set is missing or of another size");
        }
        if (engine.largeState != 1 && engine.largePictures[0])
            FuzzFail("character_fuzz", "a character without a 200 % set holds pictures of one");
    }
    if (PlatformLiveGdiObjects() != idleObjects + held ||
        PlatformLiveGlobalBlocks() != idleBlocks || PlatformLiveFiles() != idleFiles)
        FuzzFail("character_fuzz", "a load left objects, memory or files behind");
}

// The reader's word on the bytes, its contents checked when it takes them.
static int ReaderTakes(const uint8_t *data, size_t size)
{
    static PackContents contents;
    char reason[160];
    if (!CheckCharacterPack(data, size, &contents, reason, sizeof reason))
        return 0;
    if (contents.largeCount != 0 && contents.largeCount != contents.pictureCount)
        FuzzFail("character_fuzz", "a pack was taken with a large set of another count");
    for (int set = 0; set < 2; set++) {
        const PackPicture *pictures = set ? contents.large : contents.pictures;
        int count = set ? contents.largeCount : contents.pictureCount;
        for (int i = 0; i < count; i++) {
            const PackPicture &picture = pictures[i];
            int width = 0, height = 0;
            PackPictureSizeAt(i, set ? PACK_LARGE_PERCENT : 100, &width, &height);
            if (picture.width != width || picture.height != height)
                FuzzFail("character_fuzz", "a picture of a pack taken is of another size");
            const uint8_t *end = data + size;
            if (picture.rows < data || picture.rows > end ||
                picture.rowBytes * (size_t)picture.height > (size_t)(end - picture.rows))
                FuzzFail("character_fuzz", "the rows of a picture of a pack taken lie outside it");
        }
    }
    return 1;
}

static void Load(int fromFile, const char *path, int taken)
{
    HBITMAP before[PACK_MAX_PICTURES];
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        before[i] = InUse(i);
    int used = fromFile ? TumboLoadCharacterFile(path)
                        : TumboLoadCharacterResource(NULL, MAKEINTRESOURCEA(RESOURCE_NAME));
    if (used != 0 && used != 1)
        FuzzFail("character_fuzz", "a load returned neither 1 nor 0");
    if (used != taken)
        FuzzFail("character_fuzz", "a load and the reader disagree on a pack");
    Check(used, before);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool attached = false;
    if (!attached) {
        AttachEngine(GetModuleHandleA(NULL));  // the built-in pictures, embedded here
        int held = 0;
        for (int i = 0; i < PACK_MAX_PICTURES; i++)
            held += InUse(i) != NULL;
        idleObjects = PlatformLiveGdiObjects() - held;
        idleBlocks = PlatformLiveGlobalBlocks();
        idleFiles = PlatformLiveFiles();
        attached = true;
    }
    if (size > MAX_INPUT)
        return 0;
    int taken = ReaderTakes(data, size);
    // shown from memory, read through the same file calls as one on disk
    const std::string &path = FuzzScratchPath(".tch");
    PlatformShowMemoryFile(path.c_str(), data, size);
    Load(1, path.c_str(), taken);
    PlatformShowMemoryFile(NULL, NULL, 0);
    PlatformRegisterResources(resourceImage, MakeFuzzResourceImage(resourceImage, "CHARACTER", RESOURCE_NAME, data, size));
    Load(0, NULL, taken);
    PlatformUnregisterResources(resourceImage);
    PlatformClearMessageBoxes();
    return 0;
}
