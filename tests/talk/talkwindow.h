// talkwindow.h - a host window with the character standing on a backdrop,
// ready to talk in a step play, and the pictures the face cells and the
// bubble should leave on it.
#ifndef TUMBO_TALK_WINDOW_H
#define TUMBO_TALK_WINDOW_H

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "engine.h"
#include "pixels.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

const int CELL = 10;

// (x, y) of the eye and mouth cells inside each pose picture
struct FaceOffsets {
    int eyeX, eyeY, mouthX, mouthY;
};
const FaceOffsets faceOffsets[8] = {
    {53, 17, 57, 32}, {58, 14, 62, 34}, {56, 16, 56, 32}, {59, 14, 55, 34},
    {55, 15, 55, 32}, {63, 16, 59, 31}, {57, 17, 60, 32}, {64, 15, 64, 31},
};

inline Picture Crop(const Picture &from, int x, int y, int width, int height)
{
    Picture part;
    part.width = width;
    part.height = height;
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++)
            part.pixels.push_back(from.At(x + column, y + row));
    return part;
}

// Copies part into a picture at (x, y); what falls outside is dropped.
inline void Paste(Picture *onto, const Picture &part, int x, int y)
{
    for (int row = 0; row < part.height; row++)
        for (int column = 0; column < part.width; column++) {
            int tx = x + column, ty = y + row;
            if (tx >= 0 && ty >= 0 && tx < onto->width && ty < onto->height)
                onto->pixels[(size_t)ty * onto->width + tx] = part.At(column, row);
        }
}

class TalkWindow : public ::testing::Test {
protected:
    int width = 640, height = 480;
    HWND window = NULL;
    Picture sheet;

    void SetUp() override { Open(640, 480, 200, 150); }

    // A window of w x h, the character drawn in pose 0 at (x, y), a step play
    // in that pose under way, the backdrop everywhere else.
    void Open(int w, int h, int x, int y)
    {
        width = w;
        height = h;
        window = CreateTestHost(width, height);
        ASSERT_TRUE(window);
        AttachTestEngine();
        hostEvents.answerEndFrame = false;
        PaintBackdrop(window, width, height);
        SeedRandom(12345);
        sheet = ReadBitmap(engine.expressionSheet);
        ASSERT_EQ(sheet.width, 54);
        ASSERT_EQ(sheet.height, 87);
        StandAt(x, y, 0);
        engine.directMode = 1;
        engine.stepMode = 1;
        SetFrame(0, 1, "Hello");
    }
    void TearDown() override { Close(); }
    void Close()
    {
        if (!window)
            return;
        for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++)
            KillTimer(window, id);
        DetachTestEngine();
        DestroyTestHost(window);
        window = NULL;
    }

    // draws him in a pose picture at (x, y), as the last step of a walk does
    void StandAt(int x, int y, int pose)
    {
        Sprite *character = &engine.character;
        character->source = engine.spriteTable[20 + pose];
        character->x = x;
        character->y = y;
        HDC dc = GetDC(window);
        SpriteMakeImage(dc, character->source, character);
        SpriteCaptureBackground(dc, character);
        SpriteDrawMasked(dc, character);
        ReleaseDC(window, dc);
    }

    void SetFrame(int pose, int blink, const char *text, int seconds = 3)
    {
        engine.directFrame.pose = pose;
        engine.directFrame.blink = blink;
        engine.directFrame.seconds = seconds;
        strncpy(engine.directFrame.text, text, TOON_TEXT_SIZE - 1);
        engine.directFrame.text[TOON_TEXT_SIZE - 1] = '\0';
    }
    // the talk a direct play begins when his walk has ended
    int Begin() { return Talk(window, engine.directFrame.text, engine.directFrame.seconds); }
    void EndDelay() { Tumbo_Timer(window, IDT_TALK_DELAY); }
    void Stop() { Talk(window, NULL, 0); }

    Picture Window() { return ReadWindow(window, 0, 0, width, height); }
    Picture At(int x, int y, int w = CELL, int h = CELL) { return ReadWindow(window, x, y, w, h); }
    Picture Cell(int shape, int pose) { return Crop(sheet, (shape - 1) * 11, pose * 11, CELL, CELL); }
    // what the window shows at the eye or mouth cell of the standing character
    Picture EyeCell(int pose)
    {
        return At(engine.character.drawnX + faceOffsets[pose].eyeX,
                  engine.character.drawnY + faceOffsets[pose].eyeY);
    }
    Picture MouthCell(int pose)
    {
        return At(engine.character.drawnX + faceOffsets[pose].mouthX,
                  engine.character.drawnY + faceOffsets[pose].mouthY);
    }
    // whether a timer of the engine runs; asking stops it
    bool TimerRan(UINT id) { return KillTimer(window, id) != FALSE; }
};

#endif  // TUMBO_TALK_WINDOW_H
