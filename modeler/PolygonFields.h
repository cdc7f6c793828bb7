#pragma once
// The compact fields of the headless host's polygon record. A scene may hold
// millions of polygons, nearly all with a few points, one of a handful of
// surface names and no tags: a surface name is an 8-byte handle to one shared
// copy of its text, up to three points (a triangle, a curve segment) live
// inside the record, and the tag table is allocated only when a polygon gets
// its first tag. Each type reads
// like the standard container it stands for, so code that edits polygons
// stays plain.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace modeler {

using Id = std::uint64_t;

// A surface name: a handle to the one shared copy of its text. Copying and
// comparing two names costs a pointer; making one from text looks the text
// up in a process-wide table (under a lock), where it stays until the
// process ends: a session names few distinct surfaces.
class SurfaceName {
 public:
  SurfaceName();  // the empty name
  SurfaceName(const std::string& text);  // NOLINT: a name stands in for its text
  SurfaceName(const char* text);         // NOLINT

  const std::string& str() const { return *text; }
  operator const std::string&() const { return *text; }  // NOLINT
  const char* c_str() const { return text->c_str(); }
  bool empty() const { return text->empty(); }

  friend bool operator==(const SurfaceName& a, const SurfaceName& b) { return a.text == b.text; }
  friend bool operator==(const SurfaceName& a, const std::string& b) { return *a.text == b; }
  friend bool operator==(const SurfaceName& a, const char* b) { return *a.text == b; }

 private:
  const std::string* text;  // never null; owned by the shared table
};

std::ostream& operator<<(std::ostream& out, const SurfaceName& name);

// A polygon's points in order: up to kInline inside the record, more on the
// heap. The subset of std::vector<Id> that polygon code uses. Its count
// while inline is one byte after the points, and a heap list keeps its
// count and capacity beside the pointer, so the list's data ends 25 bytes in:
// a record holding it as [[no_unique_address]] puts its small fields in the
// rest of the list's 32 bytes.
class PointList {
 public:
  using value_type = Id;
  using size_type = std::size_t;
  using iterator = Id*;
  using const_iterator = const Id*;
  static constexpr std::uint32_t kInline = 3;

  PointList() = default;
  PointList(std::initializer_list<Id> ids) { assign(ids.begin(), ids.end()); }
  PointList(const std::vector<Id>& ids) { assign(ids.data(), ids.data() + ids.size()); }  // NOLINT
  PointList(const PointList& other) { assign(other.begin(), other.end()); }
  PointList(PointList&& other) noexcept;
  PointList& operator=(const PointList& other);
  PointList& operator=(PointList&& other) noexcept;
  PointList& operator=(std::initializer_list<Id> ids);
  PointList& operator=(const std::vector<Id>& ids);
  ~PointList() { Release(); }

  std::size_t size() const { return OnHeap() ? big.count : small; }
  bool empty() const { return size() == 0; }
  Id* data() { return OnHeap() ? big.ids : local; }
  const Id* data() const { return OnHeap() ? big.ids : local; }
  Id* begin() { return data(); }
  Id* end() { return data() + size(); }
  const Id* begin() const { return data(); }
  const Id* end() const { return data() + size(); }
  Id& operator[](std::size_t i) { return data()[i]; }
  const Id& operator[](std::size_t i) const { return data()[i]; }
  Id& front() { return data()[0]; }
  const Id& front() const { return data()[0]; }
  Id& back() { return data()[size() - 1]; }
  const Id& back() const { return data()[size() - 1]; }

  void reserve(std::size_t n);
  void push_back(Id id);
  void pop_back() { SetSize(size() - 1); }
  void clear() { SetSize(0); }
  void resize(std::size_t n, Id fill = 0);
  Id* insert(const Id* at, Id id);
  Id* erase(const Id* at) { return erase(at, at + 1); }
  Id* erase(const Id* first, const Id* last);
  void assign(const Id* first, const Id* last);
  std::vector<Id> ToVector() const { return std::vector<Id>(begin(), end()); }

  friend bool operator==(const PointList& a, const PointList& b);

 private:
  static constexpr std::uint8_t kOnHeap = 0xff;  // `small` of a list on the heap

  struct Heap {
    Id* ids;
    std::uint32_t capacity;
    std::uint32_t count;
  };

  bool OnHeap() const { return small == kOnHeap; }
  std::size_t Capacity() const { return OnHeap() ? big.capacity : kInline; }
  void SetSize(std::size_t n) {
    if (OnHeap())
      big.count = static_cast<std::uint32_t>(n);
    else
      small = static_cast<std::uint8_t>(n);
  }
  void Release();
  void Take(PointList& other) noexcept;

  union {
    Id local[kInline] = {};
    Heap big;
  };
  std::uint8_t small = 0;  // the count while inline
};

// A polygon's tags (code to text, in code order): no allocation until the
// first tag. The subset of std::map that polygon code uses; iterators of a
// tagless polygon belong to one shared empty map, so find() == end() holds.
class PolygonTags {
 public:
  using Map = std::map<std::uint32_t, std::string>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  PolygonTags() = default;
  PolygonTags(const Map& tags) { *this = tags; }  // NOLINT
  PolygonTags(const PolygonTags& other) { *this = other; }
  PolygonTags(PolygonTags&&) noexcept = default;
  PolygonTags& operator=(const PolygonTags& other);
  PolygonTags& operator=(PolygonTags&&) noexcept = default;
  PolygonTags& operator=(const Map& tags);

  std::size_t size() const { return tags ? tags->size() : 0; }
  bool empty() const { return !tags || tags->empty(); }
  std::size_t count(std::uint32_t code) const { return tags ? tags->count(code) : 0; }
  iterator begin() { return Table().begin(); }
  iterator end() { return Table().end(); }
  const_iterator begin() const { return Table().begin(); }
  const_iterator end() const { return Table().end(); }
  iterator find(std::uint32_t code) { return Table().find(code); }
  const_iterator find(std::uint32_t code) const { return Table().find(code); }
  const std::string& at(std::uint32_t code) const { return Table().at(code); }
  std::string& operator[](std::uint32_t code) { return Made()[code]; }
  std::pair<iterator, bool> emplace(std::uint32_t code, const std::string& text) {
    return Made().emplace(code, text);
  }
  std::size_t erase(std::uint32_t code) { return tags ? tags->erase(code) : 0; }
  // Takes the tag's node out whole: the text it holds stays where it is.
  Map::node_type extract(iterator it) { return Made().extract(it); }
  // The tags as a map (a shared empty one when there are none).
  const Map& AsMap() const { return Table(); }

  friend bool operator==(const PolygonTags& a, const PolygonTags& b) { return a.AsMap() == b.AsMap(); }

 private:
  static Map& None();
  Map& Table() { return tags ? *tags : None(); }
  const Map& Table() const { return tags ? *tags : None(); }
  Map& Made();

  std::unique_ptr<Map> tags;  // null while there are none
};

}  // namespace modeler
