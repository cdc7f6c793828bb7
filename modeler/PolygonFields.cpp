/*
 * Keeps each distinct surface name once in a process-wide table, moves a polygon's points between
 * inline storage and a heap buffer, and makes a tag table when first needed. In the point list,
 * `small` tells which union member is live. Only reserve and assign allocate, and a list on the
 * heap stays there when it shrinks, until its buffer is released or moved away.
 */
#include "modeler/PolygonFields.h"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <unordered_set>

namespace modeler {

namespace {

// Every surface name's text, once. Nodes of an unordered_set keep their
// address when the set grows, so a name's handle stays valid.
const std::string* Shared(const std::string& text) {
  static std::mutex lock;
  // Never deleted, so names held by static objects can still be read while the process exits.
  static std::unordered_set<std::string>* table = new std::unordered_set<std::string>;  // lives to the end
  const std::lock_guard<std::mutex> hold(lock);
  // Insert returns the existing node for a known text, so equal texts give one address; comparing
  // two names by pointer relies on this.
  return &*table->insert(text).first;
}

const std::string* SharedEmpty() {
  static const std::string* const empty = Shared(std::string());
  return empty;
}

}  // namespace

SurfaceName::SurfaceName() : text(SharedEmpty()) {}
SurfaceName::SurfaceName(const std::string& name) : text(name.empty() ? SharedEmpty() : Shared(name)) {}
SurfaceName::SurfaceName(const char* name) : text(!name || !*name ? SharedEmpty() : Shared(name)) {}

std::ostream& operator<<(std::ostream& out, const SurfaceName& name) { return out << name.str(); }

// ------------------------------------------------------------- PointList

PointList::PointList(PointList&& other) noexcept { Take(other); }

PointList& PointList::operator=(const PointList& other) {
  if (this != &other) assign(other.begin(), other.end());
  return *this;
}

PointList& PointList::operator=(PointList&& other) noexcept {
  if (this == &other) return *this;
  // Take overwrites the union without freeing it, so the old buffer must go first.
  Release();
  Take(other);
  return *this;
}

// Holds other's points (its heap buffer, or a copy of its inline ones);
// other is left empty and inline. This list holds nothing on the heap.
void PointList::Take(PointList& other) noexcept {
  if (other.OnHeap()) {
    big = other.big;
  } else {
    std::copy(other.local, other.local + other.small, local);
  }
  // Carries the inline count or the heap mark alike. Zeroing other's then keeps its destructor
  // from deleting the buffer this list now owns.
  small = other.small;
  other.small = 0;
}

PointList& PointList::operator=(std::initializer_list<Id> ids) {
  assign(ids.begin(), ids.end());
  return *this;
}

PointList& PointList::operator=(const std::vector<Id>& ids) {
  assign(ids.data(), ids.data() + ids.size());
  return *this;
}

void PointList::Release() {
  if (OnHeap()) delete[] big.ids;
  small = 0;
}

void PointList::reserve(std::size_t n) {
  if (n <= Capacity()) return;
  Id* grown = new Id[n];
  // Read before Release, which zeroes it; the ids too are copied first, since big overlays local.
  const std::size_t count = size();
  std::copy(begin(), end(), grown);
  Release();
  big = Heap{grown, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(count)};
  small = kOnHeap;
}

void PointList::push_back(Id id) {
  const std::size_t count = size();
  // Capacity is at least 3, so doubling makes room: 3, 6, 12.
  if (count == Capacity()) reserve(Capacity() * 2);
  data()[count] = id;
  SetSize(count + 1);
}

void PointList::resize(std::size_t n, Id fill) {
  reserve(n);
  const std::size_t count = size();
  if (n > count) std::fill(data() + count, data() + n, fill);
  SetSize(n);
}

Id* PointList::insert(const Id* at, Id id) {
  // Taken as an index because push_back may move the points. Inserting 9 at index 1 of 1 2 3
  // appends it, then rotates to 1 9 2 3.
  const std::size_t i = static_cast<std::size_t>(at - begin());
  push_back(id);
  std::rotate(begin() + i, end() - 1, end());
  return begin() + i;
}

Id* PointList::erase(const Id* first, const Id* last) {
  Id* from = begin() + (first - begin());
  Id* to = begin() + (last - begin());
  std::copy(to, end(), from);
  SetSize(size() - static_cast<std::size_t>(to - from));
  return from;
}

void PointList::assign(const Id* first, const Id* last) {
  const std::size_t n = static_cast<std::size_t>(last - first);
  if (n > Capacity()) {
    // first..last may lie in this list only when it fits already.
    Release();
    // If new throws, small is still 0 and the list stays empty and inline.
    big = Heap{new Id[n], static_cast<std::uint32_t>(n), 0};
    small = kOnHeap;
  }
  std::copy(first, last, data());
  SetSize(n);
}

bool operator==(const PointList& a, const PointList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// ----------------------------------------------------------- PolygonTags

PolygonTags& PolygonTags::operator=(const PolygonTags& other) {
  if (this != &other) *this = other.AsMap();
  return *this;
}

PolygonTags& PolygonTags::operator=(const Map& map) {
  // An emptied table is dropped, not copied.
  if (map.empty())
    tags.reset();
  else if (&map != tags.get())
    tags = std::make_unique<Map>(map);
  return *this;
}

// Shared by all tagless polygons, so it must stay empty: additions go through Made.
PolygonTags::Map& PolygonTags::None() {
  static Map none;
  return none;
}

PolygonTags::Map& PolygonTags::Made() {
  if (!tags) tags = std::make_unique<Map>();
  return *tags;
}

}  // namespace modeler
