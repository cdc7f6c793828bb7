#include "options/OptionsPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cells/Tag.h"
#include "foundation/platform/Web.h"
#include "foundation/text/QSPrintf.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "sdk/Globals.h"

const st_LWXPanelFuncs* xpanfoptions = nullptr;
st_LWXPanel* paneloptions = nullptr;

namespace {

// The release the information line and the about box show.
constexpr double kRelease = 2020.01;
// Preset folder texts this long or longer are refused: the folder buffers
// of the host and of the library hold 260 characters with the terminator.
constexpr std::size_t kMaxPresetPath = 260;
// The values of the unit enumeration (ec_DistUnits).

constexpr st_LWXPanelControl kControls[] = {
    {OPTCTL_ABOUT, "about", "vButton"},
    {OPTCTL_HELP, "online help", "vButton"},
    {OPTCTL_INFO, "", "sInfo"},
    {OPTCTL_PRESET_PATH, "preset path", "sFileName"},
    {OPTCTL_UNITS, "Dimension Unit", "iChoice"},
    {OPTCTL_DIGITS, "Distance Precision [digit]", "integer"},
    {OPTCTL_KNOT_DIGITS, "Knot Precision [digit]", "integer"},
    {OPTCTL_WEIGHT_STEP, "Mouse Weight Step", "iChoice"},
    {OPTCTL_ANGLE_STEP, "Mouse Angle Step", "iChoice"},
    {OPTCTL_SNAP_THRESHOLD, "Snap Threshold [pix]", "integer"},
    {OPTCTL_NURBS_DIVISIONS, "Nurbs Divisions", "integer"},
    {OPTCTL_DEFAULTS, "Default Settings", "vButton"},
    {0, nullptr, nullptr},
};

constexpr st_LWXPanelDataDesc kData[] = {
    {OPTCTL_ABOUT, "about", "integer"},
    {OPTCTL_HELP, "online help", "integer"},
    {OPTCTL_INFO, "", "sInfo"},
    {OPTCTL_PRESET_PATH, "preset path", "string"},
    {OPTCTL_UNITS, "Dimension Unit", "integer"},
    {OPTCTL_DIGITS, "Distance Precision [digit]", "integer"},
    {OPTCTL_KNOT_DIGITS, "Knot Precision [digit]", "integer"},
    {OPTCTL_WEIGHT_STEP, "Mouse Weight Step", "integer"},
    {OPTCTL_ANGLE_STEP, "Mouse Angle Step", "integer"},
    {OPTCTL_SNAP_THRESHOLD, "Snap Threshold [pix]", "integer"},
    {OPTCTL_NURBS_DIVISIONS, "Nurbs Divisions", "integer"},
    {OPTCTL_DEFAULTS, "Default Settings", "integer"},
    {0, nullptr, nullptr},
};

const char* const kUnitItems[] = {"SI", "English", nullptr};
const char* const kWeightItems[] = {"1", "0.1", "0.01", "0.001", nullptr};
const char* const kAngleItems[] = {"1[deg]", "0.1[deg]", "0.01[deg]", nullptr};

// Hint list entries: numbers, texts and functions all travel as void*.
LWXPanelHint N(std::uintptr_t v) { return reinterpret_cast<void*>(v); }
LWXPanelHint P(const void* p) { return const_cast<void*>(p); }
template <class F>
LWXPanelHint Fn(F* f) {
  return reinterpret_cast<void*>(f);
}

// The live range of a control that ChgFunc checks; false for the others.
bool LiveRange(unsigned long cid, int& lo, int& hi) {
  switch (cid) {
    case OPTCTL_DIGITS: lo = 0, hi = 9; return true;
    case OPTCTL_KNOT_DIGITS: lo = 2, hi = 9; return true;
    case OPTCTL_SNAP_THRESHOLD: lo = 1, hi = 30; return true;
    case OPTCTL_NURBS_DIVISIONS: lo = 1, hi = 256; return true;
    default: return false;
  }
}

// The fields the panel edits, reached through g_opt at every use (a load may
// replace the root). Null when the root lacks one.
Tag* Field(HCell* set, const char* name) {
  const int i = set ? set->FindTag(name) : -1;
  BTag* t = set ? set->TagAt(i) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

HCell* SubSet(HCell* set, const char* name) {
  Tag* t = Field(set, name);
  return t ? dynamic_cast<HCell*>(t->GetM()) : nullptr;
}

HCell* UnitsSet() { return g_opt.Obj() ? SubSet(&g_opt->Global(), "Units") : nullptr; }
HCell* SnapSet() { return SubSet(g_opt.Obj(), "SnapData"); }

// Stores v in an integer field through its changing access (the field
// counts as changed).
void Store(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

int Value(const Tag* t) { return t ? t->Int() : 0; }

// The integer the panel holds for a control; false when it holds none.
bool ReadInt(unsigned long cid, int& v) {
  const auto* p = static_cast<const int*>(xpanfoptions->formGet(paneloptions, cid));
  if (!p) return false;
  v = *p;
  return true;
}

void WriteInt(unsigned long cid, int v) { xpanfoptions->formSet(paneloptions, cid, &v); }

// Takes every control's value over into the options.
void ReadPanel() {
  if (const auto* text =
          static_cast<const char*>(xpanfoptions->formGet(paneloptions, OPTCTL_PRESET_PATH))) {
    GlobalOpt& global = g_opt->Global();
    if (strnlen(text, kMaxPresetPath) >= kMaxPresetPath) {
      sys.ObjDefer()->MessageError("Preset path too long!", nullptr);
      Store(static_cast<Tag*>(global.TagAt(GlobalOpt::kPresetPathType)), 0);
    } else {
      global.SetUserPresetPathText(text);
    }
  }
  int v = 0;
  // A choice keeps only an item it lists (a foreign host may hand any
  // index): past the list its last item, below it the first.
  const auto item = [](int x, const char* const* items) {
    int n = 0;
    while (items[n]) ++n;
    return std::clamp(x, 0, n - 1);
  };
  if (ReadInt(OPTCTL_UNITS, v)) Store(Field(UnitsSet(), "System"), item(v, kUnitItems));
  if (ReadInt(OPTCTL_DIGITS, v)) Store(Field(UnitsSet(), "Digits"), std::clamp(v, 0, 9));
  if (ReadInt(OPTCTL_KNOT_DIGITS, v)) Store(Field(UnitsSet(), "KnotDigits"), std::clamp(v, 2, 9));
  if (ReadInt(OPTCTL_WEIGHT_STEP, v)) Store(Field(SnapSet(), "DeltaWeightPrec"), item(v, kWeightItems));
  if (ReadInt(OPTCTL_ANGLE_STEP, v)) Store(Field(SnapSet(), "DeltaAnglePrec"), item(v, kAngleItems));
  if (ReadInt(OPTCTL_SNAP_THRESHOLD, v)) options->Snap.SnapThresholdPix = std::clamp(v, 1, 30);
  // The display meshes are built with this many divisions per span: the
  // live check's bound also holds for a host that never reported the edit.
  if (ReadInt(OPTCTL_NURBS_DIVISIONS, v)) options->NurbsDivisions = std::clamp(v, 1, 256);
}

// Clears the panel globals and destroys the panel however Paneloptions
// ends.
struct PanelScope {
  PanelScope(const st_LWXPanelFuncs* xp, st_LWXPanel* panel) {
    xpanfoptions = xp;
    paneloptions = panel;
  }
  ~PanelScope() {
    st_LWXPanel* panel = paneloptions;
    const st_LWXPanelFuncs* xp = xpanfoptions;
    paneloptions = nullptr;
    xpanfoptions = nullptr;
    xp->destroy(panel);
  }
  PanelScope(const PanelScope&) = delete;
  PanelScope& operator=(const PanelScope&) = delete;
};

}  // namespace

void SetOptionsPanel() {
  if (!xpanfoptions || !paneloptions || !options.Obj() || !g_opt.Obj()) return;
  // The host may keep the pointer it is given: the text lives on.
  static char info[256];
  QSPrintf(info, sizeof info, "%.2f lw", kRelease);
  xpanfoptions->formSet(paneloptions, OPTCTL_INFO, info);
  xpanfoptions->formSet(paneloptions, OPTCTL_PRESET_PATH,
                        const_cast<char*>(g_opt->Global().PresetPathText()));
  WriteInt(OPTCTL_UNITS, Value(Field(UnitsSet(), "System")));
  WriteInt(OPTCTL_DIGITS, Value(Field(UnitsSet(), "Digits")));
  WriteInt(OPTCTL_KNOT_DIGITS, Value(Field(UnitsSet(), "KnotDigits")));
  WriteInt(OPTCTL_WEIGHT_STEP, Value(Field(SnapSet(), "DeltaWeightPrec")));
  WriteInt(OPTCTL_ANGLE_STEP, Value(Field(SnapSet(), "DeltaAnglePrec")));
  WriteInt(OPTCTL_SNAP_THRESHOLD, options->Snap.SnapThresholdPix);
  WriteInt(OPTCTL_NURBS_DIVISIONS, options->NurbsDivisions);
}

void ChgFunc(st_LWXPanel* panel, unsigned long controlId, unsigned long, int eventType) {
  if (eventType != XPEVENT_TRACK && eventType != XPEVENT_VALUE) return;
  int lo = 0, hi = 0;
  if (!xpanfoptions || !panel || !LiveRange(controlId, lo, hi)) return;
  const auto* p = static_cast<const int*>(xpanfoptions->formGet(panel, controlId));
  if (!p) return;
  int v = std::clamp(*p, lo, hi);
  xpanfoptions->formSet(panel, controlId, &v);
}

void BtnAboutFunc(st_LWXPanel*, int) {
  char version[64];
  char notice[256];
  QSPrintf(version, sizeof version, "%.2f lw", kRelease);
  QSPrintf(notice, sizeof notice, "(c) Quenmark, all rights reserved. %s", Web::kMakerSite);
  sys.ObjDefer()->MessageOkCancelTitled("About ZARVO.", version, notice);
}

void BtnHelpFunc(st_LWXPanel*, int) { sys.ObjDefer()->OpenWebPage(Web::kHelpPage); }

void BtnDefaultFunc(st_LWXPanel*, int) {
  if (!options.Obj() || !g_opt.Obj()) return;
  options->DefaultOptions();
  Opt_SetDefault message;
  g_opt->Processing(message);
  sys.ObjDefer()->MessageInfo("Default (legacy) options loaded!", nullptr);
  SetOptionsPanel();
}

int Paneloptions() {
  const auto* xp =
      static_cast<const st_LWXPanelFuncs*>(globalm ? globalm(GLOBAL_XPANEL, 0) : nullptr);
  if (!xp || !xp->create || !xp->destroy || !xp->describe || !xp->formGet || !xp->formSet ||
      !xp->post || !options.Obj() || !g_opt.Obj())
    return 0;
  st_LWXPanel* panel = xp->create(LWXP_FORM, kControls);
  if (!panel) return 0;
  PanelScope scope(xp, panel);
  // No get or set functions: the form keeps the values itself.
  xp->describe(panel, kData, nullptr, nullptr);
  if (xp->hint) {
    // clang-format off
    const LWXPanelHint hints[] = {
        N(XPH_TITLE), N(0), P("ZARVO Options"), N(0),
        N(XPH_CHANGE_NOTIFY), Fn(&ChgFunc),
        N(XPH_BUTTON_CLICK), N(OPTCTL_ABOUT), Fn(&BtnAboutFunc),
        N(XPH_BUTTON_CLICK), N(OPTCTL_HELP), Fn(&BtnHelpFunc),
        N(XPH_BUTTON_CLICK), N(OPTCTL_DEFAULTS), Fn(&BtnDefaultFunc),
        N(XPH_FOLDER_REQUEST), N(OPTCTL_PRESET_PATH), P("Choose preset directory."),
        N(XPH_STRING_LIST), N(OPTCTL_UNITS), P(kUnitItems), N(0),
        N(XPH_STRING_LIST), N(OPTCTL_WEIGHT_STEP), P(kWeightItems), N(0),
        N(XPH_STRING_LIST), N(OPTCTL_ANGLE_STEP), P(kAngleItems), N(0),
        N(XPH_DIVIDER), N(OPTCTL_INFO), N(0),
        N(XPH_DIVIDER), N(OPTCTL_NURBS_DIVISIONS), N(0),
        N(0),
    };
    // clang-format on
    xp->hint(panel, 0, hints);
  }
  SetOptionsPanel();
  const int result = xp->post(panel);
  if (result) ReadPanel();
  return result;
}

int Activate_q_ZARVOOptions(int version, GlobalFunc* global, void* local, void*) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  try {
    globalm = global;
    localm = local;
    if (!options.Obj() || !g_opt.Obj()) return ACTIVATE_OK;
    LoadOptions(options, g_opt);
    if (Paneloptions() == 0) return ACTIVATE_OK;
    if (SaveOptions(options, g_opt))
      sys.ObjDefer()->MessageInfo("ZARVO options saved.", nullptr);
    else
      sys.ObjDefer()->MessageError("Cannot write to cfg file!", nullptr);
  } catch (...) {
  }
  return ACTIVATE_OK;
}
