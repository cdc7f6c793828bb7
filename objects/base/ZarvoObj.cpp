/*
 * Holds a mesh twice, as stored fields and as working geometry, and converts between the two.
 * Refresh resets the geometry and has AllocGeom build it from the fields; RefreshTagsFromGeom goes
 * the other way, and Write passes the geometry on to the element model. Both directions reach the
 * fields by index through ValueOf and DirtSynap. A single static panel declaration fills the panel
 * of each object in IniObj.
 */
#include "objects/base/ZarvoObj.h"

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/RawMeshCells.h"
#include "options/Opt.h"
#include "options/sets/tools/uv/MaterialsCell.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelMarkers.h"

ZARVO_CELL_CREATE(ZarvoObj)

namespace {

// The order must match the index enumeration of the class, where "Points" is 2 because two
// inherited fields come first; the accessors use these indices, not the names.
constexpr FieldDesc kZarvoObjFields[] = {
    ValueField<DAV3DCell>("Points"),
    ValueField<PolysCell>("Polys"),
    ValueField<UVMapsCell>("UVMaps"),
    ValueField<MaterialsCell>("Materials"),
    FieldDesc{"Pan", NumPanel::kCellSKey, &NumPanel::Create, nullptr},
};

// Trees up to 5.5103 kept the panel as a cell of the retired panel class;
// it is read and dropped.
constexpr LegacyDesc kZarvoObjLegacy[] = {
    {FieldDesc{"Pan", ObjPanel::kCellSKey, &ObjPanel::Create, nullptr}, 5.5103, 0, nullptr},
};

// V must be the class the field table gives for this name, since its key goes into both the step
// and the printable path.
template <class V>
void FieldPath(TagPath& p, const char* name) {
  int id = 0;
  p.AddItem(ZarvoObj::kCellSKey, ZarvoObj::StatTagFind(name, &id), V::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("ZarvoObj", ZarvoObj::kCellSKey, name, V::kCellSKey);
}

void PathPoints(TagPath& p) { FieldPath<DAV3DCell>(p, "Points"); }
void PathPolys(TagPath& p) { FieldPath<PolysCell>(p, "Polys"); }
void PathUVMaps(TagPath& p) { FieldPath<UVMapsCell>(p, "UVMaps"); }
void PathMaterials(TagPath& p) { FieldPath<MaterialsCell>(p, "Materials"); }

// The path function is used twice: it fills the path given to the control, and it is handed to the
// resolver, whose result is not needed here.
void Hidden(NumPanel& panel, s_PanGenHelper& gen, void (*build)(TagPath&)) {
  TagPath p;
  build(p);
  TagPathStorage::TagPathToCell(build);
  panel.AddHiddenDataControl(gen, p);
}

class LightWavePanel_ZarvoObj : public LwNumPanel {
 public:
  LightWavePanel_ZarvoObj() { ZarvoObj_DeclarePanel(*this); }
};

// Null when the slot is empty, is not a Tag, or holds a value of another class, so callers need
// only one test.
template <class V>
V* ValueOf(const HCell& cell, int index) {
  auto* t = dynamic_cast<Tag*>(cell.TagAt(index));
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

// The linked cells are marked before the value is handed out for change. A field without a
// synapser has nothing to mark and still gives its value.
template <class V>
V* DirtSynap(HCell& cell, int index) {
  auto* t = dynamic_cast<Tag*>(cell.TagAt(index));
  if (!t) return nullptr;
  if (Synapser* s = t->SynapserP()) s->DirtyPartners();
  return dynamic_cast<V*>(t->GetM());
}

// Whether every entry of idx names one of n items.
bool AllBelow(const DynamicArray<int>& idx, int n) {
  // An empty list passes, so a caller that needs entries has to check the count itself. For n = 3,
  // {0, 2} passes and {0, 3} does not.
  for (int k = 0; k < idx.count; ++k) {
    if (idx.items[k] < 0 || idx.items[k] >= n) return false;
  }
  return true;
}

}  // namespace

constinit const FieldTable ZarvoObj::kFields{&GObj::kFields, kZarvoObjFields, kZarvoObjLegacy};

ZarvoObj::ZarvoObj() { AllocTagsOf(kFields); }

ZarvoObj::~ZarvoObj() = default;

void ZarvoObj_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  Hidden(panel, gen, PathPoints);
  Hidden(panel, gen, PathPolys);
  Hidden(panel, gen, PathUVMaps);
  Hidden(panel, gen, PathMaterials);
}

NumPanel& ZarvoObj_GetNumPanel() {
  // Built on the first call, its constructor declaring the controls, and then shared by all
  // objects until the program ends.
  static LightWavePanel_ZarvoObj declaration;
  return declaration;
}

void ZarvoObj_RefreshTagsFromGeom(GObj& obj) {
  if (auto* z = dynamic_cast<ZarvoObj*>(&obj)) z->RefreshTagsFromGeom();
}

NumPanel* ZarvoObj::PanelM() { return ValueOf<NumPanel>(*this, kPan); }

const DAV3DCell* ZarvoObj::Points() const { return ValueOf<DAV3DCell>(*this, kPoints); }
const PolysCell* ZarvoObj::PolysData() const { return ValueOf<PolysCell>(*this, kPolys); }
const UVMapsCell* ZarvoObj::UVMaps() const { return ValueOf<UVMapsCell>(*this, kUVMaps); }
const MaterialsCell* ZarvoObj::Materials() const { return ValueOf<MaterialsCell>(*this, kMaterials); }

MaterialsCell* ZarvoObj::MaterialsDirtSynap() { return DirtSynap<MaterialsCell>(*this, kMaterials); }
DAV3DCell* ZarvoObj::PointsDirtSynap() { return DirtSynap<DAV3DCell>(*this, kPoints); }
PolysCell* ZarvoObj::PolysDirtSynap() { return DirtSynap<PolysCell>(*this, kPolys); }
UVMapsCell* ZarvoObj::UVMapsDirtSynap() { return DirtSynap<UVMapsCell>(*this, kUVMaps); }

void ZarvoObj::IniObj() {
  GObj::IniObj();
  NumPanel* panel = PanelM();
  if (!panel) return;
  panel->AddTagsRootPath(*this, e_RootPathMode_Own);
  if (Opt* opt = g_opt.Obj()) panel->AddTagsRootPath(*opt, e_RootPathMode_Shared);
  panel->Ini_DynNumPan_from_StatNumPan(ZarvoObj_GetNumPanel());
}

void ZarvoObj::Refresh() {
  if (!IsDirty()) return;
  GObj::Refresh();
  ResetInElem();
  // AllocGeom appends to the polygon set and does not clear it, so the reset has to come first or
  // the polygons of the last build would remain.
  ResetGeom();
  AllocGeom();
}

void ZarvoObj::AllocGeom() {
  Polys* set = polys.Obj();
  if (!set) return;
  if (const MaterialsCell* m = Materials(); m && elements) {
    // Works on a copy so that the stored field keeps its materials. Items, count and capacity are
    // swapped together, as each buffer must stay with its own numbers.
    MaterialsCell copy;
    copy.Ini(m->value);
    elements->materials.Reset();
    std::swap(elements->materials.items, copy.value.items);
    std::swap(elements->materials.count, copy.value.count);
    std::swap(elements->materials.capacity, copy.value.capacity);
  }
  const DAV3DCell* pts = Points();
  if (pts) set->pnts.AddPntPos(pts->value);
  // Counted once the points are in, because the polygon records below are checked against this
  // number.
  const int nPnt = set->pnts.pnt.count;

  // Polygon i of the set stands for record i of "Polys" (empty and refused
  // records leave no polygon), so the UV lists follow the same mapping.
  DynamicArray<int> built;
  if (const PolysCell* pc = PolysData()) {
    for (int i = 0; i < pc->value.count; ++i) {
      const PolygonRawData* r = pc->value.items[i];
      if (!r) continue;
      // With four points, a record {0, 1, 4} is refused, since 4 is not below 4. The check must
      // precede the construction of Pol, which is given these indices.
      if (r->indices.count < 2 || !AllBelow(r->indices, nPnt)) continue;
      auto* pol = new Pol(set->pnts, r->indices.items, r->indices.count);
      pol->elemI = -1;
      pol->sketchColor = -1;
      pol->material = r->material;
      pol->freezeMark = r->attribute;
      set->pols.items = MoveItemToCont(set->pols.items, set->pols.count, set->pols.capacity, pol, 1);
      built.Add(i, 16);
    }
  }
  if (const UVMapsCell* uc = UVMaps()) {
    for (int m = 0; m < uc->value.count; ++m) {
      const UVMapRawData* r = uc->value.items[m];
      if (!r) continue;
      auto* map = new UVMap<Polys, Pol, double>(r->name.Text());
      map->values = r->uvs;
      const int nUv = r->uvs.count;
      // If record 1 of three was refused, built is {0, 2}, so list 1 of the map is copied from
      // source list 2. A missing or bad source list still adds an empty one; skipping it would
      // shift the later lists onto the wrong polygons.
      for (int k = 0; k < built.count; ++k) {
        const int src = built.items[k];
        const DynamicArray<int>* list = src < r->polys.count ? r->polys.items[src] : nullptr;
        auto* copy = new DynamicArray<int>;
        if (list && AllBelow(*list, nUv)) *copy = *list;
        map->pols.items = MoveItemToCont(map->pols.items, map->pols.count, map->pols.capacity, copy, 1);
      }
      set->uvMaps.items = MoveItemToCont(set->uvMaps.items, set->uvMaps.count, set->uvMaps.capacity, map, 1);
    }
  }
}

// The reverse of AllocGeom. Each list is emptied before it is filled, so without a polygon set the
// points, polygons and UV maps end up empty, while the materials come from the element model and
// do not depend on the set.
void ZarvoObj::RefreshTagsFromGeom() {
  const Polys* set = polys.Obj();
  if (MaterialsCell* m = MaterialsDirtSynap(); m && elements) m->Ini(elements->materials);
  if (DAV3DCell* p = PointsDirtSynap()) {
    p->value.Reset();
    if (set) {
      const int n = set->pnts.pnt.count;
      for (int i = 0; i < n; ++i) p->value.Add(set->pnts.pnt.items[i].pos, n);
    }
  }
  if (PolysCell* pc = PolysDirtSynap()) {
    pc->value.Reset();
    if (set) {
      for (int i = 0; i < set->pols.count; ++i) {
        const Pol* pol = set->pols.items[i];
        // A null polygon is stored as a null record to hold its place, because the UV lists are
        // matched to polygons by position.
        PolygonRawData* r = pol ? new PolygonRawData(pol->corners, pol->material, pol->freezeMark) : nullptr;
        pc->value.items = MoveItemToCont(pc->value.items, pc->value.count, pc->value.capacity, r, 1);
      }
    }
  }
  if (UVMapsCell* uc = UVMapsDirtSynap()) {
    uc->value.Reset();
    if (set) {
      for (int m = 0; m < set->uvMaps.count; ++m) {
        const auto* map = set->uvMaps.items[m];
        UVMapRawData* r = map ? new UVMapRawData(map->name, map->values, map->pols) : nullptr;
        uc->value.items = MoveItemToCont(uc->value.items, uc->value.count, uc->value.capacity, r, 1);
      }
    }
  }
}

void ZarvoObj::Write() {
  Polys* set = polys.Obj();
  if (!set) return;
  set->elem.WritePolys(set->pols, set->uvMaps, nullptr);
  set->elem.WriteSurfaces(set->surfs, set->pnts);
  // Runs after both writes, so they still see the state and link each point had before.
  for (int i = 0; i < set->pnts.pnt.count; ++i) {
    Pnt<double>& p = set->pnts.pnt.items[i];
    p.state = PntStateNew;
    p.link = -1;
  }
  GObj::Write();
}

bool ZarvoObj::CalcObjCSys(CSys<double>& cs) {
  if (const Wrap* n = node.Obj()) {
    cs = n->GetPlatfObjCSys();
    return true;
  }
  // The frame is set even when the answer is false. J and K trade directions, J along z and K
  // along y, which reverses the handedness of the x, y, z frame.
  cs = CSys<double>();
  cs.J = Vec3<double>{0, 0, 1};
  cs.K = Vec3<double>{0, 1, 0};
  return false;
}
