/*
 * Declares the chain tool's stored fields and gives the points and editing code access to them by
 * index. The readers look up a field's tag, check the type of its cell and fall back to a neutral
 * value when either is missing. Writes meant for linked cells go through DirtSynap, which marks
 * the partners and hands out the cell. The points' refresh relies on the dirty and value-type
 * queries at the end to decide whether to follow the tool.
 */
#include "tools/sketch/NetTool.h"

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BKnot.h"
#include "options/DistCell.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetPnt.h"

namespace {

// Entries follow the header's enum, from "Mode" at 15 to "Platform" at 27. Inserting or reordering
// one here means changing the enum as well.
constexpr FieldDesc kNetToolFields[] = {
    EnumField<ec_NetMode>("Mode", 0),
    ExField("Side"),
    ExField("Width"),
    IntField("Locked", 0),
    IntField("Start", 1),
    IntField("End", 1),
    IntField("Tangent", 0),
    DblField<DistCell>("Dist", 0.0),
    DblField("Angle", 0.0),
    SubField<ContNetPnt>("Points"),
    SubField<ValType>("ToolValType"),
    DblField("Radius", 0.0),
    ExField("Platform"),
};

// Older trees kept the band's side and width and a single edited point on
// the chain itself; those values are read and dropped.
constexpr double kRetired = 5.5103;
// "Side" and "Width" also name current fields, but there they are links, while these entries
// describe the plain values of older trees.
constexpr LegacyDesc kNetToolLegacy[] = {
    {EnumField<ec_LRC>("Side", 0), kRetired, 0, nullptr},
    {DblField<DistCell>("Width", 0.0), kRetired, 0, nullptr},
    {IntField("PointI", 0), kRetired, 0, nullptr},
    {SubField<NetPnt>("Point"), kRetired, 0, nullptr},
    {EnumField<ec_SingleAll>("SingleAll", 0), kRetired, 0, nullptr},
};

}  // namespace

// The base table's fields come first, so it must contribute exactly 15 for kMode to be right.
constinit const FieldTable NetTool::kFields{&CsTool::kFields, kNetToolFields, kNetToolLegacy};

ZARVO_CELL_CREATE(NetTool)
ZARVO_CELL_CREATE(NetTool_Close)
ZARVO_CELL_CREATE(NetTool_DeleteLast)

NetTool::NetTool() { AllocTagsOf(kFields); }

// The tool's own objects go first, then its button observers; the base
// then deletes the fields, and with "Points" the points and their handles.
NetTool::~NetTool() {
  PickKnot.ResetObj();
  WidthHnd.ResetObj();
  TanHnds.Reset();
  LockBut = static_cast<const UcsBut*>(nullptr);
  StartBut = static_cast<const UcsBut*>(nullptr);
  EndBut = static_cast<const UcsBut*>(nullptr);
  TanBut = static_cast<const UcsBut*>(nullptr);
}

int NetTool::StatTagFind1118(const char* name, int& id) {
  // Preset so that id reads -1 if the lookup leaves the serial unset.
  int serial = -1;
  const int i = StatTagFind(name, &serial);
  id = serial;
  return i;
}

Cell* NetTool::DirtSynap(int index) {
  BTag* t = TagAt(index);
  if (!t) return nullptr;
  // Partners are marked before the caller writes, so the new value is in place only once the
  // caller has used the returned cell.
  t->SynapserM().DirtyPartners();
  return t->GetM();
}

double NetTool::Radius() const {
  const BTag* t = TagAt(kRadius);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

ContNetPnt* NetTool::Points() const {
  BTag* t = TagAt(kPoints);
  return t ? dynamic_cast<ContNetPnt*>(t->GetM()) : nullptr;
}

int NetTool::PointCount() const {
  const ContNetPnt* c = Points();
  return c ? c->Count() : 0;
}

NetPnt* NetTool::PointAt(int i) const {
  const ContNetPnt* c = Points();
  // A negative or too large index gives null, as does a missing chain.
  return c ? c->At(i) : nullptr;
}

bool NetTool::IsTagDirty(int index) const {
  const BTag* t = TagAt(index);
  return t && t->IsDirty();
}

int NetTool::ValTypeKind() const {
  const BTag* t = TagAt(kToolValType);
  const auto* vt = t ? dynamic_cast<const ValType*>(t->Get()) : nullptr;
  // -1 means no value type cell. It differs from linkedValType's initial -2, so the first marked
  // check reports a change even then.
  return vt ? vt->Type() : -1;
}

// Both conditions are needed: with handles linked as type 1, marking the field again with type 1
// gives false, and marking it with type 0 gives true.
bool NetTool::IsValTypeChanged() const { return IsTagDirty(kToolValType) && ValTypeKind() != linkedValType; }
