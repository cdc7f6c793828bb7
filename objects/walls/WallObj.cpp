/*
 * Builds wall polygons from a chain of points and a set of options, then writes them out or
 * combines them with another object. IniObj links the chain tool's side, width and depth to the
 * option fields, so AllocWall reads those numbers from the tool. Refresh rebuilds when the object
 * is dirty. AllocWall takes one direction per chain point from CalcOffsetDirs, sets a right and a
 * left point along it, joins them into quads, extrudes them and picks materials by side marks.
 * Write and WriteModifier use the polygons the last build left in polys, so a build has to come
 * first.
 */
#include "objects/walls/WallObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/VectorArray.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "tools/framework/Wrap.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(WallObj)

namespace {

using V3 = Vec3<double>;
using Vecs = VectorArray<V3, double>;

constexpr FieldDesc kWallObjFields[] = {
    SubField<NetTool>("NetT"),
    SubField<WallObjOpt>("Data"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// A path into "Data" for a value that older walls kept on the object.
template <const char* Name>
void IntoData(TagPath& p) {
  p.byName = true;
  // The steps run from the outside in: first the wall's "Data" field, then the named field within
  // it.
  p.AddItem(WallObj::kCellSKey, -1, 0, "Data");
  p.AddItem(WallObjOpt::kCellSKey, -1, 0, Name);
}
// Named arrays, because a string literal cannot be a template argument and IntoData takes the name
// as one.
constexpr char kCustSurf[] = "CustSurf";
constexpr char kRightSurf[] = "RightSurf";
constexpr char kLeftSurf[] = "LeftSurf";
constexpr char kHeight[] = "Height";

// Trees up to 5.5103 kept the panel as a cell of the retired panel class
// (read and dropped) and four wall values on the object itself.
constexpr LegacyDesc kWallObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
    {IntField("CustSurf", 0), 5.5103, 2018.1, &IntoData<kCustSurf>},
    {StringField("RightSurf"), 5.5103, 2018.1, &IntoData<kRightSurf>},
    {StringField("LeftSurf"), 5.5103, 2018.1, &IntoData<kLeftSurf>},
    {DblField<DistCell>("Height", 0.0), 5.5103, 2018.1, &IntoData<kHeight>},
};

// The closest double to cos(pi/2): the end normals are this rotation.
constexpr double kCosQuarter = 6.123233995736766e-17;
// A leg this short has no direction.
constexpr double kLegTol = 1e-10;

// Null for a missing cell, a missing tag or a value of another class, so callers have one pointer
// to test.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  // The IsTag test comes first because static_cast does not check the type itself.
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* OptionTag(HCell* root, const char* name) {
  if (!root) return nullptr;
  int serial = 0;
  return TagOf(root, Opt::StatTagFind980(name, serial));
}

// A missing or non-double value reads as 0.0; for the width that makes AllocWall build nothing.
double DblOf(const BTag* t) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// Every field of `mine` with the field of `theirs` of the same name, when
// their values are of one class.
void ConnectSameFields(HCell& mine, HCell& theirs) {
  for (int i = 0; i < mine.TagCount(); ++i) {
    Tag* t = TagOf(&mine, i);
    if (!t || !t->Get()) continue;
    for (int k = 0; k < theirs.TagCount(); ++k) {
      Tag* o = TagOf(&theirs, k);
      if (!o || !o->Get() || std::strcmp(o->Name().Text(), t->Name().Text()) != 0) continue;
      if (o->Get()->CellSKey() == t->Get()->CellSKey()) t->ConnectOptRecur(*o);
      // The first field with the same name ends the search even when the value classes differ;
      // that field then stays unlinked.
      break;
    }
  }
}

// The XY unit vector from a to b; zero for a leg of at most kLegTol.
V3 UnitXY(const V3& a, const V3& b) {
  const V3 d(b.x - a.x, b.y - a.y, 0);
  const double len = std::hypot(d.x, d.y);
  return len > kLegTol ? d / len : V3();
}

// A quarter turn anticlockwise: (1, 0) becomes (6e-17, 1).
V3 LeftNormal(const V3& d) { return V3(d.x * kCosQuarter - d.y, d.y * kCosQuarter + d.x, 0); }

// d scaled by 1 / s, unscaled when |s| is below the threshold.
V3 DivSin(const V3& d, double s) { return std::fabs(s) < WallObj::kMinSin ? d : d / s; }

// The sine of the angle between two unit vectors, as sin(acos(cos)).
double SinBetween(const V3& a, const V3& b) {
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  const double c = std::clamp(a.x * b.x + a.y * b.y, -1.0, 1.0);
  return std::sin(std::acos(c));
}

struct WallMat {
  const char* name;
  V3 rgb;
};
constexpr WallMat kLeftMat{"Wall Left", {1, 0, 0}};
constexpr WallMat kRightMat{"Wall Right", {0, 1, 0}};
constexpr WallMat kMidMat{"Wall Mid", {0.4, 0.4, 0.4}};

}  // namespace

// The base table's three fields come first, which is why this class's own indices start at 3.
constinit const FieldTable WallObj::kFields{&BoolObj::kFields, kWallObjFields, kWallObjLegacy};

WallObj::WallObj() { AllocTagsOf(kFields); }

WallObj::~WallObj() = default;

int WallObj::StatTagFind1223(const char* name, int& id) {
  const int i = StatTagFind(name);
  if (i >= kNetT && i <= kPan) {
    // Index 3 gives 1221, 4 gives 1222 and 5 gives 1223. A name outside this range, unknown ones
    // included, goes to the base lookup.
    id = 1221 + (i - kNetT);
    return i;
  }
  return BoolObj::StatTagFind1045(name, id);
}

NetTool* WallObj::NetT() const { return ValueOf<NetTool>(this, kNetT); }
WallObjOpt* WallObj::Data() const { return ValueOf<WallObjOpt>(this, kData); }
NumPanel* WallObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }
const BTool* WallObj::Tool() const { return NetT(); }
BTool* WallObj::ToolM() { return NetT(); }

SSlave<Cell> WallObj::Processing(const Cell& message) { return Choice::Processing(message); }

void WallObj::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // The boolean base leaves the refresh to its objects: without the fields'
  // refresh the dirty mark would stay and every later Refresh build again.
  GObj::Refresh();
  // AllocWall appends to the points and polygons already there, so without the reset each rebuild
  // would stack another band on the old one. Its result is not needed here: unusable input just
  // leaves the geometry empty.
  ResetGeom();
  AllocWall();
}

void WallObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  NetTool* net = NetT();
  HCell* data = Data();
  if (!net) return;
  const auto flag = [&](int i) { return data && TagIntOf(data->TagAt(i)) != 0; };
  // The scene here keeps no display flags: the adjust bit is off.
  net->DrawHelpers(vp, false, flag(WallObjOpt::kShowDist), flag(WallObjOpt::kShowAng), false, false, true);
}

void WallObj::IniObj() {
  BoolObj::IniObj();
  Opt* opt = g_opt.Obj();
  // Without an options root OptionTag returns null and the link is skipped; the rest of the set-up
  // still runs.
  if (Tag* data = TagOf(this, kData), *o = OptionTag(opt, "Wall"); data && o) data->ConnectOptRecur(*o);
  UVOpt* uv = UV();
  Tag* wallUv = OptionTag(opt, "WallUV");
  auto* wallUvCell = wallUv ? dynamic_cast<HCell*>(wallUv->GetM()) : nullptr;
  if (uv && wallUvCell) ConnectSameFields(*uv, *wallUvCell);

  NetTool* net = NetT();
  WallObjOpt* data = Data();
  if (net) {
    net->IniMode(1);
    if (data) {
      if (Tag* t = TagOf(net, CsTool::kDepthType), *o = TagOf(data, WallObjOpt::kHeightType); t && o)
        t->ConnectOptRecur(*o);
      if (Tag* t = TagOf(net, CsTool::kDepth), *o = TagOf(data, WallObjOpt::kHeight); t && o) t->ConnectOptRecur(*o);
      Tag* side = TagOf(data, WallObjOpt::kSide);
      if (side) net->SetSide(*side);
      // "Width" is itself a cell of fields; the chain is pointed at the distance in its slot 0,
      // not at the cell.
      if (Tag* width = TagOf(ValueOf<HCell>(data, WallObjOpt::kWidth), 0)) net->SetWidth(*width);
      if (side) net->IniLeftCentRight(*side);
    }
    net->IniTangent();
  }

  // The panel's paths start at the wall or at the chain tool, so both are added as roots before
  // the panel is filled.
  if (NumPanel* panel = PanelM()) {
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (net) {
      panel->AddTagsRootPath(*net, e_RootPathMode_Own);
      if (net->WorkUcs()) panel->AddTagsRootPath(*net->WorkUcs(), e_RootPathMode_Own);
    }
    if (opt) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(WallObj_GetNumPanel());
  }
}

void WallObj::CalcOffsetDirs(Vecs& out, const Vecs& pts, bool closed, const Vecs* tangents) {
  out.Reset();
  const int n = pts.count;
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    const V3& p = pts.items[i];
    // Both unit vectors point away from p. The modulo closes the ring; at the ends of an open
    // chain it yields placeholders that are replaced after the loop.
    const V3 d1 = UnitXY(p, pts.items[(i + 1) % n]);
    const V3 d0 = UnitXY(p, pts.items[(i + n - 1) % n]);
    // phi: the turn from d1 to d0 anticlockwise, in (0, 2 pi]; the
    // direction halves it.
    double phi = std::atan2(d0.y, d0.x) - std::atan2(d1.y, d1.x);
    // Example: at (2, 0) between (0, 0) and (2, 2), d1 points at 90 degrees and d0 at 180, so phi
    // is 90 and theta 45. Turning d1 by theta gives (-0.71, 0.71), and dividing by sin 45 gives
    // (-1, 1), at distance 1 from both legs. A chain that doubles back has phi 0, which becomes 2
    // pi; its sine is then about 1e-16 and DivSin leaves the direction unscaled.
    if (phi <= 0) phi += 2 * std::numbers::pi;
    const double theta = std::fabs(phi) / 2;
    const double c = std::cos(theta), s = std::sin(theta);
    V3 m(d1.x * c - d1.y * s, d1.y * c + d1.x * s, 0);
    const double len = std::hypot(m.x, m.y);
    m = len > kLegTol ? m / len : V3();
    out.Add(DivSin(m, s), n);
  }
  if (closed) return;
  const V3 dFirst = UnitXY(pts.items[0], pts.items[1]);
  const V3 dLast = UnitXY(pts.items[n - 2], pts.items[n - 1]);
  if (tangents && tangents->count == 2) {
    const V3 t0 = V3(tangents->items[0].x, tangents->items[0].y, 0).Unit();
    const V3 t1 = V3(tangents->items[1].x, tangents->items[1].y, 0).Unit();
    // A unit tangent at 45 degrees to the leg is divided by 0.71, giving length 1.41, so the band
    // keeps its width at a slanted end. One parallel to the leg has sine 0 and stays unit length.
    out.items[0] = DivSin(t0, SinBetween(t0, dFirst));
    out.items[n - 1] = DivSin(-t1, SinBetween(t1, dLast));
  } else {
    out.items[0] = LeftNormal(dFirst);
    out.items[n - 1] = LeftNormal(dLast);
  }
}

bool WallObj::AllocWall() {
  NetTool* net = NetT();
  Polys* geom = polys.Obj();
  if (!net || !geom) return false;
  Vecs pts, tangents;
  if (!net->ExportChainCS(pts, nullptr, nullptr, &tangents)) return false;
  const double w = DblOf(net->TagAt(NetTool::kWidth));
  const bool closed = net->TagInt(NetTool::kLocked) != 0;
  const int side = TagIntOf(net->TagAt(NetTool::kSide));
  // The depth counts only for type 1; any other type gives a flat wall, whatever height is stored.
  const double h = net->TagInt(CsTool::kDepthType) == 1 ? net->Depth() : 0.0;
  const int n = pts.count;
  // A NaN width is not equal to 0 and passes this test; the finite check that follows stops it.
  if (w == 0 || n < 2 || (closed && n < 3)) return false;
  // Numbers that are not finite would put the band nowhere.
  if (!std::isfinite(w) || !std::isfinite(h)) return false;
  for (int i = 0; i < n; ++i)
    if (!pts.items[i].IsFinite()) return false;

  Vecs dirs;
  CalcOffsetDirs(dirs, pts, closed, tangents.count == 2 ? &tangents : nullptr);

  // Right point, then left point, per chain point.
  Points<double>& pnts = geom->pnts;
  // Points present before this build keep their indices and get mark 0, so all new indices are
  // offset by this count.
  const int first = pnts.pnt.count;
  const auto shifted = [](const V3& p, const V3& d, double k) { return V3(p.x + k * d.x, p.y + k * d.y, 0); };
  for (int i = 0; i < n; ++i) {
    const V3& p = pts.items[i];
    const V3& m = dirs.items[i];
    V3 r = p, l = p;
    switch (side) {
      case 0:
        l = shifted(p, m, w);
        break;
      case 1:
        r = shifted(p, m, -w);
        break;
      default:
        // Centred, a width of 0.2 puts the points 0.1 to either side. A negative width swaps the
        // sides.
        r = shifted(p, m, -w / 2);
        l = shifted(p, m, w / 2);
        break;
    }
    pnts.AddNewPoint(r, 2 * n);
    pnts.AddNewPoint(l, 2 * n);
  }
  DynamicArray<int> marks;
  for (int i = 0; i < pnts.pnt.count; ++i) {
    const int k = i - first;
    // Marks cover the points present before the extrusion, with even offsets right and odd ones
    // left, matching the order they were added in.
    marks.Add(k < 0 ? 0 : (k % 2 == 0 ? kMarkRight : kMarkLeft), pnts.pnt.count);
  }
  const auto R = [&](int i) { return first + 2 * i; };
  const auto L = [&](int i) { return first + 2 * i + 1; };
  const int quads = closed ? n : n - 1;
  for (int k = 1; k <= quads; ++k) {
    // Going right, left, left, right walks round the outline, and neighbouring quads run their
    // shared edge in opposite directions. On a closed chain the last k equals n and wraps to the
    // first pair.
    const int idx[4] = {R(k - 1), L(k - 1), L(k % n), R(k % n)};
    geom->AddPol(idx, 4, quads);
  }

  if (h != 0) {
    st_UV_OPTIONS uv;
    FillUvOptions(uv);
    if (uv.Active) geom->uvMaps.AddEmptyMap("1", geom->pols.count);
    ExtrudeUV(nullptr, V3(0, 0, h), 0, 1e-10, &uv);
  }

  HCell* data = Data();
  if (data && TagIntOf(data->TagAt(WallObjOpt::kCustSurf)) != 0 && elements) {
    const int left = elements->AddMatNameUniq(kLeftMat.name, kLeftMat.rgb, 4);
    const int right = elements->AddMatNameUniq(kRightMat.name, kRightMat.rgb, 4);
    const int mid = elements->AddMatNameUniq(kMidMat.name, kMidMat.rgb, 4);
    for (int i = 0; i < geom->pols.count; ++i) {
      Pol* pol = geom->pols.items[i];
      if (!pol) continue;
      int bits = 0;
      for (int c = 0; c < pol->corners.count; ++c) {
        const int pi = pol->corners.items[c];
        if (pi >= 0 && pi < marks.count) bits |= marks.items[pi];
      }
      // Points past the marks add no bits. An extruded left face has two base points of mark 8 and
      // gets "Wall Left"; a base or end face has 2 and 8, a top face has 0, and these get "Wall
      // Mid", as do all faces of a flat wall.
      pol->material = bits == kMarkLeft ? left : (bits == kMarkRight ? right : mid);
    }
  }
  return true;
}

void WallObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}

void WallObj::WriteModifier(Wrap& target, double tol) {
  GObj* t = target.Kind() == Wrap::kKindGObj || target.Kind() == Wrap::kKindGObjChild ? target.GObjM() : nullptr;
  NetTool* net = NetT();
  CSys<double> objCs, toolCs;
  if (t && t->elements && net && polys.Obj() && t->CalcObjCSys(objCs) && net->CalcToolCSys(toolCs)) {
    GObj volumesOf(*t->elements);
    volumesOf.AllocVolumesUV(true, false);
    // The transforms below work on a copy, so the wall's own polygons stay in the chain's frame.
    GObj written(*t->elements);
    written.polys.Obj()->AddPolysNurbsUV(*polys.Obj(), true, true, false);
    written.polys.Obj()->TransfCStoWORLD(toolCs);
    written.polys.Obj()->TransfWORLDtoCS(objCs);
    // The chain's frame is left-handed by the formula: taken into a frame
    // of the other hand, the faces would point inward and the boolean
    // would find no solid.
    if (toolCs.IsRight() != objCs.IsRight()) written.polys.Obj()->FlipPolysUV();
    CSys<double> plane;
    if (const Ucs* ucs = net->WorkUcs()) plane = ucs->csys;
    const Tag* freeze = OptionTag(g_opt.Obj(), "FreezeErr");
    // 0.05 stands in when the options hold no "FreezeErr" field.
    const double freezeErr = freeze ? DblOf(freeze) : 0.05;
    st_UV_OPTIONS* uv = options.Obj() ? &options->UvLeg : nullptr;
    written.WriteLegacy(RtBoolOfStoredMode(BoolMode()), false, freezeErr, 1, &volumesOf, plane, false, tol, uv);
  }
  GObj::WriteModifier(target, tol);
}
