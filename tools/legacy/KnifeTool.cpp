/*
 * Runs the knife as host callbacks around one st_KnifeData record. Activation hands a callback
 * table and SetupKnife to the shared activation code. From then on presses and drags move the two
 * handles and panel edits go to the "Cut" option fields, neither cutting anything itself.
 * KnifeBody reads handles and options afresh at each build and cuts the object over the edit
 * mirror. DrawKnife reads the same handles and options, so the preview follows the cut. EndKnife
 * empties the record and saves the options.
 */
#include "tools/legacy/KnifeTool.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

// One pointer for the whole program, not one per record: LegacyMakePanel takes it by reference.
const st_LWXPanelFuncs* xpanfKnife = nullptr;

// LegacyForm reads rows until an id of 0, so the empty row must stay last.
const LegacyControl kKnifeControls[] = {
    {kKnifeCtlBlades, "Side Blades", "iBoolean", "integer", nullptr, nullptr, false},
    {kKnifeCtlCount, "Count", "integer", "integer", nullptr, nullptr, false},
    {kKnifeCtlDist, "Distance", "distance", "distance", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

// The preview colour of the side blades.
constexpr e_Col kSideBladeCol = static_cast<e_Col>(6);

st_KnifeData* Rec(void* instance) { return static_cast<st_KnifeData*>(instance); }

Tag* CutField(const char* name) { return SketchSetField("Cut", name); }
int IntOf(Tag* t, int otherwise) { return t ? t->Int() : otherwise; }
bool Blades() { return IntOf(CutField("KnifeBlades"), 0) != 0; }
// The stored count within 0 and the knife's largest, wherever it came from
// (the cut utilities share the option and may store more).
int BladeCount() {
  // Clamped at each read, not in the option: a stored -3 counts as 0 here and stays -3 there.
  const int n = IntOf(CutField("KnifeBladeCount"), 0);
  return n < 0 ? 0 : n > GObj::kMaxKnifeBlades ? GObj::kMaxKnifeBlades : n;
}
DblCell* DistCellOf() {
  // Null when the field is missing and also when its cell is not a DblCell. GetKnife then shows no
  // distance, while BladeDist falls back to 0.
  Tag* t = CutField("KnifeBladeDist");
  return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
}
double BladeDist() {
  const DblCell* d = DistCellOf();
  return d ? d->value : 0.0;
}

// The work plane of the knife: the tool's, or the +Z view's frame without
// one.
CSys<double> KnifePlane(VectorTool& t) {
  if (const Ucs* ucs = t.WorkUcs()) return ucs->csys;
  CSys<double> plane;
  plane.AllocPAxisLeft(PAXIS_PZ);
  return plane;
}

bool SetupKnife(st_KnifeData& r) { return LegacyVectorSetup(r, r.obj, 4); }

void KnifeBody(st_KnifeData& r, st_MeshEditOp* op) {
  if (!r.obj || !r.outElems) return;
  // The object's geometry is dropped and allocated again, with UVs, only after a fresh read of the
  // mirrors. Otherwise the cut works on what an earlier build allocated.
  if (SketchReadMirrors(r, op)) {
    r.obj->ResetGeom();
    r.obj->AllocVolumesUV(true, true);
  }
  VectorTool& t = r.Tool();
  const Hnd* a = t.pivotHnd.Obj();
  const Hnd* b = t.dirHnd.Obj();
  // One handle makes no line, so nothing is cut yet. The mirrors were read above all the same.
  if (!a || !b || !op || !lw_wrap.Obj()) return;
  r.outElems->BuildBegin(*lw_wrap);
  // A count of 0 leaves just the drawn line. Count 2 and distance 0.2 around a line at y = 0.5 cut
  // at 0.1, 0.3, 0.5, 0.7 and 0.9.
  r.obj->Knife(a->pos, b->pos, Blades() ? BladeCount() : 0, BladeDist(), LegacyModelTol(), KnifePlane(t));
}

}  // namespace

st_KnifeData::st_KnifeData() = default;
st_KnifeData::~st_KnifeData() = default;

// The cast is unchecked: it relies on LegacyVectorSetup having put a VectorTool in tool, and tool
// must not be null.
VectorTool& st_KnifeData::Tool() const { return static_cast<VectorTool&>(*tool); }

bool LegacyVectorSetup(SketchData& r, std::unique_ptr<GObj>& obj, int mode) {
  // The mirrors come first because the object below is built over *r.outElems. A failure here
  // returns before obj and tool are touched.
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  obj = std::make_unique<GObj>(*r.outElems);
  auto* t = new VectorTool;
  r.tool.reset(t);
  BTag* m = t->TagAt(VectorTool::kMode);
  // IsTag guards the static_cast. The mode is written in place through the tag's int pointer.
  if (int* p = m && m->IsTag() ? static_cast<Tag*>(m)->IntM() : nullptr) *p = mode;
  return true;
}

SketchTable LegacyVectorTable(void (*draw)(void*, st_LWWireDrawAccess*), st_LWXPanel* (*panel)(void*),
                              const char* (*build)(void*, st_MeshEditOp*), void (*end)(void*, int)) {
  SketchTable t{};
  t.tool.done = &SketchDone;
  t.tool.help = &SketchHelp;
  t.tool.count = &SketchCount;
  t.tool.handle = &SketchHandle;
  t.tool.adjust = &SketchAdjust;
  t.tool.draw = draw;
  t.tool.dirty = &SketchDirtyCb;
  t.tool.event = &SketchEvent;
  t.tool.panel = panel;
  t.tool.down = &SketchDown;
  t.build = build;
  t.test = &SketchTest;
  t.end = end;
  t.needsTool = true;
  return t;
}

int Activate_q_KnifeTool(int version, GlobalFunc* global, void* local, void*) {
  SketchTable t = LegacyVectorTable(&DrawKnife, &PanelKnife, &BuildKnife, &EndKnife);
  // The Knife's own names for the frame's drag and press.
  t.tool.adjust = &AdjustKnife;
  t.tool.down = &DownKnife;
  return LegacyActivate<st_KnifeData, &SetupKnife>(version, global, local, t);
}

// The sketch frame's: every drag and press reaches the tool (a press with
// the clone flag answers 4), except where the work plane is seen edge-on.
int AdjustKnife(void* instance, st_LWToolEvent* event, int index) { return SketchAdjust(instance, event, index); }

int DownKnife(void* instance, st_LWToolEvent* event) { return SketchDown(instance, event); }

void DrawKnife(void* instance, st_LWWireDrawAccess* access) {
  st_KnifeData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    if (r->tool) {
      VectorTool& t = r->Tool();
      t.Draw(vp, true, false);
      t.DrawHelpers(vp, false);
      const Hnd* a = t.pivotHnd.Obj();
      const Hnd* b = t.dirHnd.Obj();
      if (a && b && Blades()) {
        VectorArray<Vec3<double>, double> ends;
        // The ends come in pairs, the drawn line's at 0 and 1, so the loop starts at 2. Count 2
        // gives ten points and four side lines.
        GObj::KnifeLineEnds(ends, a->pos, b->pos, BladeCount(), BladeDist(), KnifePlane(t).K.Unit());
        // The drawn line is the tool's own: the side blades follow it.
        for (int i = 2; i + 1 < ends.count; i += 2) vp.DRAW_LINE(ends[i], ends[i + 1], kSideBladeCol);
      }
    }
  } catch (...) {
  }
  // Stands after the handler, so it runs even when the drawing above threw.
  SketchDrawEnd(*r);
}

st_LWXPanel* PanelKnife(void* instance) {
  // Static, so pointers into the form's lists stay valid after this call returns.
  static const LegacyForm form(kKnifeControls);
  st_KnifeData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfKnife, *r, form, &GetKnife, &SetKnife);
  } catch (...) {
    return nullptr;
  }
}

// The answer points into the record, and the next query of the same type overwrites it. Read the
// value before asking again.
void* GetKnife(void* instance, unsigned long cid) {
  st_KnifeData* r = Rec(instance);
  if (!r) return nullptr;
  switch (cid) {
    case kKnifeCtlBlades:
      r->getInt = Blades() ? 1 : 0;
      return &r->getInt;
    case kKnifeCtlCount:
      if (!Blades()) return nullptr;
      // Not clamped, unlike BladeCount: a larger count stored by the cut utilities shows here as
      // stored.
      r->getInt = IntOf(CutField("KnifeBladeCount"), 0);
      return &r->getInt;
    case kKnifeCtlDist:
      if (!Blades() || !DistCellOf()) return nullptr;
      r->getDouble = BladeDist();
      return &r->getDouble;
    default:
      return nullptr;
  }
}

int SetKnife(void* instance, unsigned long cid, void* value) {
  st_KnifeData* r = Rec(instance);
  if (!r || !value) return XPSET_NOTHING;
  try {
    switch (cid) {
      case kKnifeCtlBlades: {
        int v = 0;
        if (!LegacyInt(value, v) || !SketchStoreInt(CutField("KnifeBlades"), v)) return XPSET_NOTHING;
        break;
      }
      case kKnifeCtlCount: {
        int v = 0;
        if (!LegacyInt(value, v)) return XPSET_NOTHING;
        v = v < 0 ? 0 : v > GObj::kMaxKnifeBlades ? GObj::kMaxKnifeBlades : v;
        *static_cast<int*>(value) = v;
        if (!SketchStoreInt(CutField("KnifeBladeCount"), v)) return XPSET_NOTHING;
        break;
      }
      case kKnifeCtlDist: {
        double v = 0;
        // LegacyDbl refuses NaN, which the test below would let through, since NaN < 0 is false.
        if (!LegacyDbl(value, v)) return XPSET_NOTHING;
        if (v < 0) v = 0;
        *static_cast<double*>(value) = v;
        if (!SketchStoreDbl(CutField("KnifeBladeDist"), v)) return XPSET_NOTHING;
        break;
      }
      default:
        return XPSET_NOTHING;
    }
  } catch (...) {
    return XPSET_NOTHING;
  }
  // Reached only after a successful store, so a refused value asks for no update.
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
  return XPSET_REDRAW;
}

const char* BuildKnife(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_KnifeData, &KnifeBody>(instance, op);
}

void EndKnife(void* instance, int) {
  st_KnifeData* r = Rec(instance);
  if (!r) return;
  try {
    // Users are cleared before what they use: the object before outElems, the snapping engine
    // before inElems.
    if (r->obj) r->obj->ResetGeom();
    if (r->snap) r->snap->FreeSnapObj();
    if (r->inElems) r->inElems->Reset(true);
    if (r->outElems) r->outElems->Reset(true);
    if (r->tool) r->tool->Reset();
    SaveOptions(options, g_opt);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
}
