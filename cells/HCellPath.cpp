// Resolving tag paths from a cell: by the recorded indices (version -1
// without the by-name flag), or by names, which understands "PARENT" and the
// retired fields of older versions.

#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"

namespace {

// A legacy field's forward path may lead to another legacy field; a
// declaration that loops back on itself ends here instead of in the stack.
constexpr int kMaxForwardDepth = 16;

// Whether a cell is hierarchical is a question of its C++ class here: the
// steps through it are memory accesses, which a key alone cannot vouch for.
HCell* AsHCell(Cell* c) { return dynamic_cast<HCell*>(c); }

bool Resolve(HCell* start, SSlave<HCell>& cellOut, Index& indexOut, const TagPath& path, double version,
             int depth);

bool ResolveByIndex(HCell* start, SSlave<HCell>& cellOut, Index& indexOut, const TagPath& path) {
  HCell* cur = start;
  int i = path.items[0] ? path.items[0]->index.value : -1;
  for (int j = 1; j < path.count; ++j) {
    if (i < 0) break;
    const s_TagPathItem* item = path.items[j];
    BTag* t = cur->TagAt(i);
    if (!item || !t || !t->IsTag()) return false;
    Cell* v = t->GetM();
    if (!v || !IsInheritedKey(v->CellSKey(), item->cellKey)) return false;
    cur = AsHCell(v);
    if (!cur) return false;
    i = item->index.value;
  }
  // Paths read from a stream can hold any index.
  if (i >= cur->TagCount()) return false;
  cellOut = cur;
  indexOut.value = i < 0 ? -1 : i;
  return true;
}

bool ResolveByName(HCell* start, SSlave<HCell>& cellOut, Index& indexOut, const TagPath& path, double version,
                   int depth) {
  // Legacy fields made on the way live until the resolution ends.
  Container<SObject<LegacyTag>> made;
  HCell* cur = start;
  int g = -1;
  bool legacyStep = false;
  for (int j = 0; j < path.count; ++j) {
    if (g != -1) {
      BTag* t = cur->TagAt(g);
      if (!t || !t->IsTag()) return false;
      cur = AsHCell(t->GetM());
      if (!cur) return false;
    }
    if (legacyStep) {
      cur = AsHCell((*made.items[made.count - 1])->GetM());
      if (!cur) return false;
    }
    const s_TagPathItem* item = path.items[j];
    const char* name = item && item->tagName ? item->tagName : "";
    if (*name == 0) {
      cellOut = cur;
      indexOut.value = -1;
      return true;
    }
    if (std::strcmp(name, "PARENT") == 0) {
      Cell* p = cur->Parent();
      if (!p) return false;
      if (auto* tag = dynamic_cast<BTag*>(p)) {
        cur = AsHCell(tag->Owner());
      } else {
        cur = AsHCell(p);
      }
      if (!cur) return false;
      g = -1;
      legacyStep = false;
      continue;
    }
    LegacyTag* legacy = nullptr;
    if (version != -1.0) {
      const int m = cur->LegacyTagFindByVerName(version, name, 1.7976931348623157e308);
      if (m != -1) {
        auto* holder = new SObject<LegacyTag>;
        made.items = MoveItemToCont(made.items, made.count, made.capacity, holder, 1);
        cur->AllocLegacyTag(m, *holder);
        legacy = holder->Obj();
      }
    }
    const int field = cur->FindTag(name);
    if (!legacy && field == -1) return false;
    bool useLegacy = legacy != nullptr;
    if (legacy && field != -1) useLegacy = version == legacy->retire;
    legacyStep = useLegacy;
    g = useLegacy ? -1 : field;
  }
  if (legacyStep) {
    const LegacyTag* last = made.items[made.count - 1]->Obj();
    return Resolve(cur, cellOut, indexOut, last->path, last->forward, depth + 1);
  }
  cellOut = cur;
  indexOut.value = g;
  return true;
}

bool Resolve(HCell* start, SSlave<HCell>& cellOut, Index& indexOut, const TagPath& path, double version,
             int depth) {
  if (depth > kMaxForwardDepth || path.count <= 0 || !path.items[0]) return false;
  if (!IsInheritedKey(start->CellSKey(), path.items[0]->cellKey)) return false;
  if (version == -1.0 && !path.byName) return ResolveByIndex(start, cellOut, indexOut, path);
  return ResolveByName(start, cellOut, indexOut, path, version, depth);
}

}  // namespace

bool HCell::EvalTagPath(SSlave<HCell>& cellOut, Index& indexOut, const TagPath& path, double version) {
  SSlave<HCell> cell;
  Index index;
  if (!Resolve(this, cell, index, path, version, 0)) return false;
  cellOut = cell;
  indexOut.value = index.value;
  return true;
}
