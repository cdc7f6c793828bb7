#pragma once
// Small records shaped like the item types that later subsystems put into
// the containers (control points, offset records, incidence records,
// bubbles, point sets), so the container tests can exercise those paths now.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/containers/DynamicArray.h"

struct TVec3 {
  double x = 0, y = 0, z = 0;
  bool operator==(const TVec3&) const = default;
};
inline TVec3 operator+(const TVec3& a, const TVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVec3 operator*(const TVec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline TVec3 operator/(const TVec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }

// A polymorphic control point: default construction sets the type marker and
// the reference defaults; assignment copies the values and keeps the
// target's marker, as the real control points do.
class TCtrlPnt {
 public:
  static constexpr int kMarker = 0x5EED;

  TCtrlPnt() = default;
  TCtrlPnt(int point, TVec3 p) : pnt(point), pos(p) {}
  TCtrlPnt(const TCtrlPnt&) = default;
  TCtrlPnt& operator=(const TCtrlPnt& o) {
    pnt = o.pnt;
    pos = o.pos;
    return *this;
  }
  virtual ~TCtrlPnt() {}
  virtual int Kind() const { return 1; }

  int marker = kMarker;
  int pnt = -1;
  TVec3 pos;
};
inline int PointIndex(const TCtrlPnt& c) { return c.pnt; }

// An offset record: own index, then left and right neighbours (-1 = none).
struct TOSeg {
  int index = -1;
  int prev = -1;
  int next = -1;
  int type = -1;
};

// A point-incidence record: point index, incidence count.
struct TIncid {
  std::int32_t pnt;
  std::int32_t cnt;
  bool operator==(const TIncid&) const = default;
};

// A curve piece with its bubble: inactive while axis is -1.
struct TBubble {
  int axis = -1;
  double t0 = 0;
};

// A point record with its position first, convertible to the position.
struct TPntRec {
  TVec3 pos;
  std::int32_t state = 3;
  explicit operator TVec3() const { return pos; }
};

// A point set answering PointPosition.
struct TPoints {
  DynamicArray<TPntRec> pnts;
};
inline const TVec3& PointPosition(const TPoints& points, int i) { return points.pnts.items[i].pos; }

// An owned, polymorphic container item that records its deletion, so tests
// can check which items a container deleted and in what order. Clone marks
// the copy; the stream form is the id as an int32, and an id of 666 refuses
// to export or import.
struct TItem {
  static inline std::vector<int> deleted;
  static inline int live = 0;
  static void ResetLog() { deleted.clear(); }

  explicit TItem(int i = 0) : id(i) { ++live; }
  TItem(const TItem& o) : id(o.id), cloned(o.cloned) { ++live; }
  virtual ~TItem() {
    deleted.push_back(id);
    --live;
  }
  virtual TItem* Clone() const {
    auto* c = new TItem(id);
    c->cloned = true;
    return c;
  }
  virtual bool Export(MemBlockW& out) const {
    const std::int32_t v = id;
    out.WriteNext(v);
    return id != 666;
  }
  virtual bool Import(MemBlockR& in, double version) {
    lastVersion = version;
    std::int32_t v = 0;
    if (!in.ReadNext(v)) return false;
    id = v;
    return id != 666;
  }

  int id;
  bool cloned = false;
  double lastVersion = -1;
};

// A derived item with heap memory of its own: deleting it through a TItem*
// without the virtual destructor would leak (the sanitizer build notices).
struct TBigItem : TItem {
  explicit TBigItem(int i = 0) : TItem(i) {}
  TItem* Clone() const override {
    auto* c = new TBigItem(id);
    c->cloned = true;
    return c;
  }
  std::string extra = std::string(64, 'x');
};
