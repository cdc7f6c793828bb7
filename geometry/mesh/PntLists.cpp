/*
 * Keeps each point's entries as a span of one shared pool, where first and room fix the stretch
 * and used counts its filled part. Build or LayOut places the spans one after another, and Add
 * relocates or widens a span once it is full.
 */
#include "geometry/mesh/PntLists.h"

#include "geometry/mesh/PolTopo.h"
#include "geometry/surfaces/SIEP.h"

template <class E>
void PntLists<E>::Build(const int* room, int n) {
  Reset();
  if (n <= 0) return;
  spans_.ReAlloc(n);
  int at = 0;
  for (int i = 0; i < n; ++i) {
    const int r = room ? room[i] : 0;
    spans_.items[i] = Span{at, 0, r};
    at += r;
  }
  pool_.ReAlloc(at);
  count = n;
}

template <class E>
void PntLists<E>::LayOut() {
  int at = 0;
  for (int i = 0; i < count; ++i) {
    spans_.items[i].first = at;
    at += spans_.items[i].room;
  }
  pool_.ReAlloc(at);
}

template <class E>
void PntLists<E>::Resize(int n) {
  if (n < 0) n = 0;
  const int old = count;
  spans_.ReAlloc(n);
  // New lists start at the pool's end without room, so the first Add there can grow in place.
  for (int i = old; i < n; ++i) spans_.items[i] = Span{pool_.count, 0, 0};
  count = n;
}

template <class E>
void PntLists<E>::GrowPool(int n) {
  // The pool's block doubles: lists moved one by one to its end would
  // otherwise copy the whole pool each time.
  if (n > pool_.capacity) pool_.ReAllocMem(n > 2 * pool_.capacity ? n : 2 * pool_.capacity);
  pool_.ReAlloc(n);
}

template <class E>
void PntLists<E>::Add(int pnt, const E& e) {
  // The reference stays valid through the growth below, because GrowPool reallocates pool_ and
  // never spans_.
  Span& s = spans_.items[pnt];
  if (s.used == s.room) {
    // Room 0 or 1 becomes 4, and room 3 becomes 6.
    const int grown = s.room < 2 ? 4 : 2 * s.room;
    if (s.first + s.room == pool_.count) {
      // Last in the pool: the room grows in place.
      GrowPool(s.first + grown);
    } else {
      const int to = pool_.count;
      GrowPool(to + grown);
      for (int k = 0; k < s.used; ++k) pool_.items[to + k] = pool_.items[s.first + k];
      s.first = to;
    }
    s.room = grown;
  }
  pool_.items[s.first + s.used++] = e;
}

template class PntLists<PPI>;
template class PntLists<SIEP>;
template class PntLists<int>;
