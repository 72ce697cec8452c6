// rect.cpp - rectangles of the native layer: setting, copying, inflating
// and moving them, their intersection and union, and the tests on them.
#include "internal.h"

// ---- rectangles ----

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL WINAPI CopyRect(LPRECT destination, const RECT *source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Negative amounts shrink, and may cross the edges: left 0 and right 4 with dx -3 become 3 and
    // 1, which IsRectEmpty calls empty.
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->top += dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT *rect)
{
    // Right and bottom lie outside the rectangle, so equal edges hold no pixel. Null counts as
    // empty.
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom;
}

BOOL WINAPI PtInRect(const RECT *rect, POINT point)
{
    // A rectangle from 0 to 10 holds x 0 but not x 10, so neighbours sharing an edge never both
    // hold a point.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL WINAPI IntersectRect(LPRECT destination, const RECT *a, const RECT *b)
{
    if (!destination || !a || !b)
        return FALSE;
    // Worked out in a copy, so destination may be a or b itself.
    RECT result = *a;
    if (IsRectEmpty(a) || IsRectEmpty(b) || !ClipRect(&result, *b)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT destination, const RECT *a, const RECT *b)
{
    if (!destination || !a || !b)
        return FALSE;
    // An empty rectangle adds nothing, wherever its edges lie; otherwise an empty one at 0, 0
    // would stretch the result to the origin.
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) {
            SetRectEmpty(destination);
            return FALSE;
        }
        *destination = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *destination = *a;
        return TRUE;
    }
    // The smallest rectangle around both, gaps included: 0 to 2 and 8 to 10 give 0 to 10.
    RECT result;
    result.left = a->left < b->left ? a->left : b->left;
    result.top = a->top < b->top ? a->top : b->top;
    result.right = a->right > b->right ? a->right : b->right;
    result.bottom = a->bottom > b->bottom ? a->bottom : b->bottom;
    *destination = result;
    return TRUE;
}

BOOL WINAPI EqualRect(const RECT *a, const RECT *b)
{
    // Compares edges only, so two empty rectangles with different edges are unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
