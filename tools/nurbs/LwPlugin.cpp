/*
 * Carries an edit from the host's callbacks to the NURBS code, and gives the tool panels checked
 * access to option fields. A panel set marks its field changed; Test sees the dirty options root
 * and asks for an update, and Build refreshes the options, then the tool, and runs the derived
 * class's UpdateMesh. Down and Adjust update the event of the shared lw_scene before the pick tool
 * reads it. The NURBS read at the first build is kept until Reset, so later builds start from the
 * same input.
 */
#include "tools/nurbs/LwPlugin.h"

#include <cmath>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"

#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/EdgeZone.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/OffsetZone.h"
#include "tools/framework/QuadZone.h"
#include "tools/nurbs/RefineTool.h"
#include "tools/nurbs/RoundCornTool.h"
#include "tools/nurbs/Vault.h"

namespace {

bool OptionsDirty() { return g_opt.Obj() && g_opt->IsDirty(); }

void RefreshOptionsWhenDirty() {
  if (OptionsDirty()) g_opt->Refresh();
}

Tag* FieldTag(HCell* o, int index) { return LwPluginOptTag(o, index); }

}  // namespace

// The IsTag check is what permits the static_cast: a field that holds no value ends as null here,
// and the panel functions below rely on that.
Tag* LwPluginOptTag(HCell* o, int index) {
  BTag* t = o ? o->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

HCell* LwPluginOptSet(const char* name) {
  Opt* root = g_opt.Obj();
  Tag* t = root ? FieldTag(root, root->FindTag(name)) : nullptr;
  return t ? dynamic_cast<HCell*>(t->GetM()) : nullptr;
}

int* LwPanelInt(HCell* o, int index) {
  Tag* t = FieldTag(o, index);
  return t ? t->IntM() : nullptr;
}

// IntM is tested before IntDirt is used, so a refused set does not mark the field changed.
int LwPanelSetInt(HCell* o, int index, const void* value) {
  Tag* t = FieldTag(o, index);
  if (!value || !t || !t->IntM()) return XPSET_NOTHING;
  *t->IntDirt() = *static_cast<const int*>(value);
  return XPSET_REDRAW;
}

int LwPanelSetChoice(HCell* o, int index, const void* value) {
  Tag* t = FieldTag(o, index);
  const auto* e = t ? dynamic_cast<const EnumICell*>(t->Get()) : nullptr;
  // A count of 0 stands for a field that is no choice and also keeps the remainder below from
  // dividing by zero. With n = 3, v = -4 gives -4 % 3 = -1, then -1 + 3 = 2, so 2 is stored.
  const int n = e ? e->Count() : 0;
  if (!value || n <= 0) return XPSET_NOTHING;
  // A value from far below zero would overflow v + n; the remainder first
  // keeps every int in range.
  const int v = *static_cast<const int*>(value);
  *t->IntDirt() = (v % n + n) % n;
  return XPSET_REDRAW;
}

int LwPanelSetDist(HCell* o, int index, const void* value) {
  Tag* t = FieldTag(o, index);
  auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
  if (!value || !d) return XPSET_NOTHING;
  const double v = *static_cast<const double*>(value);
  if (!std::isfinite(v)) return XPSET_NOTHING;
  // Called only to mark the field changed; the number is written through d. It comes after the
  // finite check, so a refused number leaves the field unmarked.
  t->GetDirt();
  d->value = v;
  return XPSET_REDRAW;
}

template <class T>
LwPlugin<T>::LwPlugin() = default;

template <class T>
LwPlugin<T>::~LwPlugin() = default;

template <class T>
void LwPlugin<T>::Draw(st_LWWireDrawAccess* access) {
  if (!access) return;
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  if (T* t = tool.Obj()) t->Draw(vp, true, true);
  if (BaseNurbsObject<double>* r = result.Obj()) r->Draw(vp);
  // Reached only when both draws return. If one throws, dirty keeps its value and the host is
  // still told to redraw.
  dirty = 0;
}

template <class T>
int LwPlugin<T>::Activate(int version, GlobalFunc* g) {
  global = g;
  globalm = g;
  if (options.Obj() && g_opt.Obj()) LoadOptions(options, g_opt);
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  dirty = 0;
  // Objects of an earlier edit may still be held and clean, and Test would then answer 0; this
  // forces a build after activation.
  test_code = TOOLTEST_UPDATE;
  return ACTIVATE_OK;
}

template <class T>
const char* LwPlugin<T>::Build(st_MeshEditOp* op) {
  if (!op || !op->state) return nullptr;
  RefreshOptionsWhenDirty();
  // Checked after the options refresh, so a change the refresh passes on to the tool is taken up
  // in this same build.
  if (T* t = tool.Obj(); t && t->IsDirty()) t->Refresh();
  UpdateMesh(op);
  // Cleared last: if UpdateMesh throws, the pending code stays and the host is asked to build
  // again.
  test_code = TOOLTEST_NOTHING;
  return nullptr;
}

template <class T>
void LwPlugin<T>::End(int) {
  Reset();
  RefreshOptionsWhenDirty();
  SaveOptions(options, g_opt);
}

template <class T>
int LwPlugin<T>::Test() {
  // A code stays the answer until Build clears it or another step replaces it, so a clone request
  // is not lost to the checks below.
  if (test_code != 0) return test_code;
  const T* t = tool.Obj();
  // An UpdateMesh that adopts no tool would make this ask for an update at every call. A held
  // NURBS without elements still counts as read.
  if (OptionsDirty() || !nurbs.Obj() || !t || t->IsDirty()) {
    dirty = 1;
    test_code = TOOLTEST_UPDATE;
    return TOOLTEST_UPDATE;
  }
  return TOOLTEST_NOTHING;
}

template <class T>
void LwPlugin<T>::Event(int code) {
  switch (code) {
    case TOOLEVENT_DROP:
    case TOOLEVENT_RESET:
      // No test_code is set here: with the NURBS and tool gone, Test finds out by itself that a
      // build is needed.
      Reset();
      break;
    case TOOLEVENT_ACTIVATE:
      started = true;
      test_code = TOOLTEST_UPDATE;
      break;
    case 3:
      Reset();
      test_code = TOOLTEST_CLONE;
      break;
    default:
      break;
  }
  dirty = 1;
}

template <class T>
int LwPlugin<T>::Down(st_LWToolEvent* ev) {
  if (!ev) return 1;
  started = true;
  // Kept for the plug-in's life: the scene's event observes the viewport of
  // its last down, and a drag reads it.
  static LwViewport down_viewport;
  down_viewport.RefreshDown(ev);
  LwScene* scene = lw_scene.Obj();
  if (scene) scene->event.Down(ev, &down_viewport);
  if (ev->flags & TOOLEV_ALT_BUTTON) {
    test_code = TOOLTEST_CLONE;
  } else if (T* t = tool.Obj(); t && scene) {
    t->MouseDown(scene->event, *scene);
  }
  dirty = 1;
  return 1;
}

template <class T>
int LwPlugin<T>::Adjust(st_LWToolEvent* ev, int index) {
  if (!ev || (ev->flags & TOOLEV_ALT_BUTTON)) return index;
  LwScene* scene = lw_scene.Obj();
  if (scene) {
    scene->event.Adjust(ev);
    if (T* t = tool.Obj()) t->MouseMove(scene->event, *scene);
  }
  dirty = 1;
  return index;
}

template <class T>
void LwPlugin<T>::Up(st_LWToolEvent* ev) {
  if (!ev) return;
  LwScene* scene = lw_scene.Obj();
  if (T* t = tool.Obj(); t && scene) t->MouseUp(scene->event, *scene);
  dirty = 1;
}

template <class T>
int LwPlugin<T>::Count() {
  const T* t = tool.Obj();
  return t ? t->HndCount() : 0;
}

template <class T>
int LwPlugin<T>::Handle(int index, double pos[3]) {
  T* t = tool.Obj();
  LwScene* scene = lw_scene.Obj();
  if (!t || !pos || !scene) return 0;
  // The tool gets the caller's position as its start value, and whatever it leaves there is copied
  // back even when the id is 0.
  Vec3<double> at(pos[0], pos[1], pos[2]);
  const int id = t->Handle(scene->event, at, index);
  pos[0] = at.x;
  pos[1] = at.y;
  pos[2] = at.z;
  return id;
}

template <class T>
void LwPlugin<T>::Reset() {
  started = false;
  // The operation observes the NURBS and the tool picks from it: the
  // observers read null whichever goes first, so the order is free.
  result.ResetObj();
  tool.ResetObj();
  nurbs.ResetObj();
}

template <class T>
void LwPlugin<T>::ReadNurbs(st_MeshEditOp* op, int layer, bool selected, bool uv) {
  // While a NURBS is held, the arguments are ignored; another layer or selection takes effect only
  // after Reset.
  if (nurbs.Obj()) return;
  auto* n = new LwNurbs(op, global, layer, selected);
  n->AllocPntTopo();
  if (uv) n->AllocUV(op, global);
  nurbs = n;
}

template <class T>
void LwPlugin<T>::AdoptTool(T* t) {
  if (!t) return;
  t->FocusOptTags();
  tool = t;
}

template <class T>
void LwPlugin<T>::AdoptResult(BaseNurbsObject<double>* op) {
  result = op;
}

template <class T>
bool LwPlugin<T>::HasElements() const {
  const LwNurbs* n = nurbs.Obj();
  if (!n) return false;
  // Slots of the element list can be null, so a count above 0 does not prove that there is an
  // element.
  for (int i = 0; i < n->elements.count; ++i)
    if (n->elements.items[i]) return true;
  return false;
}

template <class T>
void LwPlugin<T>::PanelChanged() {
  if (T* t = tool.Obj()) t->Refresh();
  if (panel && xpanel_funcs && xpanel_funcs->viewRefresh) xpanel_funcs->viewRefresh(panel);
  dirty = 1;
  // Replaces any pending code, a clone request included.
  test_code = TOOLTEST_UPDATE;
}

template <class T>
void LwPlugin<T>::SelectAll() {
  if (T* t = tool.Obj()) t->ProcessingAllToZones();
}

template <class T>
void LwPlugin<T>::SaveToValut() {
  SaveToValutCase(result.Obj());
}

// These must follow the member definitions above and need the complete tool types, hence the tool
// headers. The header's extern lines keep other units from compiling the members themselves, so a
// tool listed only there would fail to link.
template class LwPlugin<CornTool>;
template class LwPlugin<EditTool>;
template class LwPlugin<EdgeTool>;
template class LwPlugin<OffsetTool>;
template class LwPlugin<QuadSurfTool>;
template class LwPlugin<RefineTool>;
