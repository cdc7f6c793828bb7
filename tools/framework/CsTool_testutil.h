#pragma once
// Test helpers of the construction-plane tool: a tool on the horizontal
// work plane through the world origin, already phased, with a pivot handle
// at the origin and a depth.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/snap/Ucs.h"

// A stored field list of one field: its name, value class key and value
// bytes, as a program of the given version wrote it (for reading retired
// fields).
inline std::vector<std::uint8_t> OneField(const char* name, unsigned long long key, const void* value,
                                          std::size_t valueSize, const char* version) {
  std::vector<std::uint8_t> b;
  const auto raw = [&b](const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  };
  const auto i32 = [&](std::int32_t x) { raw(&x, 4); };
  const auto str = [&](const char* t) {
    i32(static_cast<std::int32_t>(std::strlen(t)));
    for (const char* p = t; *p; ++p) {
      const std::int16_t u = static_cast<signed char>(*p);
      raw(&u, 2);
    }
  };
  i32(1);
  str(name);
  const std::uint64_t k = key;
  raw(&k, 8);
  const std::uint64_t size = 4 + 2 * std::strlen(version) + valueSize + 1;
  raw(&size, 8);
  str(version);
  raw(value, valueSize);
  b.push_back(0);
  return b;
}

// A stored field list of several fields, each as OneField wrote it (its
// count of 1 dropped).
inline std::vector<std::uint8_t> FieldsTree(std::initializer_list<std::vector<std::uint8_t>> fields) {
  std::vector<std::uint8_t> b(4);
  const std::int32_t n = static_cast<std::int32_t>(fields.size());
  std::memcpy(b.data(), &n, 4);
  for (const auto& f : fields) b.insert(b.end(), f.begin() + 4, f.end());
  return b;
}

// Reads the stored bytes into the cell as a program of `version` would.
inline bool ImportBytes(Cell& c, const std::vector<std::uint8_t>& bytes, double version) {
  MemBlock m;
  m.SetData(bytes.data(), bytes.size());
  MemBlockR r(m);
  return c.Import(r, version);
}

inline std::vector<std::uint8_t> OneIntField(const char* name, std::int32_t v, const char* version) {
  return OneField(name, IntCell::kCellSKey, &v, sizeof v, version);
}

inline std::vector<std::uint8_t> OneDblField(const char* name, unsigned long long key, double v, const char* version) {
  return OneField(name, key, &v, sizeof v, version);
}

inline void ObserveHnd(BTool& tool, Hnd& h) { *tool.hnds.AddEmptyM(4) = &h; }

inline double DblAt(const HCell& c, int i) {
  const auto* d = dynamic_cast<const DblCell*>(c.TagAt(i)->Get());
  return d ? d->value : 0.0;
}

inline void SetDblAt(HCell& c, int i, double v) {
  if (auto* d = dynamic_cast<DblCell*>(c.TagAt(i)->GetM())) d->value = v;
}

inline void SetIntAt(HCell& c, int i, int v) {
  if (int* p = static_cast<Tag*>(c.TagAt(i))->IntM()) *p = v;
}

// A viewport of the given view type at 0.01 world units a pixel.
class ViewOf : public RecordingViewport {
 public:
  explicit ViewOf(int view) {
    pAxis = static_cast<e_PAxis>(view);
    pixSize = 0.01;
    frame = CSys<double>();
    // A principal view's frame is that view's axes.
    if (view >= 0 && view < 6) frame.AllocPAxisLeft(static_cast<e_PAxis>(view));
  }
};

struct PlaneToolFixture {
  PlaneToolFixture() : pivot(Vec3<double>(), tool, CsHnd::kPivot | CsHnd::kPlus) {
    Ucs& u = *tool.WorkUcs();
    u.Alloc(CSys<double>());
    tool.SetTagInt(CsTool::kPhase, 1);
    tool.SetTagInt(CsTool::kDepthType, 1);
    ObserveHnd(tool, pivot);
    tool.RefreshToolCsys();
  }
  CsTool tool;
  CsHnd pivot;
};

// The event seen in vp with its ray and snapped output.
inline void Aim(PlainEvent& ev, Viewport& vp, const Vec3<double>& origin, const Vec3<double>& dir,
                const Vec3<double>& out) {
  ev.vpt = &vp;
  ev.ray = BRay<double>(origin, dir);
  ev.snapOut = out;
}
