// Speech bubbles. The balloon is a rounded box that leaves the line's
// rectangle (columns 30..149, rows 26 down to the outline) white; the
// tail is a narrow wedge whose fill ends in one pixel on the tip row.
#include "bubbles.h"

#include <cmath>

namespace art {

Canvas DrawBubbleLeft(int scale)
{
    Canvas c(kBubbleWidth, kBubbleHeight, scale);
    // fill spans columns 14..157 and rows 7..93: the outline then runs along
    // column 158, row 94 and row 6
    Shape box = RoundedBox(14, 7, 158, 94, 10);
    // the tip lies on the centre of pixel row kTailRow x scale (row 100 at
    // 200 %, a quarter of a unit above the middle of the 100 % tip row)
    const double tip = (kTailRow * scale + 0.5) / scale;
    Shape tail =
        Polygon({{2.0, tip}, {16, tip - 8.5}, {22, tip - 9}, {22, tip + 7}, {16, tip + 6.5}});
    Shape balloon = Union(box, tail);
    Paint(c, balloon, WHITE);
    // a little silver shine in the top left corner of the balloon
    Stroke(c, {{21.5, 14.5}, {23.5, 12.5}, {28.5, 11.5}}, SILVER);
    return c;
}

Canvas DrawBubbleRight(int scale)
{
    return Mirrored(DrawBubbleLeft(scale));
}

}  // namespace art
