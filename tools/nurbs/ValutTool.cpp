/*
 * Puts a vault of test cases behind a panel, where they can be loaded, tested, drawn and written
 * to the mesh. The loaded cases and the active index live in the vault object, the switches in the
 * "Vault" options; the callbacks change these, and Draw and UpdateMesh read them back, starting
 * from vault.Active(). Without an active case nothing is drawn or written. The load, test and
 * open-folder callbacks swallow exceptions, so a failure there does not reach the caller.
 */
#include "tools/nurbs/ValutTool.h"

#include "foundation/platform/SysIO.h"
#include "geometry/nurbs/EditNurbs.h"
#include "host/LwSysIO.h"
#include "options/sets/VaultOpt.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/LwViewport.h"
#include "tools/nurbs/Vault.h"
#include "tools/sketch/SketchServer.h"

namespace {

ValutLwPlugin valut_lw_plugin;
using ValutEntries = LwPluginEntries<ValutLwPlugin, valut_lw_plugin>;

VaultOpt* Options() { return LwPluginOpt<VaultOpt>("Vault"); }

bool IsOn(int field) {
  const int* v = LwPanelInt(Options(), field);
  return v && *v != 0;
}

// The three write switches show one thing at a time.
int SetWriteSwitch(int field, void* value) {
  VaultOpt* o = Options();
  // Tested before anything is cleared, so a null value or a missing field leaves the switches as
  // they were.
  if (!value || !LwPanelInt(o, field)) return XPSET_NOTHING;
  const int off = 0;
  // All three are cleared, then the chosen one gets the value. With Scene In at 1, setting Scene
  // Out to 1 ends as 0, 1, 0; setting a switch to 0 leaves all three off.
  for (int f : {VaultOpt::kSceneIn, VaultOpt::kSceneOut, VaultOpt::kWriteTestObj}) LwPanelSetInt(o, f, &off);
  return LwPanelSetInt(o, field, value);
}

// Gives null both for an empty scene and for a cell of another type, so callers need just one
// test.
const Nurbs<double>* SceneOf(const SObject<Cell>& part) { return dynamic_cast<const Nurbs<double>*>(part.Obj()); }

const st_LWXPanelControl kValutControls[] = {
    {kValutCtlLoadAll, "Load All", "vButton"},
    {kValutCtlTestAll, "Test All", "vButton"},
    {kValutCtlActive, "Active Vault ", "iPopChoice"},
    {kValutCtlTestActive, "Test Active", "vButton"},
    {kValutCtlOpenFolder, "Open Folder", "vButton"},
    {kValutCtlSceneIn, "Write Scene In", "iBoolean"},
    {kValutCtlSceneOut, "Write Scene Out", "iBoolean"},
    {kValutCtlWriteTestObj, "Write Test Obj", "iBoolean"},
    {kValutCtlDrawTestObj, "Draw Test Obj", "iBoolean"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kValutData[] = {
    {kValutCtlLoadAll, "Load All", "integer"},
    {kValutCtlTestAll, "Test All", "integer"},
    {kValutCtlActive, "Active Vault", "integer"},
    {kValutCtlTestActive, "Test Active", "integer"},
    {kValutCtlOpenFolder, "Open Folder", "integer"},
    {kValutCtlSceneIn, "Write Scene In", "integer"},
    {kValutCtlSceneOut, "Write Scene Out", "integer"},
    {kValutCtlWriteTestObj, "Write Test Obj", "integer"},
    {kValutCtlDrawTestObj, "Draw Test Obj", "integer"},
    {0, nullptr, nullptr},
};

}  // namespace

st_LWXPanel* ValutLwPlugin::Panel() {
  // clang-format off
  const LWXPanelHint hints[] = {
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kValutCtlLoadAll), SketchHintFn(&ValutLoadAllFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kValutCtlTestAll), SketchHintFn(&ValutTestAllFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kValutCtlTestActive), SketchHintFn(&ValutTestActiveFnc),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kValutCtlOpenFolder), SketchHintFn(&ValutOpenFolderFnc),
      SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kValutCtlActive), SketchHintFn(&vault_popupcount),
          SketchHintFn(&vault_popupname),
      SketchHintN(XPH_DIVIDER), SketchHintN(kValutCtlTestAll), SketchHintN(0),
      SketchHintN(XPH_DIVIDER), SketchHintN(kValutCtlOpenFolder), SketchHintN(0),
      SketchHintN(0),
  };
  // clang-format on
  const SketchPanelDesc desc = {kValutControls, kValutData, &GetValut, &SetValut, hints, 0};
  panel = SketchMakePanel(xpanel_funcs, static_cast<void*>(this), desc);
  return panel;
}

void ValutLwPlugin::Draw(st_LWWireDrawAccess* access) {
  if (!access) return;
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  const VaultObj* c = vault.Active();
  // An empty operation and one that is not a BaseNurbsObject both end as a null op, which skips
  // the drawing.
  if (const auto* op = c ? dynamic_cast<const BaseNurbsObject<double>*>(c->operation.Obj()) : nullptr;
      op && IsOn(VaultOpt::kDrawTestObj))
    op->Draw(vp);
  // Cleared even when there was nothing to draw; a null access returns earlier and leaves it
  // unchanged.
  dirty = 0;
}

void ValutLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  const VaultObj* c = vault.Active();
  if (!c) return;
  if (const Nurbs<double>* in = SceneOf(c->sceneIn); in && IsOn(VaultOpt::kSceneIn)) LwNurbs::Write(op, *in);
  if (const Nurbs<double>* out = SceneOf(c->sceneOut); out && IsOn(VaultOpt::kSceneOut)) LwNurbs::Write(op, *out);
  // The static_cast below checks nothing at run time, so IsWriteTestObj has to pass first and must
  // hold just for EditNurbs operations. OutNurbs may still give null, and then nothing is written.
  if (IsOn(VaultOpt::kWriteTestObj) && c->IsWriteTestObj())
    if (const Nurbs<double>* got = static_cast<const EditNurbs<double>*>(c->operation.Obj())->OutNurbs())
      LwNurbs::Write(op, *got);
}

int ValutActivate(int version, GlobalFunc* global, void* local, void* serverData) {
  return ValutEntries::Activate(version, global, local, serverData);
}

void ValutSelectAllEditToolFnc(st_LWXPanel* panel, int cid) { ValutEntries::SelectAllFnc(panel, cid); }

void ValutSaveToValutFnc(st_LWXPanel* panel, int cid) { ValutEntries::SaveToValutFnc(panel, cid); }

void ValutLoadAllFnc(st_LWXPanel*, int) {
  try {
    // The question comes up when cases are already loaded, and refusing keeps them. Reset runs
    // before the load, so a reload does not add to the old cases.
    if (vault.cases.count > 0 && !sys.ObjDefer()->MessageOkCancel("Vault is already Loaded. Reload again?", ""))
      return;
    vault.Reset();
    vault.LoadValutObjRecur(VaultFolderOpt());
  } catch (...) {
  }
}

void ValutTestAllFnc(st_LWXPanel*, int) {
  try {
    vault.TestAll();
  } catch (...) {
  }
}

void ValutTestActiveFnc(st_LWXPanel*, int) {
  try {
    vault.TestActive();
  } catch (...) {
  }
}

void ValutOpenFolderFnc(st_LWXPanel*, int) {
  try {
    const VaultObj* c = vault.Active();
    if (c && !SysIO::OpenFolder(c->path))
      sys.ObjDefer()->MessageWarning("No file browser could be started for this folder:", c->path.Text());
  } catch (...) {
  }
}

int vault_popupcount(void*) { return vault.cases.count; }

const char* vault_popupname(void*, int index) {
  // Row numbers are indices into vault.cases, the same numbers SetValut stores as the active case.
  // With 3 cases, 0 to 2 are valid and 3 gives null. A null entry inside the range gets an empty
  // name, so later rows keep their places.
  if (index < 0 || index >= vault.cases.count) return nullptr;
  const VaultObj* c = vault.cases.items[index];
  return c ? c->path.Text() : "";
}

void* GetValut(void*, unsigned long cid) {
  VaultOpt* o = Options();
  const VaultObj* c = vault.Active();
  switch (cid) {
    case kValutCtlActive:
      // The active index is served from the vault itself, not from the options.
      return &vault.active;
    case kValutCtlSceneIn:
      // A switch has a value here while the active case holds the scene it refers to; otherwise
      // the panel gets null, though the stored option is not changed.
      return c && c->sceneIn.Obj() ? LwPanelInt(o, VaultOpt::kSceneIn) : nullptr;
    case kValutCtlSceneOut:
      return c && c->sceneOut.Obj() ? LwPanelInt(o, VaultOpt::kSceneOut) : nullptr;
    case kValutCtlWriteTestObj:
      return vault.IsValObjWriteTested() ? LwPanelInt(o, VaultOpt::kWriteTestObj) : nullptr;
    case kValutCtlDrawTestObj:
      return c && c->operation.Obj() ? LwPanelInt(o, VaultOpt::kDrawTestObj) : nullptr;
    default:
      return nullptr;
  }
}

int SetValut(void*, unsigned long cid, void* value) {
  switch (cid) {
    case kValutCtlActive: {
      if (!value) return XPSET_NOTHING;
      const int v = *static_cast<const int*>(value);
      // An index outside the list falls back to 0: with 3 cases, both 5 and -1 become 0. An empty
      // vault also gets 0, so the index alone does not prove that a case exists, and Active()
      // still has to be tested for null.
      vault.active = v >= 0 && v < vault.cases.count ? v : 0;
      return XPSET_REDRAW;
    }
    case kValutCtlSceneIn:
      return SetWriteSwitch(VaultOpt::kSceneIn, value);
    case kValutCtlSceneOut:
      return SetWriteSwitch(VaultOpt::kSceneOut, value);
    case kValutCtlWriteTestObj:
      return SetWriteSwitch(VaultOpt::kWriteTestObj, value);
    case kValutCtlDrawTestObj:
      // Drawing does not depend on the write switches, so this one is set without clearing them.
      return LwPanelSetInt(Options(), VaultOpt::kDrawTestObj, value);
    default:
      return XPSET_NOTHING;
  }
}
