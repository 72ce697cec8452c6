// bubble.cpp - the speech bubble beside the character's head: which side it
// stands on, drawing it with its line, and taking it down again.
//
// The bubble is drawn straight onto the window, black transparent, over the
// pixels saved under it when it was shown; hiding puts those pixels back.
// While it stands, every paint draws it again over what the host repainted.
// Its picture and the bitmap of the saved pixels belong to the drawing
// resources (drawing.cpp); the line's font is made for the first line shown
// and kept until detach. A bubble picture that did not load shows no bubble
// and no line, and hiding then writes nothing.
#include "engine.h"

// The anchor lies on the character's centre line, 35 pixels below his top;
// the bubble's tail tip (row 50) is put level with it, 15 pixels aside. These
// lengths, like every one of his, are at 100 %.
static const int ANCHOR_X = HALF_CHARACTER;
static const int ANCHOR_Y = 35;
static const int TAIL_ROW = 50;
static const int TAIL_GAP = 15;

// The line's rectangle: the picture's rectangle moved TEXT_SHIFT away from the
// tail side and TEXT_DROP down, then narrowed by the margins on every side.
static const int TEXT_SHIFT = 10;
static const int TEXT_DROP = 14;
static const int TEXT_MARGIN_X = 20;
static const int TEXT_MARGIN_Y = 12;
static const int OUTLINE_WIDTH = 1;

static const int TEXT_HEIGHT = -14;
// the line face of texts in the ANSI code page, and the Unicode face of the
// others, where the system supplies the characters the face lacks
static const char TEXT_FACE[] = "MS Serif";
static const WCHAR TEXT_FACE_WIDE[] = {'T', 'i', 'm', 'e', 's', ' ', 'N', 'e', 'w', ' ',
                                       'R', 'o', 'm', 'a', 'n', 0};

void PlaceBubble(HWND window)
{
    Sprite *bubble = &engine.bubble;
    int ax = engine.character.drawnX + ScaleLength(ANCHOR_X);
    int ay = engine.character.drawnY + ScaleLength(ANCHOR_Y);
    int side = engine.bubbleSide == SIDE_RIGHT ? SIDE_RIGHT : SIDE_LEFT;

    RECT client;
    SetRectEmpty(&client);
    GetClientRect(window, &client);
    int w = client.right - client.left;
    // both pictures have one size; the tail-on-the-left one stands in when
    // the other is missing
    int bw = 0, bh = 0;
    HBITMAP tailOnLeft = engine.scaledPictures[PACK_BUBBLE_LEFT];
    HBITMAP tailOnRight = engine.scaledPictures[PACK_BUBBLE_RIGHT];
    if (!PictureSize(tailOnRight, &bw, &bh))
        PictureSize(tailOnLeft, &bw, &bh);

    if (side == SIDE_RIGHT && ax > 3 * (w / 4))
        side = SIDE_LEFT;
    else if (side == SIDE_LEFT && ax < w / 4)
        side = SIDE_RIGHT;
    // one pass: a window too narrow for either side keeps the side it reached
    if (side == SIDE_RIGHT && ax + bw > w)
        side = SIDE_LEFT;
    else if (side == SIDE_LEFT && ax - bw < 0)
        side = SIDE_RIGHT;
    engine.bubblePlacement = side;

    if (side == SIDE_RIGHT) {
        bubble->source = tailOnLeft;
        bubble->x = ax + ScaleLength(TAIL_GAP);
    } else {
        bubble->source = tailOnRight;
        bubble->x = ax - bw - ScaleLength(TAIL_GAP);
    }
    bubble->y = ay - ScaleLength(TAIL_ROW);
    bubble->drawnX = bubble->x;
    bubble->drawnY = bubble->y;

    WindowContext context;
    if (TakeWindowContext(window, &context)) {
        SpriteMakeImage(context.dc, bubble->source, bubble);
        GiveBackWindowContext(&context);
    } else {
        // the image of an earlier showing must not stand in for this one:
        // the next paint makes it, where the picture's size says
        SpriteDropImage(bubble);
        bubble->width = bw;
        bubble->height = bh;
    }
}

// Without a context of the window (one not shown, or none to be had) nothing
// is drawn: the bubble stands all the same, and the host's next paint there
// draws it.
void ShowBubble(HWND window, const WCHAR *text)
{
    Sprite *bubble = &engine.bubble;
    // what a missing picture would have saved is no longer under the bubble
    SpriteDropBackground(bubble);
    WindowContext context;
    if (bubble->source && bubble->image && TakeWindowContext(window, &context)) {
        // without the pixels under it saved, nothing could take it down
        SpriteCaptureBackground(context.dc, bubble);
        if (bubble->background) {
            SpriteDrawMasked(context.dc, bubble);
            DrawBubbleTextInto(context.dc, text, engine.speechKind);
        }
        GiveBackWindowContext(&context);
    } else if (bubble->source) {
        RepaintLater(window, bubble);  // the host's next paint shows it
    }
    engine.bubbleHidden = 0;
}

// The saved pixels are given back and dropped: once the bubble is down they
// describe nothing, and no later hide may write them again. Without a context
// of the window (one not shown, or none to be had) the host repaints there.
void HideBubble(HWND window)
{
    if (engine.bubble.background) {
        WindowContext context;
        if (TakeWindowContext(window, &context)) {
            SpriteRestoreBackground(context.dc, &engine.bubble);
            GiveBackWindowContext(&context);
        } else {
            RepaintLater(window, &engine.bubble);
        }
        SpriteDropBackground(&engine.bubble);
    }
    engine.bubbleHidden = 1;
}

// While he speaks, a paint draws the bubble and its line again over what the
// host repainted, which becomes what lies under the bubble there. He is drawn
// first: where the bubble covers him, his figure is part of what it hides.
void PaintBubble(HDC windowDc, const PaintedArea *painted)
{
    Sprite *bubble = &engine.bubble;
    if (engine.bubbleHidden || engine.pageText[0] == 0 || !bubble->source)
        return;
    if (!bubble->image)
        SpriteMakeImage(windowDc, bubble->source, bubble);
    if (!bubble->image)
        return;
    SpriteRefreshBackground(windowDc, bubble, painted);
    if (bubble->background) {
        SpriteDrawMasked(windowDc, bubble);
        DrawBubbleTextInto(windowDc, engine.pageText, engine.speechKind);
    }
}

// Where the line goes in the bubble as placed. The rectangle is cut at the
// bubble's outline, so the text's white never lands outside the bubble, where
// hiding would not put the window's pixels back. 0 when there is no room.
int BubbleTextArea(RECT *area)
{
    const Sprite *bubble = &engine.bubble;
    int width = 0, height = 0;
    if (!PictureSize(bubble->source, &width, &height))
        return 0;
    int shift = ScaleLength(engine.bubblePlacement == SIDE_RIGHT ? TEXT_SHIFT : -TEXT_SHIFT);
    area->left = bubble->drawnX + shift;
    area->top = bubble->drawnY + ScaleLength(TEXT_DROP);
    area->right = area->left + width;
    area->bottom = area->top + height;
    InflateRect(area, -ScaleLength(TEXT_MARGIN_X), -ScaleLength(TEXT_MARGIN_Y));
    int outline = ScaleLength(OUTLINE_WIDTH);
    RECT interior = {bubble->drawnX + outline, bubble->drawnY + outline,
                     bubble->drawnX + width - outline, bubble->drawnY + height - outline};
    IntersectRect(area, area, &interior);
    return !IsRectEmpty(area);
}

// Gives dc the font of texts of that kind; returns the font it replaced.
HGDIOBJ SelectBubbleFont(HDC dc, int kind)
{
    HFONT *font = kind == TEXT_ANSI ? &engine.bubbleFont : &engine.bubbleFontWide;
    // made at the scale in use, and again at the next; in black and white at
    // every size: with font smoothing on, the system gives the line faces grey
    // edges from 18 pixels up (their own table asks for it there), where the
    // portable layer, the previews and the studio draw two colours
    if (!*font && kind == TEXT_ANSI)
        *font = CreateFontA(ScaleLength(TEXT_HEIGHT), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            NONANTIALIASED_QUALITY, 0, TEXT_FACE);
    else if (!*font)
        *font = CreateFontW(ScaleLength(TEXT_HEIGHT), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            NONANTIALIASED_QUALITY, 0, TEXT_FACE_WIDE);
    return *font ? SelectObject(dc, *font) : NULL;
}

void PutBackBubbleFont(HDC dc, HGDIOBJ oldFont)
{
    if (oldFont)
        SelectObject(dc, oldFont);
}

// The line, centred and broken between words, in the bubble's white.
int DrawBubbleTextInto(HDC windowDc, const WCHAR *text, int kind)
{
    RECT area;
    if (!text || !BubbleTextArea(&area))
        return 0;
    HGDIOBJ oldFont = SelectBubbleFont(windowDc, kind);
    int drawn = DrawTextW(windowDc, text, -1, &area, BUBBLE_TEXT_FORMAT);
    PutBackBubbleFont(windowDc, oldFont);
    return drawn;
}

// A line in the ANSI code page as a wide text; its length, or -1 when it
// cannot be converted.
static int WidenLine(const char *text, int length, WCHAR *wide, int size)
{
    if (length == 0)
        return 0;
    int made = MultiByteToWideChar(CP_ACP, 0, text, length, wide, size - 1);
    return made > 0 ? made : -1;
}

// length units of text (-1: to its terminator) at most the limit, terminated,
// in a buffer of the module's: it is large.
static const WCHAR *Terminated(const WCHAR *text, int length)
{
    static WCHAR line[SPEECH_SIZE];
    if (length < 0 || length > TUMBO_TEXT_LIMIT)
        length = TUMBO_TEXT_LIMIT;
    int i = 0;
    for (; i < length && text[i]; i++)
        line[i] = text[i];
    line[i] = 0;
    return line;
}

int DrawBubbleTextWide(HWND window, const WCHAR *text, int length, int kind)
{
    WindowContext context;
    if (!text || !TakeWindowContext(window, &context))
        return 0;
    const WCHAR *line = Terminated(text, length);
    int drawn = DrawBubbleTextInto(context.dc, line, kind);
    GiveBackWindowContext(&context);
    return drawn;
}

int DrawBubbleText(HWND window, const char *text)
{
    WCHAR wide[TOON_TEXT_SIZE * 2];
    int length = text ? WidenLine(text, LineLength(text), wide, TOON_TEXT_SIZE * 2) : -1;
    if (length < 0)
        return 0;
    return DrawBubbleTextWide(window, wide, length, TEXT_ANSI);
}

// How wide the widest line of length bytes of text is as the bubble breaks
// them into its text area: wider than the area only where a piece the lines
// cannot break is cut at both sides. 0 when they cannot be measured.
int BubbleTextWidth(HWND window, const char *text, int length)
{
    RECT area;
    WindowContext context;
    WCHAR wide[TOON_TEXT_SIZE * 2];
    if (!text || length > TOON_TEXT_SIZE || !BubbleTextArea(&area))
        return 0;
    int wideLength = WidenLine(text, length, wide, TOON_TEXT_SIZE * 2);
    if (wideLength < 0 || !TakeWindowContext(window, &context))
        return 0;
    HGDIOBJ oldFont = SelectBubbleFont(context.dc, TEXT_ANSI);
    RECT laidOut = {0, 0, area.right - area.left, 0};
    if (!DrawTextW(context.dc, wide, wideLength, &laidOut, BUBBLE_TEXT_FORMAT | DT_CALCRECT))
        laidOut.right = laidOut.left;
    PutBackBubbleFont(context.dc, oldFont);
    GiveBackWindowContext(&context);
    return laidOut.right - laidOut.left;
}

// The bubbles a Unicode text takes, laid out as a talk lays it out; 0 when
// nothing is said or the bubble has no text area.
int BubblePages(HWND window, const WCHAR *text, int length)
{
    (void)window;
    RECT area;
    if (!text || !BubbleTextArea(&area) || engine.playInProgress)
        return 0;
    SetSpeech(TEXT_WIDE, Terminated(text, length));
    int pages = 0;
    while (engine.pageStart < engine.speechLength) {
        LayOutPage();
        if (engine.pageLength > 0)
            pages++;  // blanks alone are no bubble
        engine.pageStart = NextPageStart();
    }
    ForgetSpeech();
    return pages;
}

void FreeBubbleFont(void)
{
    if (engine.bubbleFont) {
        DeleteObject(engine.bubbleFont);
        engine.bubbleFont = NULL;
    }
    if (engine.bubbleFontWide) {
        DeleteObject(engine.bubbleFontWide);
        engine.bubbleFontWide = NULL;
    }
}
