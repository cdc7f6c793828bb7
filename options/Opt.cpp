/*
 * Builds the root of all options from one table, in which a member's place is its index. The
 * constructor makes the members, flags those that count as option fields and then sets a few first
 * fields that differ from the defaults of their classes. Going back to the defaults undoes these,
 * so they are applied again each time. Messages and the import of stored options also arrive here,
 * and tools reach the root through g_opt, which can be null.
 */
#include "options/Opt.h"

#include <iterator>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "host/LwSysIO.h"
#include "options/DistCell.h"
#include "options/GlobalOpt.h"
#include "options/UnitsData.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/DocObjData.h"
#include "options/sets/InfoOpt.h"
#include "options/sets/JoinOpt.h"
#include "options/sets/PrimOpt.h"
#include "options/sets/RoundOpt.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/UVUtilOpt.h"
#include "options/sets/VaultOpt.h"
#include "options/sets/library/AddLibView.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/objects/base/BoolObjOpt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/ArcsecObjOpt.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "options/sets/objects/railings/FenceObjOpt.h"
#include "options/sets/objects/railings/LineRailingOpt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/railings/RoadOpt.h"
#include "options/sets/objects/railings/StairRailingOpt.h"
#include "options/sets/objects/roofs/AutoRoofObjOpt.h"
#include "options/sets/objects/roofs/ExtendRoofObjOpt.h"
#include "options/sets/objects/roofs/LineRoofObjOpt.h"
#include "options/sets/objects/roofs/NGonRoofObjOpt.h"
#include "options/sets/objects/roofs/RectRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "options/sets/objects/stairs/StairsOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "options/sets/objects/walls/FloorObjOpt.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "options/sets/objects/walls/WinDoorObjOpt.h"
#include "options/sets/objects/walls/WindowObjOpt.h"
#include "options/sets/tools/clone/ArrayCloneOpt.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/CloneSrcOpt.h"
#include "options/sets/tools/clone/LineCloneOpt.h"
#include "options/sets/tools/clone/PointCloneOpt.h"
#include "options/sets/tools/clone/RadialCloneOpt.h"
#include "options/sets/tools/clone/SurfaceCloneOpt.h"
#include "options/sets/tools/legacy/RoundObjOpt.h"
#include "options/sets/tools/modify/CutUtilOpt.h"
#include "options/sets/tools/modify/ModifyOpt.h"
#include "options/sets/tools/nurbs/FreezeOpt.h"
#include "options/sets/tools/nurbs/OCurOpt.h"
#include "options/sets/tools/nurbs/RefineOpt.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "options/sets/tools/uv/RandUVOpt.h"

// Code that may run without options tests Obj() first, as GlobalUnits does.
SObject<Opt> g_opt;

namespace {

// The members in stored order. Option classes are made in their default
// state; the values carry their initial values, which DefaultTags gives
// again ("CloneBoolean" keeps its value).
constexpr FieldDesc kOptFields[] = {
    SubField<GlobalOpt>("Global"),
    SubField<SnapOpt>("SnapData"),
    SubField<AutoParentOpt>("BoolAutoParent"),
    SubField<AutoParentOpt>("PickAutoParent"),
    SubField<AutoParentOpt>("WindowAutoParent"),
    EnumField<ec_PolysType>("PolygonsNurbs", 0),
    DblField<DistCell>("FreezeErr", 0.05),
    IntField("SketchColor", 12),
    IntField("AutoLock", 1),
    IntField("Fix", 0),
    SubField<PopupRectToolSize>("RectSize"),  // 10
    SubField<ArcToolSize>("ArcSize"),
    SubField<CircToolSize>("CircSize"),
    SubField<DocObjData>("Doctor"),
    SubField<PrimOpt>("Prim"),
    SubField<BoolObjOpt>("BoolOpt"),
    SubField<UVOpt>("PrimUV"),
    SubField<LineObjOpt>("Line"),
    SubField<RectObjOpt>("Rect"),
    SubField<ArcObjOpt>("Arc"),
    SubField<CircObjOpt>("Circ"),  // 20
    SubField<PolObjOpt>("Pol"),
    SubField<BoxObjOpt>("Box"),
    SubField<CylObjOpt>("Cyl"),
    SubField<SphObjOpt>("Sph"),
    SubField<ArcsecObjOpt>("Arcsec"),
    SubField<PipeObjOpt>("Pipe"),
    DblField("PipeRadius", 0.2),
    SubField<UVUtilOpt>("UtilUV"),
    SubField<RectUVOpt>("RectUV"),
    SubField<QuadUVOpt>("QuadUV"),  // 30
    SubField<RandUVOpt>("RandUV"),
    EnumField<ec_UtilMode>("UtilMode", 0),
    SubField<ModifyOpt>("Modify"),
    SubField<CutUtilOpt>("Cut"),
    EnumField<ec_SegFull>("ModifySegFull", 0),
    IntField("ArrayCloneCountX", 2),
    IntField("ArrayCloneCountY", 2),
    IntField("ArrayCloneCountZ", 0),
    IntField("ArrayCloneShowDist", 0),
    IntField("CloneBoolean", 0).NoDefault(),  // 40
    SubField<CloneSrcOpt>("CloneSrc"),
    SubField<LibOpt>("CloneLibOpt"),
    SubField<CloneRailOpt>("CloneRail"),
    SubField<CloneRandOpt>("CloneRand"),
    SubField<CloneCollOpt>("CloneColl"),
    IntField("VectorCloneCount", 2),
    SubField<PointCloneOpt>("PointClone"),
    SubField<LineCloneOpt>("LineClone"),
    SubField<ArrayCloneOpt>("ArrayClone"),
    SubField<RadialCloneOpt>("RadialClone"),  // 50
    SubField<SurfaceCloneOpt>("SurfaceClone"),
    SubField<JoinOpt>("Join"),
    SubField<ExplodeOpt>("Explode"),
    SubField<RefineOpt>("Refine"),
    SubField<FreezeOpt>("Freeze"),
    SubField<PatchOpt>("Patch"),
    SubField<FlatPatchOpt>("FlatPatch"),
    SubField<TerPatchOpt>("TerPatch"),
    SubField<SoftOpt>("SoftEdg"),
    SubField<QuadsPatchOpt>("QuadPatch"),  // 60
    SubField<OCurOpt>("OffsetCur"),
    SubField<OEdgOpt>("OffsetEdg"),
    SubField<RCornOpt>("RoundCorn"),
    SubField<REdgOpt>("RoundEdg"),
    SubField<RoundObjOpt>("Round"),
    SubField<ProfileObjOpt>("Profile"),
    SubField<ExtrudeOpt>("Extrude"),
    IntField("ProfileAlign", 0),
    SubField<TopologyOpt>("Topology"),
    SubField<VaultOpt>("Vault"),  // 70
    SubField<InfoOpt>("Info"),
    SubField<WallObjOpt>("Wall"),
    SubField<UVOpt>("WallUV"),
    SubField<FloorObjOpt>("Floor"),
    SubField<UVOpt>("FloorUV"),
    SubField<WindowObjOpt>("Window"),
    SubField<WinDoorObjOpt>("WinDoor"),
    EnumField<ec_PolInst>("ElemPolInst", 0),
    SubField<LibOpt>("ElementLOpt"),
    SubField<RoofOpt>("Roof"),  // 80
    SubField<UVOpt>("RoofUV"),
    SubField<AutoRoofObjOpt>("AutoRoof"),
    SubField<ExtendRoofObjOpt>("ExtendRoof"),
    SubField<LineRoofObjOpt>("LineRoof"),
    SubField<NGonRoofObjOpt>("NGonRoof"),
    SubField<RectRoofObjOpt>("RectRoof"),
    SubField<LibOpt>("ShinglesLibOpt"),
    SubField<PopupRailingObjOpt>("Railing"),
    SubField<LineRailingOpt>("LineRailing"),
    SubField<StairRailingOpt>("StairRailing"),  // 90
    SubField<FenceObjOpt>("Fence"),
    SubField<StairsOpt>("Stairs"),
    SubField<StepsOpt>("Steps"),
    SubField<RoadOpt>("Road"),
    EnumField<ec_TRectMode>("FurnitureMode", 1),
    SubField<AddLibView>("AddLib"),
};
// Checks the number of rows only. kPlainMembers, kOverrides and kFreezeErr hold plain row numbers,
// so a row put in or taken out before the end means renumbering them by hand.
static_assert(sizeof kOptFields / sizeof kOptFields[0] == Opt::kMemberCount);

// The members that are not option fields (Global, the snapping options, the
// three auto-parent choices, ...). Every other member, with everything below
// it, is an option field from construction on.
constexpr int kPlainMembers[] = {0, 1, 2, 3, 4, 7, 8, 28, 29, 32, 33, 35, 36, 37, 38, 39, 52, 53, 69, 70, 71};

// The members whose first field the root sets after making them.
struct Override {
  // Row in kOptFields; the member there must be an option set whose first field is an enum, or the
  // entry has no effect.
  int member;
  int value;
};
constexpr Override kOverrides[] = {
    {2, 0},    // BoolAutoParent: Mode
    {3, 2},    // PickAutoParent: Mode
    {4, 2},    // WindowAutoParent: Mode
    {79, 8},   // ElementLOpt: LType, the element library
    {87, 10},  // ShinglesLibOpt: LType, the shingle-roof presets
};

// Row of "FreezeErr" in the table. If it pointed to a field without a double, FreezeErrFix would
// quietly do nothing.
constexpr int kFreezeErr = 6;

}  // namespace

// constinit has the table ready before any constructor of a static object runs, so such an object
// can already build options from it.
constinit const FieldTable Opt::kFields{nullptr, kOptFields};

// The registry makes a plain GCell for this key: the root is only ever
// constructed directly.
Cell* Opt::Create() { return GCell::Create(); }
ZARVO_CELL_CREATE(Opt_SetDefault)
ZARVO_CELL_CREATE(Opt_SetPresetPathUser)

Opt::Opt() {
  AllocTags();
  // Only a successful Import sets this to true, so it tells stored options from freshly made ones.
  loaded = false;
}

Opt::~Opt() = default;

void Opt::AllocTags() {
  // Makes a second call harmless: once all 97 members exist, nothing is made, flagged or
  // overridden again.
  if (TagCount() > kMemberCount - 1) return;
  AllocTagsOf(kFields);
  int plain = 0;
  for (int i = 0; i < TagCount(); ++i) {
    // Walks both lists in step, so kPlainMembers must be in ascending order. After 4 the next
    // entry is 7: members 5 and 6 get the flag and 7 is passed over. An entry out of order would
    // never match, and the plain members after it would be flagged as well. The size test comes
    // first so that nothing is read past the last entry, 71.
    if (plain < static_cast<int>(std::size(kPlainMembers)) && kPlainMembers[plain] == i) {
      ++plain;
      continue;
    }
    static_cast<Tag*>(TagAt(i))->SetOptFlagRecur();
  }
  ApplyOverrides();
}

// Each step down to the enum may give null, and that override is then skipped. The value is
// written through IntM, which sets no mark; callers that need one set it themselves, as
// DefaultTags does.
void Opt::ApplyOverrides() {
  for (const Override& o : kOverrides) {
    BTag* member = TagAt(o.member);
    auto* set = member ? dynamic_cast<HCell*>(member->GetM()) : nullptr;
    BTag* first = set ? set->TagAt(0) : nullptr;
    if (auto* e = first ? dynamic_cast<EnumICell*>(first->GetM()) : nullptr) *e->IntM() = o.value;
  }
}

void Opt::DefaultTags() {
  // Values take their initial values (and are marked), option sets their
  // own defaults; then every member is marked, as a whole set may have
  // changed, and the overrides come back.
  HCell::DefaultTags();
  for (int i = TagCount() - 1; i >= 0; --i) {
    if (BTag* t = TagAt(i)) t->Dirty();
  }
  // Has to come after the defaults, which give each set the values of its own class. ElementLOpt,
  // for one, needs its LType of 8 back.
  ApplyOverrides();
}

// Resets the "Modify" set alone. It is found by name, so it does not depend on the row number.
void Opt::ModifyDefault() {
  int serial = 0;
  BTag* t = TagAt(StatTagFind980("Modify", serial));
  auto* set = t && t->IsTag() ? dynamic_cast<HCell*>(static_cast<Tag*>(t)->GetM()) : nullptr;
  if (!set) return;
  set->DefaultTags();
  // The defaults work on the fields inside the set; this marks the member that holds it.
  t->Dirty();
}

// Tells messages apart by the key of their class. The result is empty for known and unknown
// messages alike, so a caller cannot learn from it whether anything was done.
SSlave<Cell> Opt::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == Opt_SetPresetPathUser::kCellSKey) {
    Global().SetUserPresetPath();
  } else if (key == Opt_SetDefault::kCellSKey) {
    SetDefaultOpt();
  }
  return {};
}

bool Opt::Import(MemBlockR& r, double version) {
  const bool ok = HCell::Import(r, version);
  // A failed import leaves the flag as it was, and does not clear one set by an earlier import.
  if (ok) loaded = true;
  return ok;
}

void Opt::SetDefaultOpt() {
  // The defaults are made in a second root and carried over through a memory block, just as stored
  // options are read. This root itself stays in place, so g_opt needs no change.
  Opt fresh;
  MemBlock block;
  MemBlockW w(block);
  // A failed export ends here, before anything is changed or reported.
  if (!fresh.Export(w)) return;
  MemBlockR r(block);
  Import(r, 2020.01);
  Dirty();
  // Fresh options have folder type 0, so the preset folder is worked out again from the plug-in's
  // place. This comes after the import, which would otherwise overwrite the result.
  Global().RefreshPluginPresetPath();
  sys.ObjDefer()->MessageInfo("Default options loaded!", nullptr);
}

// Keeps the freeze tolerance at no less than a tenth of a pixel. It raises the value but never
// lowers it: with the initial 0.05, a pixel size of 1 gives 0.1, while a size of 0.2 asks for only
// 0.02 and changes nothing. The field is marked only when it is raised.
void Opt::FreezeErrFix(double pixelSize) {
  const double a = pixelSize * 0.1;
  auto* field = static_cast<Tag*>(TagAt(kFreezeErr));
  auto* err = field ? dynamic_cast<DblCell*>(field->GetM()) : nullptr;
  if (err && a > err->value) static_cast<DblCell*>(field->GetDirt())->value = a;
}

int Opt::StatTagFind980(const char* name, int& serial) { return kFields.Find(name, &serial); }

// Relies on "Global" being row 0 and on the members having been made; nothing is tested here. The
// reference allows changes even though the method is const.
GlobalOpt& Opt::Global() const { return *static_cast<GlobalOpt*>(TagAt(0)->GetM()); }

// Leaves both outputs untouched when there are no options or no unit settings, so callers must
// give them starting values.
void GlobalUnits(int& system, int& digits) {
  if (!g_opt.Obj()) return;
  const BTag* units = g_opt->Global().TagAt(GlobalOpt::kUnits);
  const auto* data = units ? dynamic_cast<const HCell*>(units->Get()) : nullptr;
  if (!data) return;
  // Fields 0 and 1 of the unit settings are taken by place, so their order there must match.
  system = static_cast<const Tag*>(data->TagAt(0))->Int();
  digits = static_cast<const Tag*>(data->TagAt(1))->Int();
}
