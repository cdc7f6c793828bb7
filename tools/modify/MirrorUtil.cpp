#include "tools/modify/MirrorUtil.h"

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/VectorTool.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kMirrorUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

void PathMirrorClone(TagPath& p) { UtilModifyPath(p, "MirrorClone", IntCell::kCellSKey); }

class LightWavePanel_MirrorUtil : public LwNumPanel {
 public:
  LightWavePanel_MirrorUtil() { MirrorUtil_DeclarePanel(*this); }
};

// Every point of the set new, without host point: the write adds it.
void MarkPointsNew(Polys& polys) {
  for (int i = 0; i < polys.pnts.pnt.count; ++i) {
    polys.pnts.pnt.items[i].state = PntStateNew;
    polys.pnts.pnt.items[i].link = -1;
  }
}

// The mirror of the polygon set in the plane of frame cs through a and b,
// every point new afterwards: the point mirror marks them moved, and a moved
// point without host point would be written as the host point of no
// element. The polygons and surfaces keep their elements, whose surfaces
// the written ones take.
void MirrorAsNew(Polys& polys, const CSys<double>& cs, const Vec3<double>& a, const Vec3<double>& b) {
  MarkPointsNew(polys);
  polys.Mirror(cs, a, b);
  MarkPointsNew(polys);
}

}  // namespace

constinit const FieldTable MirrorUtil::kFields{&Choice::kFields, kMirrorUtilFields};

ZARVO_CELL_CREATE(MirrorUtil)

MirrorUtil::MirrorUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
  if (VectorTool* tool = VecT()) UtilAddModeButtons(*tool);
}

MirrorUtil::~MirrorUtil() = default;

void MirrorUtil::IniTool() {
  if (VectorTool* tool = VecT()) tool->SetTagInt(VectorTool::kMode, 4);
}

NumPanel& MirrorUtil::Declaration() const { return MirrorUtil_GetNumPanel(); }

VectorTool* MirrorUtil::VecT() const { return dynamic_cast<VectorTool*>(UtilTool(*this)); }

void MirrorUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (VectorTool* tool = VecT()) tool->DrawHelpers(vp, false);
}

void MirrorUtil::Modify(Wrap& wrap, int index, Scene& scene) {
  VectorTool* tool = VecT();
  const CSys<double>* downP = wrap.Buff().DownCSys();
  if (!tool || !tool->dirHnd.Obj() || !tool->pivotHnd.Obj() || !downP) return;
  const CSys<double> down = *downP;
  CSys<double> t;
  if (!tool->CalcToolCSys(t)) return;
  const Vec3<double> p0 = tool->pivotHnd->pos;
  const Vec3<double> p1 = tool->dirHnd->pos;
  if (!UtilAccept(p0.IsFinite() && p1.IsFinite() && IsFiniteCSys(t) && IsFiniteCSys(down),
                  "Mirror line is not a number!"))
    return;
  // A line that names no plane (handles on each other, or along the tool's
  // Z) gives a zero normal: the points stay and the polygons are turned
  // over, as a mirror of the host does.

  CSys<double> mirrored = down;
  t.MirrorCSys(mirrored, p0, p1);
  CSys<double> local;
  down.CalcCSysWorldToCs(local, t);
  Vec3<double> q0, q1;
  down.CalcPntWorldToCs(q0, p0);
  down.CalcPntWorldToCs(q1, p1);

  // With "MirrorClone" the copy is the one round of a copy.
  UtilCopyOrReplace(
      *this, wrap, index, scene, down, UtilModifyInt("MirrorClone") != 0, 1,
      [&](Polys& polys, bool) { MirrorAsNew(polys, local, q0, q1); }, [&](int) { return mirrored; });
}

void MirrorUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  UtilAddGroup(panel, gen, "Mirror");
  UtilAddBool(panel, gen, PathMirrorClone, "Cloned");
}

NumPanel& MirrorUtil_GetNumPanel() {
  static LightWavePanel_MirrorUtil declaration;
  return declaration;
}
