// talk.cpp - the talk sequence: the blink, the half second before he speaks,
// the mouth movements, and the time the bubble stands.
//
// A talk goes idle -> delay (IDT_TALK_DELAY, eye closed, speechText holds the
// line) -> talking (IDT_TALK runs, bubbleHidden 0, mouth on IDT_MOUTH) -> idle.
// The face is animated by copying 10 x 10 cells of the expression sheet
// (kept in the window's format with the drawing resources) straight onto the
// window over the character's face; the character's own
// image is never changed, so any later drawing of him shows the pose's face.
//
// The frame being played is directFrame in a direct play and currentFrame in
// a toon; it is looked up afresh wherever it is read.
#include <string.h>

#include "engine.h"

static const int TALK_DELAY_MS = 500;
static const int MOUTH_PERIOD_MS = 250;


static const int SHAPE_EYE_CLOSED = 1;
static const int SHAPE_EYE_OPEN = 2;
static const int SHAPE_MOUTH_FIRST = 3;
static const int SHAPE_MOUTH_REST = 5;

static const ToonFrame *PlayedFrame(void)
{
    return engine.directMode ? &engine.directFrame : &engine.currentFrame;
}

// A toon hands its frame's pose on unchecked; like the walk's closing picture,
// the face takes it limited to 0..7, so face and picture stay together.
static int FramePose(void)
{
    return LimitTo(PlayedFrame()->pose, 0, POSE_COUNT - 1);
}

// A cell of the sheet in the window's format, straight onto the window over
// his face, in device pixels: in a mirrored window the cell mirrors with him.
// The sheet has a row of cells for each pose.
static int DrawFaceCellInto(HDC windowDc, int offsetX, int offsetY, int shape, int pose)
{
    if (shape <= 0 || shape > SHAPE_MOUTH_REST || !engine.scaledPictures[PACK_SHEET])
        return 0;  // no such cell, or no sheet to copy it from
    HDC sheetDc = ExpressionContext(windowDc);
    if (!sheetDc)
        return 0;
    int cell = ScaleLength(FACE_CELL_SIZE), pitch = ScaleLength(FACE_CELL_PITCH);
    BitBlt(windowDc, engine.character.drawnX + ScaleLength(offsetX),
           engine.character.drawnY + ScaleLength(offsetY), cell, cell, sheetDc,
           (shape - 1) * pitch, pose * pitch, SRCCOPY);
    return 1;
}

// Not while he is off the window (a new size takes him off until the host's
// repaint draws him again, face and all): the cell would stand alone.
int DrawFaceCell(HWND window, int offsetX, int offsetY, int shape)
{
    if (shape <= 0 || shape > SHAPE_MOUTH_REST || !engine.scaledPictures[PACK_SHEET] ||
        !engine.character.background)
        return 0;
    WindowContext context;
    if (!TakeWindowContext(window, &context))
        return 0;
    int drawn = DrawFaceCellInto(context.dc, offsetX, offsetY, shape, FramePose());
    GiveBackWindowContext(&context);
    return drawn;
}

// The eye cell takes shapes 1 and 2, the mouth cell shapes 3 to 5.
static const PackPoint &FaceCellOffset(int shape, int pose)
{
    return (shape <= SHAPE_EYE_OPEN ? FACE_EYE_CELLS : FACE_MOUTH_CELLS)[pose];
}

// The shape is his face from now on, whether or not the window shows it:
// the next paint draws it.
int DrawExpression(HWND window, int shape)
{
    if (shape < SHAPE_EYE_CLOSED || shape > SHAPE_MOUTH_REST)
        return 0;
    int eye = shape <= SHAPE_EYE_OPEN;
    if (eye && !PlayedFrame()->blink)
        return 0;
    engine.faceShapes[eye ? 0 : 1] = shape;
    engine.facePose = FramePose();
    const PackPoint &offset = FaceCellOffset(shape, engine.facePose);
    return DrawFaceCell(window, offset.x, offset.y, shape);
}

// The cells as they were drawn, in the pose they were drawn for.
void DrawFace(HDC windowDc)
{
    for (int shape : engine.faceShapes)
        if (shape) {
            const PackPoint &offset = FaceCellOffset(shape, engine.facePose);
            DrawFaceCellInto(windowDc, offset.x, offset.y, shape, engine.facePose);
        }
}

void ForgetFace(void)
{
    engine.faceShapes[0] = engine.faceShapes[1] = 0;
}

static int StartMouth(HWND window)
{
    if (engine.mouthActive)
        return 0;  // the running animation goes on
    engine.mouthStep = 0;
    int length = PageCharacters();
    if (length == 0)
        return 0;
    // the length after the first character, divided by four
    engine.mouthMoves = (length - 1) / 4;
    // without its timer the mouth stays still; the talk goes on
    if (!SetEngineTimer(window, IDT_MOUTH, MOUTH_PERIOD_MS))
        return 0;
    engine.mouthActive = 1;
    return 1;
}

static void StopMouth(HWND window)
{
    if (engine.mouthActive)
        KillEngineTimer(window, IDT_MOUTH);
    engine.mouthActive = 0;
}

void MouthTick(HWND window)
{
    if (!engine.mouthActive)
        return;  // a tick left over from a mouth already stopped
    engine.mouthStep++;
    if (engine.mouthStep == engine.mouthMoves) {
        DrawExpression(window, SHAPE_MOUTH_REST);
        StopMouth(window);
        return;
    }
    int shape;
    do
        shape = RandomBetween(SHAPE_MOUTH_FIRST, SHAPE_MOUTH_REST);
    while (shape == engine.lastMouthShape);
    DrawExpression(window, shape);
    engine.lastMouthShape = shape;
}

// Ends whatever talk there is. A talk still in its pre-talk delay is called
// off: no bubble stands yet, and the delay's tick would otherwise start it in
// the middle of whatever the caller does next.
static int StopTalk(HWND window)
{
    if (engine.pendingTalkSeconds != 0) {
        KillEngineTimer(window, IDT_TALK_DELAY);
        engine.pendingTalkSeconds = 0;
    } else if (engine.pageText[0] != 0) {
        HideBubble(window);
    }
    engine.bubbleHidden = 1;
    ForgetSpeech();
    StopMouth(window);
    return KillEngineTimer(window, IDT_TALK);
}

// Tells the host the page that has come up, and keeps it up as long as the
// host's answer asks, while that page is still up. Everything is final before
// the send: the handler may stop, pause or start a play, or destroy the window.
static void SendSpeak(HWND window, int period)
{
    int serial = engine.pageSerial;
    // the host's copy, so that a play it starts in its handler cannot change
    // the text it is reading
    SIZE_T bytes = ((SIZE_T)engine.pageLength + 1) * sizeof(WCHAR);
    WCHAR *copy = (WCHAR *)GlobalAlloc(GMEM_FIXED, bytes);
    if (copy)
        memcpy(copy, engine.pageText, bytes);
    LRESULT answer = SendMessageA(window, WM_TOON_SPEAK, (WPARAM)engine.pageIndex,
                                  (LPARAM)(copy ? copy : engine.pageText));
    if (copy)
        GlobalFree(copy);
    if (answer <= 0 || serial != engine.pageSerial || !engine.playInProgress ||
        engine.playWindow != window || !IsWindow(window) || engine.bubbleHidden ||
        engine.pauseState != PAUSE_NONE)
        return;
    UINT hold = answer > LONGEST_HOLD_MS ? (UINT)LONGEST_HOLD_MS : (UINT)answer;
    // a page left without its timer would stand for ever
    if (!SetEngineTimer(window, IDT_TALK, hold) && !SetEngineTimer(window, IDT_TALK, (UINT)period))
        TalkEnded(window);
}

// The page at pageStart comes up: the bubble shows it, the mouth moves
// through it and IDT_TALK runs for as long as it stays. Without that timer
// nothing would end the talk: it ends at once, unseen, and the play moves on.
static void ShowPage(HWND window)
{
    engine.bubbleHidden = 0;
    int speaks = engine.speechLength > 0;
    if (speaks) {
        PlaceBubble(window);
        LayOutPage();
        speaks = engine.pageLength > 0;  // blanks alone: no bubble, as for no text
    }
    int period = PageMilliseconds(engine.talkSeconds);
    if (!SetEngineTimer(window, IDT_TALK, (UINT)period)) {
        TalkEnded(window);
        return;
    }
    DrawExpression(window, SHAPE_EYE_OPEN);
    StartMouth(window);
    if (!speaks)
        return;
    ShowBubble(window, engine.pageText);
    engine.pageSerial++;
    SendSpeak(window, period);
}

// The delay is over: the eye opens and the first page (or the one a pause
// broke off) comes up.
static int StartTalk(HWND window)
{
    KillEngineTimer(window, IDT_TALK_DELAY);
    engine.talkSeconds = engine.pendingTalkSeconds;
    engine.pendingTalkSeconds = 0;
    ShowPage(window);
    return 1;
}

static int BeginTalk(HWND window, int kind, const void *text, int seconds)
{
    // a talk phase still under way is ended first, its bubble taken down
    int resume = engine.resumePage;
    int resumeStart = engine.pausedPageStart, resumeIndex = engine.pausedPageIndex;
    if (!engine.bubbleHidden)
        StopTalk(window);
    DrawExpression(window, SHAPE_EYE_CLOSED);
    engine.pendingTalkSeconds = seconds;
    SetSpeech(kind, text);
    engine.resumePage = 0;
    if (resume && resumeStart < engine.speechLength) {
        engine.pageStart = resumeStart;
        engine.pageIndex = resumeIndex;
    }
    // without the delay's timer he speaks at once
    if (!SetEngineTimer(window, IDT_TALK_DELAY, TALK_DELAY_MS))
        StartTalk(window);
    return (kind == TEXT_ANSI ? engine.ansiLength : engine.speechLength) + 1;
}

// IDT_TALK: the page has stood its time. The next page comes up in the same
// bubble, or the talk is over.
void TalkTimeUp(HWND window)
{
    int next = NextPageStart();
    if (engine.pageText[0] == 0 || next >= engine.speechLength) {
        TalkEnded(window);
        return;
    }
    HideBubble(window);
    StopMouth(window);
    engine.pageStart = next;
    engine.pageIndex++;
    ShowPage(window);
}

// Positive seconds begin a talk; TALK_STOP and TALK_DELAY_OVER are the other
// two calls. A begin while the delay runs starts the pending talk at once, with
// the line and seconds stored when it began.
int TalkText(HWND window, int kind, const void *text, int seconds)
{
    if (seconds == TALK_STOP)
        return StopTalk(window);
    if (engine.pendingTalkSeconds != 0)
        return StartTalk(window);
    if (seconds > 0)
        return BeginTalk(window, kind, text, seconds);
    return 0;
}

int Talk(HWND window, const char *text, int seconds)
{
    return TalkText(window, TEXT_ANSI, text, seconds);
}
