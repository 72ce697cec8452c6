// Tumbo: a round-headed cartoon fellow in a red shirt, blue trousers and
// white gloves. The figure is described by its proportions and colours and,
// per picture, by the turn of his body (yaw), the tilt of his head and the
// angles of his arms and legs. Every picture stands on the same ground row.
#include "figure.h"

#include <algorithm>
#include <cmath>

#include "faces.h"

namespace art {
namespace {

const double kPi = 3.14159265358979323846;

// Colours of the character.
const uint8_t kSkin = YELLOW, kSkinShade = OLIVE;
const uint8_t kHair = MAROON;
const uint8_t kShirt = RED, kShirtShade = MAROON;
const uint8_t kTrousers = BLUE, kTrousersShade = NAVY;
const uint8_t kShoe = MAROON, kSole = GREY;
const uint8_t kGlove = WHITE, kGloveShade = SILVER;
const uint8_t kCheek = RED;

// Proportions, in pixels.
const double kThigh = 15.5, kShin = 14.5;
const double kUpperArm = 12, kForearm = 11;
const double kHeadRx = 24, kHeadRy = 22;
const double kShoeRy = 4.4;
const double kShoeRest = 121.5;  // centre row of a shoe standing on the ground
const double kHipY = 89;         // hip height with straight legs
const double kFaceRadius = kHeadRx * 0.82;

enum Hand { FIST, OPEN, POINT, PALM };
enum Rest { SMILE, SMIRK_UP_LEFT, SMIRK_UP_RIGHT, HMM, GRIN, LAUGH };

struct Arm {
    double upper = 0, lower = 0;  // picture-plane angles of upper arm and forearm
    double upperLen = 1, lowerLen = 1;
    Hand hand = FIST;
};

struct Leg {
    double thigh = 0, shin = 0;
};

struct Face {
    double tilt = 0;          // head turned in the picture plane, clockwise
    Pt centre = {0, 0};       // head centre
    double mouthY = 8;        // mouth centre below the head centre, unturned
    Pt look = {0, 0};         // pupils' shift
    double brow[2] = {0, 0};  // eyebrow raise, left and right eye
    double browSlant[2] = {0, 0};
    Rest rest = SMILE;
    bool cells = false;  // a pose: eye and mouth sit exactly in their cells
    int cellEye = 0;     // which eye the eye cell holds, 0 left, 1 right
    CellPoint eyeCell = {0, 0}, mouthCell = {0, 0};
    EyeShape eyeShape = EYE_OPEN;
    MouthShape mouthShape = MOUTH_REST;
};

struct Figure {
    double yaw = 0;  // 0 faces the viewer, 90 is profile facing right
    Pt hip = {65, kHipY};
    Arm arms[2];  // [0] on the viewer's left when he faces the viewer
    Leg legs[2];
    bool rightArmFirst = false;  // draw arm 1 under arm 0 (crossed arms)
    Face face;
};

// Side -1 for index 0, +1 for index 1; how far a side part sits from the
// centre line and how near it is to the viewer after the body's turn.
double SideX(int i, double yaw)
{
    return std::sin(((i == 0) ? -90 : 90) * kPi / 180 + yaw * kPi / 180);
}
double SideDepth(int i, double yaw)
{
    return std::cos(((i == 0) ? -90 : 90) * kPi / 180 + yaw * kPi / 180);
}

Pt ShoulderOf(const Figure &f, int i)
{
    double s = std::sin(f.yaw * kPi / 180);
    return {f.hip.x + SideX(i, f.yaw) * 11 + 1.0 * s, f.hip.y - 31};
}

Pt HipOf(const Figure &f, int i)
{
    return {f.hip.x + SideX(i, f.yaw) * 5.5, f.hip.y};
}

struct LegPoints {
    Pt hip, knee, ankle, shoe;
    double shoeRx;
};

LegPoints LegOf(const Figure &f, int i)
{
    LegPoints p;
    p.hip = HipOf(f, i);
    p.knee = Add(p.hip, Scale(Dir(f.legs[i].thigh), kThigh));
    p.ankle = Add(p.knee, Scale(Dir(f.legs[i].shin), kShin));
    double s = std::sin(f.yaw * kPi / 180), c = std::cos(f.yaw * kPi / 180);
    p.shoe = {p.ankle.x + 3.5 * s + SideX(i, f.yaw) * 1.5 * c, std::min(p.ankle.y + 2, kShoeRest)};
    p.shoeRx = 6.0 + 2.0 * s;
    return p;
}

// Lifts or lowers the body so that the lower foot stands on the ground, in
// whole pixels, so that nothing shifts by a fraction between frames.
void StandOnGround(Figure &f)
{
    double lowest = -1e9;
    for (int i = 0; i < 2; ++i)
        lowest = std::max(lowest, LegOf(f, i).ankle.y + 2);
    f.hip.y += std::round(kShoeRest - lowest);
}

// --- hands ---------------------------------------------------------------

void DrawHand(Canvas &c, Pt wrist, double angle, Hand hand, int side)
{
    Pt d = Dir(angle);
    Pt n = {-d.y * side, d.x * side};  // towards the thumb
    Pt centre = Add(wrist, Scale(d, 2.5));
    switch (hand) {
    case FIST: {
        Paint(c, Circle(Add(centre, Scale(n, 3.4)), 1.7), kGlove);
        Shape fist = Circle(centre, 3.9);
        Paint(c, fist, kGlove);
        Shade(c, fist, kGloveShade, 1.6, 1.6);
        break;
    }
    case POINT: {
        Shape finger = Capsule(centre, Add(centre, Scale(d, 8.5)), 1.6, 1.4);
        Paint(c, finger, kGlove);
        Shape fist = Circle(centre, 3.9);
        Paint(c, fist, kGlove);
        Shade(c, fist, kGloveShade, 1.6, 1.6);
        Paint(c, Circle(Add(centre, Scale(n, -3.0)), 1.6), kGlove);
        break;
    }
    case OPEN:
    case PALM: {
        Shape hand = Ellipse(Add(centre, Scale(d, 1.0)), 3.8, 4.2, -angle);
        for (int k = -1; k <= 1; ++k) {
            Pt fd = Dir(angle + k * 28);
            hand = Union(hand, Capsule(centre, Add(centre, Scale(fd, 7.6)), 1.5, 1.3));
        }
        hand = Union(hand,
                     Capsule(centre, Add(centre, Scale(Dir(angle + side * -75), 5.8)), 1.5, 1.3));
        Paint(c, hand, kGlove);
        Shade(c, hand, kGloveShade, 1.5, 1.5);
        break;
    }
    }
}

void DrawArm(Canvas &c, const Figure &f, int i)
{
    const Arm &a = f.arms[i];
    Pt shoulder = ShoulderOf(f, i);
    Pt elbow = Add(shoulder, Scale(Dir(a.upper), kUpperArm * a.upperLen));
    Pt wrist = Add(elbow, Scale(Dir(a.lower), kForearm * a.lowerLen));
    Shape forearm = Capsule(elbow, wrist, 3.0, 2.7);
    Paint(c, forearm, kSkin);
    Shade(c, forearm, kSkinShade, 1.3, 1.3);
    Shape sleeve = Capsule(
        shoulder, Add(shoulder, Scale(Dir(a.upper), kUpperArm * a.upperLen * 0.78)), 4.3, 3.7);
    Paint(c, sleeve, kShirt);
    Shade(c, sleeve, kShirtShade, 1.8, 1.8);
    DrawHand(c, wrist, a.lower, a.hand, i == 0 ? 1 : -1);
}

// --- legs and body -------------------------------------------------------

Shape TrouserLeg(const LegPoints &p)
{
    return Union(Capsule(p.hip, p.knee, 4.9, 4.3), Capsule(p.knee, p.ankle, 4.3, 3.9));
}

void DrawShoe(Canvas &c, const LegPoints &p)
{
    // A shoe on the ground may stand up to half a unit above it, which the
    // 100 % grid does not show; the finer grid would, so there it stands
    // with its bottom on the ground row's top edge.
    Pt at = p.shoe;
    if (c.scale > 1 && at.y > kShoeRest - 0.5)
        at.y = kGroundRow - kShoeRy;
    Shape shoe = Ellipse(at, p.shoeRx, kShoeRy);
    Paint(c, shoe, kShoe);
    Shape sole = Intersect(shoe, Minus(shoe, Moved(shoe, 0, -1.6)));
    Fill(c, sole, kSole);
    Fill(c, Ellipse(Add(at, {p.shoeRx * 0.3, -1.6}), 1.4, 0.9), RED);
}

void DrawLegsAndBody(Canvas &c, const Figure &f, double minDepth)
{
    LegPoints legs[2] = {LegOf(f, 0), LegOf(f, 1)};
    // legs turned away are drawn alone, behind the trousers
    Shape trousers = Ellipse({f.hip.x + 1.0 * std::sin(f.yaw * kPi / 180), f.hip.y + 1},
                             10.5 - 1.5 * std::sin(f.yaw * kPi / 180), 6.5);
    int order[2] = {0, 1};
    if (SideDepth(0, f.yaw) > SideDepth(1, f.yaw))
        std::swap(order[0], order[1]);
    for (int k = 0; k < 2; ++k) {
        int i = order[k];
        if (SideDepth(i, f.yaw) < minDepth) {
            Shape leg = TrouserLeg(legs[i]);
            Paint(c, leg, kTrousers);
            Shade(c, leg, kTrousersShade, 2, 2);
            DrawShoe(c, legs[i]);
        } else {
            trousers = Union(trousers, TrouserLeg(legs[i]));
        }
    }
    Paint(c, trousers, kTrousers);
    Shade(c, trousers, kTrousersShade, 2, 2);
    for (int k = 0; k < 2; ++k)
        if (SideDepth(order[k], f.yaw) >= minDepth)
            DrawShoe(c, legs[order[k]]);

    double s = std::sin(f.yaw * kPi / 180);
    Shape shirt = Ellipse({f.hip.x + 1.5 * s, f.hip.y - 18}, 14 - 3 * s, 20);
    Paint(c, shirt, kShirt);
    Shade(c, shirt, kShirtShade, 3, 2.5);
    // collar
    Fill(c,
         Intersect(shirt, Ellipse({f.hip.x + 1.5 * s + 3 * s, f.hip.y - 36.5}, 5.5 - 2 * s, 2.0)),
         kShirtShade);
}

// --- head ----------------------------------------------------------------

// A shape given in the head's own coordinates, turned and placed.
Shape OnHead(const Shape &local, const Face &face)
{
    return Turned(local, face.centre, face.tilt);
}

Pt HeadPoint(const Face &face, Pt local)
{
    return Add(face.centre, Rotate(local, face.tilt));
}

// Where a point of the face surface lands when the head turns by yaw.
struct Turned {
    double x;
    bool visible;
    double squeeze;  // how much narrower a feature looks there
};

Turned TurnOnFace(double x, double yaw, double radius)
{
    double a = std::asin(std::clamp(x / radius, -1.0, 1.0)) + yaw * kPi / 180;
    return {radius * std::sin(a), std::cos(a) > 0.08, std::max(0.9, std::cos(a))};
}

void DrawEye(Canvas &c, int ox, int oy, EyeShape shape, Pt look, double squeeze)
{
    if (shape == EYE_CLOSED) {
        Stroke(c,
               {{ox + 1.5, oy + 5.5},
                {ox + 2.5, oy + 6.5},
                {ox + 6.5, oy + 6.5},
                {ox + 7.5, oy + 5.5}},
               NAVY);
        return;
    }
    Pt centre = {ox + 4.5, oy + 5.0};
    Shape white = Ellipse(centre, 2.6 * squeeze, 3.0);
    Paint(c, white, WHITE);
    Shape pupil =
        Intersect(Ellipse({centre.x + look.x, centre.y + 0.6 + look.y}, 1.6 * squeeze, 2.2), white);
    Fill(c, pupil, NAVY);
    Dot(c, int(std::floor(centre.x + look.x - 1.0)), int(std::floor(centre.y + look.y - 0.4)),
        WHITE);
}

void DrawMouth(Canvas &c, int ox, int oy, MouthShape shape, Rest rest)
{
    auto S = [&](std::vector<Pt> pts) {
        for (Pt &p : pts)
            p = {ox + p.x + 0.5, oy + p.y + 0.5};
        Stroke(c, pts, NAVY);
    };
    auto open = [&](Shape s, bool teeth, double tongueRx) {
        Paint(c, s, MAROON);
        if (teeth)
            Fill(c, Intersect(s, Minus(s, Moved(s, 0, 1.0))), WHITE);
        Fill(c, Intersect(s, Ellipse({ox + 5.5, oy + 8.2}, tongueRx, 2.2)), RED);
    };
    if (shape == MOUTH_OPEN_ROUND) {
        // At 100 % the round mouth's bottom (8.3 down its cell) misses the
        // centres of the cell's row 8; the finer grid's centres at 8.25
        // would take it and put the outline below it on the cell's ring, so
        // there the mouth is a tenth of a unit shorter.
        double ry = c.scale == 1 ? 2.7 : 2.6;
        open(Ellipse({ox + 5.0, oy + 5.6}, 2.1, ry), false, 1.8);
        return;
    }
    if (shape == MOUTH_OPEN_WIDE) {
        open(Intersect(Ellipse({ox + 5.0, oy + 3.0}, 3.2, 5.0),
                       Polygon({{0, oy + 3.0}, {200, oy + 3.0}, {200, 200}, {0, 200}})),
             true, 2.4);
        return;
    }
    switch (rest) {
    case SMILE:
        S({{1, 3}, {2, 4}, {3, 5}, {6, 5}, {7, 4}, {8, 3}});
        break;
    case SMIRK_UP_RIGHT:
        S({{1, 5}, {2, 6}, {5, 6}, {7, 4}, {8, 3}});
        break;
    case SMIRK_UP_LEFT:
        S({{8, 5}, {7, 6}, {4, 6}, {2, 4}, {1, 3}});
        break;
    case HMM:
        S({{2, 5}, {3, 5}, {4, 4}, {5, 4}, {6, 5}, {7, 5}});
        break;
    case GRIN: {
        Shape s = Intersect(Ellipse({ox + 5.0, oy + 2.6}, 3.2, 4.6),
                            Polygon({{0, oy + 3.0}, {200, oy + 3.0}, {200, 200}, {0, 200}}));
        Paint(c, s, WHITE);
        break;
    }
    case LAUGH: {
        Shape s = Intersect(Ellipse({ox + 5.0, oy + 2.0}, 3.2, 6.2),
                            Polygon({{0, oy + 2.0}, {200, oy + 2.0}, {200, 200}, {0, 200}}));
        Paint(c, s, MAROON);
        Fill(c, Intersect(s, Ellipse({ox + 5.0, oy + 8.5}, 3.0, 2.6)), RED);
        break;
    }
    }
}

void DrawHead(Canvas &c, const Figure &f)
{
    const Face &face = f.face;
    double yaw = f.yaw;
    double s = std::sin(yaw * kPi / 180);

    // the tuft of hair sticking up, behind the head
    Shape tuft = Union(Capsule({0 - 6 * s, -20}, {4 - 7 * s, -23}, 2.4, 1.8),
                       Capsule({4 - 7 * s, -23}, {9 - 7 * s, -22.5}, 1.8, 1.1));
    Paint(c, OnHead(tuft, face), kHair);

    // ears: at the edge they stick out behind the head, turned towards the
    // viewer they sit on it
    bool earOnTop[2] = {false, false};
    Pt earAt[2];
    for (int i = 0; i < 2; ++i) {
        double a = ((i == 0) ? -90 : 90) * kPi / 180 + yaw * kPi / 180;
        earAt[i] = {kHeadRx * 0.97 * std::sin(a) - 8 * s, 2.5};
        if (std::cos(a) > 0.35)
            earOnTop[i] = true;
        else if (std::fabs(std::sin(a)) > 0.8) {
            Shape ear = OnHead(Ellipse(earAt[i], 3.6, 5.2), face);
            Paint(c, ear, kSkin);
            Shade(c, ear, kSkinShade, 1.5, 1.5);
        }
    }

    Shape head = OnHead(Ellipse({0, 0}, kHeadRx, kHeadRy), face);
    Paint(c, head, kSkin);
    Shade(c, head, kSkinShade, 3.2, 3.2);
    // hair: a cap over the top with a fringe, and down the back when turned
    Shape hairLocal;
    hairLocal.inside = [s](double x, double y) {
        if ((x * x) / (kHeadRx * kHeadRx) + (y * y) / (kHeadRy * kHeadRy) > 1.0)
            return false;
        double u = (x - 13 * s) / 12.0;
        double g = std::fabs(u - std::floor(u) - 0.5) * 2;
        double line = -15.5 + 3.5 * g * std::sqrt(g) + s * std::clamp((-x - 5) * 1.7, 0.0, 17.0);
        return y < line;
    };
    hairLocal.x0 = -30;
    hairLocal.y0 = -30;
    hairLocal.x1 = 30;
    hairLocal.y1 = 30;
    Shape hair = Intersect(OnHead(hairLocal, face), head);
    Paint(c, hair, kHair);
    Fill(c, OnHead(Intersect(hairLocal, Ellipse({-8 - 6 * s, -17}, 5, 1.6, -20)), face), RED);

    for (int i = 0; i < 2; ++i)
        if (earOnTop[i]) {
            Shape ear = OnHead(Ellipse(earAt[i], 3.0, 4.2), face);
            Paint(c, ear, kSkin);
            Fill(c,
                 Intersect(ear,
                           OnHead(Ellipse({earAt[i].x + 1.2, earAt[i].y + 0.3}, 1.6, 2.6), face)),
                 kSkinShade);
        }

    // cheeks
    for (int i = 0; i < 2; ++i) {
        Turned t = TurnOnFace(i == 0 ? -12 : 12, yaw, kFaceRadius);
        if (!t.visible)
            continue;
        Pt at = HeadPoint(face, {t.x, face.mouthY - 3.5});
        Fill(c,
             Intersect(head, Ellipse({std::round(at.x), std::round(at.y)}, 2.5 * t.squeeze, 1.3)),
             kCheek);
    }

    // eyes: in a pose the eye cell fixes one eye exactly, the other follows
    // from the head's tilt; elsewhere both follow from the turn
    for (int i = 0; i < 2; ++i) {
        Turned t = TurnOnFace(i == 0 ? -6 : 6, yaw, kFaceRadius);
        if (!t.visible)
            continue;
        int ox, oy;
        EyeShape shape = EYE_OPEN;
        if (face.cells && i == face.cellEye) {
            ox = face.eyeCell.x;
            oy = face.eyeCell.y;
            shape = face.eyeShape;
        } else {
            Pt e = HeadPoint(face, {t.x, -7});
            ox = int(std::floor(e.x - 4.5 + 0.5));
            oy = int(std::floor(e.y - 5.0 + 0.5));
        }
        DrawEye(c, ox, oy, shape, face.look, t.squeeze);
        // eyebrow
        double raise = face.brow[i], slant = face.browSlant[i] * (i == 0 ? 1 : -1);
        Pt b0 = {ox + 1.5, oy - 0.5 - raise + slant};
        Pt b1 = {ox + 7.5, oy - 0.5 - raise - slant};
        Pt bm = {ox + 4.5, oy - 1.5 - raise};
        // the brow stays on the face, also at the edge of a turned head
        Canvas brow(kFrameSize, kFrameSize, c.scale);
        Stroke(brow, {b0, bm, b1}, kHair);
        Stroke(brow, {Add(b0, {0, -1}), Add(bm, {0, -1}), Add(b1, {0, -1})}, kHair);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (brow.At(x, y) != BLACK && c.At(x, y) == kSkin)
                    c.Set(x, y, brow.At(x, y));
    }

    // nose
    Turned n = TurnOnFace(0, yaw, kHeadRx);
    double noseY = face.cells ? (face.mouthY - 7) / 2 - 0.2 : 0.8;
    if (s > 0.9) {
        Shape nose = OnHead(Ellipse({kHeadRx - 0.5, 0.5}, 3.3, 2.6), face);
        Paint(c, nose, kSkin);
        Shade(c, nose, kSkinShade, 1.2, 1.2);
    } else {
        Shape nose = OnHead(Ellipse({n.x * 0.85, noseY}, 1.9, 1.3), face);
        Paint(c, nose, kSkin);
        Fill(c, Intersect(nose, Minus(nose, Moved(nose, -1, -1))), kSkinShade);
    }

    // mouth
    if (face.cells) {
        DrawMouth(c, face.mouthCell.x, face.mouthCell.y, face.mouthShape, face.rest);
    } else {
        Turned m = TurnOnFace(0, yaw, kFaceRadius);
        Pt mp = HeadPoint(face, {m.x, face.mouthY});
        int ox = int(std::floor(mp.x - 5 + 0.5)), oy = int(std::floor(mp.y - 5 + 0.5));
        if (s > 0.9) {
            Stroke(c,
                   {{ox + 1.5, oy + 4.5},
                    {ox + 2.5, oy + 5.5},
                    {ox + 3.5, oy + 6.5},
                    {ox + 5.5, oy + 6.5},
                    {ox + 6.5, oy + 5.5}},
                   NAVY);
        } else {
            DrawMouth(c, ox, oy, MOUTH_REST, face.rest);
        }
    }
}

Canvas Render(Figure f, int scale)
{
    Canvas c(kFrameSize, kFrameSize, scale);
    if (!f.face.cells) {
        double s = std::sin(f.yaw * kPi / 180);
        f.face.centre = {f.hip.x + 2.5 * s, f.hip.y - 60};
    }
    // arms turned away first, then legs and body, the neck and head, and the
    // arms on the near side last
    const double behind = -0.3;
    for (int i = 0; i < 2; ++i)
        if (SideDepth(i, f.yaw) < behind)
            DrawArm(c, f, i);
    DrawLegsAndBody(c, f, behind);
    Pt neckBase = {f.hip.x + 1.5 * std::sin(f.yaw * kPi / 180), f.hip.y - 32};
    Paint(c, Capsule(neckBase, f.face.centre, 4.5, 4.5), kSkin);
    DrawHead(c, f);
    int order[2] = {0, 1};
    if (f.rightArmFirst || SideDepth(0, f.yaw) > SideDepth(1, f.yaw))
        std::swap(order[0], order[1]);
    for (int k = 0; k < 2; ++k)
        if (SideDepth(order[k], f.yaw) >= behind)
            DrawArm(c, f, order[k]);
    return c;
}

// --- the pictures ---------------------------------------------------------

Figure Standing(double yaw)
{
    Figure f;
    f.yaw = yaw;
    double c = std::cos(yaw * kPi / 180);
    f.arms[0] = {-8 * c + 2, -2 * c + 12 * (1 - c)};
    f.arms[1] = {8 * c + 2, 2 * c + 12 * (1 - c)};
    f.legs[0] = {-4 * c, -2 * c};
    f.legs[1] = {4 * c, 2 * c};
    return f;
}

}  // namespace

Canvas DrawWalkRight(int frame, int scale)
{
    Figure f = Standing(90);
    if (frame > 0) {
        double p = 2 * kPi * (frame - 1) / 7.0;
        for (int i = 0; i < 2; ++i) {
            double q = p + (i == 0 ? 0 : kPi);
            double thigh = 30 * std::sin(q);
            double bend = 62 * std::pow(std::max(0.0, std::cos(q - 0.3)), 1.5);
            f.legs[i] = {thigh, thigh - bend};
            double swing = 34 * std::sin(q);
            f.arms[i] = {-swing + 2, -swing * 1.25 + 30};
        }
    }
    StandOnGround(f);
    return Render(f, scale);
}

Canvas DrawTurnFromRight(int step, int scale)
{
    Figure f = Standing(step == 0 ? 45 : 0);
    StandOnGround(f);
    return Render(f, scale);
}

namespace {

struct PoseSpec {
    Arm arms[2];
    Leg legs[2];
    int cellEye;
    Pt look;
    double brow[2], browSlant[2];
    Rest rest;
    bool rightArmFirst;
};

const PoseSpec kPoses[kPoseCount] = {
    // 0 waving
    {{{-14, -6, 1, 1, FIST}, {118, 152, 1, 1, OPEN}},
     {{-5, -3}, {5, 3}},
     0,
     {0.5, 0},
     {1, 1},
     {0, 0},
     SMILE,
     false},
    // 1 pointing to the right, the other fist on the hip
    {{{-42, 40, 1, 1, FIST}, {95, 92, 1, 1, POINT}},
     {{-7, -4}, {8, 5}},
     0,
     {1, 0},
     {0, 2},
     {1, 0},
     GRIN,
     false},
    // 2 shrugging, palms up
    {{{-28, -108, 1, 1, PALM}, {28, 108, 1, 1, PALM}},
     {{-5, -3}, {5, 3}},
     0,
     {0, -0.5},
     {2, 2},
     {-1, -1},
     SMIRK_UP_RIGHT,
     false},
    // 3 thinking, fist at the chin
    {{{20, 162, 0.55, 1, FIST}, {-6, -86, 1, 1, FIST}},
     {{-4, -2}, {4, 2}},
     1,
     {-1, -1},
     {-1, 2},
     {0, 0},
     HMM,
     true},
    // 4 presenting to the left with an open palm
    {{{-58, -98, 1, 1, PALM}, {42, -38, 1, 1, FIST}},
     {{-6, -4}, {6, 3}},
     0,
     {-1, 0},
     {1, 1},
     {0, 0},
     GRIN,
     false},
    // 5 laughing, holding his belly
    {{{22, 36, 1, 1, FIST}, {-22, -36, 1, 1, FIST}},
     {{-8, -5}, {8, 5}},
     1,
     {0, -1},
     {2, 2},
     {0, 0},
     LAUGH,
     false},
    // 6 arms crossed
    {{{14, 95, 0.6, 1.15, FIST}, {-14, -95, 0.6, 1.15, FIST}},
     {{-5, -3}, {5, 3}},
     0,
     {-1, 0},
     {0, -1},
     {-1, 1},
     SMIRK_UP_RIGHT,
     true},
    // 7 cheering, both fists up
    {{{-132, -152, 1, 1, FIST}, {132, 152, 1, 1, FIST}},
     {{-9, -6}, {9, 6}},
     1,
     {0, -1},
     {2, 2},
     {0, 0},
     GRIN,
     false},
};

}  // namespace

Canvas DrawPose(int pose, EyeShape eye, MouthShape mouth, int scale)
{
    const PoseSpec &p = kPoses[pose];
    Figure f;
    f.yaw = 0;
    f.arms[0] = p.arms[0];
    f.arms[1] = p.arms[1];
    f.legs[0] = p.legs[0];
    f.legs[1] = p.legs[1];
    f.rightArmFirst = p.rightArmFirst;
    StandOnGround(f);

    // Solve the head's tilt and centre from the two cells: the cell eye sits
    // at (-6 or 6, -7) from the head centre and the mouth on the centre line.
    Face &face = f.face;
    face.cells = true;
    face.cellEye = p.cellEye;
    face.eyeCell = eyeOffsets[pose];
    face.mouthCell = mouthOffsets[pose];
    face.eyeShape = eye;
    face.mouthShape = mouth;
    face.look = p.look;
    face.brow[0] = p.brow[0];
    face.brow[1] = p.brow[1];
    face.browSlant[0] = p.browSlant[0];
    face.browSlant[1] = p.browSlant[1];
    face.rest = p.rest;
    Pt e = {face.eyeCell.x + 4.5, face.eyeCell.y + 5.0};
    Pt m = {face.mouthCell.x + 5.0, face.mouthCell.y + 5.0};
    Pt d = {m.x - e.x, m.y - e.y};
    double eyeX = p.cellEye == 0 ? -6 : 6;
    double len = std::sqrt(d.x * d.x + d.y * d.y);
    double drop = std::sqrt(std::max(0.0, len * len - eyeX * eyeX));
    Pt v = {-eyeX, drop};
    face.tilt = (std::atan2(d.y, d.x) - std::atan2(v.y, v.x)) * 180 / kPi;
    face.mouthY = drop - 7;
    Pt eyeLocal = {eyeX, -7};
    face.centre = {e.x - Rotate(eyeLocal, face.tilt).x, e.y - Rotate(eyeLocal, face.tilt).y};
    return Render(f, scale);
}

}  // namespace art
