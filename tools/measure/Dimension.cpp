/*
 * Turns measurements into tagged polygons in the host mesh and holds the setup, panel and teardown
 * steps that the measuring tools share. Positions pass through DimWriteAt, which adds the points,
 * to DimWritePolygon, which makes the polygon and tags it. DimColour and DimUnitSystem read the
 * same options that the panel sets change, so a set value counts for the next dimension. A record
 * needs one of the setup functions first, then DimReadMirror in a build, and an end function last.
 */
#include "tools/measure/Dimension.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "bridge/LwElements.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "foundation/math/Rand.h"
#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/BTool.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/CSnap.h"

const char* const kDimUnitChoices[] = {"SI", "English", nullptr};
const char* const kDimColorModeChoices[] = {"user", "random", nullptr};
const char* const kDimAreaModeChoices[] = {"polygon", "object", nullptr};

namespace {

// The unit enumeration's size: a typed unit is taken modulo it.
constexpr int kUnitCount = 13;

// Global -> Units -> System; null when the options lack it.
Tag* UnitSystemField() {
  // A link of this path can be missing, so every step is tested before the next. IsTag guards the
  // static_cast, because the entry found may be a BTag that is no Tag.
  Tag* units = SketchSetField("Global", "Units");
  auto* data = units ? dynamic_cast<HCell*>(units->GetM()) : nullptr;
  BTag* t = data ? data->TagAt(data->FindTag("System")) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

const std::int32_t* IntValue(const void* value) { return static_cast<const std::int32_t*>(value); }

}  // namespace

// ------------------------------------------------------ dimension polygon

st_GCorePolygon* DimWritePolygon(st_MeshEditOp* op, e_DimKind kind, st_GCoreVertex* const* ids, int n, int colour,
                                 int unit) {
  const int least = kind == kDimArea || kind == kDimVolume ? 3 : 2;
  if (!op || !op->addPoly || !ids || n < least) return nullptr;
  st_GCorePolygon* pol = op->addPoly(op->state, kDimType, nullptr, kDimSurface, n, ids);
  // Without a tag call the polygon still counts as made, so DimWriteAt keeps its points.
  if (!pol || !op->polTag) return pol;
  if (kind == kDimArea) op->polTag(op->state, pol, kDimTagArea, "true");
  if (kind == kDimVolume) op->polTag(op->state, pol, kDimTagVolume, "true");
  // The range test also guards the table index: -1 and 13 both skip the tag.
  if (colour >= 0 && colour < kSketchColorCount) op->polTag(op->state, pol, kDimTagColor, sketchCOLOR[colour]);
  if (kind != kDimAngle) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", unit);
    op->polTag(op->state, pol, kDimTagUnit, text);
  }
  return pol;
}

st_GCorePolygon* DimWriteAt(st_MeshEditOp* op, e_DimKind kind, const Vec3<double>* at, int n, int colour, int unit) {
  if (!op || !op->addPoint || !at || n < 1) return nullptr;
  // All positions are checked before the first point is added, so a bad one leaves nothing to
  // undo.
  for (int k = 0; k < n; ++k)
    if (!at[k].IsFinite()) return nullptr;
  std::vector<st_GCoreVertex*> ids;
  ids.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double pos[3] = {at[k].x, at[k].y, at[k].z};
    st_GCoreVertex* v = op->addPoint(op->state, pos);
    // Stopping early leaves ids shorter than n, which below prevents the polygon and starts the
    // removal.
    if (!v) break;
    ids.push_back(v);
  }
  st_GCorePolygon* pol =
      static_cast<int>(ids.size()) == n ? DimWritePolygon(op, kind, ids.data(), n, colour, unit) : nullptr;
  // Points of a dimension that was not made would be loose points the user
  // never asked for.
  if (!pol && op->remPoint)
    for (st_GCoreVertex* v : ids) op->remPoint(op->state, v);
  return pol;
}

int DimColour(e_DimKind kind) {
  const OptLeg* leg = options.Obj();
  if (!leg) return -1;
  // A distance or an angle has no colour mode, so 0 sends it to the fixed sketch colour.
  const int mode = kind == kDimArea ? leg->AreaColorMode : kind == kDimVolume ? leg->VolumeColorMode : 0;
  if (mode == 1) return RandInt::Next() % kSketchColorCount;
  return leg->MeasureSketchColor;
}

int DimUnitSystem() {
  const Tag* t = UnitSystemField();
  return t ? t->Int() : 0;
}

// ------------------------------------------------------------------ records

VectorTool& st_DistanceData::Tool() const { return static_cast<VectorTool&>(*tool); }
// Unchecked downcast: the record must already hold an AngleTool, handed over through
// DimSetupInput.
AngleTool& st_AngleData::Tool() const { return static_cast<AngleTool&>(*tool); }

// ------------------------------------------------------------------- panels

void* DimGetInt(SketchData& r, std::int32_t v) {
  // One slot serves the colour, the unit and other integers, so the next get overwrites the value
  // this pointer shows.
  r.getInt = v;
  return &r.getInt;
}

void* DimGetColor(SketchData& r) { return options.Obj() ? DimGetInt(r, options->MeasureSketchColor) : nullptr; }

void* DimGetUnit(SketchData& r) { return DimGetInt(r, DimUnitSystem()); }

int DimSetDone(SketchData& r) { return SketchSetDone(r); }

int DimSetColor(SketchData& r, const void* value) {
  const std::int32_t* v = IntValue(value);
  // A value out of range is refused, not clamped, so the stored colour stays as it was.
  if (!v || *v < -1 || *v >= kSketchColorCount || !options.Obj()) return XPSET_NOTHING;
  options->MeasureSketchColor = *v;
  SaveOptions(options, g_opt);
  return DimSetDone(r);
}

int DimSetUnit(SketchData& r, const void* value) {
  const std::int32_t* v = IntValue(value);
  if (!v) return XPSET_NOTHING;
  // In 64 bits: value + 13 must not overflow for the largest integers.
  const long long m = (static_cast<long long>(*v) + kUnitCount) % kUnitCount;
  // A C++ remainder keeps the sign of the dividend, so a negative one is raised by 13: -14 gives
  // -1 and then 12, while -1 gives 12 directly.
  if (!SketchStoreInt(UnitSystemField(), static_cast<int>(m < 0 ? m + kUnitCount : m))) return XPSET_NOTHING;
  return DimSetDone(r);
}

int DimSetSwitch(SketchData& r, std::int32_t& field, const void* value) {
  const std::int32_t* v = IntValue(value);
  if (!v) return XPSET_NOTHING;
  field = SketchSwitch(*v);
  return DimSetDone(r);
}

int DimSetChoice(SketchData& r, std::int32_t& field, const void* value, int count) {
  const std::int32_t* v = IntValue(value);
  if (!v) return XPSET_NOTHING;
  field = SketchChoice(*v, count);
  return DimSetDone(r);
}

// ----------------------------------------------------------- shared frame

bool DimReadMirror(SketchData& r, st_MeshEditOp* op, int selMode, int layerMode) {
  if (!op || !r.inElems || !r.snap) return false;
  if (!SketchMeshChanged(r, op)) {
    // The elements already read stay; only the edit they write through changes to this build's op.
    SketchUseEdit(r, op);
    return true;
  }
  // The mirror is filled first because the snap engine works over it; the topology must come from
  // the new elements.
  r.inElems->AddLwMesh(selMode, 0, layerMode, op);
  r.readNext = false;
  r.snap->ResetGeom();
  r.snap->AllocObjectTopo(false);
  return true;
}

bool DimSetupInput(SketchData& r, BTool* tool) {
  // Ownership is taken before anything can fail, so a false answer also deletes the tool and the
  // caller must not use it again.
  std::unique_ptr<BTool> owned(tool);
  if (!owned || !SketchMakeMirrors(r)) return false;
  // One mirror: the one the engine snaps to and the build writes through.
  r.outElems.reset();
  if (!SketchMakeSnap(r)) return false;
  r.tool = std::move(owned);
  r.sharedControls = false;
  return true;
}

void DimEndInput(void* instance) {
  auto* r = static_cast<SketchData*>(instance);
  if (!r) return;
  try {
    SketchEndObj(*r, nullptr);
  } catch (...) {
    // SketchEndObj may have been left before it set the test code, so it is set here.
    r->testCode = TOOLTEST_UPDATE;
  }
}

void DimEndMirror(SketchData& r) {
  // The engine lets go of its geometry before the mirror under it is emptied.
  if (r.snap) r.snap->ResetGeom();
  if (r.inElems) r.inElems->Reset(true);
  SketchEndCommon(r);
}

bool DimSetupOwnSnap(SketchData& r) {
  if (!SketchMakeMirrors(r) || !options.Obj()) return false;
  r.outElems.reset();
  // The engine is built on *r.inElems, so the mirrors have to exist by now.
  r.snap = std::make_unique<CSnap>(*r.inElems, options->Snap);
  return true;
}

void DimDownEvent(SketchData& r, st_LWToolEvent* event) {
  if (!event || !lw_scene.Obj()) return;
  // The viewport comes first, since the scene's event is filled from it.
  r.downVp.RefreshDown(event);
  lw_scene->event.Down(event, &r.downVp);
}
