// binding.cpp - loads TUMBO95.DLL by file name when the main window is created,
// binds the twenty entry points it uses by name and releases it when the window goes.
// Every caller checks its slot: a library that is missing, or offers only some
// of the names, leaves the rest of the program working. A library older than
// the wide entry points is given ANSI paths instead (commands.cpp).
#include "tumboapp.h"

LibraryBinding library;

// GetProcAddress hands back a generic procedure; the slot gives its real type.
template <typename Proc>
static void BindEntryPoint(Proc &slot, const char *name)
{
    FARPROC proc = GetProcAddress(library.module, name);
    slot = reinterpret_cast<Proc>(reinterpret_cast<void (*)(void)>(proc));
}

void BindEngine(HWND window)
{
    if (library.module != NULL) {
        return;
    }
    HMODULE module = LoadLibraryA("TUMBO95.DLL");
    if (module == NULL) {
        MessageBoxA(window, "Tumbo95.dll - LoadLibrary function failed!", "Load Error in TumboAPP",
                    MB_OK | MB_ICONWARNING);
        EnableCommands(window, 0);
        return;
    }
    library.module = module;
    BindEntryPoint(library.tumboSize, "Tumbo_Size");
    BindEntryPoint(library.tumboPaint, "Tumbo_Paint");
    BindEntryPoint(library.tumboTimer, "Tumbo_Timer");
    BindEntryPoint(library.tumboEndFrame, "Tumbo_EndFrame");
    BindEntryPoint(library.playToonFrame, "TumboPlayToonFrame");
    BindEntryPoint(library.playToonStep, "TumboPlayToonStep");
    BindEntryPoint(library.playToonFile, "TumboPlayToonFile");
    BindEntryPoint(library.playToonResource, "TumboPlayToonResource");
    BindEntryPoint(library.isPlaying, "IsTumboPlaying");
    BindEntryPoint(library.pausePlayback, "PauseTumboPlayback");
    BindEntryPoint(library.continuePlayback, "ContinueTumboPlayback");
    BindEntryPoint(library.stopPlayback, "TumboStopPlayback");
    BindEntryPoint(library.loadCharacterFile, "TumboLoadCharacterFile");
    BindEntryPoint(library.paintWindow, "TumboPaintWindow");
    BindEntryPoint(library.playToonFileW, "TumboPlayToonFileW");
    BindEntryPoint(library.loadCharacterFileW, "TumboLoadCharacterFileW");
    BindEntryPoint(library.playToonFrameW, "TumboPlayToonFrameW");
    BindEntryPoint(library.playToonStepW, "TumboPlayToonStepW");
    BindEntryPoint(library.setScale, "TumboSetScale");
    BindEntryPoint(library.hitTest, "TumboHitTest");
    EnableCommands(window, 1);
}

void UnbindEngine(HWND window)
{
    if (library.module == NULL) {
        return;
    }
    FreeLibrary(library.module);
    library.tumboSize = NULL;
    library.tumboPaint = NULL;
    library.tumboTimer = NULL;
    library.tumboEndFrame = NULL;
    library.playToonFrame = NULL;
    library.playToonStep = NULL;
    library.playToonFile = NULL;
    library.playToonResource = NULL;
    library.isPlaying = NULL;
    library.pausePlayback = NULL;
    library.continuePlayback = NULL;
    library.stopPlayback = NULL;
    library.loadCharacterFile = NULL;
    library.paintWindow = NULL;
    library.playToonFileW = NULL;
    library.loadCharacterFileW = NULL;
    library.playToonFrameW = NULL;
    library.playToonStepW = NULL;
    library.setScale = NULL;
    library.hitTest = NULL;
    EnableCommands(window, 0);
    library.module = NULL;
}
