// character.cpp - where the character's pictures come from: his 28 frames,
// the expression sheet and the two bubbles, loaded from the library's own
// resources, and freed with everything made from them.
#include <stdio.h>

#include "engine.h"

// The pictures are loaded as device-independent sections: turning one into
// the window's format then needs no round trip to the display, which on some
// systems costs more than the rest of a walk step.
static HBITMAP LoadPicture(HINSTANCE libraryModule, const char *name)
{
    return (HBITMAP)LoadImageA(libraryModule, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
}

void LoadSprites(HINSTANCE libraryModule)
{
    char name[16];
    FreeSprites();
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tul2r%d", i + 1);
        engine.spriteTable[i] = LoadPicture(libraryModule, name);
    }
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tur2l%d", i + 1);
        engine.spriteTable[8 + i] = LoadPicture(libraryModule, name);
    }
    engine.spriteTable[16] = LoadPicture(libraryModule, "tultn1");
    engine.spriteTable[17] = LoadPicture(libraryModule, "tultn2");
    engine.spriteTable[18] = LoadPicture(libraryModule, "turtn1");
    engine.spriteTable[19] = LoadPicture(libraryModule, "turtn2");
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "pose0%d", i + 1);
        engine.spriteTable[20 + i] = LoadPicture(libraryModule, name);
    }
    engine.bubbleRightBitmap = LoadPicture(libraryModule, "bubright");
    engine.bubbleLeftBitmap = LoadPicture(libraryModule, "bubleft");
    engine.expressionSheet = LoadPicture(libraryModule, "expresns");
    engine.spritesLoaded = 1;
}

// The frames, then the bubble with its tail on the right and the one on the left.
HBITMAP LoadedPicture(int index)
{
    if (index < SPRITE_COUNT)
        return engine.spriteTable[index];
    return index == SPRITE_COUNT ? engine.bubbleRightBitmap : engine.bubbleLeftBitmap;
}

int PictureSize(HBITMAP picture, int *width, int *height)
{
    BITMAP info;
    ZeroMemory(&info, sizeof info);
    if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return 0;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return 1;
}


void FreeSprites(void)
{
    DeleteBitmap(&engine.bubbleLeftBitmap);
    DeleteBitmap(&engine.bubbleRightBitmap);
    SpriteFree(&engine.bubble);
    engine.bubbleHidden = 1;
    FreeBubbleFont();
    DeleteBitmap(&engine.expressionSheet);
    for (int i = 0; i < SPRITE_COUNT; i++)
        DeleteBitmap(&engine.spriteTable[i]);
    // the character's image and background go with the drawing resources
    SpriteFree(&engine.character);
    FreeDrawing();
    engine.spritesLoaded = 0;
}

