/*
 * Declares the stored fields and defaults of a window definition and works out frame, sill and
 * thickness measures from them. The constructor allocates the tags from the field table, and the
 * measuring methods then read single tags by enum index through IntAt and DblAt. The measures are
 * computed from the current tag values on each call and nothing is cached, so an edited tag shows
 * in the next result.
 */
#include "options/sets/objects/walls/WindowOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/containers/DynamicArray.h"
#include "cells/values/EnumCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/text/DynamicString.h"
#include "options/DistCell.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"

ZARVO_CELL_CREATE(WindowOpt)

namespace {

// Row order is a contract with the index enum in the header: kOutFrameSize is 14 because
// "OutFrameSize" is the fifteenth row. A row inserted, removed or moved here without the same
// change there makes the measures read the wrong field.
constexpr FieldDesc kWindowOptFields[] = {
    // 0 curves, 1 polygons, 2 NURBS.
    EnumField<ec_WinGeom>("GeomType", 2),
    // Polygon sides per curved segment.
    IntField("Sides", 8),
    // Glass and frame get surfaces of their own.
    IntField("Materials", 1),
    // (200, 225, 255) / 255.
    Vec3DField("GlassMat", 200.0 / 255.0, 225.0 / 255.0, 255.0 / 255.0),
    // (200, 175, 130) / 255.
    Vec3DField("FrameMat", 200.0 / 255.0, 175.0 / 255.0, 130.0 / 255.0),
    SubField<WindowShapeOpt>("WindowShape"),
    IntField("InFrame", 1),
    DblField<DistCell>("InFrameSize", 0.08),
    DblField<DistCell>("InFrameDepth", 0.08),
    IntField("OutFrame", 0),
    IntField("OutFrameLeft", 1),
    IntField("OutFrameRight", 1),
    IntField("OutFrameDown", 1),
    IntField("OutFrameUp", 1),
    DblField<DistCell>("OutFrameSize", 0.1),
    DblField<DistCell>("OutFrameDepth", 0.02),
    // Depth measured from 0 the window, 1 the wall.
    EnumField<ec_WinAlign>("OutFrameDepthFrom", 1),
    IntField("Sill", 0),
    // Stored, reset and copied with the definition; nothing builds from it.
    IntField("SillWall", 0),
    DblField<DistCell>("SillHeight", 0.02),
    DblField<DistCell>("SillDepth", 0.05),
    DblField<DistCell>("SillExtend", 0.0),
    EnumField<ec_WinAlign>("SillDepthFrom", 1),
    IntField("Glass", 1),
    DblField<DistCell>("GlassThick", 0.004),
};

}  // namespace

constinit const FieldTable WindowOpt::kFields{nullptr, kWindowOptFields};

WindowOpt::WindowOpt() { AllocTagsOf(kFields); }

bool WindowOpt::PopupIniName(DynamicString<char>& text) const {
  text.AddString("Window1");
  return true;
}

int WindowOpt::IntAt(int index) const { return TagIntOf(TagAt(index)); }

// The cast also accepts classes derived from DblCell, which the DistCell fields rely on. A missing
// tag, an empty one or a value of another kind reads as 0.0, so such a field simply adds nothing
// to a measure.
double WindowOpt::DblAt(int index) const {
  const BTag* t = TagAt(index);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

Vec4<double> WindowOpt::CalcDrifts() const {
  Vec4<double> d(0, 0, 0, 0);
  if (IntAt(kOutFrame)) {
    const double size = DblAt(kOutFrameSize);
    if (IntAt(kOutFrameLeft)) d.x = size;
    if (IntAt(kOutFrameDown)) d.y = size;
    if (IntAt(kOutFrameRight)) d.z = -size;
    if (IntAt(kOutFrameUp)) d.w = -size;
  }
  // Outside the outer frame test, so a sill counts without a frame, and added rather than
  // assigned, so it stacks on a framed bottom: 0.1 + 0.02 = 0.12.
  if (IntAt(kSill)) d.y += DblAt(kSillHeight);
  return d;
}

bool WindowOpt::IsOutFrame() const {
  return IntAt(kOutFrame) &&
         (IntAt(kOutFrameLeft) || IntAt(kOutFrameRight) || IntAt(kOutFrameDown) || IntAt(kOutFrameUp));
}

bool WindowOpt::IsOutSegFrame(int sideCode) const {
  switch (sideCode) {
    case 1:
    case 5:
      return IntAt(kOutFrameLeft) != 0;
    case 2:
    case 6:
      return IntAt(kOutFrameDown) != 0;
    case 3:
    case 7:
      return IntAt(kOutFrameRight) != 0;
    case 4:
    case 8:
      return IntAt(kOutFrameUp) != 0;
    default:
      return false;
  }
}

// out must be a different array from codes, since it is emptied before codes is read.
void WindowOpt::CalcOutFrameSegI(DynamicArray<int>& out, const DynamicArray<int>& codes) const {
  out.Reset();
  for (int j = 0; j < codes.count; ++j) out.Add(IsOutSegFrame(codes.items[j]) ? j : -1, codes.count);
}

double WindowOpt::CalcMaxThick() const {
  double t = 0;
  if (IntAt(kGlass) && DblAt(kGlassThick) > 0) t = DblAt(kGlassThick);
  if (IntAt(kInFrame) && DblAt(kInFrameDepth) > t) t = DblAt(kInFrameDepth);
  if (IntAt(kOutFrame) && IntAt(kOutFrameDepthFrom) == 0 && DblAt(kOutFrameDepth) > t) t = DblAt(kOutFrameDepth);
  return t;
}

double WindowOpt::CalcOutFrameDrift(double offset) const {
  if (IntAt(kOutFrameDepthFrom) == 1) return -DblAt(kOutFrameDepth);
  // Half the thickness less half the frame depth lines up the two middles. With 0.004 glass alone,
  // depth 0.02 and offset 0.5 this gives 0.002 - 0.01 + 0.5 = 0.492.
  return 0.5 * CalcMaxThick() - 0.5 * DblAt(kOutFrameDepth) + offset;
}
