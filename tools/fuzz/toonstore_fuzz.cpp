// toonstore_fuzz - any bytes as a toon, loaded only: from a file, and from a
// TOONFILE resource with an integer name. What the loader takes stays inside
// the store: its count fits the bytes, and every frame it took comes back
// whole. Nothing is played, so each input costs little.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "engine.h"
#include "fuzzhost.h"
#include "platform_test.h"

static const size_t MAX_INPUT = 1 << 16;
static const uint16_t RESOURCE_NAME = 77;

static HWND host;

// A compiled resource file holding the input as TOONFILE 77, kept in the
// program's own module so that the layer files it under the main module.
static uint8_t resourceImage[MAX_INPUT + 128];

static void Put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

static void Put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static size_t MakeResourceImage(const uint8_t *data, size_t size)
{
    static const char type[] = "TOONFILE";
    memset(resourceImage, 0, 32);  // the empty leading record
    Put32(resourceImage + 4, 32);
    Put16(resourceImage + 8, 0xFFFF);
    Put16(resourceImage + 12, 0xFFFF);
    uint8_t *record = resourceImage + 32;
    const uint32_t headerSize = 48;  // sizes, type (18), name (4), padding (2), trailer (16)
    memset(record, 0, headerSize);
    Put32(record, (uint32_t)size);
    Put32(record + 4, headerSize);
    for (int i = 0; i < 8; i++)
        Put16(record + 8 + 2 * i, (uint16_t)type[i]);
    Put16(record + 26, 0xFFFF);
    Put16(record + 28, RESOURCE_NAME);
    memcpy(record + headerSize, data, size);
    return 32 + headerSize + size;
}

static void CheckStore(int loaded, size_t size, int fromFile)
{
    if (!loaded)
        return;
    size_t capacity = size < 103 ? 0 : (size - 103) / 92;
    if (engine.frameCount < 0 || (size_t)engine.frameCount > capacity)
        FuzzFail("toonstore_fuzz", "the count exceeds what the bytes hold");
    if (fromFile && (size_t)engine.frameCount != capacity)
        FuzzFail("toonstore_fuzz", "a file's count is not its size's");
    ToonFrame frame;
    for (int k = 0; k <= engine.frameCount; k++) {
        int got = GetToonFrame(k, &frame);
        if (got != (k < engine.frameCount) || (got && strnlen(frame.text, sizeof frame.text) > 71))
            FuzzFail("toonstore_fuzz", "a frame came back wrong");
        EnginePoint point = {frame.x, frame.y};
        ScaleToClient(host, &point);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!host) {
        AttachEngine(NULL);  // no pictures: nothing is drawn here
        host = OpenFuzzHost(640, 480);
    }
    if (size > MAX_INPUT)
        return 0;
    const std::string &path = FuzzScratchPath(".tnf");
    if (WriteFuzzFile(path, data, size))
        CheckStore(LoadToonFile(host, path.c_str()), size, 1);

    PlatformRegisterResources(resourceImage, MakeResourceImage(data, size));
    CheckStore(LoadToonResource(host, NULL, MAKEINTRESOURCEA(RESOURCE_NAME)), size, 0);
    PlatformUnregisterResources(resourceImage);
    PlatformClearMessageBoxes();
    return 0;
}
