#include "tools/snap/UcsCommands.h"

#include <cmath>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Vec.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "sdk/Command.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/SnapPanel.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr int kModeOff = 0;
constexpr int kModeAuto = 1;
constexpr int kModeFix = 2;

// Closes and builds the Snap Panel again, so an open one shows the new mode
// (a closed one opens and closes again).
void RebuildSnapPanel() {
  showSNAPpanel(true);
  showSNAPpanel(true);
}

void SetMode(int mode) {
  if (SnapOpt* s = SnapOpt::CurrentM()) s->SetModeDirt(mode);
}

// The common start: keeps the host's access and loads the options. False
// when the option objects are missing (before start-up or after shutdown).
bool Begin(GlobalFunc* global, void* local) {
  globalm = global;
  localm = local;
  if (!options.Obj() || !g_opt.Obj()) return false;
  LoadOptions(options, g_opt);
  return true;
}

int SwitchMode(int version, GlobalFunc* global, void* local, int mode, const char* message) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  if (!Begin(global, local)) return ACTIVATE_OK;
  SetMode(mode);
  RebuildSnapPanel();
  SaveSnapOptions();
  sys.ObjDefer()->MessageInfo(message, nullptr);
  return ACTIVATE_OK;
}

}  // namespace

int readPoints_UCS3pnt(void* data, const st_EDPointInfo* point) {
  auto* list = static_cast<DynamicArray<Vec3<double>>*>(data);
  if (!list || !point || !(point->flags & EDDF_SELECT) || list->count >= 3) return EDERR_NONE;
  const double* p = point->position;
  // A point without a place would turn the whole plane into NaN.
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return EDERR_NONE;
  if (list->count > 0) {
    const Vec3<double>& last = (*list)[list->count - 1];
    if (last[0] == p[0] && last[1] == p[1] && last[2] == p[2]) return EDERR_NONE;
  }
  list->Add(Vec3<double>(p[0], p[1], p[2]), 3);
  return EDERR_NONE;
}

int Activate_q_UCSoff(int version, GlobalFunc* global, void* local, void*) {
  return SwitchMode(version, global, local, kModeOff, "UCS off");
}

int Activate_q_UCSauto(int version, GlobalFunc* global, void* local, void*) {
  return SwitchMode(version, global, local, kModeAuto, "UCS auto");
}

int Activate_q_UCS3pnt(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  if (!Begin(global, local)) return ACTIVATE_OK;
  auto* command = static_cast<st_LWModCommand*>(local);
  // No edit (another one open, or no command record): no points to read.
  st_MeshEditOp* edit =
      command && command->editBegin ? command->editBegin(0, 0, OPSEL_USER) : nullptr;
  DynamicArray<Vec3<double>> points;
  if (edit && edit->pointScan) edit->pointScan(edit->state, &readPoints_UCS3pnt, &points, 0);
  Ucs* stored = lw_scene.Obj() ? lw_scene->PrevUcsDefer() : nullptr;
  CSys<double> plane;
  if (points.count != 3 || !stored) {
    sys.ObjDefer()->MessageError("3 points must be selected!", nullptr);
  } else if (!plane.AllocPol(points[0], points[1], points[2])) {
    // Points on one line (or two of them on one place) span no plane: the
    // fallback frame would stand for a plane nobody chose, and nothing
    // could be drawn on it. The mode and the stored plane stay.
    sys.ObjDefer()->MessageError(kUcs3pntOneLineMsg, nullptr);
  } else {
    stored->csys = plane;
    SetMode(kModeFix);
    SaveSnapOptions();
    sys.ObjDefer()->MessageInfo("UCS fixed created from 3 points!", nullptr);
  }
  RebuildSnapPanel();
  if (edit && edit->done) edit->done(edit->state, EDERR_NONE, 0);
  return ACTIVATE_OK;
}
