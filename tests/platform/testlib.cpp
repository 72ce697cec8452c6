// testlib.cpp - a small library for the LoadLibraryA tests. Its attach and
// detach show up as message boxes in the layer's record, with the module
// handle it was given; with PLATTEST_REFUSE set in the environment it
// refuses to attach.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    char text[64];
    snprintf(text, sizeof text, "%s %p", reason == DLL_PROCESS_ATTACH ? "attach" : "detach",
             (void *)module);
    MessageBoxA(NULL, text, "PlatTest", MB_OK);
    if (reason == DLL_PROCESS_ATTACH && getenv("PLATTEST_REFUSE"))
        return FALSE;
    return TRUE;
}

extern "C" int PlatTestAnswer(void)
{
    return 42;
}
