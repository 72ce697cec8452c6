// sprite.cpp - the character's frames and the other pictures, the Sprite and
// its drawing operations, placing the character, and paint and size.
#include <stdio.h>

#include "engine.h"

static void DeleteBitmap(HBITMAP *bitmap)
{
    if (*bitmap) {
        DeleteObject(*bitmap);
        *bitmap = NULL;
    }
}

void LoadSprites(HINSTANCE libraryModule)
{
    char name[16];
    FreeSprites();
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tul2r%d", i + 1);
        engine.spriteTable[i] = LoadBitmapA(libraryModule, name);
    }
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "tur2l%d", i + 1);
        engine.spriteTable[8 + i] = LoadBitmapA(libraryModule, name);
    }
    engine.spriteTable[16] = LoadBitmapA(libraryModule, "tultn1");
    engine.spriteTable[17] = LoadBitmapA(libraryModule, "tultn2");
    engine.spriteTable[18] = LoadBitmapA(libraryModule, "turtn1");
    engine.spriteTable[19] = LoadBitmapA(libraryModule, "turtn2");
    for (int i = 0; i < 8; i++) {
        snprintf(name, sizeof name, "pose0%d", i + 1);
        engine.spriteTable[20 + i] = LoadBitmapA(libraryModule, name);
    }
    engine.bubbleRightBitmap = LoadBitmapA(libraryModule, "bubright");
    engine.bubbleLeftBitmap = LoadBitmapA(libraryModule, "bubleft");
    engine.expressionSheet = LoadBitmapA(libraryModule, "expresns");
    engine.spritesLoaded = 1;
}

void FreeSprites(void)
{
    DeleteBitmap(&engine.bubbleLeftBitmap);
    DeleteBitmap(&engine.bubbleRightBitmap);
    SpriteFree(&engine.bubble);
    engine.bubbleHidden = 1;
    DeleteBitmap(&engine.expressionSheet);
    for (int i = 0; i < SPRITE_COUNT; i++)
        DeleteBitmap(&engine.spriteTable[i]);
    engine.spritesLoaded = 0;
}

void SpriteFree(Sprite *sprite)
{
    DeleteBitmap(&sprite->image);
    DeleteBitmap(&sprite->background);
    sprite->source = NULL;
}

// TODO(sprites): the drawing operations.
void SpriteMakeImage(HDC, HBITMAP, Sprite *) {}
void SpriteRestoreBackground(HDC, Sprite *) {}
void SpriteCaptureBackground(HDC, Sprite *) {}
void SpriteDrawMasked(HDC, Sprite *) {}
void SpriteMove(HWND, Sprite *, EnginePoint) {}
int PlaceCharacter(HWND, int, int) { return 1; }

void WINAPI Tumbo_Paint(HDC paintDc)
{
    if (!engine.character.source)
        return;
    (void)paintDc;
}

void WINAPI Tumbo_Size(HWND window, LPARAM sizeParam)
{
    (void)window;
    (void)sizeParam;
    engine.backgroundStale = 1;
}
