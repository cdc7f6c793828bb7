/*
 * Scales a node's placement or its mesh about the pivot of a VectorTool. Modify moves the tool
 * frame's origin to the pivot handle, checks that the numbers are finite, and hands
 * UtilCopyOrReplace two callbacks: one scales the polygons in node coordinates, the other returns
 * the placement that ScaleOrigin has worked out in world coordinates. The scale type is an option
 * shared by the panel control, the type buttons and Modify, so its values must agree in all three.
 * The constructor allocates the fields before anything asks for the tool.
 */
#include "tools/modify/ScaleUtil.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "options/DistCell.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/VectorTool.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

constexpr FieldDesc kScaleUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

int ToolField(const char* name) {
  int level = 0;
  return VectorTool::StatTagFind1176(name, level);
}

void PathType(TagPath& p) { UtilModifyPath(p, "ScaleType", ec_ScaleType::kCellSKey); }
void PathScale(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Scale"), "Scale", DblCell::kCellSKey);
}
void PathScaleDist(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("ScaleDist"), "ScaleDist", DistCell::kCellSKey);
}
void PathDist(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Dist"), "Dist", DistCell::kCellSKey);
}
void PathShowDist(TagPath& p) { UtilModifyPath(p, "ScaleShowDist", IntCell::kCellSKey); }

class LightWavePanel_ScaleUtil : public LwNumPanel {
 public:
  LightWavePanel_ScaleUtil() { ScaleUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable ScaleUtil::kFields{&Choice::kFields, kScaleUtilFields};

ZARVO_CELL_CREATE(ScaleUtil)

ScaleUtil::ScaleUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
  VectorTool* tool = VecT();
  if (!tool) return;
  UtilAddModeButtons(*tool);
  Tag* type = UtilModifyTag("ScaleType");
  ButGroup* group = tool->buttons.DefaultGrp();
  // Without the option tag or a default button group the utility is still built, only without the
  // type buttons.
  if (!type || !group) return;
  group->AddBut(new ChoiceBut("1D", *type, kScale1D, 1, 2));
  group->AddBut(new ChoiceBut("2D", *type, kScale2D, 2, 2));
  group->AddBut(new ChoiceBut("3D", *type, kScale3D, 3, 2));
}

ScaleUtil::~ScaleUtil() = default;

void ScaleUtil::IniTool() {
  if (VectorTool* tool = VecT()) tool->SetTagInt(VectorTool::kMode, 3);
}

NumPanel& ScaleUtil::Declaration() const { return ScaleUtil_GetNumPanel(); }

VectorTool* ScaleUtil::VecT() const { return dynamic_cast<VectorTool*>(UtilTool(*this)); }

void ScaleUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (VectorTool* tool = VecT()) tool->DrawHelpers(vp, UtilModifyInt("ScaleShowDist") != 0);
}

// With the pivot at 0, unit axes, o = (2, 3, 4) and f = -2, 3D gives (-4, -6, 8), 2D gives (-4,
// -6, 4) and 1D gives (-4, 3, 4). 2D and 3D need unit axes at right angles, as they do not divide
// by an axis length; 1D does, so a longer or shorter X gives the same result.
Vec3<double> ScaleUtil::ScaleOrigin(const Vec3<double>& o, const CSys<double>& pivot, double f, int type) {
  const Vec3<double>& p = pivot.origin;
  const Vec3<double>& x = pivot.I;
  const Vec3<double>& y = pivot.J;
  const Vec3<double>& z = pivot.K;
  const Vec3<double> d = o - p;
  switch (type) {
    case kScale3D:
      // Taking the size of f on Z means a negative factor gives a half turn about Z and does not
      // mirror the result.
      return p + x * (f * d.Dot(x)) + y * (f * d.Dot(y)) + z * (std::fabs(f) * d.Dot(z));
    case kScale2D:
      return p + x * (f * d.Dot(x)) + y * (f * d.Dot(y)) + z * d.Dot(z);
    case kScale1D: {
      const double xx = x.Dot(x);
      // Written this way round, the test also catches NaN, and it keeps a zero length out of the
      // division below.
      if (!(xx > 0.0)) return o;
      const Vec3<double> foot = p + x * (d.Dot(x) / xx);
      return p + (foot - p) * f + (o - foot);
    }
    default:
      return o;
  }
}

void ScaleUtil::Modify(Wrap& wrap, int index, Scene& scene) {
  VectorTool* tool = VecT();
  const CSys<double>* downP = wrap.Buff().DownCSys();
  if (!tool || !tool->dirHnd.Obj() || !tool->pivotHnd.Obj() || !downP) return;
  const CSys<double> down = *downP;
  CSys<double> t;
  if (!tool->CalcToolCSys(t)) return;
  // Must come before the finite check and the conversion to local, as both have to see the pivot
  // as the origin.
  t.origin = tool->pivotHnd->pos;
  const double f = tool->Scale();
  if (!UtilAccept(std::isfinite(f) && IsFiniteCSys(t) && IsFiniteCSys(down), "Scale factor is not a number!"))
    return;
  const int type = UtilModifyInt("ScaleType");

  CSys<double> local;
  down.CalcCSysWorldToCs(local, t);
  ec_ScaleType typeCell;
  *typeCell.IntM() = type;
  CSys<double> scaled = down;
  scaled.origin = ScaleOrigin(down.origin, t, f, type);

  // No cloning and a count of 0 make this a replacement, so the placement callback can ignore its
  // number.
  UtilCopyOrReplace(
      *this, wrap, index, scene, down, false, 0,
      [&](Polys& polys, bool) {
        // Every point new: a point left in its read state would be written
        // as the host point of no element.
        polys.ClearElem();
        polys.ScaleLast(local, f, typeCell, polys.pols.count, polys.pnts.pnt.count);
      },
      [&](int) { return scaled; });
}

void ScaleUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  UtilAddGroup(panel, gen, "Scale");
  {
    BuiltPath p(PathType);
    // The control works by index, so the labels must keep the order kScale1D, kScale2D, kScale3D,
    // which are 0, 1 and 2.
    PanStrItems items(3, "1D", "2D", "3D");
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "Scale Mode", ConditionWrapper());
  }
  UtilAddDbl(panel, gen, PathScale, e_UnitType_Factor, false, "Factor");
  UtilAddDbl(panel, gen, PathScaleDist, e_UnitType_Dist, false, "Scale Distance");
  UtilAddDbl(panel, gen, PathDist, e_UnitType_Dist, false, "Full Distance");
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathShowDist, "Show Distance");
}

NumPanel& ScaleUtil_GetNumPanel() {
  static LightWavePanel_ScaleUtil declaration;
  return declaration;
}
