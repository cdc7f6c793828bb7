// The older wall tool's host panel (WallTool.h).

#include <cmath>
#include <cstdlib>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "host/SurfaceQueries.h"
#include "objects/walls/WallTool.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "sdk/XPanel.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/NetTool.h"

// Builds the panel of the wall chain tool and answers its controls. PanelWall hands the control
// tables and callbacks to the sketch frame; the callbacks then reach GetWall and SetWall with a
// control id and a record whose tool must be a NetTool. Some values live in the tool, others in
// the global options, and the chain's side and width are links from the first to the second. A
// stored change ends in one shared finishing step, which uses the panel and function table kept
// here. The width presets work through the link below, which PanelWall sets, so their list is
// empty until a panel has been made.
SSlave<PopupDistSize1D> wall_sizeSL;

namespace {

// The panel, for the refreshes of its view after a change, and the host's
// panel functions it was made with.
st_LWXPanel* panelWall = nullptr;
const st_LWXPanelFuncs* wall_xpanf = nullptr;

// The position in each of these lists is the stored value, so the order is part of the saved data.
// The entry counts, without the closing null, must match the LegacyFold limits in SetWall: 4 here,
// then 2 and 3.
const char* const kPolBooleanChoices[] = {"off", "add", "sub", "cut", nullptr};
const char* const kDepthTypeChoices[] = {"2D", "3D", nullptr};
const char* const kSideChoices[] = {"left", "right", "center", nullptr};

// Looks the field up anew on each call, so no pointer into the options is kept. Null covers a
// missing "Wall", a value that is not an HCell and an entry that is not a plain Tag.
Tag* WallField(int index) {
  Tag* wall = SketchOptField("Wall");
  auto* cell = wall ? dynamic_cast<HCell*>(wall->GetM()) : nullptr;
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// For entries the tool holds as plain tags, such as depth type and depth. Side and width are links
// and go through Bound instead.
Tag* ToolTag(NetTool& tool, int index) {
  BTag* t = tool.TagAt(index);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// The tag the chain's side or width refers to; null while unlinked.
Tag* Bound(NetTool& tool, int index) {
  BTag* t = tool.TagAt(index);
  auto* ex = t && t->IsExTag() ? static_cast<ExTag*>(t) : nullptr;
  return ex ? ex->Bound() : nullptr;
}

// The answer is a pointer into the record, so it lasts only until the next integer answer
// overwrites the slot. Doubles have a slot of their own.
void* IntAnswer(st_WallPanData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}
void* DblAnswer(st_WallPanData& r, double v) {
  r.getDouble = v;
  return &r.getDouble;
}

// The address is taken only when the options object exists; otherwise the UV helpers are handed
// null.
st_UV_OPTIONS* WallUv() { return options.Obj() ? &options->WallUv : nullptr; }


// The host's value functions hand the record as the sketch frame's.
st_WallPanData* Rec(void* instance) {
  // The void pointer must first go back to SketchData, the type it was handed over as; a direct
  // cast to st_WallPanData would skip any base offset. The dynamic_cast then turns a record of
  // another tool into null.
  return instance ? dynamic_cast<st_WallPanData*>(static_cast<SketchData*>(instance)) : nullptr;
}
void* GetWallCb(void* instance, unsigned long id) { return GetWall(Rec(instance), id); }
int SetWallCb(void* instance, unsigned long id, void* value) { return SetWall(Rec(instance), id, value); }

// The record attached to "Delete last" (the sketch frame's record).
st_WallPanData* ButtonRecord(st_LWXPanel* panel) {
  // The function table stays null until a panel has been made, so a click before that, or one
  // without a panel, finds no record.
  if (!wall_xpanf || !wall_xpanf->getData || !panel) return nullptr;
  return Rec(wall_xpanf->getData(panel, kWallCtlDeleteLast));
}

// Null while no width cell is linked or its manager is of another kind. Callers must check for it
// on each use.
PopupCellManager* WidthPopup() {
  PopupDistSize1D* s = wall_sizeSL.Obj();
  return s ? dynamic_cast<PopupCellManager*>(s->PopupManagerM()) : nullptr;
}

}  // namespace

st_WallPanData::st_WallPanData() = default;
st_WallPanData::~st_WallPanData() = default;

// The cast is unchecked: the tool must be set and be a NetTool. GetWall and SetWall test this with
// a dynamic_cast before they call here.
NetTool& st_WallPanData::Tool() const { return static_cast<NetTool&>(*tool); }

// ---------------------------------------------------------------- popup

int wallsize_popupcount(void*) {
  PopupCellManager* p = WidthPopup();
  if (!p) return 0;
  // Names are refreshed before counting, so a preset saved since the last opening is included. The
  // name function does not refresh, which keeps its indexes in step with this count.
  p->PopupRefreshName();
  return p->PopupCount();
}

const char* wallsize_popupname(void*, int index) {
  const PopupCellManager* p = WidthPopup();
  // Valid indexes run from 0 to count - 1: with two entries, both 2 and -1 give null.
  if (!p || index < 0 || index >= p->PopupCount()) return nullptr;
  return p->PopupName(index);
}

// --------------------------------------------------------------- buttons

void BtnWallCloseClickFunc(st_LWXPanel* panel, int) {
  st_WallPanData* r = ButtonRecord(panel);
  if (!r || !dynamic_cast<NetTool*>(r->tool.get())) return;
  // True asks for closing the chain. With two points it stays unlocked; with three it becomes
  // locked.
  SketchChainButton(r, true);
}

void BtnWallUndoClickFunc(st_LWXPanel* panel, int) {
  st_WallPanData* r = ButtonRecord(panel);
  if (!r || !dynamic_cast<NetTool*>(r->tool.get())) return;
  // False asks for deleting the last point. On a locked chain the first click only unlocks it:
  // three points stay three, and the next click leaves two.
  SketchChainButton(r, false);
}

// ----------------------------------------------------------------- panel

st_LWXPanel* PanelWall(st_WallPanData* r) {
  // Also rejects a record without a tool, since dynamic_cast of null gives null.
  if (!r || !dynamic_cast<NetTool*>(r->tool.get())) return nullptr;
  try {
    Tag* width = WallField(WallObjOpt::kWidth);
    auto* size = width ? dynamic_cast<PopupDistSize1D*>(width->GetM()) : nullptr;
    // Relinks only when the options' width cell is a different object from last time. A null size
    // clears the link, and the preset list then counts 0.
    if (wall_sizeSL.Obj() != size) wall_sizeSL = size;
    // Rows are id, label and control type, closed by a zero row. The data table below lists the
    // same ids in the same order, so a new control needs a row in both.
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kWallCtlCustSurf, "Side Surfaces", "iBoolean"},
        {kWallCtlPolBoolean, "Polygon Boolean", "iChoice"},
        {kWallCtlSide, "Side", "iChoice"},
        {kWallCtlPreset, "Width preset", "iPopChoice"},
        {kWallCtlWidth, "Width", "distance"},
        {kWallCtlDepthType, "", "iChoice"},
        {kWallCtlHeight, "Height", "distance"},
        {kWallCtlLocked, "Locked", "iBoolean"},
        {kWallCtlAutoLock, "Auto Lock", "iBoolean"},
        {kWallCtlClose, "Close", "vButton"},
        {kWallCtlDeleteLast, "Delete last", "vButton"},
        {kWallCtlIndex, "Point Index", "integer"},
        {kWallCtlPosition, "Position", "distance3"},
        {kWallCtlDistance, "Distance", "distance"},
        {kWallCtlAngle, "Angle", "angle"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kWallCtlShowId, "Show Point Index", "iBoolean"},
        {kWallCtlShowDist, "Show Distance", "iBoolean"},
        {kWallCtlShowAng, "Show Angle", "iBoolean"},
        {0, nullptr, nullptr},
    };
    // Here the type names the value passed to GetWall and SetWall, not the widget: choices and
    // booleans travel as "integer", while distances, angles and positions keep their type.
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kWallCtlCustSurf, "Side Surfaces", "integer"},
        {kWallCtlPolBoolean, "Polygon Boolean", "integer"},
        {kWallCtlSide, "Side", "integer"},
        {kWallCtlPreset, "Width preset", "integer"},
        {kWallCtlWidth, "Width", "distance"},
        {kWallCtlDepthType, "", "integer"},
        {kWallCtlHeight, "Height", "distance"},
        {kWallCtlLocked, "Locked", "integer"},
        {kWallCtlAutoLock, "Auto Lock", "integer"},
        {kWallCtlClose, "Close", "vButton"},
        {kWallCtlDeleteLast, "Delete last", "vButton"},
        {kWallCtlIndex, "Point Index", "integer"},
        {kWallCtlPosition, "Position", "distance3"},
        {kWallCtlDistance, "Distance", "distance"},
        {kWallCtlAngle, "Angle", "angle"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kWallCtlShowId, "Show Point Index", "integer"},
        {kWallCtlShowDist, "Show Distance", "integer"},
        {kWallCtlShowAng, "Show Angle", "integer"},
        {0, nullptr, nullptr},
    };
    // A flat run of entries, read by position: a code, a control id, then what that code needs.
    // String lists and dividers end with their own 0, popup and click entries do not, and a last 0
    // closes the run. One element too many or too few shifts the meaning of all that follow.
    const LWXPanelHint hints[] = {
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kWallCtlPreset), SketchHintFn(&wallsize_popupcount),
        SketchHintFn(&wallsize_popupname),
        SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kWallCtlClose), SketchHintFn(&BtnWallCloseClickFunc),
        SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kWallCtlDeleteLast), SketchHintFn(&BtnWallUndoClickFunc),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kWallCtlPolBoolean), SketchHintP(kPolBooleanChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kWallCtlDepthType), SketchHintP(kDepthTypeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kWallCtlSide), SketchHintP(kSideChoices), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kWallCtlPolBoolean), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kWallCtlHeight), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kWallCtlDeleteLast), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kWallCtlPosition), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kWallCtlAngle), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    // The last member is the control that carries the record, and it must be the same id
    // ButtonRecord asks for.
    const SketchPanelDesc desc{kControls, kData, &GetWallCb, &SetWallCb, hints, kWallCtlDeleteLast};
    // The function table is filled in by this call; ButtonRecord and the finishing step in SetWall
    // depend on it.
    st_LWXPanel* panel = SketchMakePanel(wall_xpanf, *r, desc);
    panelWall = panel;
    return panel;
  } catch (...) {
    return nullptr;
  }
}

// Returns a pointer to the value, or null when the control has none at present. The buttons have
// no case and so end in the default. Exceptions are turned into null as well, so none reaches the
// host.
void* GetWall(st_WallPanData* r, unsigned long id) {
  if (!r || !dynamic_cast<NetTool*>(r->tool.get())) return nullptr;
  try {
    NetTool& tool = r->Tool();
    // Reads the "Wall" options directly rather than the chain; a missing field gives no value
    // instead of 0.
    const auto wallInt = [&](int index) -> void* {
      const Tag* t = WallField(index);
      return t ? IntAnswer(*r, t->Int()) : nullptr;
    };
    switch (id) {
      case kSketchCtlColor: {
        bool handled = false;
        return SketchGetShared(*r, id, handled);
      }
      case kLegacyCtlSurface:
        return LegacyGetSurface(*r);
      case kWallCtlCustSurf:
        return wallInt(WallObjOpt::kCustSurf);
      case kWallCtlPolBoolean:
        return IntAnswer(*r, LegacyBoolMode());
      case kWallCtlSide:
        return IntAnswer(*r, TagIntOf(tool.TagAt(NetTool::kSide)));
      case kWallCtlPreset:
        // The preset list is a way to pick, not a state: no entry is ever shown as the current
        // one.
        return IntAnswer(*r, -1);
      case kWallCtlWidth: {
        const BTag* t = tool.TagAt(NetTool::kWidth);
        // Reads through the link to the width cell. On a tool whose width was never linked there
        // is no DblCell, and the control has no value.
        const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
        return d ? DblAnswer(*r, d->value) : nullptr;
      }
      case kWallCtlDepthType:
        return IntAnswer(*r, tool.TagInt(CsTool::kDepthType));
      case kWallCtlHeight:
        // Height has a value only for depth type 1, "3D". A depth of 2.5 is answered there and
        // gives null in "2D", though the tool still holds it.
        return tool.TagInt(CsTool::kDepthType) == 1 ? DblAnswer(*r, tool.Depth()) : nullptr;
      case kWallCtlLocked:
        return IntAnswer(*r, tool.TagInt(NetTool::kLocked));
      case kWallCtlAutoLock: {
        const Tag* t = SketchOptField("AutoLock");
        return t ? IntAnswer(*r, t->Int()) : nullptr;
      }
      case kWallCtlIndex:
        // Index, distance and angle are answered with pointers into the tool itself, not the
        // record's slots. The const_cast only fits the callback's return type.
        return const_cast<int*>(tool.ChainI_MP());
      case kWallCtlPosition: {
        // Without a current handle there is no position to convert.
        const Hnd* h = tool.activeHnd.Obj();
        if (!h) return nullptr;
        const double at[3] = {h->pos.x, h->pos.y, h->pos.z};
        const double* p = tool.ConvHndPosLWtoUCS(at);
        if (!p) return nullptr;
        // Copied into the record so that the answer does not depend on the converter's own
        // storage.
        for (int k = 0; k < 3; ++k) r->get3[k] = p[k];
        return r->get3;
      }
      case kWallCtlDistance:
        return const_cast<double*>(tool.DistanceMP());
      case kWallCtlAngle:
        return const_cast<double*>(tool.AngleMP());
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        return LegacyGetUvOf(*r, id, WallUv());
      case kWallCtlShowId:
        return wallInt(WallObjOpt::kShowId);
      case kWallCtlShowDist:
        return wallInt(WallObjOpt::kShowDist);
      case kWallCtlShowAng:
        return wallInt(WallObjOpt::kShowAng);
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// The value must point to what the control's data row names: an int, a double or three doubles.
// Returns XPSET_NOTHING when nothing was stored, which also skips the finishing step.
int SetWall(st_WallPanData* r, unsigned long id, void* value) {
  if (!r || !value || !dynamic_cast<NetTool*>(r->tool.get())) return XPSET_NOTHING;
  try {
    NetTool& tool = r->Tool();
    const int iv = *static_cast<const int*>(value);
    // Copies the number out and reports whether it is finite, so NaN and infinity are refused
    // before they reach a cell.
    const auto dv = [value](double& out) {
      out = *static_cast<const double*>(value);
      return std::isfinite(out);
    };
    // Written through the plain access: linked cells are not told.
    const auto plainInt = [](Tag* t, int v) {
      int* p = t ? t->IntM() : nullptr;
      if (p) *p = v;
      return p != nullptr;
    };
    bool stored = false;
    switch (id) {
      case kSketchCtlColor: {
        bool handled = false;
        stored = SketchSetShared(*r, id, value, handled) == XPSET_REDRAW;
        break;
      }
      case kLegacyCtlSurface:
        stored = LegacySetSurface(value);
        break;
      case kWallCtlCustSurf:
        stored = SketchStoreInt(WallField(WallObjOpt::kCustSurf), iv);
        break;
      case kWallCtlPolBoolean:
        // Folding wraps an out-of-range choice back into the list: with four entries, 5 becomes 1
        // and -1 becomes 3.
        stored = plainInt(SketchSetField("BoolOpt", "BoolMode"), LegacyFold(iv, 4));
        break;
      case kWallCtlSide:
        // Written to the options' tag behind the link, so the side is kept for later chains too.
        // An unlinked side has no target.
        stored = SketchStoreInt(Bound(tool, NetTool::kSide), LegacyFold(iv, 3));
        if (stored) tool.RefreshWidthHnd();
        break;
      case kWallCtlPreset: {
        if (PopupCellManager* p = WidthPopup()) {
          p->ChangePopupI(iv);
          // The preset changes the options' width, not the chain's own tag, so that tag is
          // notified before the tool refreshes.
          if (BTag* t = tool.TagAt(NetTool::kWidth)) t->GetDirt();
          tool.Refresh();
        }
        stored = true;
        break;
      }
      case kWallCtlWidth: {
        double v = 0;
        // The sign is dropped: -0.3 is stored as 0.3. Height below keeps its sign.
        stored = dv(v) && SketchStoreDbl(Bound(tool, NetTool::kWidth), std::fabs(v));
        break;
      }
      case kWallCtlDepthType:
        stored = SketchStoreInt(ToolTag(tool, CsTool::kDepthType), LegacyFold(iv, 2));
        break;
      case kWallCtlHeight: {
        double v = 0;
        stored = dv(v) && SketchStoreDbl(ToolTag(tool, CsTool::kDepth), v);
        break;
      }
      case kWallCtlLocked:
        // The incoming value is not looked at; the call works from the tool's own state.
        tool.LockUnLock();
        stored = true;
        break;
      case kWallCtlAutoLock:
        stored = SketchStoreInt(SketchOptField("AutoLock"), iv);
        break;
      case kWallCtlIndex:
        tool.ChangeIndex(iv);
        stored = true;
        break;
      case kWallCtlPosition: {
        const double* in = static_cast<const double*>(value);
        // One coordinate that is not finite rejects the whole position, so the handle never moves
        // on part of the axes.
        if (!std::isfinite(in[0]) || !std::isfinite(in[1]) || !std::isfinite(in[2])) break;
        const double* p = tool.ConvHndPosUCStoLW(in);
        if (!p) break;
        // The panel works in the user coordinate system, so the point is converted back before it
        // reaches the tool, the reverse of what GetWall does.
        tool.ChangePos(Vec3<double>(p[0], p[1], p[2]));
        stored = true;
        break;
      }
      case kWallCtlDistance: {
        double v = 0;
        if (dv(v)) tool.ChangeDistance(v);
        // A finite number counts as a change whatever the tool made of it; angle does the same.
        stored = std::isfinite(v);
        break;
      }
      case kWallCtlAngle: {
        double v = 0;
        if (dv(v)) tool.ChangeAngle(v);
        stored = std::isfinite(v);
        break;
      }
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        stored = LegacySetUvOf(id, value, WallUv());
        break;
      case kWallCtlShowId:
        stored = plainInt(WallField(WallObjOpt::kShowId), iv);
        break;
      case kWallCtlShowDist:
        stored = plainInt(WallField(WallObjOpt::kShowDist), iv);
        break;
      case kWallCtlShowAng:
        stored = plainInt(WallField(WallObjOpt::kShowAng), iv);
        break;
      default:
        break;
    }
    // Single exit for all stored changes: it saves the options and marks the record for a build
    // and redraw. A new case needs only to set the flag.
    return stored ? PrimSetDone(*r, wall_xpanf, panelWall) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
