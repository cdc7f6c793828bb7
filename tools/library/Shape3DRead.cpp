// Shape3D: reading the .s3d text file, versions 2 to 4 and the labelled
// version 1.

#include <cmath>
#include <cstdio>

#include "foundation/text/BFile.h"
#include "foundation/text/QFormat.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace {

// The lines of one file. Every read answers false at a line that cannot be
// read, and for a number that is not finite; a count is also refused when
// the bytes left in the file could not hold that many items (each takes at
// least a byte), before anything is sized by it. A negative count stands
// for no items.
class Lines {
 public:
  // The end of the file is found once: asking the file for it again at
  // every count would drop its read buffer each time.
  explicit Lines(BFile& f) : f(f) {
    const long pos = std::ftell(f.file);
    const long long left = f.BytesLeft();
    end = pos >= 0 && left >= 0 ? pos + left : -1;
  }

  bool Int(int& v, const char* fmt = "%d\n") { return QFScanf(f.file, fmt, &v) == 1; }
  // Two integer lines at once (the scanner skips the line ends as blanks).
  bool Ints(int& a, int& b) { return QFScanf(f.file, "%d %d\n", &a, &b) == 2; }
  // n integer lines into out, up to four to a scan.
  bool Ints(int* out, int n) {
    for (int k = 0; k < n;) {
      const int m = n - k < 4 ? n - k : 4;
      int got = 0;
      int* o = out + k;
      switch (m) {
        case 4:
          got = QFScanf(f.file, "%d %d %d %d\n", o, o + 1, o + 2, o + 3);
          break;
        case 3:
          got = QFScanf(f.file, "%d %d %d\n", o, o + 1, o + 2);
          break;
        case 2:
          got = QFScanf(f.file, "%d %d\n", o, o + 1);
          break;
        default:
          got = QFScanf(f.file, "%d\n", o);
          break;
      }
      if (got != m) return false;
      k += m;
    }
    return true;
  }
  bool Count(int& n, const char* fmt = "%d\n") { return Int(n, fmt) && Bound(n); }
  // A count read otherwise: negative ones made 0; false beyond the bytes
  // left. A count of a few items sizes nothing large, so the file is not
  // asked for its position then (polygons' corner counts, most of all).
  bool Bound(int& n) {
    if (n < 0) n = 0;
    return n <= kFew || n <= Left();
  }
  bool Point(Vec3<double>& p) { return f.ReadVEC3Duni(p) && Finite(p.x) && Finite(p.y) && Finite(p.z); }
  bool Pair(Vec2<double>& p) { return f.ReadVEC2D(p) && Finite(p.x) && Finite(p.y); }
  bool Text(DynamicString<char>& s) { return f.ReadSTR(s); }
  // n point lines appended to out.
  bool Points(VectorArray<Vec3<double>, double>& out, int n) {
    out.ReAllocMem(out.count + n);
    for (int k = 0; k < n; ++k) {
      Vec3<double> p;
      if (!Point(p)) return false;
      out.Add(p, n);
    }
    return true;
  }
  // A control-point line "%lf %lf %lf %lf"; p gets the position (the last
  // three numbers when the weight comes first).
  bool WeightedPoint(Vec3<double>& p, bool weightFirst) {
    double a, b, c, d;
    if (QFScanf(f.file, "%lf %lf %lf %lf\n", &a, &b, &c, &d) != 4) return false;
    p = weightFirst ? Vec3<double>(b, c, d) : Vec3<double>(a, b, c);
    return Finite(p.x) && Finite(p.y) && Finite(p.z);
  }
  // Segments of control-point lines, the first point of each appended to
  // outline.
  bool OutlineSegments(VectorArray<Vec3<double>, double>& outline, int segCount, const char* countFmt,
                       bool weightFirst) {
    for (int s = 0; s < segCount; ++s) {
      int n = 0;
      if (!Count(n, countFmt)) return false;
      for (int k = 0; k < n; ++k) {
        Vec3<double> p;
        if (!WeightedPoint(p, weightFirst)) return false;
        if (k == 0) outline.Add(p, 16);
      }
    }
    return true;
  }

 private:
  static bool Finite(double v) { return std::isfinite(v); }
  // Bytes between the position and the end; -1 when the file cannot tell.
  long long Left() const {
    const long pos = std::ftell(f.file);
    return end < 0 || pos < 0 ? -1 : end - pos;
  }
  static constexpr int kFew = 64;
  BFile& f;
  long long end = -1;
};

// The vertex lines of one polygon over the points [base, base + points):
// indices outside them are refused. The polygon drops a vertex that repeats
// the one before it, as every polygon of the mesh model does, and one left
// with fewer than two corners has none; the vertices as the file lists them,
// which the UV lists follow, are appended to raw.
Pol* ReadPolygon(Lines& in, Points<double>& pts, int base, int points, int count, DynamicArray<int>& raw) {
  const int start = raw.count;
  if (raw.count + count > raw.capacity)
    raw.ReAllocMem(raw.count + count > 2 * raw.capacity ? raw.count + count : 2 * raw.capacity);
  if (!in.Ints(raw.items + start, count)) return nullptr;
  for (int k = 0; k < count; ++k) {
    int& v = raw.items[start + k];
    if (v < 0 || v >= points) return nullptr;
    v += base;
  }
  raw.count += count;
  auto* pol = new Pol(pts, raw.items + start, count);
  if (pol->corners.count < 2) pol->corners.Reset();
  return pol;
}

// The UV indices of one polygon, one per vertex the file lists (raw[0..n)),
// kept for the corners the polygon kept; an index outside the map's values
// (-1 is "no UV") is refused.
bool ReadUvList(Lines& in, const int* raw, int n, const Pol& pol, int values, DynamicArray<int>& list) {
  bool any = false;
  list.ReAllocMem(pol.corners.count);
  for (int c = 0; c < n; ++c) {
    int idx = -1;
    if (!in.Int(idx) || idx < -1 || idx >= values) return false;
    const bool kept = pol.corners.count > 0 && (c == 0 || raw[c] != raw[c - 1]);
    if (!kept) continue;
    list.Add(idx, n);
    any = any || idx != -1;
  }
  // A polygon with no UV at any corner has none in the map.
  if (!any) list.Reset();
  return true;
}

void AppendPol(Polys& polys, Pol* pol, int step) {
  polys.pols.items = MoveItemToCont(polys.pols.items, polys.pols.count, polys.pols.capacity, pol, step);
}

// The material table: each name and colour registered with the element
// model; map[k] = the element-model index of material k.
bool ReadMaterials(Lines& in, Elements& el, int count, DynamicArray<int>& map) {
  map.ReAllocMem(count);
  for (int k = 0; k < count; ++k) {
    DynamicString<char> name;
    Vec3<double> colour;
    if (!in.Text(name) || !in.Point(colour)) return false;
    map.Add(el.AddMatNameUniq(name.Text(), colour, count), count);
  }
  return true;
}

// Polygon pol takes material number m of the file (-1: as built).
bool SetMaterial(Pol& pol, int m, int aux, const DynamicArray<int>& map) {
  if (m == -1) return true;
  if (m < 0 || m >= map.count) return false;
  pol.elemI = -1;
  pol.material = map.items[m];
  pol.freezeMark = aux;
  return true;
}

}  // namespace

bool Shape3D::LoadFile(const char* rootFolder, const char* folder, const char* file) {
  std::FILE* fp = OpenForLoad(rootFolder, folder, file);
  if (!fp) return false;
  BFile f{fp};
  int version = 0;
  bool ok = false;
  if (QFScanf(fp, "shape library 3D version %d\n", &version) == 1) {
    if (version >= 2 && version <= 4) {
      ok = ReadCurrent(f, version);
      if (!ok) Reset();
    } else if (version == 1) {
      ok = ReadLabelled(f);
    }
  }
  std::fclose(fp);
  if (ok) {
    polys.CalcBox(box);
    isLoaded = true;
    state = 1;
  }
  return ok;
}

bool Shape3D::ReadCurrent(BFile& f, int version) {
  Reset();
  Lines in(f);
  // The shingles' sub type and pivots came before the other types had them.
  const bool typed = version >= 3 || id.type == 7;
  if (!in.Int(shapeType)) return false;
  subType = -1;
  if (typed && !in.Int(subType)) return false;
  Vec3<double> sz;
  if (!in.Point(sz)) return false;
  size = sz;
  if (version >= 3) {
    Vec2<double> r;
    if (!in.Pair(r)) return false;
    patternRange = Range<double>(std::fmin(r.x, r.y), std::fmax(r.x, r.y));
  }
  int n = 0;
  if (version >= 3) {
    if (!in.Count(n) || !in.Points(outline, n)) return false;
  } else {
    int flag = 0, skipped = 0;
    if (!in.Int(flag)) return false;
    if (flag != 0) {
      if (!in.Int(skipped) || !in.Count(n) || !in.OutlineSegments(outline, n, "%d\n", false)) return false;
      if (outline.count > 2) outline.Add(outline.items[0], 1);
    }
  }

  int polCount = 0, pntCount = 0;
  if (!in.Count(polCount) || !in.Count(pntCount)) return false;
  polys.pnts.pnt.ReAllocMem(pntCount);
  for (int k = 0; k < pntCount; ++k) {
    Vec3<double> p;
    if (!in.Point(p)) return false;
    polys.pnts.AddNewPoint(p, pntCount);
  }
  polys.pols.ReAllocMem(polCount);
  // Every polygon's vertices as listed, polygon j's from rawStart[j].
  DynamicArray<int> raw, rawStart;
  rawStart.ReAllocMem(polCount + 1);
  for (int j = 0; j < polCount; ++j) {
    int colour = -1, corners = 0;
    if (!in.Ints(colour, corners) || !in.Bound(corners)) return false;
    rawStart.Add(raw.count, polCount + 1);
    Pol* pol = ReadPolygon(in, polys.pnts, 0, pntCount, corners, raw);
    if (!pol) return false;
    pol->sketchColor = colour;
    AppendPol(polys, pol, polCount);
  }

  if (version >= 3) {
    if (!in.Count(n)) return false;
    for (int k = 0; k < n; ++k) {
      int type = 0, count = 0;
      DynamicString<char> dir, part;
      CSys<double> cs;
      Vec3<double> sz2;
      VectorArray<Vec3<double>, double> pts;
      if (!in.Int(type) || !in.Text(dir) || !in.Text(part) || !in.Point(cs.origin) || !in.Point(cs.I) ||
          !in.Point(cs.J) || !in.Point(cs.K) || !in.Point(sz2) || !in.Count(count) || !in.Points(pts, count))
        return false;
      auto* inst = new ShpInst(cs, sz2, &pts, nullptr, e_LibType(WrapIndex(type, kLibTypeCount)), dir.Text(),
                               part.Text());
      polys.insts.items = MoveItemToCont(polys.insts.items, polys.insts.count, polys.insts.capacity, inst, 4);
    }
  }

  DynamicArray<int> matMap;
  if (!in.Count(n) || !ReadMaterials(in, elements, n, matMap)) return false;
  for (int j = 0; j < polCount; ++j) {
    int m = -1, aux = -1;
    if (version >= 4 ? !in.Ints(m, aux) : !in.Int(m)) return false;
    if (!SetMaterial(*polys.pols.items[j], m, aux, matMap)) return false;
  }

  if (!in.Count(n)) return false;
  for (int k = 0; k < n; ++k) {
    DynamicString<char> name;
    int values = 0;
    if (!in.Text(name)) return false;
    const int mapIndex = polys.uvMaps.AddEmptyMap(name.Text(), polCount);
    auto& map = *polys.uvMaps.items[mapIndex];
    if (!in.Count(values)) return false;
    map.values.ReAllocMem(values);
    for (int v = 0; v < values; ++v) {
      Vec2<double> uv;
      if (!in.Pair(uv)) return false;
      map.values.Add(uv, values);
    }
    for (int j = 0; j < polCount; ++j) {
      const int from = rawStart.items[j], to = j + 1 < polCount ? rawStart.items[j + 1] : raw.count;
      if (!ReadUvList(in, raw.items + from, to - from, *polys.pols.items[j], values, *map.pols.items[j])) return false;
    }
  }

  for (DynamicArray<Range<double>>& axis : intervals) {
    if (!in.Count(n)) return false;
    for (int k = 0; k < n; ++k) {
      Vec2<double> r;
      if (!in.Pair(r)) return false;
      axis.Add(Range<double>(r.x, r.y), n);
    }
  }
  if (typed && (!in.Count(n) || !in.Points(pivots, n))) return false;
  return true;
}

bool Shape3D::ReadLabelled(BFile& f) {
  Lines in(f);
  double sx, sy, sz;
  int colour = -1, n = 0;
  if (QFScanf(f.file, "origin dim %lf %lf %lf\n", &sx, &sy, &sz) != 3 || !std::isfinite(sx) || !std::isfinite(sy) ||
      !std::isfinite(sz))
    return false;
  size = Vec3<double>(sx, sy, sz);
  if (!in.Int(colour, "sketch color %d\n") || !in.Count(n, "segcount %d\n")) return false;
  if (!in.OutlineSegments(outline, n, "segpntcount %d\n", true)) return false;
  if (n != 0 && outline.count > 0) outline.Add(outline.items[0], 1);

  // From here on a failure takes the polygons with it.
  const int base = polys.pnts.pnt.count;
  const int pol0 = polys.pols.count;
  int polCount = 0, pntCount = 0;
  bool ok = in.Count(polCount, "pol count %d\n") && in.Count(pntCount, "pnt count %d\n");
  for (int k = 0; ok && k < pntCount; ++k) {
    Vec3<double> p;
    ok = in.Point(p);
    // The labelled files had their third axis the other way round.
    if (ok) polys.pnts.AddNewPoint(Vec3<double>(p.x, p.y, -p.z), pntCount);
  }
  for (int j = 0; ok && j < polCount; ++j) {
    int corners = 0;
    ok = in.Int(colour, "sketch color %d\n") && in.Count(corners, "polpnt count %d\n");
    DynamicArray<int> raw;
    Pol* pol = ok ? ReadPolygon(in, polys.pnts, base, pntCount, corners, raw) : nullptr;
    ok = pol != nullptr;
    if (ok) {
      pol->sketchColor = colour;
      AppendPol(polys, pol, polCount);
    }
  }
  if (!ok) {
    polys.Reset();
    return false;
  }

  int surfaces = 0;
  DynamicArray<int> matMap;
  ok = in.Count(surfaces, "surf count %d\n");
  if (ok && surfaces != 0) {
    ok = ReadMaterials(in, elements, surfaces, matMap);
    for (int j = 0; ok && j < polCount; ++j) {
      int m = -1;
      ok = in.Int(m) && SetMaterial(*polys.pols.items[pol0 + j], m, -1, matMap);
    }
  }
  if (!ok) {
    Reset();
    return false;
  }
  shapeType = 2;
  return true;
}
