// Whole-tree operations on the child lists of hierarchical cells: export as
// one chunk per cell, rebuild from such chunks, deep copy. All of them walk
// with explicit stacks, so a deep tree costs heap, not call stack.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "foundation/containers/DynamicArray.h"

namespace {

// Appends with geometric growth: stacks and lists here can be long.
template <class T>
void Push(DynamicArray<T>& a, const std::type_identity_t<T>& v) {
  a.Add(v, a.count < 16 ? 16 : a.count);
}

void AppendChunk(Container<Chunk>& chunks, Chunk* c) {
  const int step = chunks.count < 16 ? 16 : chunks.count;
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, step);
}

// ------------------------------------------------ source -> copy lookup

// Keys are addresses spread over all 64 bits (an odd multiplier and a
// rotation are both one-to-one), so the table's low-bit home slots do not
// cluster on aligned addresses.
std::uint64_t Spread(const void* p) {
  return std::rotr(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull, 31);
}

class CopyMap {
 public:
  explicit CopyMap(int n) {
    int s = 64;
    while (s < n && s < (1 << 29)) s *= 2;
    table.ResizeAndRehash(s * 2);
  }
  void Add(const Cell* source, Cell* copy) {
    auto* p = new Pair<HashKeySimple<std::uint64_t, std::uint64_t>, Cell*>;
    p->key = Spread(source);
    p->value = copy;
    if (!table.Move(p, 1)) delete p;
  }
  Cell* Find(const Cell* source) const {
    const auto* p = table.FindP(Spread(source));
    return p ? p->value : nullptr;
  }

 private:
  HashContainer<HashKeySimple<std::uint64_t, std::uint64_t>, Cell*, 75> table;
};

// Records every field of `source` (and of sub-objects held in fields) with
// the field at the same place in `copy`.
void MapFields(CopyMap& map, const HCell& source, HCell& copy) {
  DynamicArray<const HCell*> from;
  DynamicArray<HCell*> to;
  Push(from, &source);
  Push(to, &copy);
  while (from.count > 0) {
    const HCell* s = from.items[--from.count];
    HCell* c = to.items[--to.count];
    const int n = s->TagCount() < c->TagCount() ? s->TagCount() : c->TagCount();
    for (int j = 0; j < n; ++j) {
      BTag* st = s->TagAt(j);
      BTag* ct = c->TagAt(j);
      if (!st || !ct) continue;
      map.Add(st, ct);
      if (!st->IsTag() || !ct->IsTag()) continue;
      const auto* sv = dynamic_cast<const HCell*>(st->Get());
      auto* cv = dynamic_cast<HCell*>(ct->GetM());
      if (sv && cv) {
        map.Add(sv, cv);
        Push(from, sv);
        Push(to, cv);
      }
    }
  }
}

// Re-points the synapser entries of every field of `copy` (sub-objects
// included) that observe a mapped source object.
void RepointLinks(const CopyMap& map, HCell& copy) {
  DynamicArray<HCell*> todo;
  Push(todo, &copy);
  while (todo.count > 0) {
    HCell* c = todo.items[--todo.count];
    for (int j = 0; j < c->TagCount(); ++j) {
      BTag* t = c->TagAt(j);
      if (!t || !t->IsTag()) continue;
      if (Synapser* s = t->SynapserP()) {
        for (int e = 0; e < s->entries.count; ++e) {
          SSlave<Cell>* entry = s->entries.items[e];
          const Cell* observed = entry ? entry->Obj() : nullptr;
          if (!observed) continue;
          if (Cell* mapped = map.Find(observed)) *entry = mapped;
        }
      }
      if (auto* v = dynamic_cast<HCell*>(t->GetM())) Push(todo, v);
    }
  }
}

}  // namespace

// ---------------------------------------------------------- export a tree

bool HCell::ExportHierarchy(Container<Chunk>& chunks) const {
  DynamicArray<const HCell*> stack;
  Push(stack, this);
  while (stack.count > 0) {
    const HCell* c = stack.items[--stack.count];
    std::uint32_t n = 0;
    for (int i = 0; i < c->children.count; ++i) {
      if (c->children.items[i]) ++n;
    }
    auto* chunk = new Chunk(c->CellSKey(), kGateVersion, 0, n);
    MemBlockW w(chunk->data);
    if (!c->Export(w)) {
      delete chunk;
      return false;
    }
    AppendChunk(chunks, chunk);
    // Pushed last child first, so the first child is exported next.
    for (int i = c->children.count - 1; i >= 0; --i) {
      if (c->children.items[i]) Push(stack, c->children.items[i]);
    }
  }
  return true;
}

// ----------------------------------------------------------- deep copy

HCell* HCell::CloneHierarchy(const HCell& source) {
  // The source tree in pre-order, each cell with the index of its parent.
  struct Item {
    const HCell* cell;
    int parent;
  };
  DynamicArray<Item> list;
  {
    struct Open {
      const HCell* cell;
      int index;
    };
    DynamicArray<Open> stack;
    Push(stack, Open{&source, -1});
    while (stack.count > 0) {
      const Open o = stack.items[--stack.count];
      const int me = list.count;
      Push(list, Item{o.cell, o.index});
      for (int i = o.cell->children.count - 1; i >= 0; --i) {
        if (o.cell->children.items[i]) Push(stack, Open{o.cell->children.items[i], me});
      }
    }
  }

  DynamicArray<HCell*> copies;
  copies.ReAlloc(list.count);
  HCell* top = nullptr;
  for (int i = 0; i < list.count; ++i) {
    Cell* made = list.items[i].cell->Clone();
    auto* h = dynamic_cast<HCell*>(made);
    if (!h) {
      delete made;
      delete top;
      return nullptr;
    }
    copies.items[i] = h;
    if (i == 0) {
      top = h;
      continue;
    }
    HCell* parent = copies.items[list.items[i].parent];
    parent->ConnectAdd(h);
    if (parent->ChildAt(parent->ChildCount() - 1) != h) {
      delete h;
      delete top;
      return nullptr;
    }
  }

  // Links inside the tree follow the copy.
  int fields = 0;
  for (int i = 0; i < list.count; ++i) fields += list.items[i].cell->TagCount();
  CopyMap map(list.count + fields);
  for (int i = 0; i < list.count; ++i) {
    map.Add(list.items[i].cell, copies.items[i]);
    MapFields(map, *list.items[i].cell, *copies.items[i]);
  }
  for (int i = 0; i < list.count; ++i) RepointLinks(map, *copies.items[i]);
  return top;
}

// ------------------------------------------------------ rebuild a tree

bool GCell::Create(SObject<GCell>& root, Container<Chunk>& chunks) {
  if (chunks.count < 1 || !chunks.items[0]) return false;
  GCell* old = root.Obj();
  // A registered root belongs to the table; only the table's own holder may
  // replace it, so the table never keeps a root that was deleted here.
  if (old) {
    for (int i = 0; i < s_gcelltable.slots.count; ++i) {
      const auto* p = s_gcelltable.slots.items[i];
      if (p && p->value.Obj() == old && &p->value != &root) return false;
    }
  }

  const Chunk& first = *chunks.items[0];
  Cell* made = CreateByKey(first.key);
  auto* top = dynamic_cast<GCell*>(made);
  if (!top || !IsInheritedKey(first.key, GCell::kCellSKey)) {
    delete made;
    return false;
  }
  {
    MemBlockR r(first.data);
    if (!top->Import(r, first.Version())) {
      delete top;
      return false;
    }
  }

  // The open cells from the top down, each with the children its chunk
  // announced (less those skipped).
  struct Level {
    HCell* cell;
    std::uint32_t expected;
  };
  DynamicArray<Level> levels;
  Push(levels, Level{top, first.childCount});
  int next = 1;
  auto fail = [&] {
    delete top;
    return false;
  };
  while (levels.count > 0) {
    Level& level = levels.items[levels.count - 1];
    if (static_cast<std::uint32_t>(level.cell->ChildCount()) >= level.expected) {
      --levels.count;
      continue;
    }
    if (next >= chunks.count || !chunks.items[next]) return fail();
    const Chunk& c = *chunks.items[next++];
    Cell* child = CreateByKey(c.key);
    auto* h = dynamic_cast<HCell*>(child);
    if (h) {
      level.cell->ConnectAdd(h);
      if (level.cell->ChildAt(level.cell->ChildCount() - 1) != h) h = nullptr;
    }
    if (!h) {
      // Not creatable, or not a cell that can stand in a child list: the
      // chunk goes with its whole subtree, and the parent expects one child
      // fewer.
      delete child;
      --level.expected;
      std::uint64_t pending = c.childCount;
      while (pending > 0) {
        if (next >= chunks.count || !chunks.items[next]) return fail();
        pending = pending - 1 + chunks.items[next++]->childCount;
      }
      continue;
    }
    MemBlockR r(c.data);
    if (!h->Import(r, c.Version())) return fail();
    if (levels.count >= kMaxDepth) return fail();
    Push(levels, Level{h, c.childCount});
  }

  if (old) {
    delete top->gate;
    top->gate = old->gate;
    old->gate = nullptr;
  }
  root = top;
  return true;
}
