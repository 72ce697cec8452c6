// dllmain.cpp - the library's attach and detach handler.
#include "engine.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
        AttachEngine(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        DetachEngine();
    }
    return TRUE;
}
