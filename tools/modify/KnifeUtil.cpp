/*
 * Produces straight, open cut lines from a two-handle vector tool and the shared cut options.
 * Blades() turns the handles, the work plane and the options into segments; CalcCutCurs() passes
 * them on as curves and Draw() shows the side ones, so preview and cut share one geometry. Options
 * are read afresh on each call, not kept in the object. The constructor must allocate the tags
 * first, because IniTool() finds the tool through them.
 */
#include "tools/modify/KnifeUtil.h"

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Curs.h"
#include "options/DistCell.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelCondition.h"

namespace {

constexpr FieldDesc kKnifeUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

constexpr int kKnifeMode = 4;

void PathBlades(TagPath& p) { CutOptPath(p, "KnifeBlades", IntCell::kCellSKey); }
void PathCount(TagPath& p) { CutOptPath(p, "KnifeBladeCount", IntCell::kCellSKey); }
void PathDist(TagPath& p) { CutOptPath(p, "KnifeBladeDist", DistCell::kCellSKey); }

// "Count" and "Distance": only with side blades.
class EnableIfBlades : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfBlades; }
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(PathBlades)) > 0; }
};

class LightWavePanel_KnifeUtil : public LwNumPanel {
 public:
  LightWavePanel_KnifeUtil() { KnifeUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable KnifeUtil::kFields{&Choice::kFields, kKnifeUtilFields};

ZARVO_CELL_CREATE(KnifeUtil)

KnifeUtil::KnifeUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
  IniUtil();
}

KnifeUtil::~KnifeUtil() = default;

VectorTool* KnifeUtil::VecT() const {
  // A missing cell and a cell of another type both give null here, so callers test the result
  // before using the tool.
  BTag* t = TagAt(kUtilTool);
  return t ? dynamic_cast<VectorTool*>(t->GetM()) : nullptr;
}

void KnifeUtil::IniTool() {
  if (VectorTool* tool = VecT()) tool->SetTagInt(VectorTool::kMode, kKnifeMode);
}

NumPanel& KnifeUtil::Declaration() const { return KnifeUtil_GetNumPanel(); }

int KnifeUtil::SideBladeCount() {
  if (CutOptInt("KnifeBlades") == 0) return 0;
  // Unusable counts yield 0 and are not clamped: 100000 is accepted, 100001 leaves the blade
  // alone.
  const int count = CutOptInt("KnifeBladeCount");
  // 1 + 2 * count lines in all.
  if (count <= 0 || count > (std::numeric_limits<int>::max() - 1) / 2 || count > kMaxSideBlades) return 0;
  // A negative distance passes: it only swaps which side of each pair comes first.
  return std::isfinite(CutOptDbl("KnifeBladeDist")) ? count : 0;
}

std::vector<KnifeUtil::Line> KnifeUtil::Blades() const {
  std::vector<Line> out;
  const VectorTool* tool = VecT();
  const Hnd* pivot = tool ? tool->PivotHnd() : nullptr;
  const Hnd* dir = tool ? tool->dirHnd.Obj() : nullptr;
  if (!pivot || !dir) return out;
  const Vec3<double> p1 = pivot->pos, p2 = dir->pos;
  Vec3<double> d = p1 - p2;
  d.Normalize();
  const Ucs* ucs = tool->WorkUcs();
  // Without a work plane the world Z axis serves as the normal.
  const Vec3<double> n = ucs ? ucs->csys.K : Vec3<double>(0, 0, 1);
  // The mathematical n x d.
  Vec3<double> s = CrossRight(n, d);
  // A line tilted out of the work plane makes n x d shorter than one. At 60 degrees its length is
  // 0.5, and without this step a spacing of 2 would shrink to 1.
  s.Normalize();
  const int count = SideBladeCount();
  const double dist = CutOptDbl("KnifeBladeDist");
  out.reserve(1 + 2 * static_cast<size_t>(count));
  out.push_back({p1, p2});
  for (int k = 1; k <= count; ++k) {
    // For handles (0,0,0) and (10,0,0) with normal Z, s is (0,-1,0). With spacing 0.5, k = 2 gives
    // the offset (0,-1,0), hence lines at y = -1 and then y = 1.
    const Vec3<double> o = s * (k * dist);
    out.push_back({p1 + o, p2 + o});
    out.push_back({p1 - o, p2 - o});
  }
  return out;
}

bool KnifeUtil::CalcCutCurs(Curs& curs) {
  const VectorTool* tool = VecT();
  if (!tool || !tool->dirHnd.Obj()) return false;
  for (const Line& l : Blades()) curs.AddLine(l.a, l.b, -1, 1);
  return true;
}

void KnifeUtil::Draw(Viewport& vp, Scene& scene) {
  CutUtil::Draw(vp, scene);
  VectorTool* tool = VecT();
  if (!tool) return;
  tool->DrawHelpers(vp, false);
  if (!tool->dirHnd.Obj() || CutOptInt("KnifeBlades") == 0) return;
  // The blade itself is the tool's guide.
  const std::vector<Line> lines = Blades();
  // Starting at 1 skips the blade itself and also copes with an empty list.
  for (size_t i = 1; i < lines.size(); ++i) vp.DRAW_LINE(lines[i].a, lines[i].b, static_cast<e_Col>(6));
}

void KnifeUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::DeclareSnapAndCut(panel, gen);
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathBlades, "Side Blades");
  {
    // The block keeps these names apart from the same ones declared below.
    BuiltPath p(PathCount);
    IntParamCell limits(0, 0, std::numeric_limits<int>::max());
    ConditionWrapper blades(new EnableIfBlades);
    panel.AddIntControl(gen, p, limits, "Count", blades);
  }
  BuiltPath p(PathDist);
  DblParamCell limits(0.0, 0.0, std::numeric_limits<double>::max());
  ConditionWrapper blades(new EnableIfBlades);
  panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Distance", blades);
}

NumPanel& KnifeUtil_GetNumPanel() {
  static LightWavePanel_KnifeUtil declaration;
  return declaration;
}
