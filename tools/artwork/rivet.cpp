// Rivet: a steel robot on thin jointed limbs and big orange feet, a box head
// with an antenna, bolts for ears, one round lens and a speaker grille on a
// pale face plate. Like Tumbo he is described by proportions and colours and,
// per picture, by the turn of his body, the tilt of his head and the angles
// of his limbs; he stands on the same ground row, and his poses keep their
// lens and grille exactly in the library's face cells.
#include "rivet.h"

#include <algorithm>
#include <cmath>

#include "faces.h"

namespace art {

const uint8_t rivetPaletteRgb[16][3] = {
    {0, 0, 0},       {38, 42, 54},    {143, 163, 184}, {94, 112, 134}, {205, 216, 228},
    {240, 138, 36},  {184, 94, 18},   {57, 224, 208},  {15, 92, 99},   {255, 255, 255},
    {226, 59, 59},   {255, 210, 63},  {62, 68, 80},    {30, 38, 48},   {226, 232, 238},
    {255, 255, 255},
};

namespace {

const double kPi = 3.14159265358979323846;

// His colours, by index into rivetPaletteRgb.
const uint8_t kOutline = 1, kSteel = 2, kSteelShade = 3, kSteelLight = 4;
const uint8_t kOrange = 5, kOrangeShade = 6, kGlow = 7, kGlowDark = 8, kShine = 9;
const uint8_t kRed = 10, kLamp = 11, kJoint = 12, kGrille = 13, kPlate = 14;

// Proportions, in pixels.
const double kThigh = 14, kShin = 14;
const double kUpperArm = 12, kForearm = 11;
const double kFootRest = 122.9;  // centre row of a foot standing on the ground
const double kFootRy = 3.4;
const double kHeadTop = -18, kHeadBottom = 21, kHeadHalfWidth = 20;
const double kEyeY = -7, kMouthY = 9;  // on the face's centre line, head unturned

enum Claw { CLOSED, OPEN, POINT };

struct Arm {
    double upper = 0, lower = 0;
    double upperLen = 1, lowerLen = 1;
    Claw claw = CLOSED;
};

struct Leg {
    double thigh = 0, shin = 0;
};

struct Face {
    double tilt = 0;
    Pt centre = {0, 0};
    Pt look = {0, 0};
    double mouthY = kMouthY;
    bool cells = false;  // a pose: lens and grille sit exactly in their cells
    CellPoint eyeCell = {0, 0}, mouthCell = {0, 0};
    EyeShape eyeShape = EYE_OPEN;
    MouthShape mouthShape = MOUTH_REST;
};

struct Figure {
    double yaw = 0;  // 0 faces the viewer, 90 is profile facing right
    Pt hip = {65, 90};
    Arm arms[2];
    Leg legs[2];
    bool rightArmFirst = false;
    Face face;
};

double Sin(double degrees)
{
    return std::sin(degrees * kPi / 180);
}

double SideX(int i, double yaw)
{
    return Sin((i == 0 ? -90 : 90) + yaw);
}

double SideDepth(int i, double yaw)
{
    return std::cos(((i == 0 ? -90 : 90) + yaw) * kPi / 180);
}

struct LegPoints {
    Pt hip, knee, ankle, foot;
    double footRx;
};

LegPoints LegOf(const Figure &f, int i)
{
    LegPoints p;
    double s = Sin(f.yaw);
    p.hip = {f.hip.x + SideX(i, f.yaw) * 6, f.hip.y + 2};
    p.knee = Add(p.hip, Scale(Dir(f.legs[i].thigh), kThigh));
    p.ankle = Add(p.knee, Scale(Dir(f.legs[i].shin), kShin));
    p.foot = {p.ankle.x + 3 * s + SideX(i, f.yaw) * 2 * std::cos(f.yaw * kPi / 180),
              std::min(p.ankle.y + 3, kFootRest)};
    p.footRx = 6.5 + 2.5 * s;
    return p;
}

void StandOnGround(Figure &f)
{
    double lowest = -1e9;
    for (int i = 0; i < 2; ++i)
        lowest = std::max(lowest, LegOf(f, i).ankle.y + 3);
    f.hip.y += std::round(kFootRest - lowest);
}

Pt ShoulderOf(const Figure &f, int i)
{
    return {f.hip.x + SideX(i, f.yaw) * (16 - 4 * Sin(f.yaw)) + 1.5 * Sin(f.yaw), f.hip.y - 30};
}

void DrawLeg(Canvas &c, const LegPoints &p)
{
    Paint(c, Capsule(p.hip, p.knee, 2.6, 2.4), kSteel, kOutline);
    Paint(c, Capsule(p.knee, p.ankle, 2.4, 2.2), kSteel, kOutline);
    Paint(c, Circle(p.knee, 2.9), kJoint, kOutline);
    // At 100 % a foot on the ground (within half a unit of it) ends on the
    // ground row's top edge or a fraction of a pixel either side, which that
    // grid does not show; the finer grid would, so there it ends on the edge.
    Pt at = p.foot;
    if (c.scale > 1 && at.y > kFootRest - 0.5)
        at.y = kGroundRow - kFootRy;
    Shape foot = RoundedBox(at.x - p.footRx, at.y - kFootRy, at.x + p.footRx, at.y + kFootRy, 2.5);
    Paint(c, foot, kOrange, kOutline);
    Fill(c, Intersect(foot, Minus(foot, Moved(foot, 0, -1.4))), kOrangeShade);
}

void DrawClaw(Canvas &c, Pt wrist, double angle, Claw claw)
{
    Pt centre = Add(wrist, Scale(Dir(angle), 2.0));
    double spread = claw == CLOSED ? 14 : 34;
    for (int k = -1; k <= 1; k += 2) {
        double length = claw == POINT && k == 1 ? 8 : 5;
        Pt tip = Add(centre, Scale(Dir(angle + k * spread), length));
        Paint(c, Capsule(centre, tip, 1.3, 1.0), kSteelShade, kOutline);
    }
    Paint(c, Circle(centre, 2.6), kJoint, kOutline);
}

void DrawArm(Canvas &c, const Figure &f, int i)
{
    const Arm &a = f.arms[i];
    Pt shoulder = ShoulderOf(f, i);
    Pt elbow = Add(shoulder, Scale(Dir(a.upper), kUpperArm * a.upperLen));
    Pt wrist = Add(elbow, Scale(Dir(a.lower), kForearm * a.lowerLen));
    Paint(c, Capsule(shoulder, elbow, 2.4, 2.2), kSteel, kOutline);
    Paint(c, Capsule(elbow, wrist, 2.2, 2.0), kSteel, kOutline);
    Paint(c, Circle(elbow, 2.6), kJoint, kOutline);
    Paint(c, Circle(shoulder, 3.4), kSteelShade, kOutline);
    DrawClaw(c, wrist, a.lower, a.claw);
}

void DrawBody(Canvas &c, const Figure &f)
{
    double s = Sin(f.yaw);
    double cx = f.hip.x + 1.5 * s;
    // the pelvis, then the torso with its chest plate and lamp
    Paint(c, RoundedBox(cx - 9 + 3 * s, f.hip.y - 4, cx + 9 - 3 * s, f.hip.y + 4, 2), kSteelShade, kOutline);
    double half = 15 - 4 * s;
    Shape torso = RoundedBox(cx - half, f.hip.y - 34, cx + half, f.hip.y - 5, 4);
    Paint(c, torso, kSteel, kOutline);
    Shade(c, torso, kSteelShade, 2.5, 2.5);
    Fill(c, Intersect(torso, Minus(torso, Moved(torso, 1.5, 1.5))), kSteelLight);
    double plate = 9 - 3 * s, px = cx + 4 * s;
    Shape chest = RoundedBox(px - plate, f.hip.y - 28, px + plate, f.hip.y - 12, 2);
    Paint(c, chest, kOrange, kOutline);
    Shade(c, chest, kOrangeShade, 1.5, 1.5);
    Paint(c, Circle({px - plate + 4, f.hip.y - 24}, 1.6), kLamp, kOutline);
    for (int k = 0; k < 3; ++k)
        Line(c, int(std::floor(px - 2 + 3 * k)), int(f.hip.y - 18), int(std::floor(px - 2 + 3 * k)),
             int(f.hip.y - 15), kOrangeShade);
}

// A shape given in the head's own coordinates, turned and placed.
Shape OnHead(const Shape &local, const Face &face)
{
    return Turned(local, face.centre, face.tilt);
}

Pt HeadPoint(const Face &face, Pt local)
{
    return Add(face.centre, Rotate(local, face.tilt));
}

// The lens in the 10 x 10 cell at (ox, oy): open, a glowing disc with a
// pupil; closed, the shutter down. Only the cell's inner 8 x 8 changes.
void DrawLens(Canvas &c, int ox, int oy, EyeShape shape, Pt look, double squeeze)
{
    Pt centre = {ox + 5.0, oy + 5.0};
    Shape lens = Ellipse(centre, 3.3 * squeeze, 3.3);
    if (shape == EYE_CLOSED) {
        Paint(c, lens, kSteelShade, kOutline);
        Line(c, ox + 2, oy + 5, ox + 7, oy + 5, kOutline);
        return;
    }
    Paint(c, lens, kGlow, kOutline);
    Fill(c, Intersect(Circle({centre.x + look.x, centre.y + look.y}, 1.5), lens), kGlowDark);
    Dot(c, int(std::floor(centre.x - 1.6)), int(std::floor(centre.y - 1.8)), kShine);
}

// The speaker grille in the 10 x 10 cell at (ox, oy).
void DrawGrille(Canvas &c, int ox, int oy, MouthShape shape)
{
    if (shape == MOUTH_OPEN_ROUND) {
        Shape round = Circle({ox + 5.0, oy + 5.0}, 2.9);
        Paint(c, round, kGrille, kOutline);
        Fill(c, Circle({ox + 5.0, oy + 5.0}, 1.2), kOrange);
        return;
    }
    if (shape == MOUTH_OPEN_WIDE) {
        Paint(c, RoundedBox(ox + 2, oy + 2, ox + 8, oy + 8, 1), kGrille, kOutline);
        for (int row = 3; row <= 7; row += 2)
            Line(c, ox + 3, oy + row, ox + 6, oy + row, kOrange);
        return;
    }
    Paint(c, RoundedBox(ox + 2, oy + 4, ox + 8, oy + 6, 0.5), kGrille, kOutline);
    for (int column = 3; column <= 7; column += 2)
        Dot(c, ox + column, oy + 4, kSteelLight);
}

void DrawHead(Canvas &c, const Figure &f)
{
    const Face &face = f.face;
    double s = Sin(f.yaw);
    double half = kHeadHalfWidth - 3 * s;
    // the antenna behind the head
    Pt base = HeadPoint(face, {-3 * s, kHeadTop});
    Pt tip = HeadPoint(face, {-3 * s - 1, kHeadTop - 6});
    Paint(c, Capsule(base, tip, 1.0, 1.0), kSteelShade, kOutline);
    Paint(c, Circle(tip, 2.2), kRed, kOutline);

    Shape head = OnHead(RoundedBox(-half, kHeadTop, half, kHeadBottom, 6), face);
    Paint(c, head, kSteel, kOutline);
    Shade(c, head, kSteelShade, 3, 3);
    Fill(c, Intersect(head, Minus(head, Moved(head, 2, 2))), kSteelLight);
    // bolts for ears: both seen from the front, the near one in profile
    for (int i = 0; i < 2; ++i) {
        if (SideDepth(i, f.yaw) < -0.3)
            continue;
        double x = SideX(i, f.yaw) * (half - 1) - 5 * s;
        Shape bolt = OnHead(Circle({x, 1}, 3.4), face);
        Paint(c, bolt, kSteelShade, kOutline);
        Fill(c, OnHead(Circle({x - 0.6, 0.4}, 1.2), face), kSteelLight);
    }

    // the face plate, pushed towards the side he faces
    double faceX = 11 * s, plateHalf = 13 - 6 * s;
    Shape plate = OnHead(RoundedBox(faceX - plateHalf, -15, faceX + plateHalf, face.mouthY + 7, 3), face);
    Paint(c, plate, kPlate, kSteelShade);

    double squeeze = std::max(0.65, std::cos(f.yaw * kPi / 180));
    int ex, ey, mx, my;
    if (face.cells) {
        ex = face.eyeCell.x;
        ey = face.eyeCell.y;
        mx = face.mouthCell.x;
        my = face.mouthCell.y;
    } else {
        Pt e = HeadPoint(face, {faceX, kEyeY});
        Pt m = HeadPoint(face, {faceX, face.mouthY});
        ex = int(std::floor(e.x - 5 + 0.5));
        ey = int(std::floor(e.y - 5 + 0.5));
        mx = int(std::floor(m.x - 5 + 0.5));
        my = int(std::floor(m.y - 5 + 0.5));
    }
    // the lens's socket, the same under every lens
    Fill(c, Ellipse({ex + 5.0, ey + 5.0}, 4.6 * squeeze, 4.6), kGlowDark);
    DrawLens(c, ex, ey, face.eyeShape, face.look, squeeze);
    DrawGrille(c, mx, my, face.mouthShape);
}

Canvas Render(Figure f, int scale)
{
    Canvas c(kFrameSize, kFrameSize, scale);
    if (!f.face.cells)
        f.face.centre = {f.hip.x + 2 * Sin(f.yaw), f.hip.y - 60};
    const double behind = -0.3;
    LegPoints legs[2] = {LegOf(f, 0), LegOf(f, 1)};
    for (int i = 0; i < 2; ++i)
        if (SideDepth(i, f.yaw) < behind)
            DrawArm(c, f, i);
    int order[2] = {0, 1};
    if (SideDepth(0, f.yaw) > SideDepth(1, f.yaw))
        std::swap(order[0], order[1]);
    for (int k = 0; k < 2; ++k)
        DrawLeg(c, legs[order[k]]);
    DrawBody(c, f);
    Pt neck = {f.hip.x + 1.5 * Sin(f.yaw), f.hip.y - 33};
    Paint(c, Capsule(neck, HeadPoint(f.face, {0, kHeadBottom - 2}), 3.2, 3.2), kJoint, kOutline);
    DrawHead(c, f);
    int arms[2] = {0, 1};
    if (f.rightArmFirst || SideDepth(0, f.yaw) > SideDepth(1, f.yaw))
        std::swap(arms[0], arms[1]);
    for (int k = 0; k < 2; ++k)
        if (SideDepth(arms[k], f.yaw) >= behind)
            DrawArm(c, f, arms[k]);
    return c;
}

Figure Standing(double yaw)
{
    Figure f;
    f.yaw = yaw;
    double c = std::cos(yaw * kPi / 180);
    f.arms[0] = {-10 * c + 2, -4 * c + 10 * (1 - c)};
    f.arms[1] = {10 * c + 2, 4 * c + 10 * (1 - c)};
    f.legs[0] = {-5 * c, -3 * c};
    f.legs[1] = {5 * c, 3 * c};
    return f;
}

// His poses: what each arm does, the legs' stance, where the lens looks.
struct PoseSpec {
    Arm arms[2];
    Leg legs[2];
    Pt look;
    bool rightArmFirst;
};

const PoseSpec kPoses[kPoseCount] = {
    // 0 waving
    {{{-16, -8, 1, 1, CLOSED}, {120, 155, 1, 1, OPEN}}, {{-6, -4}, {6, 4}}, {0.6, 0}, false},
    // 1 pointing to the right
    {{{-40, 40, 1, 1, CLOSED}, {92, 90, 1, 1, POINT}}, {{-8, -5}, {9, 6}}, {1.2, 0}, false},
    // 2 shrugging, claws open
    {{{-30, -110, 1, 1, OPEN}, {30, 110, 1, 1, OPEN}}, {{-6, -4}, {6, 4}}, {0, -0.6}, false},
    // 3 thinking, claw at the chin
    {{{22, 160, 0.55, 1, CLOSED}, {-8, -88, 1, 1, CLOSED}}, {{-4, -2}, {4, 2}}, {-1, -1}, true},
    // 4 presenting to the left
    {{{-60, -100, 1, 1, OPEN}, {40, -36, 1, 1, CLOSED}}, {{-7, -4}, {7, 3}}, {-1.2, 0}, false},
    // 5 laughing, claws on the belly
    {{{24, 38, 1, 1, CLOSED}, {-24, -38, 1, 1, CLOSED}}, {{-9, -6}, {9, 6}}, {0, -1}, false},
    // 6 arms crossed
    {{{14, 95, 0.6, 1.2, CLOSED}, {-14, -95, 0.6, 1.2, CLOSED}}, {{-6, -4}, {6, 4}}, {-1, 0}, true},
    // 7 cheering, both claws up
    {{{-134, -154, 1, 1, OPEN}, {134, 154, 1, 1, OPEN}}, {{-10, -7}, {10, 7}}, {0, -1}, false},
};

}  // namespace

Canvas DrawRivetWalkRight(int frame, int scale)
{
    Figure f = Standing(90);
    if (frame > 0) {
        double p = 2 * kPi * (frame - 1) / 7.0;
        for (int i = 0; i < 2; ++i) {
            double q = p + (i == 0 ? 0 : kPi);
            double thigh = 28 * std::sin(q);
            double bend = 50 * std::pow(std::max(0.0, std::cos(q - 0.3)), 1.5);
            f.legs[i] = {thigh, thigh - bend};
            double swing = 30 * std::sin(q);
            f.arms[i] = {-swing + 2, -swing * 1.2 + 24};
        }
    }
    StandOnGround(f);
    return Render(f, scale);
}

Canvas DrawRivetTurnFromRight(int step, int scale)
{
    Figure f = Standing(step == 0 ? 45 : 0);
    StandOnGround(f);
    return Render(f, scale);
}

Canvas DrawRivetPose(int pose, EyeShape eye, MouthShape mouth, int scale)
{
    const PoseSpec &p = kPoses[pose];
    Figure f;
    f.arms[0] = p.arms[0];
    f.arms[1] = p.arms[1];
    f.legs[0] = p.legs[0];
    f.legs[1] = p.legs[1];
    f.rightArmFirst = p.rightArmFirst;
    StandOnGround(f);

    // One lens on the centre line: the head turns so that the line from the
    // lens to the grille is its own, and stands where the cells put them.
    Face &face = f.face;
    face.cells = true;
    face.eyeCell = eyeOffsets[pose];
    face.mouthCell = mouthOffsets[pose];
    face.eyeShape = eye;
    face.mouthShape = mouth;
    face.look = p.look;
    Pt e = {face.eyeCell.x + 5.0, face.eyeCell.y + 5.0};
    Pt m = {face.mouthCell.x + 5.0, face.mouthCell.y + 5.0};
    Pt d = {m.x - e.x, m.y - e.y};
    double length = std::sqrt(d.x * d.x + d.y * d.y);
    face.tilt = -std::atan2(d.x, d.y) * 180 / kPi;
    face.mouthY = kEyeY + length;
    face.centre = {e.x - Rotate({0, kEyeY}, face.tilt).x, e.y - Rotate({0, kEyeY}, face.tilt).y};
    return Render(f, scale);
}

}  // namespace art
