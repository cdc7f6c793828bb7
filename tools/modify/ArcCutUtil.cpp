/*
 * Turns the sketch input of an arc or circle tool into the curve that a cut works with. Each
 * constructor makes the utility's fields, links the tool's mode and fix switch to the options,
 * then sets up the panel and the buttons. CalcCutCurs later reads the tool's sizes, builds the
 * curve in the tool's own frame and moves it to world space, or returns false without adding one.
 * Draw adds the tool's guides according to the show options that the panel offers as switches.
 */
#include "tools/modify/ArcCutUtil.h"

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/Curs.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kArcCutUtilFields[] = {
    SubField<ArcTool>("ArcT"),
    UtilPanField(),
};
constexpr FieldDesc kCircCutUtilFields[] = {
    SubField<CircTool>("CircT"),
    UtilPanField(),
};

// These names must match the ones Draw passes to OptOn, or a panel switch would no longer control
// its guide.
void PathArcShowDim(TagPath& p) { CutOptPath(p, "ArcShowDim", BoolCell::kCellSKey); }
void PathArcShowAng(TagPath& p) { CutOptPath(p, "ArcShowAng", BoolCell::kCellSKey); }
void PathCircShowDim(TagPath& p) { CutOptPath(p, "CircShowDim", BoolCell::kCellSKey); }

// A missing option, or one that holds no BoolCell, counts as off.
bool OptOn(const char* name) {
  const Tag* t = CutOptTag(name);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  return b && b->value;
}

// The sketch tool's mode on the option `mode` with its buttons, and its fix
// switch on the options' "Fix".
template <class Tool>
void LinkTool(Tool* tool, const char* mode) {
  if (!tool) return;
  if (Tag* m = CutOptTag(mode)) tool->IniMode(*m, true);
  if (Tag* fix = UtilOptTag("Fix")) tool->IniFix(*fix);
}

class LightWavePanel_ArcCutUtil : public LwNumPanel {
 public:
  LightWavePanel_ArcCutUtil() { ArcCutUtil_DeclarePanel(*this); }
};

class LightWavePanel_CircCutUtil : public LwNumPanel {
 public:
  LightWavePanel_CircCutUtil() { CircCutUtil_DeclarePanel(*this); }
};

}  // namespace

// --------------------------------------------------------------------- arc

constinit const FieldTable ArcCutUtil::kFields{&Choice::kFields, kArcCutUtilFields};

ZARVO_CELL_CREATE(ArcCutUtil)

ArcCutUtil::ArcCutUtil() {
  // The fields come first: ArcT() finds the tool in a tag made here, and LinkTool does nothing
  // when given null.
  AllocTagsOf(kFields);
  LinkTool(ArcT(), "ArcMode");
  IniPanel();
  IniUtil();
}

ArcCutUtil::~ArcCutUtil() = default;

ArcTool* ArcCutUtil::ArcT() const {
  BTag* t = TagAt(kUtilTool);
  return t ? dynamic_cast<ArcTool*>(t->GetM()) : nullptr;
}

NumPanel& ArcCutUtil::Declaration() const { return ArcCutUtil_GetNumPanel(); }

void ArcCutUtil::Draw(Viewport& vp, Scene& scene) {
  CutUtil::Draw(vp, scene);
  if (ArcTool* tool = ArcT()) tool->DrawHelpers(vp, true, OptOn("ArcShowDim"), OptOn("ArcShowAng"));
}

bool ArcCutUtil::CalcCutCurs(Curs& curs) {
  ArcTool* tool = ArcT();
  CSys<double> cs;
  if (!tool || !tool->IsValidArc() || !tool->CalcToolCSys(cs)) return false;
  curs.AddArc(tool->Radius(), tool->Angle(), -1, 1);
  curs.TransfPointsCsToWorld(cs);
  return true;
}

void ArcCutUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::DeclareSnapAndCut(panel, gen);
  // The temporary tool serves just to declare its section and is gone after this statement.
  ArcTool().AddArcPanel(panel, gen, false);
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathArcShowDim, "Show Dimension");
  UtilAddBool(panel, gen, PathArcShowAng, "Show Angle");
}

NumPanel& ArcCutUtil_GetNumPanel() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static LightWavePanel_ArcCutUtil declaration;
  return declaration;
}

// ------------------------------------------------------------------ circle

constinit const FieldTable CircCutUtil::kFields{&Choice::kFields, kCircCutUtilFields};

ZARVO_CELL_CREATE(CircCutUtil)

CircCutUtil::CircCutUtil() {
  AllocTagsOf(kFields);
  LinkTool(CircT(), "CircMode");
  IniPanel();
  IniUtil();
}

CircCutUtil::~CircCutUtil() = default;

CircTool* CircCutUtil::CircT() const {
  BTag* t = TagAt(kUtilTool);
  return t ? dynamic_cast<CircTool*>(t->GetM()) : nullptr;
}

NumPanel& CircCutUtil::Declaration() const { return CircCutUtil_GetNumPanel(); }

void CircCutUtil::Draw(Viewport& vp, Scene& scene) {
  CutUtil::Draw(vp, scene);
  if (CircTool* tool = CircT()) tool->DrawHelpers(vp, true, OptOn("CircShowDim"));
}

bool CircCutUtil::CalcCutCurs(Curs& curs) {
  CircTool* tool = CircT();
  if (!tool) return false;
  // Refreshed before the frame, the phase and the radii are read, so that they belong to the
  // tool's settled state.
  tool->Refresh();
  CSys<double> cs;
  if (!tool->CalcToolCSys(cs) || !tool->IsPhased()) return false;
  const double a = tool->RadiusA(), b = tool->RadiusB();
  // Stays -1 when a needed radius is not above 0. An ellipse with a = 0.5 and b = 0 adds nothing
  // and gives false, while a circle with the same values is made, since b plays no part there.
  int made = -1;
  if (tool->Mode() == CircTool::kModeElliptic) {
    if (a > 0 && b > 0) made = curs.AddEllipse(a, b, -1, 1);
  } else if (a > 0) {
    made = curs.AddCircle(a, -1, 1);
  }
  if (made < 0) return false;
  curs.TransfPointsCsToWorld(cs);
  return true;
}

void CircCutUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::DeclareSnapAndCut(panel, gen);
  CircTool().AddCircPanel(panel, gen, false);
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathCircShowDim, "Show Dimension");
}

NumPanel& CircCutUtil_GetNumPanel() {
  static LightWavePanel_CircCutUtil declaration;
  return declaration;
}
