/*
 * Draws short rays in the viewport that mark either the ends of open sketch curves or the ends
 * that fail to connect. Activation fills a table with the callbacks below, and each of them gets
 * its SketchData back as an untyped instance pointer and does nothing useful on null. The choice
 * between the two kinds of mark sits in the global options, so the panel callbacks write it there
 * and the draw callback reads it on its next run. Exceptions raised by the work inside the
 * callbacks are caught there, so they don't reach the host.
 */
#include "tools/measure/Analyze.h"

#include <new>

#include "bridge/LwElements.h"
#include "foundation/math/BRay.h"
#include "foundation/math/PairObj.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/LwScene.h"
#include "tools/measure/Dimension.h"
#include "tools/snap/CSnap.h"

namespace {

// The position in this list is the integer the panel exchanges, so the order has to agree with
// kAnalyzeOpenEnds and kAnalyzeLoopGaps; the null ends the list.
const char* const kShowProblemChoices[] = {"Open Curve Ends", "Loop Disconnections", nullptr};

// Each mark: a ray of 10 pixels with a marker of brush 2, in colour 1.
constexpr int kRayPixels = 10;
constexpr auto kRayBrush = static_cast<e_BrushSize>(2);
constexpr auto kRayColour = static_cast<e_Col>(1);

const st_LWXPanelFuncs* xpanfAnalyze = nullptr;

SketchData* Rec(void* instance) { return static_cast<SketchData*>(instance); }

void Ray(LwViewport& vp, const BRay<double>& ray) { vp.DRAW_RAY(ray.origin, ray.dir, kRayPixels, kRayBrush, kRayColour); }

// The start ray of every open curve along its first segment's tangent, and
// the end ray against its last one's.
void DrawOpenEnds(LwViewport& vp, const Curs& curves) {
  for (int i = 0; i < curves.curs.count; ++i) {
    const Cur* c = curves.curs.items[i];
    // Closed curves have no ends to mark, and the segment checks guard the read of items[0] below.
    if (!c || c->closed || c->segs.count == 0 || !c->segs.items[0]) continue;
    BRay<double> start, end;
    c->segs.items[0]->CalcTan(start, c->segs.items[0]->StartT());
    c->CalcEndTan(end);
    // Reversed so that the mark runs back from the end: a tangent of (1, 0, 0) is drawn as (-1, 0,
    // 0).
    end.dir = end.dir * -1.0;
    Ray(vp, start);
    Ray(vp, end);
  }
}

// Marks the ends that find no partner within the sketch tolerance. Only the ray of each pair is
// drawn; the curve pick beside it is not needed here.
void DrawLoopGaps(LwViewport& vp, const Curs& curves) {
  Container<PairObj<BRay<double>, CurPick<double>>> ends;
  curves.CalculateUnconnectedEnds(ends, SketchTolerance());
  for (int i = 0; i < ends.count; ++i)
    if (ends.items[i] && ends.items[i]->first.Obj()) Ray(vp, *ends.items[i]->first);
}

}  // namespace

int Activate_q_AnalyzeTool(int version, GlobalFunc* global, void* local, void*) {
  SketchTable t{};
  st_LWToolFuncs& f = t.tool;
  f.done = &SketchDone;
  f.help = &SketchHelp;
  f.draw = &DrawAnalyze;
  f.dirty = &SketchDirtyCb;
  f.down = &DownAnalyze;
  f.panel = &PanelAnalyze;
  t.build = &BuildAnalyze;
  t.test = &SketchTest;
  t.end = &EndAnalyze;
  t.needsTool = false;
  // The nothrow form makes a failed allocation a null record instead of an exception.
  return SketchActivateWith(
      version, global, local, t, []() -> SketchData* { return new (std::nothrow) SketchData(); }, &DimSetupOwnSnap);
}

void DrawAnalyze(void* instance, st_LWWireDrawAccess* access) {
  SketchData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    const Curs* curves = r->snap ? &r->snap->curs : nullptr;
    if (curves && curves->curs.count > 0 && options.Obj()) {
      // A stored value that matches neither constant draws no marks.
      if (options->AnalyzeShowProblem == kAnalyzeOpenEnds) DrawOpenEnds(vp, *curves);
      if (options->AnalyzeShowProblem == kAnalyzeLoopGaps) DrawLoopGaps(vp, *curves);
    }
  } catch (...) {
  }
  // Outside the try block, so the drawing is ended even after an exception in the middle of it.
  SketchDrawEnd(*r);
}

int DownAnalyze(void* instance, st_LWToolEvent* event) {
  SketchData* r = Rec(instance);
  if (!r || !lw_scene.Obj()) return 1;
  try {
    DimDownEvent(*r, event);
  } catch (...) {
  }
  // Set after the try block, so a failed event still leaves a code; a null event counts as an
  // update.
  r->testCode = event && (event->flags & kSketchCloneFlag) ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  return 1;
}

const char* BuildAnalyze(void* instance, st_MeshEditOp* op) {
  SketchData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    DimReadMirror(*r, op, 0, OPLYR_PRIMARY);
  } catch (...) {
  }
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndAnalyze(void* instance, int) {
  SketchData* r = Rec(instance);
  if (!r) return;
  try {
    DimEndMirror(*r);
  } catch (...) {
    // The code changes only on failure here; otherwise it stays as DimEndMirror left it.
    r->testCode = TOOLTEST_UPDATE;
  }
}

st_LWXPanel* PanelAnalyze(void* instance) {
  // The tables are static because the descriptor passes on pointers to them, which stay valid
  // after this call returns.
  static const st_LWXPanelControl controls[] = {
      {kAnalyzeCtlShowProblem, "Show Problem", "iChoice"},
      {0, nullptr, nullptr},
  };
  static const st_LWXPanelDataDesc data[] = {
      {kAnalyzeCtlShowProblem, "Show Problem", "integer"},
      {0, nullptr, nullptr},
  };
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST),   SketchHintN(kAnalyzeCtlShowProblem), SketchHintP(kShowProblemChoices),
      SketchHintN(0),                 SketchHintN(XPH_CHOICE_OPTION),      SketchHintN(kAnalyzeCtlShowProblem),
      SketchHintN(1),                 SketchHintN(XPH_DIVIDER),            SketchHintN(kAnalyzeCtlShowProblem),
      SketchHintN(0),                 SketchHintN(0),
  };
  SketchData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {controls, data, &GetAnalyze, &SetAnalyze, hints, 0};
    return SketchMakePanel(xpanfAnalyze, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetAnalyze(void* instance, unsigned long cid) {
  SketchData* r = Rec(instance);
  if (!r || cid != kAnalyzeCtlShowProblem || !options.Obj()) return nullptr;
  return DimGetInt(*r, options->AnalyzeShowProblem);
}

int SetAnalyze(void* instance, unsigned long cid, void* value) {
  SketchData* r = Rec(instance);
  const auto* v = static_cast<const std::int32_t*>(value);
  if (!r || cid != kAnalyzeCtlShowProblem || !v || !options.Obj()) return XPSET_NOTHING;
  // Global, so the new choice applies to every instance of the tool.
  options->AnalyzeShowProblem = *v;
  return DimSetDone(*r);
}
