// toonfile_fuzz - any bytes as a toon file, played: the loader takes or
// refuses them, and a play of what it took runs for a bounded number of
// ticks on the virtual clock, then is stopped; nothing touches memory it
// does not own, and the stop leaves no timer behind.
#include <stddef.h>
#include <stdint.h>

#include "engine.h"
#include "fuzzhost.h"
#include "platform_test.h"

// Enough for a few walks and talks; a toon may ask for walks of hundreds of
// strides and talks of years, and what matters is that every step stays in
// bounds, not that the play reaches its end.
static const int MAX_TICKS = 48;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static HWND host = OpenFuzzHost(640, 480);
    // shown from memory: the engine still opens, sizes and reads it through
    // the file calls, without a trip to the system for each
    const std::string &path = FuzzScratchPath(".tnf");
    PlatformShowMemoryFile(path.c_str(), data, size);
    AttachEngine(NULL);  // no pictures: drawing is not what is fuzzed here
    if (TumboPlayToonFile(host, path.c_str())) {
        RunFuzzClock(MAX_TICKS);
        TumboStopPlayback(host);
        if (PlatformLiveTimers() != 0 || IsTumboPlaying())
            FuzzFail("toonfile_fuzz", "a stopped play left a timer or still plays");
    }
    PlatformClearMessageBoxes();
    DetachEngine();
    PlatformShowMemoryFile(NULL, NULL, 0);
    return 0;
}
