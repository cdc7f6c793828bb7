/*
 * Lays out, draws and hit-tests one button that lies in a work plane of the 3D view. Draw and
 * MouseDown both take their corners from GenerateFrame, which gets its plane from CalcLwButCSys
 * and its scale from the viewport, so the clickable area matches the outline. The bound field is
 * held through an observer, so its cell is fetched and checked for null on every use. A click
 * writes to that field and IsOn reads it back at the next draw; the button stores no on or off
 * state of its own.
 */
#include "tools/framework/UcsBut.h"

#include <climits>
#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/legacy/LegacyPoly2D.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr e_Col kColOn = 2;
constexpr e_Col kColOff = 6;

// The unit vector of v; a zero (or non-finite) axis counts as zero.
Vec3<double> Unit(const Vec3<double>& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Returning zero keeps NaN and infinity out of the corner points; the frame then has no extent
  // along that axis.
  if (!(len > 0) || !std::isfinite(len)) return Vec3<double>();
  return Vec3<double>(v.x / len, v.y / len, v.z / len);
}

DblCell* RealOf(Tag* t) { return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr; }

// A field whose value is no integer is left as it is.
void SetInt(Tag* t, int v) {
  if (int* p = t->IntDirt()) *p = v;
}

}  // namespace

UcsBut::UcsBut(int r, int c, e_ButSize s, e_ButType t, int i, const char* text, Tag& bound, SSlave<Tag> plane,
               const BBox2D<double>* box)
    : master(this), type(t), index(i), size(s), row(r), column(c), workPlane(plane), toolBox(box) {
  tag = bound;
  label.SetString(text ? text : "");
}

UcsBut::~UcsBut() = default;

Vec2<int> UcsBut::SizePix(e_ButSize s) {
  switch (s) {
    case BUTSIZE_S:
      return Vec2<int>(25, 25);
    case BUTSIZE_M:
      return Vec2<int>(55, 55);
    case BUTSIZE_L:
      return Vec2<int>(85, 85);
    case BUTSIZE_WIDE:
      return Vec2<int>(55, 25);
    default:
      return Vec2<int>(0, 0);
  }
}

const Ucs* UcsBut::WorkUcsC() const {
  const Tag* t = workPlane.Obj();
  const auto* u = t ? dynamic_cast<const Ucs*>(t->Get()) : nullptr;
  return u && u->valid ? u : nullptr;
}

bool UcsBut::CalcLwButCSys(CSys<double>& out) const {
  if (planeOverride) {
    out = *planeOverride;
  } else if (const Ucs* u = WorkUcsC()) {
    out = u->csys;
  } else {
    return false;
  }
  // Only the origin moves to the handle. The axes stay those of the chosen plane, so the button
  // keeps the plane's tilt.
  if (const Hnd* h = handle.Obj()) out.origin = h->pos;
  return true;
}

bool UcsBut::GenerateFrame(VectorArray<Vec3<double>, double>& pts, const Viewport& vp) const {
  CSys<double> cs;
  if (!CalcLwButCSys(cs)) return false;
  const double p = vp.PixSize();
  const Vec3<double> X = Unit(cs.I), Y = Unit(cs.J), Z = Unit(cs.K);
  Vec3<double> o;
  if (handle.Obj() || planeOverride) {
    // Slots are 30 pixels apart and start at -13, so a 25 pixel button in row 0, column 0 spans
    // -13 to 12 and sits almost centred on the origin; column 1 starts at 17, leaving a gap of 5.
    // Z * p lifts the button one pixel off the plane.
    o = cs.origin + X * ((column * 30 - 13) * p) + Y * ((row * 30 - 13) * p) + Z * p;
  } else {
    // An inverted box, with max below min, counts as having no extent yet and gives no layout. A
    // box of zero width or height is accepted.
    if (!toolBox || toolBox->max.x < toolBox->min.x || toolBox->max.y < toolBox->min.y) return false;
    // Here rows run downwards, unlike at a handle. With a pixel size of 0.01 and a box whose max.x
    // is 4 and min.y is 0, slot (0, 0) starts at x = 4.25, y = -0.30, so a 25 pixel high button
    // ends 5 pixels below the box.
    const double x = toolBox->max.x + 25 * p + column * 30 * p;
    const double y = toolBox->min.y - 30 * p - row * 30 * p;
    // x and y are plane coordinates like the tool box, so they go through the axes as they are;
    // the button's own width and height below use unit axes.
    o = cs.origin + cs.I * x + cs.J * y + cs.K * p;
  }
  const Vec2<int> wh = SizePix(size);
  const Vec3<double> c0 = o;
  const Vec3<double> c1 = c0 + X * (wh.x * p);
  const Vec3<double> c2 = c1 + Y * (wh.y * p);
  const Vec3<double> c3 = c2 - X * (wh.x * p);
  // The label point is centred across the button and 4 pixels below its middle: 8.5 pixels above
  // the bottom edge for a height of 25.
  const Vec3<double> mid = (c0 + c1) * 0.5 + Y * ((wh.y / 2.0 - 4) * p);
  // The order is a contract: Draw and MouseDown take entries 0 to 3 as the outline, and Draw takes
  // entry 4 as the label point.
  pts.count = 0;
  pts.Add(c0, 5);
  pts.Add(c1, 5);
  pts.Add(c2, 5);
  pts.Add(c3, 5);
  pts.Add(mid, 5);
  return true;
}

bool UcsBut::IsOn() const {
  Tag* t = tag.Obj();
  if (!t) return false;
  switch (type) {
    case BUTTYPE_SWITCH:
      return t->Int() == 1;
    case BUTTYPE_INCR:
    case BUTTYPE_DECR:
      // Step buttons have no state to show, so they take the on colour as long as their field is
      // alive.
      return true;
    case BUTTYPE_CHOICE:
      return t->Int() == index;
    case BUTTYPE_CLEAR_REAL: {
      const DblCell* v = RealOf(t);
      return v && v->value != 0.0;
    }
    default:
      return false;
  }
}

void UcsBut::Draw(Viewport& vp) {
  if (!shown || !tag.Obj()) return;
  // This looks at the work plane even when an override supplies the layout. Without a valid work
  // plane the test is skipped and GenerateFrame decides.
  if (const Ucs* u = WorkUcsC(); u && vp.CalcAlignment(u->csys) == 0) return;
  VectorArray<Vec3<double>, double> f;
  if (!GenerateFrame(f, vp)) return;
  const e_Col c = IsOn() ? kColOn : kColOff;
  for (int i = 0; i < 4; ++i) vp.DRAW_LINE(f[i], f[(i + 1) % 4], c);
  const char* text = label.Text();
  // A leading percent sign makes the label a symbol code, which DrawSymbol reads from the second
  // character on.
  if (text[0] == '%') {
    CSys<double> cs;
    // The result needs no check: GenerateFrame has just succeeded through the same call.
    CalcLwButCSys(cs);
    DrawSymbol(vp, f, cs, vp.PixSize(), c);
    return;
  }
  vp.DRAW_TEXT(f[4], text, c);
}

void UcsBut::DrawSymbol(Viewport& vp, const VectorArray<Vec3<double>, double>& f, const CSys<double>& cs, double p,
                        e_Col col) const {
  // X and Y are one pixel long in world units, so the factors below read as pixels.
  const Vec3<double> X = Unit(cs.I) * p, Y = Unit(cs.J) * p;
  // An arrow tip at t for a shaft running along u (unit per pixel) with v
  // the other axis: two 4-pixel strokes back along the shaft, one to each
  // side.
  auto tip = [&](const Vec3<double>& t, const Vec3<double>& u, const Vec3<double>& v) {
    vp.DRAW_LINE(t, t - u * 4.0 + v * 4.0, col);
    vp.DRAW_LINE(t, t - u * 4.0 - v * 4.0, col);
  };
  const char* text = label.Text();
  const Vec3<double> left = (f[0] + f[3]) * 0.5, right = (f[1] + f[2]) * 0.5;
  const Vec3<double> bottom = (f[0] + f[1]) * 0.5, top = (f[2] + f[3]) * 0.5;
  switch (text[1]) {
    case '-': {
      const Vec3<double> a = right - X * 3.0, b = left + X * 3.0;
      vp.DRAW_LINE(a, b, col);
      tip(a, X, Y);
      tip(b, X * -1.0, Y);
      return;
    }
    case '|': {
      const Vec3<double> a = bottom + Y * 3.0, b = top - Y * 3.0;
      vp.DRAW_LINE(a, b, col);
      tip(a, Y * -1.0, X);
      tip(b, Y, X);
      return;
    }
    case 's': {
      const Vec3<double> a = left + X * 2.0, b = right - X * 2.0;
      vp.DRAW_LINE(a, b, col);
      tip(b, X, Y);
      return;
    }
    case 'u': {
      const Vec3<double> a = f[0] + (X + Y) * 3.0, b = f[2] - (X + Y) * 3.0;
      vp.DRAW_LINE(a, b, col);
      // The shaft is a diagonal, so the head's strokes run back along the two axes instead of
      // using tip.
      vp.DRAW_LINE(b, b - X * 4.0, col);
      vp.DRAW_LINE(b, b - Y * 4.0, col);
      return;
    }
    case 'd': {
      const Vec3<double> a = f[3] + (X - Y) * 3.0, b = f[1] + (Y - X) * 3.0;
      vp.DRAW_LINE(a, b, col);
      vp.DRAW_LINE(b, b + Y * 4.0, col);
      vp.DRAW_LINE(b, b - X * 4.0, col);
      return;
    }
    case 'q': {
      const char kind = text[2];
      // text[3] is read only when text[2] is not the terminator, so a label ending after the q is
      // not read past its end. A label such as %qs2 puts a single chevron in corner 2; %qd2 puts a
      // double one there.
      const int corner = text[2] ? text[3] - '0' : -1;
      if ((kind != 's' && kind != 'd') || corner < 0 || corner > 3) return;
      // The chevron's frame turns with the corner it sits in.
      const Vec3<double> as[4] = {X, Y, X * -1.0, Y * -1.0};
      const Vec3<double> bs[4] = {Y, X * -1.0, Y * -1.0, X};
      const Vec3<double> a = as[corner], b = bs[corner], o = f[corner];
      auto chevron = [&](double y0, double y1) {
        const Vec3<double> p0 = o + a * 7.0 + b * y0, p1 = o + a * 13.0 + b * y1, p2 = o + a * 19.0 + b * y0;
        vp.DRAW_LINE(p0, p1, col);
        vp.DRAW_LINE(p1, p2, col);
      };
      if (kind == 's') {
        chevron(16, 10);
      } else {
        chevron(18, 12);
        chevron(14, 8);
      }
      return;
    }
    default:
      return;
  }
}

bool UcsBut::MouseDown(BEvent& ev) {
  Tag* t = tag.Obj();
  if (!shown || !t) return false;
  // An unknown kind is a miss even inside the frame, so the switch below needs no default.
  if (type < BUTTYPE_SWITCH || type > BUTTYPE_CLEAR_REAL) return false;
  const Viewport* vp = ev.Vpt();
  CSys<double> cs;
  VectorArray<Vec3<double>, double> f;
  if (!vp || !CalcLwButCSys(cs) || !GenerateFrame(f, *vp)) return false;
  Vec2<double> loop[4];
  // The corners come back from world space into plane coordinates, where the event's point is also
  // found, so the test is purely two-dimensional.
  for (int i = 0; i < 4; ++i) cs.CalcPntWorldToCs(loop[i], f[i]);
  Vec2<double> at;
  cs.IntersectEventCSysCsFast(at, ev.EventRay(), ev.PAxis());
  if (!isPntInsidePoly2DLite(at, loop, 4)) return false;
  switch (type) {
    case BUTTYPE_SWITCH:
      // Any nonzero value goes to 0, not just 1.
      SetInt(t, t->Int() != 0 ? 0 : 1);
      break;
    case BUTTYPE_INCR:
      // The largest value stays: an increase never wraps round.
      SetInt(t, t->Int() < INT_MAX ? t->Int() + 1 : INT_MAX);
      break;
    case BUTTYPE_DECR: {
      const int v = t->Int();
      // 3 becomes 2 and 1 stays, while 0 or -5 is raised to 1. Testing before subtracting also
      // keeps the smallest int from overflowing.
      SetInt(t, v <= 1 ? 1 : v - 1);
      break;
    }
    case BUTTYPE_CHOICE:
      SetInt(t, index);
      break;
    case BUTTYPE_CLEAR_REAL:
      // Writable access is requested only when the value really changes. The static cast relies on
      // RealOf having checked the cell's type.
      if (DblCell* v = RealOf(t); v && v->value != 0.0) static_cast<DblCell*>(t->GetDirt())->value = 0.0;
      break;
  }
  // A click inside the frame counts as a hit even if the value was already at its limit or could
  // not be written.
  return true;
}
