/*
 * Gives each volume's UV layout its own random shift, turn and scale. ModifyUV reads four
 * half-ranges from the linked options record, checks them once, then takes the volumes in turn:
 * the named map is fetched or added, RandUvScatter changes its values in place, and the volume's
 * polygons are removed and written again. The draws come from a generator shared with other code,
 * so a result depends on its state and on the order of volumes and draws. The rest binds four
 * panel rows to the same record through tag paths.
 */
#include "tools/uv/RandUVUtil.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/Rand.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "options/Opt.h"
#include "options/sets/tools/uv/RandUVOpt.h"
#include "tools/framework/GObj.h"
#include "tools/modify/UtilFrame.h"
#include "ui/panels/LwNumPanel.h"

namespace {

// Order matters: these follow the eight tags of the base, which makes "Data" slot 8 and "Pan" slot
// 9, the values of kData and kPan.
constexpr FieldDesc kRandUVUtilFields[] = {
    SubField<RandUVOpt>("Data"),
    UtilPanField(),
};

// A missing record, a missing tag or a cell of another type reads as 0, and a half-range of 0
// leaves that part of the change out.
double Field(const RandUVOpt* data, const char* name) {
  if (!data) return 0.0;
  const BTag* t = data->TagAt(data->FindTag(name));
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// -h + 2 h r: a value of the symmetric range of half-width h.
double InRange(double h, double r) { return -h + 2.0 * h * r; }

// The route is given twice, as items and as a string path, and both must spell the same chain from
// the utility over "Data" to the member.
void PathData(TagPath& p, const char* name) {
  p.AddItem(RandUVUtil::kCellSKey, RandUVUtil::kData, RandUVOpt::kCellSKey, "Data");
  p.AddItem(RandUVOpt::kCellSKey, RandUVOpt::StatTagFind(name), DblCell::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("RandUVUtil", RandUVUtil::kCellSKey, "Data", RandUVOpt::kCellSKey, name, DblCell::kCellSKey);
}
void PathPosU(TagPath& p) { PathData(p, "PosU"); }
void PathPosV(TagPath& p) { PathData(p, "PosV"); }
void PathRotate(TagPath& p) { PathData(p, "Rotate"); }
void PathScale(TagPath& p) { PathData(p, "Scale"); }

class LightWavePanel_RandUVUtil : public LwNumPanel {
 public:
  LightWavePanel_RandUVUtil() { RandUVUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable RandUVUtil::kFields{&UVUtil::kFields, kRandUVUtilFields};

ZARVO_CELL_CREATE(RandUVUtil)

double RandUvFraction() { return std::abs(static_cast<double>(RandInt::Next())) / 2147483647.0; }

// All four draws are made even when no UV is used or a range is 0, so each volume advances the
// generator by the same number of steps.
void RandUvScatter(UVMap<Polys, Pol, double>& map, const DynamicArray<int>& pols, const RandUvRanges& ranges) {
  DynamicArray<int> used;
  DynamicArray<bool> mark;
  // used receives indexes into map.values. An index listed twice would be shifted and scaled
  // twice, because the loops below change the values in place.
  map.CalcObjUv(used, mark, pols);
  VectorArray<Vec2<double>, double>& uv = map.values;

  // Separate statements fix the order of the draws, U before V; as two arguments of one call their
  // order would be unspecified. With posU 0.5 a fraction of 0.75 gives -0.5 + 2 * 0.5 * 0.75 =
  // 0.25.
  const double du = InRange(ranges.posU, RandUvFraction());
  const double dv = InRange(ranges.posV, RandUvFraction());
  for (int k = 0; k < used.count; ++k) uv.items[used[k]] += Vec2<double>(du, dv);

  // The turn is about the island's mean: the generic turn is about the
  // origin, so the island is brought there and back.
  const double angle = InRange(ranges.rotate, RandUvFraction());
  // A map without values, such as one just added, would otherwise divide by zero for the mean.
  if (used.count > 0) {
    Vec2<double> mean;
    for (int k = 0; k < used.count; ++k) mean += uv.items[used[k]];
    mean = mean / static_cast<double>(used.count);
    for (int k = 0; k < used.count; ++k) uv.items[used[k]] -= mean;
    uv.AritmeticRotAcw(angle, used);
    for (int k = 0; k < used.count; ++k) uv.items[used[k]] += mean;
  }

  // Scaling comes last and is about the origin, so it also scales the shift made above. With a
  // range of 2, a fraction of 0.9 gives the factor 2.6, while 0.1 gives -0.6, which becomes 0 and
  // puts the whole island on the origin.
  double s = 1.0 + InRange(ranges.scale, RandUvFraction());
  if (s < 0.0) s = 0.0;
  for (int k = 0; k < used.count; ++k) uv.items[used[k]] = uv.items[used[k]] * s;
}

// The tags must be allocated before "Data" can be linked and before IniPanel looks up the panel's
// tag. Virtual calls made here resolve to this class's own versions, even if a class is derived
// from it.
RandUVUtil::RandUVUtil() {
  AllocTagsOf(kFields);
  BTag* data = TagAt(kData);
  if (Tag* option = UtilOptTag("RandUV"); option && data && data->IsTag())
    static_cast<Tag*>(data)->ConnectOptRecur(*option);
  IniPanel();
}

RandUVUtil::~RandUVUtil() = default;

RandUVOpt* RandUVUtil::Data() const {
  BTag* t = TagAt(kData);
  return t ? dynamic_cast<RandUVOpt*>(t->GetM()) : nullptr;
}

NumPanel* RandUVUtil::PanelM() {
  BTag* t = TagAt(kPan);
  return t ? dynamic_cast<NumPanel*>(t->GetM()) : nullptr;
}

void RandUVUtil::IniPanel() { UtilIniPanelOf(*this, PanelM(), nullptr, RandUVUtil_GetNumPanel()); }

void RandUVUtil::Refresh() {
  if (!IsDirty()) return;
  UVUtil::Refresh();
}

// The ranges are read and checked before the first volume is touched, so a refusal cannot leave an
// object half changed. The wrap is not used.
void RandUVUtil::ModifyUV(SSlave<GObj> obj, Wrap&, const char* uvMapName) {
  GObj* o = obj.Obj();
  if (!o) return;
  const RandUVOpt* data = Data();
  RandUvRanges ranges;
  ranges.posU = Field(data, "PosU");
  ranges.posV = Field(data, "PosV");
  ranges.rotate = Field(data, "Rotate");
  ranges.scale = Field(data, "Scale");
  const bool finite = std::isfinite(ranges.posU) && std::isfinite(ranges.posV) && std::isfinite(ranges.rotate) &&
                      std::isfinite(ranges.scale);
  // The count is tested first, so an object without volumes returns without a message even when a
  // range is bad. Infinite ranges are refused along with NaN.
  if (o->volumes.objects.count == 0 || !UtilAccept(finite, "Random range is not a number!")) return;

  for (int v = 0; v < o->volumes.objects.count; ++v) {
    CutEdgLeg* vol = o->volumes.objects.items[v];
    if (!vol) continue;
    DynamicArray<int> all;
    for (int i = 0; i < vol->pols.count; ++i) all.Add(i, vol->pols.count);
    auto& map = vol->uvMaps.AddEmptyMapDefer(uvMapName, vol->pols.count);
    RandUvScatter(map, all, ranges);
    // The old elements go before WritePolys adds the new ones. Its last argument is null here,
    // where the rectangle utility passes a list of polygons, and the whole volume is written.
    for (int i = 0; i < vol->pols.count; ++i)
      if (const Pol* p = vol->pols.items[i]) vol->elem.Remove(p->elemI);
    vol->elem.WritePolys(vol->pols, vol->uvMaps, nullptr);
  }
}

// The turn is limited to half a turn each way. Scale starts at 0 and has no practical upper limit;
// above 1 the factor's lower end turns negative and meets the clamp in RandUvScatter.
void RandUVUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  const double top = std::numeric_limits<double>::max();
  UVUtil::AddDblRow(panel, gen, PathPosU, e_UnitType_Dist, -top, top, "Offset U", nullptr);
  UVUtil::AddDblRow(panel, gen, PathPosV, e_UnitType_Dist, -top, top, "Offset V", nullptr);
  UVUtil::AddDblRow(panel, gen, PathRotate, e_UnitType_Angle, -std::numbers::pi, std::numbers::pi, "Rotate UV",
                    nullptr);
  UVUtil::AddDblRow(panel, gen, PathScale, e_UnitType_Factor, 0.0, top, "Scale UV", nullptr);
}

// The declaration is built on the first call and shared by later ones; its constructor fills it
// through RandUVUtil_DeclarePanel.
NumPanel& RandUVUtil_GetNumPanel() {
  static LightWavePanel_RandUVUtil declaration;
  return declaration;
}
