#pragma once
// Field helpers for the option classes of the objects: the few fields whose
// value at construction differs from the default their class restores, and
// the fields a class marks as option fields itself. An index that is not a
// plain field of the expected value class is ignored.

class HCell;

// Field `index` (a DblCell or derived value) takes v; nothing is marked.
void SetDblFieldValue(HCell& cell, int index, double v);
// Field `index` takes v and is marked dirty, as a restored default is.
void DefaultDblField(HCell& cell, int index, double v);
// The sub-object held by field `index`, or null.
HCell* SubCellAt(HCell& cell, int index);
// Marks field `index` as an option field: it follows the tool field it is
// linked to instead of pushing its changes to it.
void SetOptFlag(HCell& cell, int index);
// Field `subIndex` (an enumeration or IntCell) of the sub-object held by field
// `index` takes v; with markDirty that field is marked dirty.
void SetSubIntField(HCell& cell, int index, int subIndex, int v, bool markDirty);
