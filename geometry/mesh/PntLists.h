#pragma once
// PntLists<E>: one short list of entries per point of a point set (the
// polygon corners using a point, the surface uses of a point, the surface
// edges ending at it). Every point's list is a stretch of one shared pool,
// so an index over n points costs two heap blocks instead of one or two per
// point, and dropping it frees two blocks. A list outgrowing its room moves
// to the pool's end with twice the room (the old stretch stays unused until
// Reset); one already at the end grows in place. Entries keep the order
// they were added in.
//
// Instantiated in PntLists.cpp for the entry types the topologies use.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"

template <class E>
class PntLists {
 public:
  // One point's entries, read only; valid until the lists change.
  struct View {
    const E* items = nullptr;
    int count = 0;
    const E& operator[](int k) const { return items[k]; }
    const E* begin() const { return items; }
    const E* end() const { return items + count; }
  };

  int count = 0;  // points covered

  // No points; the blocks are kept for the next build.
  void Reset() {
    count = 0;
    spans_.count = 0;
    pool_.count = 0;
  }
  // n points (n >= 0) with empty lists, point i's list with room for
  // room[i] entries, laid out in point order; room null: no room yet.
  void Build(const int* room, int n);
  // The count becomes n: lists of points below it keep their entries,
  // lists past it go, new points come with empty lists.
  void Resize(int n);
  int Count(int pnt) const { return spans_.items[pnt].used; }
  const E* Items(int pnt) const { return pool_.items + spans_.items[pnt].first; }
  E* Items(int pnt) { return pool_.items + spans_.items[pnt].first; }
  // Point pnt's list (0 <= pnt < count).
  View operator[](int pnt) const { return View{Items(pnt), Count(pnt)}; }
  void Add(int pnt, const E& e);

  // The counted build, for lists whose sizes are known before their
  // entries: Build(nullptr, n), Reserve once per entry to come (nothing
  // else in between), then LayOut gives every list exactly that room, laid
  // out in point order, and AddInRoom fills it. One pass fewer than
  // gathering the sizes apart, and no array for them.
  void Reserve(int pnt) { ++spans_.items[pnt].room; }
  void LayOut();
  // Add where the list still has room (as reserved): no growth check.
  void AddInRoom(int pnt, const E& e) {
    Span& s = spans_.items[pnt];
    pool_.items[s.first + s.used++] = e;
  }
  // Removes entry i of pnt's list, its last entry taking the place.
  void DeleteFast(int pnt, int i) {
    Span& s = spans_.items[pnt];
    pool_.items[s.first + i] = pool_.items[s.first + s.used - 1];
    --s.used;
  }

 private:
  struct Span {
    std::int32_t first = 0;
    std::int32_t used = 0;
    std::int32_t room = 0;
  };
  void GrowPool(int n);
  DynamicArray<Span> spans_;
  DynamicArray<E> pool_;
};
