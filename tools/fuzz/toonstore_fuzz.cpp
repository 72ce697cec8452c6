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
    // shown from memory, read through the same file calls as one on disk
    const std::string &path = FuzzScratchPath(".tnf");
    PlatformShowMemoryFile(path.c_str(), data, size);
    CheckStore(LoadToonFile(host, path.c_str()), size, 1);
    PlatformShowMemoryFile(NULL, NULL, 0);

    PlatformRegisterResources(resourceImage, MakeFuzzResourceImage(resourceImage, "TOONFILE", RESOURCE_NAME, data, size));
    CheckStore(LoadToonResource(host, NULL, MAKEINTRESOURCEA(RESOURCE_NAME)), size, 0);
    PlatformUnregisterResources(resourceImage);
    PlatformClearMessageBoxes();
    return 0;
}
