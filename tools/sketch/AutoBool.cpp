/*
 * Keeps a boolean mode and its geometry consistent with a target object, shows the matching
 * viewport buttons, previews the pending operation and writes the finished curves. Two shared
 * option cells carry the state: AutoBool_cur corrects them from counts of the target's curves and
 * volume polygons, while the preview reads the options by field name. Refreshing runs in a fixed
 * order, cells first and buttons second, because the buttons depend on the corrected geometry and
 * on noTarget. At the end of a build, SketchCurOutput gathers the inputs and OutputCurs picks the
 * plain, curve or polygon path from the same cells.
 */
#include "tools/sketch/AutoBool.h"

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/SysIO.h"
#include "host/LwSysIO.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Elements.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/Viewport.h"
#include "tools/legacy/PrimObj.h"
#include "tools/snap/Ucs.h"

namespace {

// The snapping options' work-plane mode; 0 without options.
int WorkPlaneMode() {
  const Tag* t = SketchSetField("SnapData", "Mode");
  return t ? t->Int() : 0;
}

int PrimInt(const char* field) {
  const Tag* t = SketchPrimField(field);
  return t ? t->Int() : 0;
}

// Writes through the cell's IntDirt pointer and does nothing when the cell is gone or yields no
// pointer, so callers need no check of their own.
void SetDirt(const SSlave<Tag>& tag, int v) {
  if (Tag* t = tag.Obj())
    if (int* p = t->IntDirt()) *p = v;
}

void Show(const SSlave<UcsBut>& b, bool shown) {
  if (UcsBut* but = b.Obj()) but->shown = shown;
}

// Null slots are skipped, so three slots with one null count as 2.
int CurveCount(const GObj& o) {
  int n = 0;
  for (int i = 0; i < o.curs.curs.count; ++i) n += o.curs.curs.items[i] != nullptr;
  return n;
}

int VolumePolygonCount(GObj& o) {
  CVolumes& v = o.volumes;
  // The volumes are recalculated before the loop, since both the object list and IsObjVolume are
  // read from them.
  v.CalculateVolumes_bool();
  int n = 0;
  for (int i = 0; i < v.objects.count; ++i) {
    const CutEdgLeg* e = v.objects.items[i];
    if (!e || !v.IsObjVolume(i)) continue;
    for (int k = 0; k < e->pols.count; ++k) n += e->pols.items[k] != nullptr;
  }
  return n;
}

}  // namespace

// ------------------------------------------------------------ AutoBool_cur

void AutoBool_cur::Initialize(CsTool* t, GObj*, Tag& curPolBoolean, Tag& curBoolean, Tag& curUcsPol) {
  curPolTag = &curPolBoolean;
  curBoolTag = &curBoolean;
  if (!t) return;
  // OFF and ADD/SLC ... CUT: one column, ADD and SLC sharing a place.
  // One column (1) of five rows; the call takes the row first.
  butOff = t->AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_CHOICE, 0, "OFF", curBoolean);
  butAdd = t->AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_CHOICE, 1, "ADD", curBoolean);
  // SLC has the same place and the same value 1 as ADD; RefreshButtons shows one or the other by
  // geometry, so the stored mode stays valid when the geometry changes.
  butSlc = t->AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_CHOICE, 1, "SLC", curBoolean);
  butSub = t->AddBToolButton(3, 1, BUTSIZE_S, BUTTYPE_CHOICE, 2, "SUB", curBoolean);
  butInt = t->AddBToolButton(4, 1, BUTSIZE_S, BUTTYPE_CHOICE, 3, "INT", curBoolean);
  butCut = t->AddBToolButton(5, 1, BUTSIZE_S, BUTTYPE_CHOICE, 4, "CUT", curBoolean);
  tool = t;
  if (CsArea* area = t->Area()) {
    if (auto* enabled = dynamic_cast<Tag*>(area->TagAt(CsArea::kEnabled)))
      if (int* p = enabled->IntDirt()) *p = 1;
    area->SetPol(curUcsPol);
  }
}

int AutoBool_cur::Geometry() const { return curPolTag.Obj() ? curPolTag->Int() : 0; }
int AutoBool_cur::Mode() const { return curBoolTag.Obj() ? curBoolTag->Int() : 0; }

bool AutoBool_cur::IsAreaOnPolygon() const {
  const CsArea* area = tool ? tool->Area() : nullptr;
  return area && area->IsPolVal();
}

int* AutoBool_cur::Refresh_curpol_mode(GObj& target) {
  noTarget = false;
  const int c = CurveCount(target);
  const int p = VolumePolygonCount(target);
  // With 3 curves and no polygons the geometry becomes 0, with no curves and 6 polygons it becomes
  // 1. With both present the cell is left alone, which keeps the user's choice.
  if (c > 0) {
    if (p == 0) SetDirt(curPolTag, 0);
  } else if (p > 0) {
    SetDirt(curPolTag, 1);
  } else {
    noTarget = true;
  }
  // Geometry is read again here because the step above may just have changed it; the mode must be
  // checked against the new value.
  if (Geometry() == 1) {
    const int mode = Mode();
    if (WorkPlaneMode() != 0) {
      const bool onFace = IsAreaOnPolygon();
      if (onFace ? mode >= 2 : mode >= 4) {
        SetDirt(curBoolTag, 0);
        // Over a flat face a volume boolean has nothing to cut: the curve
        // is written plain, and the modeller is told why.
        if (onFace) sys.ObjDefer()->MessageWarning(kAutoBoolFaceOffMsg, nullptr);
      }
    } else if (mode >= 2) {
      SetDirt(curBoolTag, 1);
    }
  }
  // Comes last so that it overrides the 1 that the polygon correction may have stored: without a
  // target the mode ends at 0.
  if (noTarget) SetDirt(curBoolTag, 0);
  Tag* geometry = curPolTag.Obj();
  return c > 0 && p > 0 && geometry ? geometry->IntM() : nullptr;
}

void AutoBool_cur::RefreshButtons() {
  if (noTarget) {
    for (const SSlave<UcsBut>* b : {&butOff, &butAdd, &butSlc, &butSub, &butInt, &butCut}) Show(*b, false);
    return;
  }
  const int geometry = Geometry();
  if (geometry == 0) {
    Show(butOff, true);
    Show(butAdd, true);
    Show(butSlc, false);
    Show(butSub, true);
    Show(butInt, true);
    Show(butCut, true);
  } else if (geometry == 1) {
    // A volume boolean needs a direction to extrude along: a free work
    // plane, or one set in a principal view.
    bool solid = !IsAreaOnPolygon() && WorkPlaneMode() != 0;
    // A work plane that fails the first test still qualifies when its Ucs is valid and pAxis lies
    // within 0 to 5.
    if (!solid) {
      const Ucs* ucs = tool ? tool->WorkUcs() : nullptr;
      solid = ucs && ucs->valid && ucs->pAxis >= 0 && ucs->pAxis <= 5;
    }
    Show(butOff, true);
    Show(butAdd, false);
    Show(butSlc, true);
    Show(butSub, solid);
    Show(butInt, solid);
    Show(butCut, false);
  }
}

// Only the geometry is stored here. The buttons follow the noTarget left by the last
// Refresh_curpol_mode, and the mode is not corrected until that runs again.
void AutoBool_cur::SetGeometry(int geometry) {
  SetDirt(curPolTag, geometry);
  RefreshButtons();
}

void AutoBool_cur::RefreshFromTarget(GObj& target) {
  Refresh_curpol_mode(target);
  RefreshButtons();
}

// Geometry 1 with mode 3 gives true, while geometry 0 with mode 3 gives false; mode 4 is false for
// both geometries.
bool CurBooleanNeedsArea(int curPolBoolean, int curBoolean) {
  return (curPolBoolean == 0 && curBoolean == 1) || curBoolean == 2 || (curPolBoolean == 1 && curBoolean == 3);
}

// ----------------------------------------------------------------- preview

void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double>& cuts, Curs& newCurs, Viewport& vp,
                                 st_LWWireDrawAccess*) {
  const int mode = PrimInt("CurBoolean");
  const bool polygons = PrimInt("CurPolBoolean") == 1;
  const auto curves = [&](e_Col col) {
    for (int i = 0; i < newCurs.curs.count; ++i)
      if (const Cur* c = newCurs.curs.items[i]) vp.DRAW_CUR(c->segs, c->closed, col);
  };
  const auto points = [&] {
    for (int i = 0; i < cuts.count; ++i) vp.DRAW_PNT(cuts.items[i], 2, 1);
  };
  // Adding in curve geometry draws nothing, as does mode 0.
  switch (mode) {
    case 1:
      if (polygons) curves(0);
      break;
    case 2:
      curves(1);
      break;
    case 3:
      if (polygons)
        curves(0);
      else
        points();
      break;
    case 4:
      curves(0);
      points();
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------- output step

void OutputCurs(const AutoBool_cur& autoBool, s_CurOutput& o) {
  if (!o.out || !o.newCurs) return;
  const e_RTBOOL mode = RtBoolOfStoredMode(autoBool.Mode());
  // Tested before the geometry, so a switched-off boolean or an absent target takes the plain
  // write in both geometries.
  if (mode == RTBOOL_None || !o.target) {
    o.out->WriteCurs(o.newCurs->curs, *o.newCurs->pnts, nullptr);
    return;
  }
  if (autoBool.Geometry() == 0) {
    // An empty set stands in when there are no old curves, because AddCurs is handed an object and
    // not a pointer.
    Curs none;
    o.target->AddCurs(o.oldCurs ? *o.oldCurs : none, *o.newCurs, mode, o.curveCs, o.freezeErr, o.tol, o.cuts);
    return;
  }
  PrimObj builder(*o.out, true);
  // The builder has to hold its outlines before Draw is called: either all new curves, or just the
  // one at index 0.
  if (o.allOutlines)
    builder.curs.AddCurs(*builder.curs.pnts, *o.newCurs);
  else
    builder.AllocSliceCurve(*o.newCurs, 0);
  builder.Draw(true, mode, o.freezeErr, 0, o.target, o.workPlane, o.onPolygon, o.tol, nullptr);
}

// ---------------------------------------------------------- server record

void* SketchBoolData::GetBoolGeometry() { return targetObj ? autoBool.Refresh_curpol_mode(*targetObj) : nullptr; }

bool SketchBoolData::SetBoolGeometry(int geometry) {
  if (!autoBool.curPolTag.Obj()) return false;
  autoBool.SetGeometry(geometry);
  return true;
}

void SketchBoolData::RefreshBooleans() {
  if (targetObj) autoBool.RefreshFromTarget(*targetObj);
}

// The pointers are borrowed from r and cuts, so both must outlive the returned struct.
s_CurOutput SketchCurOutput(SketchBoolData& r, VectorArray<Vec3<double>, double>* cuts) {
  s_CurOutput o;
  o.out = r.outElems.get();
  o.target = r.targetObj.get();
  o.oldCurs = r.oldCurs.get();
  o.newCurs = r.newCurs.get();
  o.cuts = cuts;
  Tag* err = SketchOptField("FreezeErr");
  const auto* d = err ? dynamic_cast<const DblCell*>(err->Get()) : nullptr;
  // A missing option or one that holds no DblCell leaves the default of 0.05 in place.
  if (d) o.freezeErr = d->value;
  o.tol = SketchTolerance();
  return o;
}
