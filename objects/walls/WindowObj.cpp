/*
 * Turns a rectangle drawn on a wall, together with a set of window options, into window geometry
 * and a solid to subtract from the wall. Refresh drives the build: it measures the wall once as a
 * WallDepthEdge, lets AllocWindow fill the curves or surfaces and the drillOutline member, adds
 * the corner pieces, then makes the drill and finishes the solids. The order matters, because
 * AllocDrillPolys reads the outline that AllocWindow leaves behind. Write and WriteModifier work
 * from the stored results: the first sends curves, polygons and surfaces to the element model, the
 * second cuts a copy of the drill out of a target node.
 */
#include "objects/walls/WindowObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/containers/ArraySearch.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/walls/WallDepthEdge.h"
#include "objects/walls/WindowShape.h"
#include "options/Opt.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/Wrap.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"

ZARVO_CELL_CREATE(WindowObj)

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using Loops = Container<Chain>;

constexpr FieldDesc kWindowObjFields[] = {
    SubField<RectTool>("RecT"),
    SubField<WindowObjOpt>("Data"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Panes beyond this build nothing: each gives a glass solid and its frame
// holes, some 64 points, and the whole stays inside the point limit of the
// other swept builders (CRail::kMaxPoints, 2^22). The panel offers at
// most 16 x 16.
constexpr int kMaxPanes = 65536;

// The drill outline's collinear lines merge below a turn of one degree.
constexpr double kMergeAngle = 0.017453292519943295;

// Gives null for a null cell, a missing tag or a value of another type, so one null test at the
// caller covers all three cases.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

int Int(const HCell& c, int i) { return TagIntOf(c.TagAt(i)); }
// A missing or differently typed value reads as 0.0, so callers cannot tell it from a stored zero.
double Dbl(const HCell& c, int i) {
  const auto* d = ValueOf<DblCell>(&c, i);
  return d ? d->value : 0.0;
}
V3 Colour(const HCell& c, int i) {
  const auto* v = ValueOf<Vec3DCell>(&c, i);
  return v ? v->value : V3();
}

// One more loop holding reversed clones of chain.
void AddReversed(Loops& loops, const Chain& chain) {
  Chain* loop = new Chain;
  loop->CopyRevRecur(chain);
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, loop, 4);
}
void AddCopy(Loops& loops, const Chain& chain) {
  Chain* loop = new Chain(chain);
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, loop, 4);
}

void ExtrudeLoops(Polys& out, const Loops& loops, double from, double depth, int material) {
  FSurf<double>::Extrude(out.surfs, out.pnts, loops, V3(0, 0, 1), depth, from, material);
}

// The framed positions of a loop cut into cyclic runs.
DynamicArray<Interval> FramedRuns(const WindowOpt& w, const Chain& loop) {
  // The segment ids are collected as codes, CalcOutFrameSegI turns them into marks, and
  // ArrayCalcChunks groups the marks. A run may pass the end of the loop, so users index it modulo
  // the loop's count; a single run as long as the loop means the whole loop is framed.
  DynamicArray<int> codes, marks;
  for (int i = 0; i < loop.count; ++i) codes.Add(loop.items[i]->id, loop.count);
  w.CalcOutFrameSegI(marks, codes);
  DynamicArray<Interval> runs;
  ArrayCalcChunks(runs, marks);
  return runs;
}

// The side a run of the outer loop or of the outline starts on (1 to 4).
int RunSide(const Chain& loop, const Interval& run) {
  // The second modulo brings negative ids into 0 to 8, as % keeps the sign in C++. An id of -2
  // gives -2, then 7, and the fold below makes that side 3. Codes 5 to 8 thus share sides 1 to 4
  // and can be compared between loops.
  int c = ((loop.items[run.start]->id % 9) + 9) % 9;
  if (c >= 5 && c <= 8) c -= 4;
  return c;
}

// IsTag is asked before the static_cast, which checks nothing itself.
Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* OptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  return TagOf(opt, Opt::StatTagFind980(name, serial));
}

// WindowObjOpt's fields.
enum : int { kDrillMode = 1, kOffset = 3, kSize = 4, kShowDim = 5, kPreset = 6 };

}  // namespace

constinit const FieldTable WindowObj::kFields{&GObj::kFields, kWindowObjFields};

WindowObj::WindowObj() { AllocTagsOf(kFields); }
WindowObj::WindowObj(Elements& e) : LwGObj(e) { AllocTagsOf(kFields); }
WindowObj::~WindowObj() = default;

// These accessors look the field up and cast it on each call, and may return null, so callers test
// the result before use.
RectTool* WindowObj::RecT() const { return ValueOf<RectTool>(this, kRecT); }
WindowObjOpt* WindowObj::Data() const { return ValueOf<WindowObjOpt>(this, kData); }
NumPanel* WindowObj::PanelM() { return ValueOf<NumPanel>(this, kPan); }
const BTool* WindowObj::Tool() const { return RecT(); }
BTool* WindowObj::ToolM() { return RecT(); }

bool WindowObj::IsSuggestValid(SSlave<Wrap>& candidate) const {
  Wrap* w = candidate.Obj();
  if (!w) return true;
  const GObj* o = w->IsGObj() ? w->GObjP() : nullptr;
  return o ? o->IsBuild() : false;
}

int WindowObj::CalcSuggestSelMethod() const {
  // The mode is the first entry of the cell held by the option tag. Without options, the tag or a
  // cell in it, no suggestion mode applies.
  const Tag* option = OptionTag("WindowAutoParent");
  const auto* cell = option ? dynamic_cast<const HCell*>(option->Get()) : nullptr;
  return cell ? TagIntOf(cell->TagAt(0)) : kSuggestNone;
}

void WindowObj::Refresh() {
  if (!IsDirty()) return;
  Wrap* node = this->node.Obj();
  WindowObjOpt* data = Data();
  RectTool* rect = RecT();
  auto* size = ValueOf<PopupRectToolSize>(data, kSize);
  auto* preset = ValueOf<PopupWindowOpt>(data, kPreset);
  // The whole build needs all of these pieces. If one is missing, ResetGeom is not reached either,
  // and only the base refresh below runs.
  if (node && data && rect && size && preset && elements) {
    RefreshSetSuggest(Int(*data, kDrillMode) != 0);
    ResetGeom();
    const double threshold = rect->CalcThresh();
    rect->Refresh();
    CSys<double> cs;
    rect->CalcToolCSys(cs);
    GObj parent(*elements);
    // The wall is measured along its faces' normals (its front face looking
    // out along the tool's K): inside out, as the flipped world form has it,
    // no face is found and nothing is drilled.
    node->CalcParent_nvol(parent, false, WrapTransf_World, WrapExportType_GObjSrc);
    // This one measurement serves the corner flags, the window, its corner pieces and the drill,
    // so they all agree on the same wall depth and edges.
    const WallDepthEdge edge(parent.volumes, cs, *data, *size, threshold);
    RectCorn* corn = rect->Corn();
    if (corn) {
      corn->leftCornAvailable = edge.leftFound;
      corn->rightCornAvailable = edge.rightFound;
    }
    // Must come before AllocDrillPolys, which extrudes the drillOutline set here, and before
    // FinishSolids, which converts the surfaces made here.
    AllocWindow(*preset, *size, Dbl(*data, kOffset), edge, threshold);
    const double width = Dbl(*size, RectToolSize::kX);
    // The corner pieces join the window's own geometry before FinishSolids, so they are turned
    // into polygons along with the rest.
    if (Polys* geom = polys.Obj(); geom && corn) {
      if (TagIntOf(corn->TagAt(RectCorn::kLeftCorn)) != 0) edge.BuildCorners(*geom, width, WallDepthEdge::kLeft);
      if (TagIntOf(corn->TagAt(RectCorn::kRightCorn)) != 0) edge.BuildCorners(*geom, width, WallDepthEdge::kRight);
    }
    const int sides = Int(*preset, WindowOpt::kSides);
    // The wall is measured looking out of it along the tool's K, but window
    // z runs into the wall: the drill goes to world through the tool's
    // frame with K turned round (the host's convention), or it would stand
    // in front of the wall.
    CSys<double> into;
    rect->CalcToolCSysPlatf(into);
    AllocDrillPolys(edge, *rect, sides, into);
    FinishSolids(Int(*preset, WindowOpt::kGeomType), sides);
  }
  GObj::Refresh();
}

void WindowObj::FinishSolids(int geomType, int sides) {
  Polys* geom = polys.Obj();
  // Only type 1 is converted. Type 2 leaves here with its surfaces untouched.
  if (!geom || geomType != 1 || geom->surfs.count == 0) return;
  // Edge segments and topology are rebuilt before the conversion, since corner pieces may have
  // been added after the window's surfaces. AllocDrillPolys goes through the same topology steps
  // for the drill.
  for (int i = 0; i < geom->surfs.count; ++i)
    if (geom->surfs.items[i]) geom->surfs.items[i]->ReAllocEdgSeg();
  geom->ResetTopo();
  geom->polTopo.AllocPntPolI();
  geom->surfTopo.AllocPntSurfI();
  geom->surfTopo.AllocEdges();
  geom->SurfToPolys(sides);
  // Written both ways the faces would lie twice in the layer.
  geom->ResetNurbs();
}

void WindowObj::IniObj() {
  GObj::IniObj();
  Opt* opt = g_opt.Obj();
  Tag* data = TagOf(this, kData);
  // Data is linked to the options first; the size and frame tags handed on below are then taken
  // from the linked Data.
  if (Tag* o = OptionTag("Window"); data && o) data->ConnectOptRecur(*o);
  RectTool* rect = RecT();
  if (rect) {
    if (Tag* size = TagOf(Data(), kSize)) rect->SetSize(*size);
    if (Tag* fix = OptionTag("Fix")) rect->IniFix(*fix);
    if (RectCorn* corn = rect->Corn()) {
      if (Tag* on = TagOf(corn, RectCorn::kEnabled)) {
        // The value is set through a raw pointer, which notifies nobody, so the tag is marked
        // dirty by hand afterwards.
        if (int* v = on->IntM()) *v = 1;
        on->Dirty();
      }
      auto* preset = ValueOf<PopupWindowOpt>(Data(), kPreset);
      if (Tag* t = TagOf(preset, WindowOpt::kOutFrame)) corn->SetEdg(*t);
      if (Tag* t = TagOf(preset, WindowOpt::kOutFrameLeft)) corn->SetLeftEdg(*t);
      if (Tag* t = TagOf(preset, WindowOpt::kOutFrameRight)) corn->SetRightEdg(*t);
      if (Tag* t = TagOf(preset, WindowOpt::kOutFrameDown)) corn->SetDownEdg(*t);
      if (Tag* t = TagOf(preset, WindowOpt::kOutFrameUp)) corn->SetUpEdg(*t);
    }
  }
  // The roots are registered before the panel is filled from the static declaration. The options
  // go in as a shared root, the object's own cells as own roots.
  if (NumPanel* panel = PanelM()) {
    panel->AddTagsRootPath(*this, e_RootPathMode_Own);
    if (rect) panel->AddTagsRootPath(*rect, e_RootPathMode_Own);
    if (rect && rect->WorkUcs()) panel->AddTagsRootPath(*rect->WorkUcs(), e_RootPathMode_Own);
    if (Tag* autoParent = OptionTag("WindowAutoParent"))
      if (auto* cell = dynamic_cast<HCell*>(autoParent->GetM())) panel->AddTagsRootPath(*cell, e_RootPathMode_Own);
    if (opt) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
    panel->Ini_DynNumPan_from_StatNumPan(WindowObj_GetNumPanel());
  }
}

void WindowObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  // Missing Data counts as dimensions off; the guides are still drawn.
  if (RectTool* rect = RecT()) rect->DrawHelpers(vp, true, Data() && Int(*Data(), kShowDim) != 0);
}

void WindowObj::WriteModifier(Wrap& target, double tol) {
  GObj* t = target.Kind() == Wrap::kKindGObj || target.Kind() == Wrap::kKindGObjChild ? target.GObjM() : nullptr;
  RectTool* rect = RecT();
  const Polys* cut = drill.Obj();
  CSys<double> objCs;
  // The tests run left to right, so CalcObjCSys is called only on a target with elements, and
  // objCs is valid inside the block. The size comparison is strict: with tol 0.01, a side of
  // exactly 0.01 is skipped.
  if (t && t->elements && rect && cut && t->CalcObjCSys(objCs) && rect->X() > tol && rect->Y() > tol &&
      (cut->pnts.pnt.count > 0 || cut->pols.count > 0 || cut->surfs.count > 0 || cut->insts.count > 0)) {
    GObj volumesOf(*t->elements);
    volumesOf.AllocVolumesUV(true, false);
    // The drill is copied into a scratch object and only the copy is moved into the target's
    // frame. The member stays in world coordinates, so another target can be cut with the same
    // drill.
    GObj written(*t->elements);
    written.polys.Obj()->AddPolysNurbsUV(*cut, true, true, false);
    written.polys.Obj()->TransfWORLDtoCS(objCs);
    // The solid faces out in world; taken into a frame of the other hand
    // it would face in, and the boolean find no solid.
    if (!objCs.IsRight()) written.polys.Obj()->Flip();
    // Without a work plane the default coordinate system is passed on.
    CSys<double> plane;
    if (const Ucs* ucs = rect->WorkUcs()) plane = ucs->csys;
    written.WriteLegacy(RTBOOL_Subtract, false, 1.0, 0, &volumesOf, plane, false, tol, nullptr);
  }
  GObj::WriteModifier(target, tol);
}

void WindowObj::Write() {
  if (elements && curs.pnts) elements->WriteCurs(curs.curs, *curs.pnts, nullptr);
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}

void WindowObj::AddCurve(const Chain& chain, bool closed) {
  // An empty chain, or one whose segments do not join up, adds no curve and reports nothing. The
  // second argument says whether the chain is open.
  if (chain.count == 0 || !Seg::IsConnectedCp(chain, !closed)) return;
  Cur* c = curs.AddEmptyCurM(4);
  // The curve receives clones, so the caller's chain keeps its own segments.
  for (int i = 0; i < chain.count; ++i) c->MoveSegBB(chain.items[i]->Clone(), chain.count);
  c->closed = closed;
  Seg::RefreshNoPntCur(*curs.pnts, c->segs, closed);
}

void WindowObj::AllocWindow(const PopupWindowOpt& w, const PopupRectToolSize& size, double offset,
                            const WallDepthEdge& edge, double threshold) {
  const auto* shapeOpt = ValueOf<WindowShapeOpt>(&w, WindowOpt::kWindowShape);
  Polys* out = polys.Obj();
  if (!shapeOpt || !out) return;
  const WindowShape shape(*shapeOpt, size, w.CalcDrifts());
  // Loop 0 is the opening's outline and the rest are panes, hence the minus one: a 16 x 16 grid
  // has 257 loops and counts as 256. An empty shape gives -1 and passes, and the null outline then
  // skips the steps that need it.
  if (shape.loops.count - 1 > kMaxPanes) return;
  const bool hasLoops = shape.loops.count > 0;
  const Chain* outline = hasLoops ? shape.loops.items[0] : nullptr;

  const bool outFrame = w.IsOutFrame();
  const bool inFrame = Int(w, WindowOpt::kInFrame) != 0;
  // Stays empty when there is no outer frame; later steps test its count instead of asking for the
  // frame again.
  Chain outer;
  if (outFrame && outline)
    shape.CalcOuterLoop(outer, Dbl(w, WindowOpt::kOutFrameSize), Int(w, WindowOpt::kOutFrameLeft),
                        Int(w, WindowOpt::kOutFrameRight), Int(w, WindowOpt::kOutFrameDown),
                        Int(w, WindowOpt::kOutFrameUp), threshold);
  Loops inner;
  if (inFrame && outline) shape.CalcInnerLoops(inner, Dbl(w, WindowOpt::kInFrameSize), threshold);

  const int geomType = Int(w, WindowOpt::kGeomType);
  // Both solid types build the same surfaces here; FinishSolids separates them later. Type 0
  // builds curves, and other values match neither branch.
  if (geomType == 1 || geomType == 2) {
    const double t = w.CalcMaxThick();
    // With materials switched off, -1 is what reaches the extrusions.
    int glassMat = -1, frameMat = -1;
    if (Int(w, WindowOpt::kMaterials) != 0 && elements) {
      glassMat = elements->AddMatNameUniq(kGlassMaterial, Colour(w, WindowOpt::kGlassMat), 4);
      frameMat = elements->AddMatNameUniq(kFrameMaterial, Colour(w, WindowOpt::kFrameMat), 4);
    }
    if (Int(w, WindowOpt::kGlass) != 0) {
      const double thick = Dbl(w, WindowOpt::kGlassThick);
      // Centres the glass in the window's thickness. With offset 0.02, t 0.1 and glass 0.02, it
      // runs from 0.06 to 0.08, around the middle at 0.07. The inner frame is centred by the same
      // formula, so both share one mid-plane.
      const double from = offset + 0.5 * t - 0.5 * thick;
      const auto pane = [&](const Chain& loop) {
        Loops one;
        AddReversed(one, loop);
        ExtrudeLoops(*out, one, from, thick, glassMat);
      };
      // With an inner frame the glass fills the frame's holes; without one it fills the shape's
      // own cells, starting at 1 to leave out the outline.
      if (inFrame) {
        for (int i = 0; i < inner.count; ++i) pane(*inner.items[i]);
      } else {
        for (int i = 1; i < shape.loops.count; ++i) pane(*shape.loops.items[i]);
      }
    }
    if (inFrame && outline) {
      // The boundary goes in reversed and the holes as they stand, so a hole must come from its
      // source loop running the same way as the outline. The closed outer frame below follows the
      // same rule.
      Loops face;
      AddReversed(face, *outline);
      for (int i = 0; i < inner.count; ++i) AddCopy(face, *inner.items[i]);
      const double depth = Dbl(w, WindowOpt::kInFrameDepth);
      ExtrudeLoops(*out, face, offset + 0.5 * t - 0.5 * depth, depth, frameMat);
    }
    if (outFrame && outline && outer.count > 0) {
      const double fd = Dbl(w, WindowOpt::kOutFrameDepth);
      // Measured from the wall, the frame's depth is added on both sides of the wall depth: 0.05
      // on a 0.3 wall gives 0.4.
      const double depth = Int(w, WindowOpt::kOutFrameDepthFrom) == 1 ? 2 * fd + edge.depth : fd;
      const double from = w.CalcOutFrameDrift(offset);
      const DynamicArray<Interval> outerRuns = FramedRuns(w, outer);
      const DynamicArray<Interval> lineRuns = FramedRuns(w, *outline);
      // One run covering the whole loop makes a closed ring with the outline as its hole.
      // Otherwise each framed run becomes a separate strip.
      if (outerRuns.count == 1 && outerRuns.items[0].count == outer.count) {
        Loops face;
        AddReversed(face, outer);
        AddCopy(face, *outline);
        ExtrudeLoops(*out, face, from, depth, frameMat);
      } else {
        for (int r = 0; r < outerRuns.count; ++r) {
          const Interval& run = outerRuns.items[r];
          Chain piece;
          // The strip's outer edge is walked backwards with each segment reversed, so the segments
          // still follow one another; the matching outline run is then appended forwards. The
          // modulo handles wrapping: a run starting at 3 with 2 segments in a loop of 4 takes
          // segment 0, then 3.
          for (int k = run.count - 1; k >= 0; --k) {
            Seg* s = outer.items[(run.start + k) % outer.count]->Clone();
            s->Reverse();
            piece.items = MoveItemToCont(piece.items, piece.count, piece.capacity, s, 8);
          }
          const int side = RunSide(outer, run);
          // Outer and outline runs are paired by the side they start on, not by index, and the
          // first match is used.
          for (int q = 0; q < lineRuns.count; ++q) {
            const Interval& lr = lineRuns.items[q];
            if (RunSide(*outline, lr) != side) continue;
            for (int k = 0; k < lr.count; ++k)
              piece.items = MoveItemToCont(piece.items, piece.count, piece.capacity,
                                           outline->items[(lr.start + k) % outline->count]->Clone(), 8);
            break;
          }
          Loops face;
          // Copied as it is, because the outer part was already reversed while the piece was put
          // together.
          AddCopy(face, piece);
          ExtrudeLoops(*out, face, from, depth, frameMat);
        }
      }
    }
    if (Int(w, WindowOpt::kSill) != 0 && outline) {
      Chain sill;
      shape.CalcSill(sill, w, edge, true);
      if (sill.count > 0) {
        Loops face;
        AddReversed(face, sill);
        const double sd = Dbl(w, WindowOpt::kSillDepth);
        // From the wall, a sill of 0.1 on a 0.3 wall spans z -0.1 to 0.4. From the window, with
        // offset 0.05 and t 0.1, it spans -0.05 to 0.25. Either way it stands out by the sill
        // depth on both sides.
        if (Int(w, WindowOpt::kSillDepthFrom) == 1)
          ExtrudeLoops(*out, face, -sd, 2 * sd + edge.depth, frameMat);
        else
          ExtrudeLoops(*out, face, offset - sd, 2 * sd + t, frameMat);
      }
    }
    drillOutline.Reset();
    // The opening must hold the outer frame when there is one, so the frame's contour takes
    // precedence over the plain outline. Either is stored reversed, which AllocDrillPolys relies
    // on.
    if (outFrame && outer.count > 0)
      drillOutline.CopyRevRecur(outer);
    else if (outline)
      drillOutline.CopyRevRecur(*outline);
    if (Int(w, WindowOpt::kSill) != 0) WindowShape::OffsetDownSeg(drillOutline, Dbl(w, WindowOpt::kSillHeight));
    // Merging comes last, once the sill height has been applied, so it works on the final outline.
    Seg::ReduceLines(drillOutline, nullptr, true, kMergeAngle);
  } else if (geomType == 0) {
    // With no frame at all, the grid is drawn as open curves, border included.
    if (!outFrame && !inFrame) {
      for (int i = 0; i < shape.rows.count; ++i) AddCurve(*shape.rows.items[i], false);
      for (int i = 0; i < shape.columns.count; ++i) AddCurve(*shape.columns.items[i], false);
      AddCurve(shape.top, false);
      for (Seg* side : {shape.leftSide, shape.rightSide}) {
        if (!side) continue;
        Chain one;
        one.items = MoveItemToCont(one.items, one.count, one.capacity, side->Clone(), 1);
        AddCurve(one, false);
      }
    } else {
      if (outline) AddCurve(*outline, true);
      if (inFrame) {
        for (int i = 0; i < inner.count; ++i) AddCurve(*inner.items[i], true);
      } else {
        // The outline already draws the border, so only dividing lines are added. With 3 rows and
        // no top chain just row 1 is drawn; with a top chain the last row is a divider too, and
        // rows 1 and 2 are drawn.
        const int lastRow = shape.top.count > 0 ? shape.rows.count - 1 : shape.rows.count - 2;
        for (int i = 1; i <= lastRow; ++i) AddCurve(*shape.rows.items[i], false);
        if (shape.columns.count > 2)
          for (int i = 1; i + 1 < shape.columns.count; ++i) AddCurve(*shape.columns.items[i], false);
      }
    }
    if (outFrame && outer.count > 0) {
      // Split as for the solids, but only the outer contour is added here: closed when it is
      // framed all round, open pieces otherwise.
      const DynamicArray<Interval> runs = FramedRuns(w, outer);
      if (runs.count == 1 && runs.items[0].count == outer.count) {
        AddCurve(outer, true);
      } else {
        for (int r = 0; r < runs.count; ++r) {
          Chain piece;
          for (int k = 0; k < runs.items[r].count; ++k)
            piece.items = MoveItemToCont(piece.items, piece.count, piece.capacity,
                                         outer.items[(runs.items[r].start + k) % outer.count]->Clone(), 8);
          AddCurve(piece, false);
        }
      }
    }
    if (Int(w, WindowOpt::kSill) != 0 && outline) {
      Chain sill;
      shape.CalcSill(sill, w, edge, false);
      // No count test is needed here, since AddCurve drops an empty chain.
      AddCurve(sill, false);
    }
  }
}

bool WindowObj::AllocDrillPolys(const WallDepthEdge& edge, const RectTool& tool, int sides, const CSys<double>& cs) {
  // Cleared before the tests, so a failed build leaves a null drill, which WriteModifier skips,
  // rather than one from an earlier build.
  drill.ResetObj();
  const double D = edge.depth;
  if (drillOutline.count == 0 || D == 0 || !elements) return false;
  drill = new Polys(*elements);
  Polys& d = *drill;
  Loops face;
  // A plain copy, since AllocWindow stored the outline already reversed.
  AddCopy(face, drillOutline);
  // For a wall depth of 0.3 this runs from -0.03 to 0.33. The overshoot keeps the drill's end
  // faces off the wall's faces, where coinciding planes would make the subtraction ambiguous.
  FSurf<double>::Extrude(d.surfs, d.pnts, face, V3(0, 0, 1), 1.2 * D, -0.1 * D, -1);
  const RectCorn* corn = tool.Corn();
  const double width = tool.X();
  // The corners are added while the drill is still in window coordinates, so the loop below takes
  // them to world together with the outline's solid.
  if (corn && TagIntOf(corn->TagAt(RectCorn::kLeftCorn)) != 0) edge.BuildCorners(d, width, WallDepthEdge::kLeft);
  if (corn && TagIntOf(corn->TagAt(RectCorn::kRightCorn)) != 0) edge.BuildCorners(d, width, WallDepthEdge::kRight);
  // Points are transformed in place, with the same position as input and output.
  for (int i = 0; i < d.pnts.pnt.count; ++i) cs.CalcPntCsToWorld(d.pnts.pnt.items[i].pos, d.pnts.pnt.items[i].pos);
  for (int i = 0; i < d.surfs.count; ++i)
    if (Surf<double>* f = d.surfs.items[i]) {
      // The points have just moved, so what each surface derived from them, its box included, has
      // to be recalculated before the topology and polygons are built.
      f->RefreshP();
      f->RefreshBoxRecur();
    }
  d.ResetTopo();
  d.polTopo.AllocPntPolI();
  d.surfTopo.AllocPntSurfI();
  d.surfTopo.AllocEdges();
  d.SurfToPolys(sides);
  // Kept facing out in world whatever the hand of cs.
  if (!cs.IsRight()) d.Flip();
  return true;
}
