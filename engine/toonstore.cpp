// toonstore.cpp - reading toons from files and resources into the frame store.
#include "engine.h"

// TODO(toon store): loading.
int LoadToonFile(HWND, const char *) { return 0; }
int LoadToonResource(HWND, HINSTANCE, const char *) { return 0; }
int GetToonFrame(int, ToonFrame *) { return 0; }
int ScaleToClient(HWND, EnginePoint *) { return 0; }
int AllocFrameStore(int) { return 0; }
void FreeFrameStore(void) {}
