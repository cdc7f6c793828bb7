/*
 * Common ground for the snap tools: it sets up a record, refreshes the working object before a
 * build, passes panel values to and from the input tool, and ends the session. ModifySetup has to
 * succeed before ModifyReadLayer can, because the latter refuses a record without mirrors or
 * object. Vector gets convert the tool's state into scratch fields of the record and answer a
 * pointer to them; vector sets check the raw value before they touch the tool. The clone switch
 * and count live in the tool, the spacing mode in the options.
 */
#include "tools/modify/ModifyServers.h"

#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "tools/clone/Clone.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/CSnap.h"

const st_LWXPanelFuncs* xpanfMove = nullptr;
const st_LWXPanelFuncs* xpanfMirror = nullptr;

// Defined here, where GObj is complete: the header only declares it, and unique_ptr needs the full
// type to delete obj.
st_ModifyData::st_ModifyData() = default;
st_ModifyData::~st_ModifyData() = default;

bool ModifySetup(st_ModifyData& r, BTool* tool) {
  // Taken over before anything can fail, so the early return below deletes the tool.
  std::unique_ptr<BTool> owned(tool);
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  r.obj = std::make_unique<GObj>(*r.outElems);
  r.tool = std::move(owned);
  r.sharedControls = false;
  r.readAfterClone = true;
  return true;
}

bool ModifyReadLayer(st_ModifyData& r, st_MeshEditOp* op, bool mirror) {
  if (!r.obj || !r.outElems || !r.inElems) return false;
  // Nothing was read again, so the object still matches the mirrors and its geometry is kept; this
  // counts as success.
  if (!SketchReadMirrors(r, op)) return true;
  r.obj->ResetGeom();
  if (mirror) {
    // The layer itself is the source: no shape-library item.
    if (auto* c = dynamic_cast<Clone*>(r.obj.get())) c->library = nullptr;
    r.obj->Alloc(GObj::kAllocPolys);
  } else {
    r.obj->AllocObjectTopo(true);
  }
  return true;
}

Tag* ModifyCloneField(SketchData& r, int index) {
  // The cast also gives null for a null tool, so a record without one ends in a null field.
  auto* cs = dynamic_cast<CsTool*>(r.tool.get());
  CsCloned* c = cs ? cs->Clone() : nullptr;
  BTag* t = c ? c->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* ModifyOptField(const char* name) { return SketchSetField("Modify", name); }

int ModifyOptInt(const char* name) {
  const Tag* t = ModifyOptField(name);
  return t ? t->Int() : 0;
}

st_LWXPanel* ModifyMakePanel(const st_LWXPanelFuncs*& xpanf, SketchData& r, const st_LWXPanelControl* controls,
                             const st_LWXPanelDataDesc* data, st_LWXPanelGetFunc* get, st_LWXPanelSetFunc* set,
                             const LWXPanelHint* hints) {
  try {
    const SketchPanelDesc desc = {controls, data, get, set, hints, 0};
    return SketchMakePanel(xpanf, r, desc);
  } catch (...) {
    return nullptr;
  }
}

const int* ModifyIntValue(const void* value) { return static_cast<const int*>(value); }

const double* ModifyDblValue(const void* value) {
  const auto* v = static_cast<const double*>(value);
  // Zero and negative numbers pass; NaN and the infinities do not.
  return v && std::isfinite(*v) ? v : nullptr;
}

void* ModifyGetClone(SketchData& r, int which) {
  Tag* cloned = ModifyCloneField(r, CsCloned::kCloned);
  // Answered before the IsCloning test below, so the switch stays readable while cloning is off.
  if (which == 0) return cloned ? cloned->IntM() : nullptr;
  auto* cs = dynamic_cast<CsTool*>(r.tool.get());
  const CsCloned* c = cs ? cs->Clone() : nullptr;
  if (!c || !c->IsCloning()) return nullptr;
  if (which == 1) {
    Tag* count = ModifyCloneField(r, CsCloned::kCount);
    return count ? count->IntM() : nullptr;
  }
  Tag* mode = SketchOptField("ModifySegFull");
  return mode ? mode->IntM() : nullptr;
}

bool ModifySetClone(SketchData& r, int which, int v) {
  switch (which) {
    case 0: return SketchStoreInt(ModifyCloneField(r, CsCloned::kCloned), v);
    case 1: return SketchStoreInt(ModifyCloneField(r, CsCloned::kCount), v);
    // Any other which lands here. A v of -1 gives (-1 % 2 + 2) % 2 = 1, and 2 gives 0.
    default: return SketchStoreInt(SketchOptField("ModifySegFull"), ModifyChoice(v, 2));
  }
}

void ModifyEnd(void* instance, bool resetClone) {
  auto* r = static_cast<st_ModifyData*>(instance);
  if (!r) return;
  try {
    if (resetClone) {
      SketchStoreInt(ModifyCloneField(*r, CsCloned::kCloned), 0);
      SketchStoreInt(ModifyCloneField(*r, CsCloned::kCount), 1);
    }
    SketchEndObj(*r, r->obj.get());
  } catch (...) {
    // The exception ends here instead of reaching the caller; the record is left with an update as
    // its test code.
    r->testCode = TOOLTEST_UPDATE;
  }
}

const double* ModifyDbl3Value(const void* value) {
  const auto* v = static_cast<const double*>(value);
  // One bad component refuses all three: {1, NaN, 0} gives null.
  return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) ? v : nullptr;
}

namespace {

// A handle's position in work-plane coordinates, kept in r.get3.
void* HndUcs(SketchData& r, VectorTool& tool, const Hnd* h) {
  if (!h) return nullptr;
  const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
  const double* ucs = tool.ConvHndPosLWtoUCS(at);
  // Copied into the record so the pointer stays valid after the return; the next vector get
  // overwrites it.
  for (int k = 0; k < 3; ++k) r.get3[k] = ucs[k];
  return r.get3;
}

}  // namespace

void* ModifyGetVector(SketchData& r, VectorTool& tool, unsigned long cid, bool& handled) {
  // A range test, so the four ids must stay consecutive. It is set before any value is looked up:
  // null with handled true means no value now, null with handled false a foreign id.
  handled = cid >= kModifyCtlOffset && cid <= kModifyCtlDistance;
  switch (cid) {
    case kModifyCtlOffset: {
      const Vec3<double>* v = tool.CalcOffsetVecMP();
      if (!v) return nullptr;
      r.get3[0] = v->x, r.get3[1] = v->y, r.get3[2] = v->z;
      return r.get3;
    }
    case kModifyCtlDistance: r.getDouble = tool.Dist(); return &r.getDouble;
    case kModifyCtlStart: return HndUcs(r, tool, tool.pivotHnd.Obj());
    case kModifyCtlEnd: return HndUcs(r, tool, tool.dirHnd.Obj());
    default: return nullptr;
  }
}

bool ModifySetVector(VectorTool& tool, unsigned long cid, const void* value, bool& handled) {
  handled = cid >= kModifyCtlOffset && cid <= kModifyCtlDistance;
  switch (cid) {
    case kModifyCtlOffset: {
      const double* v = ModifyDbl3Value(value);
      const Hnd* pivot = tool.pivotHnd.Obj();
      if (!v || !pivot) return false;
      // The start stays and the end moves: a start at (1, 0, 0) with offset (2, 0, 0) puts the end
      // at (3, 0, 0).
      tool.ChangeDirHnd(pivot->pos + Vec3<double>(v[0], v[1], v[2]));
      return true;
    }
    case kModifyCtlDistance: {
      const double* v = ModifyDblValue(value);
      if (!v) return false;
      tool.ChangeDist(*v);
      return true;
    }
    case kModifyCtlStart:
    case kModifyCtlEnd: {
      const double* v = ModifyDbl3Value(value);
      if (!v) return false;
      // Points are typed in work-plane coordinates and need converting; the offset above is
      // already in world axes.
      const double* host = tool.ConvHndPosUCStoLW(v);
      const Vec3<double> at(host[0], host[1], host[2]);
      if (cid == kModifyCtlStart)
        tool.ChangePivotHnd(at);
      else
        tool.ChangeDirHnd(at);
      return true;
    }
    // True here does not mean the value was taken; callers have to look at handled first.
    default: return true;
  }
}

const ec_SegFull& ModifySegFull() {
  // Static, so the reference returned for a missing or differently typed option outlives the call.
  static const ec_SegFull segment;
  const Tag* t = SketchOptField("ModifySegFull");
  const auto* mode = t ? dynamic_cast<const ec_SegFull*>(t->Get()) : nullptr;
  return mode ? *mode : segment;
}
