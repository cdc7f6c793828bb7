/*
 * Counts what the user's picked surfaces are made of, through host callbacks that share one
 * InfoData record and the options' Info set. The mouse callbacks feed the pick tool and leave a
 * test code that asks for an update; the build callback then reads the layer if it changed and
 * recounts the zones from scratch. The statistics live in the Info set, not in the record, so
 * drawing and the panel show what the last build stored. The index of a zone in the pick tool is
 * also its index in the per-zone arrays, and each step that walks the zones has to keep the two
 * aligned.
 */
#include "tools/measure/MeshInfo.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/math/BBox.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/InfoOpt.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/SurfZone.h"
#include "tools/measure/Dimension.h"
#include "tools/snap/CSnap.h"

namespace {

constexpr auto kLabelColour = static_cast<e_Col>(1);

const st_LWXPanelFuncs* xpanfInfo = nullptr;

// The cast is unchecked: the instance has to be a record made by the factory given in
// Activate_q_Info. Null stays null, which the callbacks test for.
InfoData* Rec(void* instance) { return static_cast<InfoData*>(instance); }

// The switches are integer fields (0 off, anything else on).
bool Switch(const InfoOpt& info, int index) { return TagIntOf(info.TagAt(index)) != 0; }

// False when the field is missing, is no Tag or does not take the value; SetInfo then reports that
// nothing was set.
bool SetSwitch(InfoOpt& info, int index, bool on) {
  BTag* t = info.TagAt(index);
  return t && t->IsTag() && SketchStoreInt(static_cast<Tag*>(t), on ? 1 : 0);
}

// The order matters: the pick tool is built on *r.snap, so the snap engine has to exist first. A
// false answer leaves the later parts unmade, which is why the callbacks test tool, snap and
// inElems before use.
bool SetupInfo(SketchData& r) {
  if (!SketchMakeMirrors(r)) return false;
  r.outElems.reset();
  if (!SketchMakeSnap(r)) return false;
  r.tool.reset(new PickSurfTool(*r.snap));
  return true;
}

// Appends text to a label of kInfoLabelSize characters, cutting what does
// not fit.
void Append(char (&out)[kInfoLabelSize], const char* text) {
  const std::size_t used = std::strlen(out);
  // A full label is left as it is. With 120 characters used, 8 bytes remain, so 7 more characters
  // and the terminator fit.
  if (used + 1 >= sizeof out) return;
  std::snprintf(out + used, sizeof out - used, "%s", text);
}
void AppendCount(char (&out)[kInfoLabelSize], int n, const char* kind) {
  // An int takes at most 11 characters and the kinds used here at most 4, so the part with its
  // brackets and blank fits well within 40.
  char part[40];
  std::snprintf(part, sizeof part, "%d[%s] ", n, kind);
  Append(out, part);
}

bool HasName(const Container<DynamicString<char>>& names, const char* name) {
  for (int k = 0; k < names.count; ++k)
    if (names.items[k] && std::strcmp(names.items[k]->Text(), name) == 0) return true;
  return false;
}
void AddName(Container<DynamicString<char>>& names, const char* name) {
  // Null, empty and already listed names are dropped, so a list holds each name once, in the order
  // first met. The comparison is exact, upper and lower case included.
  if (!name || !*name || HasName(names, name)) return;
  names.items = MoveItemToCont(names.items, names.count, names.capacity, new DynamicString<char>(name), 4);
}

// Step 1 of the build: the layer read again, its faces made flat surfaces
// of the engine (the engine's polygon list emptied), so that every face is
// picked as a surface.
void ReadLayer(InfoData& r, st_MeshEditOp* op) {
  // For an unchanged mesh only the edit is taken over. The engine's surfaces stay as they are, and
  // with them the indices that the picks hold.
  if (!SketchMeshChanged(r, op)) {
    SketchUseEdit(r, op);
    return;
  }
  r.inElems->AddLwMesh(0, 0, OPLYR_PRIMARY, op);
  r.readNext = false;
  CSnap& snap = *r.snap;
  snap.ResetGeom();
  snap.Alloc(true, false, true, true, false, false);
  // The polygons may be emptied only after PolysToFSurf has read them. The points stay, since
  // Count takes its point positions and their number from this same set.
  if (Polys* set = snap.polys.Obj()) {
    r.surfMap.Reset();
    set->PolysToFSurf(&r.surfMap);
    set->pols.Reset();
    set->uvMaps.Reset();
    set->polTopo.pntPol.Reset();
  }
  // Announced last, once the surfaces are in the form in which they will be picked.
  snap.GeomChanged();
}

// Steps 2 to 4: the statistics of every zone.
void Count(InfoData& r, InfoOpt& info, st_MeshEditOp* op) {
  // Cleared before the early return below, so a build without geometry or tool leaves zeros and
  // not the previous counts.
  info.ResetStats();
  const Polys* set = r.snap->polys.Obj();
  auto* tool = static_cast<PickSurfTool*>(r.tool.get());
  if (!set || !tool) return;
  // One mark per engine point, shared by all zones; each zone clears the marks it is about to use.
  DynamicArray<char> seen(set->pnts.pnt.count);
  const bool polIds = Switch(info, InfoOpt::kShowPolId);
  const bool pntIds = Switch(info, InfoOpt::kShowPntId);
  for (int z = 0; z < tool->zones.count; ++z) {
    const Zone* zone = tool->zones.items[z];
    Container<GeomPick<double>> picks;
    // A null zone exports no picks but still gets its zero entries below. Skipping it would shift
    // the numbers of the zones after it.
    if (zone) zone->ExportPicks(picks);
    const int step = tool->zones.count;
    info.partPolygons.Add(0, step);
    info.partFlatSurfaces.Add(0, step);
    info.partNurbsSurfaces.Add(0, step);
    info.partPoints.Add(0, step);
    // The container stores this pointer itself, so the list can still be filled through names
    // after it has been handed over.
    auto* names = new Container<DynamicString<char>>();
    info.partSurfaceNames.items =
        MoveItemToCont(info.partSurfaceNames.items, info.partSurfaceNames.count, info.partSurfaceNames.capacity, names, step);
    DynamicArray<int> pts;
    for (int k = 0; k < picks.count; ++k) {
      const GeomPick<double>* pick = picks.items[k];
      if (!pick || !pick->IsESurfPick()) continue;
      const int item = pick->ItemI();
      // A pick kept from before a mesh change may name no surface any more.
      const Surf<double>* s = item >= 0 && item < set->surfs.count ? set->surfs.items[item] : nullptr;
      if (!s) continue;
      // Asked first because ReadLayer has turned the polygons into flat surfaces too: tested
      // later, a picked polygon would count as a flat surface. A surface of none of the three
      // kinds raises no count, yet its points and name are still collected.
      if (r.inElems->IsFace(s->elemI)) {
        ++info.partPolygons.items[z];
        ++info.polygonCount;
      } else if (s->IsFSurf()) {
        ++info.partFlatSurfaces.items[z];
        ++info.flatSurfaceCount;
      } else if (s->IsNSurf()) {
        ++info.partNurbsSurfaces.items[z];
        ++info.nurbsSurfaceCount;
      }
      if (polIds) {
        InfoLabel l;
        s->CalcCenter(l.pos);
        l.index = item;
        info.polygonLabels.Add(l, 16);
      }
      // Points gather over all picks of the zone, so a point shared by two picked surfaces is in
      // pts more than once.
      for (int ih = 0; ih < s->IhCount(); ++ih) s->ExportPnt(pts, ih);
      // The host knows polygons by its own ids, so the name is asked through the input mirror's id
      // for this element. An element outside that id list contributes no name.
      const int e = s->elemI;
      if (op && op->polyInfo && e >= 0 && e < r.inElems->inPolIds.count)
        if (const st_EDPolygonInfo* p = op->polyInfo(op->state, r.inElems->inPolIds.items[e])) AddName(*names, p->surface);
    }
    // The zone lists merge into one list for the panel; a name used in several zones appears there
    // once.
    for (int k = 0; k < names->count; ++k) AddName(info.surfaceNames, names->items[k]->Text());
    int distinct = 0;
    // Only the marks of this zone's points are cleared, which costs less than wiping the array for
    // every zone. Two quads with a common edge give 8 entries in pts; the second loop marks each
    // point at its first sight and finds 6.
    for (int k = 0; k < pts.count; ++k)
      if (pts.items[k] >= 0 && pts.items[k] < seen.count) seen.items[pts.items[k]] = 0;
    for (int k = 0; k < pts.count; ++k) {
      const int p = pts.items[k];
      if (p < 0 || p >= seen.count || seen.items[p]) continue;
      seen.items[p] = 1;
      ++distinct;
    }
    info.partPoints.items[z] = distinct;
    // Points are distinct within a zone only: the same quad in two zones adds 4 twice, so the
    // total is 8.
    info.pointCount += distinct;
    if (pntIds)
      for (int k = 0; k < pts.count; ++k) {
        const int p = pts.items[k];
        if (p < 0 || p >= set->pnts.pnt.count) continue;
        InfoLabel l;
        l.pos = set->pnts.pnt.items[p].pos;
        l.index = p;
        info.pointLabels.Add(l, 16);
      }
  }
}

// The panel is given an address, so the value is parked in the record. The next answer overwrites
// it, and a caller has to read one value before asking for another.
void* IntAnswer(InfoData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}

}  // namespace

InfoData::InfoData() = default;
InfoData::~InfoData() = default;

// Looked up anew on each call. Null also results when the field holds an object of another type,
// so callers have to test it.
InfoOpt* InfoOptions() {
  Tag* t = SketchOptField("Info");
  return t ? dynamic_cast<InfoOpt*>(t->GetM()) : nullptr;
}

void InfoZoneLabel(const InfoOpt& info, int z, bool geometry, bool names, char (&out)[kInfoLabelSize]) {
  out[0] = '\0';
  // A zone outside the statistics, such as one picked since the last build, reads as 0 instead of
  // past the array.
  auto at = [&](const DynamicArray<int>& a) { return z >= 0 && z < a.count ? a.items[z] : 0; };
  if (geometry) {
    const int p = at(info.partPolygons), f = at(info.partFlatSurfaces), n = at(info.partNurbsSurfaces);
    // Exactly one element in all drops the number: one polygon with four points gives "[pol]
    // 4[pnt] ", two polygons with six points "2[pol] 6[pnt] ". With no element at all only the
    // point part is written.
    if (p + f + n == 1) {
      Append(out, p ? "[pol] " : f ? "[fsur] " : "[nsur] ");
    } else {
      if (p > 0) AppendCount(out, p, "pol");
      if (f > 0) AppendCount(out, f, "fsur");
      if (n > 0) AppendCount(out, n, "nsur");
    }
    AppendCount(out, at(info.partPoints), "pnt");
  }
  if (names && z >= 0 && z < info.partSurfaceNames.count && info.partSurfaceNames.items[z]) {
    const Container<DynamicString<char>>& list = *info.partSurfaceNames.items[z];
    for (int k = 0; k < list.count; ++k) {
      if (!list.items[k]) continue;
      // Appended piece by piece, so a label that fills up can end inside a name, without its
      // closing bracket.
      Append(out, "<");
      Append(out, list.items[k]->Text());
      Append(out, "> ");
    }
  }
}

int Activate_q_Info(int version, GlobalFunc* global, void* local, void*) {
  // Value-initialised, so an entry not assigned below is null.
  SketchTable t{};
  st_LWToolFuncs& f = t.tool;
  f.done = &SketchDone;
  f.help = &SketchHelp;
  f.count = &SketchCount;
  f.handle = &SketchHandle;
  f.adjust = &AdjustInfo;
  f.draw = &DrawInfo;
  f.dirty = &SketchDirtyCb;
  f.down = &DownInfo;
  f.up = &UpInfo;
  f.event = &SketchEvent;
  f.panel = &PanelInfo;
  t.build = &BuildInfo;
  t.test = &SketchTest;
  t.end = &EndInfo;
  t.needsTool = true;
  // The factory gives null when the allocation fails, instead of throwing through the host's call.
  // SetupInfo is passed along to equip the record.
  return SketchActivateWith(
      version, global, local, t, []() -> SketchData* { return new (std::nothrow) InfoData(); }, &SetupInfo);
}

void DrawInfo(void* instance, st_LWWireDrawAccess* access) {
  InfoData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    const InfoOpt* info = InfoOptions();
    auto* tool = static_cast<PickSurfTool*>(r->tool.get());
    // Without options the labels are left out, but the pick tool further down still draws.
    if (info && tool) {
      const bool geometry = Switch(*info, InfoOpt::kShowGeom), names = Switch(*info, InfoOpt::kShowMat);
      for (int z = 0; z < tool->zones.count; ++z) {
        const Zone* zone = tool->zones.items[z];
        // Skipped without renumbering: z has to go on matching the index used by Count.
        if (!zone) continue;
        char label[kInfoLabelSize];
        InfoZoneLabel(*info, z, geometry, names, label);
        BBox<double> box;
        zone->CalcBox(box);
        vp.DRAW_TEXT((box.min + box.max) * 0.5, label, kLabelColour);
      }
      char number[16];
      // Both lists are filled by Count, and only for the switches that were on at that build;
      // otherwise nothing is drawn here. 16 characters hold any int.
      for (const DynamicArray<InfoLabel>* list : {&info->polygonLabels, &info->pointLabels})
        for (int k = 0; k < list->count; ++k) {
          std::snprintf(number, sizeof number, "%d", list->items[k].index);
          vp.DRAW_TEXT(list->items[k].pos, number, kLabelColour);
        }
    }
    if (r->tool) r->tool->Draw(vp, true, false);
  } catch (...) {
  }
  // Outside the try block, so the drawing begun above is also ended when something in between
  // throws.
  SketchDrawEnd(*r);
}

int DownInfo(void* instance, st_LWToolEvent* event) {
  InfoData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return 1;
  // A press with the clone flag does not reach the pick tool and so changes no zone; it only asks
  // the host for a clone through the test code.
  const bool clone = event && (event->flags & kSketchCloneFlag);
  try {
    DimDownEvent(*r, event);
    if (!clone) r->tool->MouseDown(lw_scene->event, *lw_scene);
  } catch (...) {
  }
  r->testCode = clone ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  return 1;
}

int AdjustInfo(void* instance, st_LWToolEvent* event, int index) {
  InfoData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj() || (event && (event->flags & kSketchCloneFlag))) return index;
  try {
    // The scene's event has to be brought up to date first, because MouseMove works from that and
    // not from the host's event.
    lw_scene->event.Adjust(event);
    r->tool->MouseMove(lw_scene->event, *lw_scene);
    r->tool->Refresh();
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
  return index;
}

void UpInfo(void* instance, st_LWToolEvent*) {
  InfoData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return;
  try {
    // The host's event is not read here: the release acts on the scene's event as the press and
    // the drags left it.
    r->tool->MouseUp(lw_scene->event, *lw_scene);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
}

const char* BuildInfo(void* instance, st_MeshEditOp* op) {
  InfoData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    InfoOpt* info = InfoOptions();
    if (op && r->inElems && r->snap && info) {
      // ReadLayer has to come first, since Count uses the picks as indices into the surfaces it
      // prepares.
      ReadLayer(*r, op);
      Count(*r, *info, op);
    }
  } catch (...) {
  }
  // Set after a failure as well, so a build that threw does not itself ask for another one.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndInfo(void* instance, int) {
  InfoData* r = Rec(instance);
  if (!r) return;
  try {
    // Surfaces, map, input mirror and picks are dropped together, as the picks are mere indices
    // into the surfaces. The statistics in the Info set are not touched here.
    if (r->snap) r->snap->ResetGeom();
    r->surfMap.Reset();
    if (r->inElems) r->inElems->Reset(true);
    if (r->tool) r->tool->Reset();
    SketchEndCommon(*r);
  } catch (...) {
    r->testCode = TOOLTEST_UPDATE;
  }
}

// The popup callbacks do not use their data argument; they read the Info set, so they work without
// a record.
int get_info_surfcount(void*) {
  const InfoOpt* info = InfoOptions();
  return info ? info->surfaceNames.count : 0;
}

const char* get_info_surfname(void*, int index) {
  const InfoOpt* info = InfoOptions();
  if (!info || index < 0 || index >= info->surfaceNames.count || !info->surfaceNames.items[index]) return nullptr;
  // Points into the stored name and is no copy, so it must not be kept across a build, which
  // collects the names anew.
  return info->surfaceNames.items[index]->Text();
}

st_LWXPanel* PanelInfo(void* instance) {
  // Static, since the descriptor passes on only the addresses of these tables. Controls and data
  // have to list the same ids, and a zero entry ends each table.
  static const st_LWXPanelControl controls[] = {
      {kInfoCtlPolygons, "Polygon Count", "integer"},
      {kInfoCtlFlatSurfs, "Flat Surf Count", "integer"},
      {kInfoCtlNurbsSurfs, "Nurbs Surf Count", "integer"},
      {kInfoCtlPoints, "Points Count", "integer"},
      {kInfoCtlMaterials, "Materials", "iPopChoice"},
      {kInfoCtlShowGeom, "Show Geom Info", "iBoolean"},
      {kInfoCtlShowMat, "Show Materials", "iBoolean"},
      {0, nullptr, nullptr},
  };
  static const st_LWXPanelDataDesc data[] = {
      {kInfoCtlPolygons, "Polygon Count", "integer"},
      {kInfoCtlFlatSurfs, "Flat Surf Count", "integer"},
      {kInfoCtlNurbsSurfs, "Nurbs Surf Count", "integer"},
      {kInfoCtlPoints, "Points Count", "integer"},
      {kInfoCtlMaterials, "Materials", "integer"},
      {kInfoCtlShowGeom, "Show Geom Info", "integer"},
      {kInfoCtlShowMat, "Show Materials", "integer"},
      {0, nullptr, nullptr},
  };
  // The popup entry is its code, the control's id, then the count and name callbacks in that
  // order. The divider entry follows, and zeros close the list.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kInfoCtlMaterials), SketchHintFn(&get_info_surfcount),
      SketchHintFn(&get_info_surfname), SketchHintN(XPH_DIVIDER), SketchHintN(kInfoCtlMaterials),
      SketchHintN(0), SketchHintN(0),
  };
  InfoData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {controls, data, &GetInfo, &SetInfo, hints, 0};
    return SketchMakePanel(xpanfInfo, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

void* GetInfo(void* instance, unsigned long cid) {
  InfoData* r = Rec(instance);
  const InfoOpt* info = InfoOptions();
  if (!r || !info) return nullptr;
  switch (cid) {
    case kInfoCtlPolygons: return IntAnswer(*r, info->polygonCount);
    case kInfoCtlFlatSurfs: return IntAnswer(*r, info->flatSurfaceCount);
    case kInfoCtlNurbsSurfs: return IntAnswer(*r, info->nurbsSurfaceCount);
    case kInfoCtlPoints: return IntAnswer(*r, info->pointCount);
    case kInfoCtlMaterials:
      // The value is an index into the names: three names answer 2. An empty list has no valid
      // index, hence null.
      return info->surfaceNames.count > 0 ? IntAnswer(*r, info->surfaceNames.count - 1) : nullptr;
    case kInfoCtlShowGeom: return IntAnswer(*r, Switch(*info, InfoOpt::kShowGeom) ? 1 : 0);
    case kInfoCtlShowMat: return IntAnswer(*r, Switch(*info, InfoOpt::kShowMat) ? 1 : 0);
    default: return nullptr;
  }
}

int SetInfo(void* instance, unsigned long cid, void* value) {
  InfoData* r = Rec(instance);
  InfoOpt* info = InfoOptions();
  const auto* v = static_cast<const std::int32_t*>(value);
  if (!r || !info || !v) return XPSET_NOTHING;
  try {
    switch (cid) {
      case kInfoCtlShowGeom:
      case kInfoCtlShowMat:
        // Any value other than 0 switches on and is stored as 1.
        if (!SetSwitch(*info, cid == kInfoCtlShowGeom ? InfoOpt::kShowGeom : InfoOpt::kShowMat, *v != 0))
          return XPSET_NOTHING;
        break;
      case kInfoCtlPolygons:
      case kInfoCtlFlatSurfs:
      case kInfoCtlNurbsSurfs:
      case kInfoCtlPoints:
      case kInfoCtlMaterials:
        break;  // read-outs: a typed count is not kept
      default:
        return XPSET_NOTHING;
    }
    // Read-outs come here too, so the panel's set is answered as handled although nothing was
    // stored.
    return DimSetDone(*r);
  } catch (...) {
    return XPSET_NOTHING;
  }
}
