// binding.cpp - loads TUMBO95.DLL by file name when the main window is created,
// binds its eleven entry points by name and releases it when the window goes.
// Every caller checks its slot: a library that is missing, or offers only some
// of the names, leaves the rest of the program working.
#include "tumboapp.h"

EngineBinding engine;

// GetProcAddress hands back a generic procedure; the slot gives its real type.
template <typename Proc>
static void BindEntryPoint(Proc &slot, const char *name)
{
    FARPROC proc = GetProcAddress(engine.engineModule, name);
    slot = reinterpret_cast<Proc>(reinterpret_cast<void (*)(void)>(proc));
}

void BindEngine(HWND window)
{
    if (engine.engineModule != NULL) {
        return;
    }
    HMODULE module = LoadLibraryA("TUMBO95.DLL");
    if (module == NULL) {
        MessageBoxA(window, "Tumbo95.dll - LoadLibrary function failed!",
                    "Load Error in TumboAPP", MB_OK | MB_ICONWARNING);
        EnableCommands(window, 0);
        return;
    }
    engine.engineModule = module;
    BindEntryPoint(engine.tumboSize, "Tumbo_Size");
    BindEntryPoint(engine.tumboPaint, "Tumbo_Paint");
    BindEntryPoint(engine.tumboTimer, "Tumbo_Timer");
    BindEntryPoint(engine.tumboEndFrame, "Tumbo_EndFrame");
    BindEntryPoint(engine.playToonFrame, "TumboPlayToonFrame");
    BindEntryPoint(engine.playToonStep, "TumboPlayToonStep");
    BindEntryPoint(engine.playToonFile, "TumboPlayToonFile");
    BindEntryPoint(engine.playToonResource, "TumboPlayToonResource");
    BindEntryPoint(engine.isPlaying, "IsTumboPlaying");
    BindEntryPoint(engine.pausePlayback, "PauseTumboPlayback");
    BindEntryPoint(engine.continuePlayback, "ContinueTumboPlayback");
    EnableCommands(window, 1);
}

void UnbindEngine(HWND window)
{
    if (engine.engineModule == NULL) {
        return;
    }
    FreeLibrary(engine.engineModule);
    engine.tumboSize = NULL;
    engine.tumboPaint = NULL;
    engine.tumboTimer = NULL;
    engine.tumboEndFrame = NULL;
    engine.playToonFrame = NULL;
    engine.playToonStep = NULL;
    engine.playToonFile = NULL;
    engine.playToonResource = NULL;
    engine.isPlaying = NULL;
    engine.pausePlayback = NULL;
    engine.continuePlayback = NULL;
    EnableCommands(window, 0);
    engine.engineModule = NULL;
}
