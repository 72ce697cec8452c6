// fuzzhost.h - what the engine's fuzz targets share: a host window that
// forwards the engine's timers and answers its walks, a toon written to a
// scratch file, and the virtual clock run for a bounded number of ticks.
#ifndef TUMBO_FUZZHOST_H
#define TUMBO_FUZZHOST_H

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

// Stops the run with what went wrong; the fuzzer keeps the input.
void FuzzFail(const char *target, const char *what);

// A visible host window of the given client size whose procedure forwards
// WM_TIMER to Tumbo_Timer and answers WM_TOON_ENDFRAME with Tumbo_EndFrame.
HWND OpenFuzzHost(int width, int height);

// A scratch path unique to this process, with the given extension.
const std::string &FuzzScratchPath(const char *extension);
bool WriteFuzzFile(const std::string &path, const uint8_t *data, size_t size);

// Writes into image a compiled resource file holding size bytes of data as
// the resource of the given type and integer name; its length. The image
// needs size + 32 + 64 bytes at least.
size_t MakeFuzzResourceImage(uint8_t *image, const char *type, uint16_t name,
                             const uint8_t *data, size_t size);

// Moves the clock to each next timer and dispatches what fell due, at most
// ticks timer messages in all; stops early when no timer is left.
void RunFuzzClock(int ticks);

#endif  // TUMBO_FUZZHOST_H
