// engine.h - the library's internal contract: the toon records, the sprite and
// walk records, the one engine state and every procedure the modules share.
// Tests include it to look at the state; hosts never do.
#ifndef TUMBO_ENGINE_H
#define TUMBO_ENGINE_H

#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "pack.h"
#include "tumbo95.h"

// The toon header: the first 104 bytes of every toon, little-endian.
struct ToonHeader {
    char magic[32];        // "Tumbo Toon Frame File", NUL-padded; never checked
    uint32_t version;      // must be TOON_VERSION
    char title[52];        // not read
    uint16_t designWidth;  // canvas the toon was authored on
    uint16_t designHeight;
    int32_t frames;  // frame count; resources only
    int32_t speed;   // walking speed 1..5
    int32_t reserved;
};

static_assert(sizeof(ToonHeader) == 104, "the toon header is 104 bytes");
static_assert(offsetof(ToonHeader, version) == 32, "toon header layout");
static_assert(offsetof(ToonHeader, designWidth) == 88, "toon header layout");
static_assert(offsetof(ToonHeader, frames) == 92, "toon header layout");
static_assert(sizeof(ToonFrame) == 92, "a toon frame is 92 bytes");
static_assert(offsetof(ToonFrame, text) == 20, "toon frame layout");

const uint32_t TOON_VERSION = 0x00020001;       // texts in the system's ANSI code page
const uint32_t TOON_VERSION_UTF8 = 0x00020002;  // the same layout, texts in UTF-8
const int TOON_HEADER_SIZE = 104;
const int TOON_FRAME_SIZE = 92;
const int TOON_TEXT_SIZE = 72;

// One bitmap shown at one place in the host window.
struct Sprite {
    int x, y;            // logical top-left point
    int drawnX, drawnY;  // where the image is actually drawn
    int width, height;   // of source
    HBITMAP source;      // borrowed from the tables
    HBITMAP image;       // source in the window's format
    HBITMAP background;  // owned: window pixels under the drawn rectangle
    HBITMAP mask;        // white where image is black, monochrome
    int ownImage;        // image and mask were made for this sprite alone
};

// One planned step of a walk.
struct WalkStep {
    int x, y;
    HBITMAP bitmap;  // borrowed from spriteTable
};

struct EnginePoint {
    int x, y;
};

// What a pause froze (pauseState).
const int PAUSE_NONE = 0;
const int PAUSE_WALK = 1;  // the walk, its timer stopped
const int PAUSE_TALK = 2;  // the talk, broken off; it starts again on continue

// The side the last walk went to (bubbleSide) and the bubble stands on
// (bubblePlacement): to the right of the character, tail on its left, or to
// its left.
const int SIDE_RIGHT = 1;
const int SIDE_LEFT = 2;

// The two calls of Talk that are no talk of their own: a stop, and the end of
// the pre-talk delay. Any positive count of seconds begins a talk.
const int TALK_STOP = 0;
const int TALK_DELAY_OVER = -1;

const int WALK_PATH_SIZE = 255;
const int SPRITE_COUNT = 28;
// the 28 frames, then the bubble with its tail on the right and the one on the left
const int PICTURE_COUNT = SPRITE_COUNT + 2;
static_assert(SPRITE_COUNT == PACK_FRAME_COUNT, "a pack holds every frame");
const int KEPT_BITMAP_COUNT = 8;
const int CHARACTER_SIZE = 130;
static_assert(CHARACTER_SIZE == PACK_FRAME_SIZE, "a pack's frames are the character's size");
const int HALF_CHARACTER = 65;

// The band the character's points are kept in: far beyond any screen, and far
// enough from the ends of int that no drawing arithmetic can wrap.
const int FARTHEST_POINT = 1 << 24;

// value brought into lo..hi.
inline int LimitTo(long long value, int lo, int hi)
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return (int)value;
}

inline int LimitCoordinate(long long value)
{
    return LimitTo(value, -FARTHEST_POINT, FARTHEST_POINT);
}

// Length of a line of at most 71 characters; a text without its terminator
// (or none) counts as its first 71 characters (or as empty).
inline int LineLength(const char *text)
{
    int length = 0;
    if (text)
        while (length < TOON_TEXT_SIZE - 1 && text[length] != '\0')
            length++;
    return length;
}

// Copies such a line into a buffer of TOON_TEXT_SIZE, always terminated.
inline void CopyLine(char *destination, const char *text)
{
    int length = LineLength(text);
    if (length > 0)
        memcpy(destination, text, (size_t)length);
    destination[length] = '\0';
}

// How a text handed to a talk is encoded: a line of at most 71 bytes in the
// ANSI code page (shown in the line face, cut to one bubble), a line of at
// most 71 bytes of UTF-8, or UTF-16 of any length (both shown in the Unicode
// face, a page of the bubble at a time).
const int TEXT_ANSI = 0;
const int TEXT_UTF8 = 1;
const int TEXT_WIDE = 2;

// A wide text with room for its terminator.
const int SPEECH_SIZE = TUMBO_TEXT_LIMIT + 1;
// The longest a page may be held up by the host's answer to WM_TOON_SPEAK.
const int LONGEST_HOLD_MS = 600000;

// His size: a percentage of the pictures' own, 100 at 96 DPI.
const int SMALLEST_SCALE = 50;
const int LARGEST_SCALE = 400;
const int SCALE_WINDOW_COUNT = 16;  // windows a host may fix his size in at once

int ScaleLength(int length);  // a length of 100 % pixels at the scale in use
int HalfCharacter(void);      // half his picture at the scale in use

// A centre point (a host's, in client pixels) as the top-left point of the
// picture, within the band.
inline int TopLeftOf(int centre)
{
    return LimitCoordinate((long long)centre - HalfCharacter());
}

// A bitmap in the window's format kept selected in a context of its own, so
// copies to and from it select nothing: a saved background or a spare one.
struct KeptBitmap {
    HBITMAP bitmap;
    HDC context;
    HGDIOBJ original;  // the context's own bitmap, put back before deleting
    int width, height;
    int taken;  // held by a sprite as its background
    int stale;  // made for a window format no longer used: deleted when given back
};

// The drawing resources of one attachment: made from the first window context
// that draws and kept until detach; the pictures are made again only for
// another window format. Each picture's image and mask are borrowed by the
// sprites that show it.
struct DrawingResources {
    int checked;       // the window's format known since attach or the last resize
    int scale;         // the scale the pictures were made at
    int bitsPerPixel;  // the format the pictures were made for
    int planes;
    HDC imageContext;        // holds the image being drawn
    HDC maskContext;         // holds its mask
    HDC compositionContext;  // holds composition for good
    HDC sheetContext;        // holds sheet for good
    HGDIOBJ originals[4];    // the four contexts' own bitmaps
    HBITMAP composition;
    int compositionWidth, compositionHeight;
    HBITMAP pictures[PICTURE_COUNT];  // the loaded picture each was made from
    HBITMAP images[PICTURE_COUNT];    // in the window's format
    HBITMAP masks[PICTURE_COUNT];
    int widths[PICTURE_COUNT], heights[PICTURE_COUNT];
    HBITMAP expressions;  // the expression sheet it was made from
    HBITMAP sheet;        // the expression sheet in the window's format
    KeptBitmap kept[KEPT_BITMAP_COUNT];
};

// Everything the library knows, grouped by the module that writes it; where a
// second module writes a member, its comment names it. state.cpp puts every
// member of a play back at attach and when a play is forgotten.
struct EngineState {
    // toon store (toonstore.cpp)
    ToonHeader toonHeader;
    HGLOBAL frameStore;
    int frameCount;
    int walkSpeed;  // initial 3; direct.cpp sets its own for a direct play
    char toonPath[128];
    char messageText[256];
    WCHAR wideMessageText[512];  // a message naming a wide path

    // toon playback (playback.cpp)
    ToonFrame currentFrame;
    int nextFrameIndex;
    EnginePoint position;  // also direct.cpp: where a direct play walks him
    int placed;
    int talkPending;
    int pauseState;   // PAUSE_NONE, PAUSE_WALK or PAUSE_TALK
    int playClaimed;  // a toon is being loaded for a play: no other play may begin

    // direct play (direct.cpp)
    ToonFrame directFrame;  // the host's frame: x and y are already top-left points;
                            // playback.cpp moves x offstage again on a resize
    int directTextKind;                 // TEXT_ANSI: directFrame.text; TEXT_WIDE: directText
    WCHAR directText[SPEECH_SIZE];      // the text of a wide direct play
    int directMode;
    int stepMode;
    int exitLeg;

    // walking (walk.cpp)
    WalkStep walkPath[WALK_PATH_SIZE];
    int walkStepCount;
    int walkStepIndex;
    int walkInterval;
    UINT walkDoneMessage;
    Sprite *walkSprite;
    UINT_PTR walking;
    int bubbleSide;       // SIDE_RIGHT: the last walk went rightwards; SIDE_LEFT otherwise
    int walkPose;         // the pose the walk closes in, 0..7
    int endFramePending;  // a walk has ended: its WM_TOON_ENDFRAME waits for Tumbo_EndFrame

    // pictures (character.cpp) and sprites (sprite.cpp)
    HINSTANCE libraryModule;                  // where the built-in pictures come from
    char characterName[CHARACTER_NAME_SIZE];  // of the character in use
    HBITMAP spriteTable[SPRITE_COUNT];
    Sprite character;
    int spritesLoaded;
    DrawingResources drawing;
    // the same pictures drawn at 200 % (a pack's, or the library's own, loaded
    // when first wanted): largeState 1 when they are there, -1 when the
    // character has none, 0 not yet asked (or not to be made the last time)
    HBITMAP largePictures[PACK_MAX_PICTURES];
    int largeState;
    int builtIn;  // the character in use is the library's own

    // his size (scale.cpp)
    int scale;  // the percentage he is drawn at; 100 at attach
    // the pictures drawn, in the order of a pack: at 100 % the loaded ones, at
    // 200 % the large ones where he has them, else made from the nearer set
    // (scaledOwned) once the scale is taken up, and kept while it lasts
    HBITMAP scaledPictures[PACK_MAX_PICTURES];
    int scaledOwned;
    HWND scaleWindows[SCALE_WINDOW_COUNT];  // the windows a host fixed his size in,
    int scalePercents[SCALE_WINDOW_COUNT];  // and the percentage of each

    // talk and face (talk.cpp)
    int pendingTalkSeconds;
    int talkSeconds;  // the seconds of the talk under way, for each of its pages
    int mouthActive;
    int mouthMoves;
    int mouthStep;
    int lastMouthShape;
    // the eye's and the mouth's cell drawn over his picture since it was last
    // drawn afresh (0: the picture's own face), drawn again by every paint,
    // and the pose they were drawn for: a walk just started has the next
    // frame's pose while he still stands in the last one's
    int faceShapes[2];
    int facePose;
    HBITMAP expressionSheet;  // loaded and freed by character.cpp

    // what he says (speech.cpp)
    WCHAR speechText[SPEECH_SIZE];  // the whole text of the talk, terminated
    int speechLength;
    int speechKind;    // how it came: TEXT_ANSI, TEXT_UTF8 or TEXT_WIDE
    int ansiLength;    // a TEXT_ANSI line's bytes, which the mouth counts
    int pageStart;     // the page up now (or coming): where in speechText,
    int pageLength;    // how long,
    int pageIndex;     // and which;
    int pageNext;      // where the page after it begins (speechLength: none)
    WCHAR pageText[SPEECH_SIZE];  // the page as the bubble shows it, terminated
    int pageSerial;    // counts the pages shown: a handler's page is still up while it holds
    int resumePage;    // a talk broken off by a pause begins again at its page
    int pausedPageStart, pausedPageIndex;

    // speech bubble (bubble.cpp)
    Sprite bubble;
    HBITMAP bubbleLeftBitmap;   // loaded and freed by character.cpp
    HBITMAP bubbleRightBitmap;  // loaded and freed by character.cpp
    int bubblePlacement;        // SIDE_RIGHT or SIDE_LEFT of the character
    int bubbleHidden;           // initial 1; also talk.cpp and character.cpp
    HFONT bubbleFont;           // made for the first line shown, kept until detach
    HFONT bubbleFontWide;       // the Unicode face, likewise

    // the play's window and the library's timers (state.cpp)
    HWND playWindow;     // the window he is in: from a play's start until he leaves it
    DWORD playThread;    // the thread that owns it
    int playInProgress;  // from a play's start until WM_TOON_DONE, a stop or the window's end
    HWND timerWindow;    // the window the library's timers are set on
    unsigned timersSet;  // bit (id - IDT_WALK) for each of the library's timers now set
};

extern EngineState engine;

// A context of a window taken for the library's drawing (context.cpp).
struct WindowContext {
    HWND window;
    HDC dc;     // null when none could be had
    int saved;  // the host's state, put back when it is given back
};

// What a paint repainted (context.cpp), in client pixels: where a region
// says, or all of box.
struct PaintedArea {
    HRGN region;   // in the context's device pixels; null: all of box
    RECT box;      // the context's clip box
    POINT origin;  // the device pixel of the client area's top-left corner
    int mirrored;  // device pixels run from the right edge of a client area width wide
    int width;
};

// The most rectangles of a repainted region taken at once.
const int PAINTED_PART_COUNT = 64;
typedef void (*PaintedPartProc)(const RECT *part, void *context);

// context.cpp: the host's contexts and threads.
int WindowShown(HWND window);        // visible and not minimised
int OwnedByThisThread(HWND window);  // the calling thread owns window
int EnterContext(HDC dc);  // the host's state saved, device pixels set; 0 when it cannot be
void LeaveContext(HDC dc, int saved);
int ContextMirrored(HDC dc);
int TakeWindowContext(HWND window, WindowContext *context);  // 0 when hidden or none
void GiveBackWindowContext(WindowContext *context);
void RepaintLater(HWND window, const Sprite *sprite);  // the host repaints its place
// What the paint of window through dc (entered) repainted; 0 when nothing.
int TakePaintedArea(HWND window, HDC dc, PaintedArea *area);
void FreePaintedArea(PaintedArea *area);
// Calls take for every rectangle of within that the paint repainted.
void ForEachPaintedPart(const PaintedArea *area, const RECT *within, PaintedPartProc take,
                        void *context);

// state.cpp: attach and detach.
void AttachEngine(HINSTANCE libraryModule);
void DetachEngine(void);
UINT_PTR SetEngineTimer(HWND window, UINT timerId, UINT period);
BOOL KillEngineTimer(HWND window, UINT timerId);
void CheckPlayWindow(void);
int CallerIsPlayThread(void);
int EnterCall(HWND window);
int PlayRefused(void);
int BeginPlay(HWND window);
void CancelPlay(void);
void EndPlay(HWND window);  // sends WM_TOON_DONE
void ForgetPlay(void);
void TalkEnded(HWND window);
int ShowWideMessage(HWND owner, UINT type, const char *before, const WCHAR *name,
                    const char *after);  // always 0

// toonstore.cpp
int LoadToonFile(HWND window, const char *name);
int LoadToonFileW(HWND window, const WCHAR *name);
int ToonTextKind(void);  // how the texts of the toon in the store are encoded
int LoadToonResource(HWND window, HINSTANCE module, const char *name);
int GetToonFrame(int k, ToonFrame *destination);
int ScaleToClient(HWND window, EnginePoint *point);
void FreeFrameStore(void);

// character.cpp: where the pictures come from.
void LoadSprites(HINSTANCE libraryModule);
void FreeSprites(void);
HBITMAP LoadedPicture(int index);  // 0..PICTURE_COUNT - 1, at the scale in use
void LoadLargePictures(void);      // the library's own large set, when first wanted
// TumboLoadCharacterFile and TumboLoadCharacterResource are here too.
int PictureSize(HBITMAP picture, int *width, int *height);

// scale.cpp: his size in the play's window, and his pictures at that size.
void UseScaleOf(HWND window);  // at the start of every play and at every resize
void UseScaledPictures(void);  // the loaded pictures at 100 %, for a character just loaded
void FreeScaledPictures(void);
int ScaledPictureIndex(HBITMAP picture);  // its place among scaledPictures, or -1
// The picture of width x height pixels, 0x00RRGGBB top-down, black transparent,
// at newWidth x newHeight; dark never bleeds in from the transparent black.
void ResamplePixels(const uint32_t *from, int width, int height, uint32_t *to, int newWidth,
                    int newHeight);
HBITMAP MakeSection(int width, int height, uint32_t **bits);  // 32 bits, top-down

// drawing.cpp: the drawing resources kept for the attachment.
void DeleteBitmap(HBITMAP *bitmap);
HBITMAP CreateWindowBitmap(HDC windowDc, int width, int height);
void PutBackOriginals(void);
int MakeImage(HDC windowDc, HBITMAP picture, int width, int height, HBITMAP *image, HBITMAP *mask);
void FreeKept(KeptBitmap *kept);
KeptBitmap *FindKept(HBITMAP bitmap);
HBITMAP TakeKept(HDC windowDc, int width, int height);
void GiveBackKept(HBITMAP bitmap);
HDC KeptContext(HBITMAP bitmap);
void FreeDrawing(void);
int ReadyDrawing(HDC windowDc);
int FitComposition(HDC windowDc, int width, int height);
int SelectImage(const Sprite *sprite);
HDC ExpressionContext(HDC windowDc);
// What the library holds beyond the pictures at 100 % loaded with the
// character, for checks against the layer's counts: GDI objects (the pictures
// made for a scale and those drawn at 200 % among them), and memory contexts.
int KeptObjectCount(void);
int KeptContextCount(void);

// sprite.cpp: the sprite operations and placing.
void SpriteFree(Sprite *sprite);
void SpriteDropImage(Sprite *sprite);
void SpriteDropBackground(Sprite *sprite);
void SpriteMakeImage(HDC windowDc, HBITMAP bitmap, Sprite *sprite);
void SpriteRestoreBackground(HDC windowDc, Sprite *sprite);
void SpriteCaptureBackground(HDC windowDc, Sprite *sprite);
void SpriteDrawMasked(HDC windowDc, Sprite *sprite);
void SpriteMove(HWND window, Sprite *sprite, EnginePoint to);
void SpriteMoveInto(HDC windowDc, Sprite *sprite, EnginePoint to);
void SpriteRefreshBackground(HDC windowDc, Sprite *sprite, const PaintedArea *painted);
int PlaceCharacter(HWND window, int x, int y);

// walk.cpp
UINT_PTR StartWalk(HWND window, int x0, int y0, int x1, int y1, int pose);
int PlanWalk(int x0, int y0, int x1, int y1, int stepLength, Sprite *sprite, const HBITMAP *frames,
             int pose);
int ReplanWalk(int x1, int y1);
int StopWalkTimer(HWND window);
UINT_PTR ResumeWalkTimer(HWND window);
void WalkTick(HWND window);

// talk.cpp
int Talk(HWND window, const char *text, int seconds);  // a line in the ANSI code page
int TalkText(HWND window, int kind, const void *text, int seconds);
void TalkTimeUp(HWND window);  // IDT_TALK: the next page, or the talk's end
void MouthTick(HWND window);
int DrawExpression(HWND window, int shape);  // shapes 1..5: eye closed, eye open, mouths
int DrawFaceCell(HWND window, int offsetX, int offsetY, int shape);
void DrawFace(HDC windowDc);  // the cells of faceShapes again
void ForgetFace(void);        // his picture is drawn afresh

// random.cpp: the mouth's generator.
void SeedRandom(uint32_t seed);
int NextRandom(void);  // 0..32767
int RandomBetween(int lo, int hi);

// speech.cpp
void SetSpeech(int kind, const void *text);  // speechText from a text of that kind
void ForgetSpeech(void);
int TakeWideText(WCHAR *destination, const WCHAR *text);  // cut at the limit; the length
// Lays out the page that begins at pageStart in the bubble as placed: pageLength and
// pageText. The whole text is one page in the line face.
void LayOutPage(void);
int NextPageStart(void);  // where the page after this one begins; speechLength when none
int PageCharacters(void);  // the page's characters, as the mouth and a reader count them
int PageMilliseconds(int seconds);  // how long the page stays by the library's timing

// bubble.cpp
void PlaceBubble(HWND window);
int BubbleTextArea(RECT *area);
HGDIOBJ SelectBubbleFont(HDC dc, int kind);  // the font of texts of that kind; the old one
void PutBackBubbleFont(HDC dc, HGDIOBJ oldFont);
const int BUBBLE_TEXT_FORMAT = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
void ShowBubble(HWND window, const WCHAR *text);
void HideBubble(HWND window);
void PaintBubble(HDC windowDc, const PaintedArea *painted);
int DrawBubbleText(HWND window, const char *text);  // a line in the ANSI code page
int DrawBubbleTextWide(HWND window, const WCHAR *text, int length, int kind);
int DrawBubbleTextInto(HDC windowDc, const WCHAR *text, int kind);
int BubbleTextWidth(HWND window, const char *text, int length);
int BubblePages(HWND window, const WCHAR *text, int length);  // the bubbles a Unicode text takes
void FreeBubbleFont(void);

// playback.cpp
int OffstageX(HWND window, int x);
void ReplanWalkForSize(HWND window);
void AdvanceToon(HWND window);
void ToonWalkEnded(HWND window);

// direct.cpp
void DirectWalkEnded(HWND window);
void DirectTalkEnded(HWND window);
void ContinueDirectTalk(HWND window);

#endif  // TUMBO_ENGINE_H
