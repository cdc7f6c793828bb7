// DXF import and export beside dxflib itself.
//
// Import: a drawing of n entities (a quarter each LINEs, 3DFACEs, closed
// LWPOLYLINEs of four vertices and INSERTs of a block that inserts another
// block twice) read in full as the command does: dxflib into the drawing
// model, the build into one object per layer, the write into a headless-host
// mesh. The peer is dxflib reading the same file into a receiver that does
// nothing but count the entities. Both sides must count the same entities
// (the model's, blocks included, against the receiver's calls) before the
// row is timed. The counters read_ns, build_ns and write_ns split our time
// per run into its three shares.
//
// Export: n triangles over a grid written as an AC1015 file by our export
// (through FileSave and our writer of dxflib's groups), against dxflib's own
// stream writer emitting the same 3DFACEs from an array after the same
// header; both files must hold n faces before the row is timed.
//
// The 10^6 rows run with ZARVO_BENCH_BIG only (scripts/bench --big).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "bench/BenchRatio.h"
#include "bridge/LwElements.h"
#include "foundation/containers/Container.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "host/ModuleGlobals.h"
#include "library/dxf/DxfCommands.h"
#include "library/dxf/DxfExport.h"
#include "library/dxf/DxfImport.h"
#include "modeler/Host.h"
#include "tools/framework/GObj.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/zarvo-dxfbench-XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string f = made ? made : "/tmp";
    if (made) std::atexit([] { std::filesystem::remove_all(Folder()); });
    return f;
  }();
  return folder;
}

// The drawing of n entities, written once; its path.
std::string Drawing(long n) {
  const std::string path = Folder() + "/drawing_" + std::to_string(n) + ".dxf";
  if (std::filesystem::exists(path)) return path;
  std::string t;
  char line[512];
  auto add = [&](int len) { t.append(line, static_cast<std::size_t>(len)); };
  t += "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
       "  0\nENDTAB\n  0\nENDSEC\n";
  t += "  0\nSECTION\n  2\nBLOCKS\n"
       "  0\nBLOCK\n  2\nInner\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
       "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n"
       "  0\nLWPOLYLINE\n  8\n0\n 90\n4\n 70\n1\n 10\n0.0\n 20\n0.0\n 10\n1.0\n 20\n0.0\n 10\n1.0\n 20\n1.0\n"
       " 10\n0.0\n 20\n1.0\n  0\nENDBLK\n"
       "  0\nBLOCK\n  2\nOuter\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
       "  0\nINSERT\n  8\n0\n  2\nInner\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
       "  0\nINSERT\n  8\n0\n  2\nInner\n 10\n2.0\n 20\n0.0\n 30\n0.0\n 50\n90.0\n"
       "  0\nENDBLK\n  0\nENDSEC\n";
  t += "  0\nSECTION\n  2\nENTITIES\n";
  for (long i = 0; i < n; ++i) {
    const double x = static_cast<double>(i % 1000) * 0.5, y = static_cast<double>(i / 1000) * 0.5;
    switch (i % 4) {
      case 0:
        add(std::snprintf(line, sizeof line,
                          "  0\nLINE\n  8\n0\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n 21\n%.6f\n 31\n0.25\n", x, y,
                          x + 0.3, y + 0.2));
        break;
      case 1:
        add(std::snprintf(line, sizeof line,
                          "  0\n3DFACE\n  8\n0\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n 21\n%.6f\n 31\n0.0\n"
                          " 12\n%.6f\n 22\n%.6f\n 32\n0.1\n 13\n%.6f\n 23\n%.6f\n 33\n0.1\n",
                          x, y, x + 0.4, y, x + 0.4, y + 0.4, x, y + 0.4));
        break;
      case 2:
        add(std::snprintf(line, sizeof line,
                          "  0\nLWPOLYLINE\n  8\n0\n 90\n4\n 70\n1\n 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n"
                          " 10\n%.6f\n 20\n%.6f\n 10\n%.6f\n 20\n%.6f\n",
                          x, y, x + 0.3, y, x + 0.3, y + 0.3, x, y + 0.3));
        break;
      default:
        add(std::snprintf(line, sizeof line, "  0\nINSERT\n  8\n0\n  2\nOuter\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n", x,
                          y));
    }
  }
  t += "  0\nENDSEC\n  0\nEOF\n";
  std::ofstream(path, std::ios::binary) << t;
  return path;
}

// The peer's receiver: counts what the model would hold.
struct Counter : DL_CreationAdapter {
  std::int64_t n = 0;
  void addLine(const DL_LineData&) override { ++n; }
  void add3dFace(const DL_3dFaceData&) override { ++n; }
  void addPolyline(const DL_PolylineData&) override { ++n; }
  void addInsert(const DL_InsertData&) override { ++n; }
};

std::int64_t ModelCount(const CdxfBObj& d) {
  std::int64_t n = d.entities.count;
  for (int i = 0; i < d.blocks.count; ++i) n += d.blocks.items[i]->entities.count;
  return n;
}

struct Shares {
  double read = 0, build = 0, write = 0;
};

// Our whole import into a fresh headless host; the model's entity count,
// negative when something failed.
std::int64_t Ours(const std::string& path, Shares* shares) {
  using Clock = std::chrono::steady_clock;
  modeler::Host host;
  globalm = &modeler::Host::Global;
  const auto t0 = Clock::now();
  LwElements lw;
  CdxfBObj drawing(lw);
  if (!ReadDxfFile(path.c_str(), drawing)) return -1;
  const auto t1 = Clock::now();
  Container<GObj> objects;
  drawing.Build(lw, objects);
  const auto t2 = Clock::now();
  for (int j = 0; j < objects.count; ++j) {
    host.Evaluate("SETALAYER \"" + std::to_string(j + 1) + "\"");
    st_MeshEditOp* edit = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    if (!edit) return -2;
    WriteDxfObject(lw, *objects.items[j], edit);
    edit->done(edit->state, EDERR_NONE, 0);
  }
  const auto t3 = Clock::now();
  if (shares) {
    shares->read += std::chrono::duration<double>(t1 - t0).count();
    shares->build += std::chrono::duration<double>(t2 - t1).count();
    shares->write += std::chrono::duration<double>(t3 - t2).count();
  }
  globalm = nullptr;
  return ModelCount(drawing);
}

std::int64_t Peer(const std::string& path) {
  Counter c;
  DL_Dxf dxf;
  if (!dxf.in(path, &c)) return -3;
  return c.n;
}

void BM_DxfImport(benchmark::State& state) {
  const long n = static_cast<long>(state.range(0));
  const std::string path = Drawing(n);
  const std::int64_t a = Ours(path, nullptr), b = Peer(path);
  if (a < 0 || a != b) {
    FailCheck(state, "ours and dxflib count different entities: " + std::to_string(a) + " and " +
                         std::to_string(b));
    return;
  }
  Shares shares;
  RunRatio(state, "dxflib", [&] { return Ours(path, &shares); }, [&] { return Peer(path); });
  const double runs = static_cast<double>(state.iterations()) * static_cast<double>(n);
  state.counters["read_ns"] = shares.read * 1e9 / runs;
  state.counters["build_ns"] = shares.build * 1e9 / runs;
  state.counters["write_ns"] = shares.write * 1e9 / runs;
}

// ---------------------------------------------------------------- export

// n triangles over a grid of 1,000 points a row.
struct Triangles {
  LwElements elements;  // not bound to a host: the export reads the set only
  Polys polys{elements};
  Curs curs;

  explicit Triangles(long n) {
    const long w = 1000, h = (n / 2 + w - 1) / w + 1;
    for (long y = 0; y <= h; ++y)
      for (long x = 0; x <= w; ++x)
        polys.pnts.AddNewPoint(Vec3<double>(x * 0.01, y * 0.01, static_cast<double>(x * y % 7) * 0.001),
                               static_cast<int>((w + 1) * (h + 1)));
    for (long i = 0; i < n; ++i) {
      const long cell = i / 2, x = cell % w, y = cell / w;
      const int a = static_cast<int>(y * (w + 1) + x), b = a + 1, c = a + static_cast<int>(w) + 1, d = c + 1;
      const int t[2][3] = {{a, b, d}, {a, d, c}};
      polys.AddPol(t[i % 2], 3, static_cast<int>(n));
    }
  }
};

std::int64_t CountFaces(const std::string& path) {
  struct Faces : DL_CreationAdapter {
    std::int64_t n = 0;
    void add3dFace(const DL_3dFaceData&) override { ++n; }
  } f;
  DL_Dxf dxf;
  dxf.in(path, &f);
  return f.n;
}

// dxflib's stream writer with the same 3DFACEs, from the triangle array.
void PeerExport(const std::string& path, const Polys& polys) {
  DL_Dxf dxf;
  DL_WriterA* dw = dxf.out(path.c_str(), DL_Codes::AC1015);
  if (!dw) return;
  dxf.writeHeader(*dw);
  dw->sectionEnd();
  dw->sectionEntities();
  const DL_Attributes attrib("mainlayer", 7, -1, "BYLAYER", 1.0);
  const Pnt<double>* p = polys.pnts.pnt.items;
  for (int i = 0; i < polys.pols.count; ++i) {
    const int* c = polys.pols.items[i]->corners.items;
    const Vec3<double>& a = p[c[0]].pos;
    const Vec3<double>& b = p[c[1]].pos;
    const Vec3<double>& d = p[c[2]].pos;
    dxf.write3dFace(*dw, DL_3dFaceData(a.x, a.y, a.z, b.x, b.y, b.z, d.x, d.y, d.z, d.x, d.y, d.z, 0.0), attrib);
  }
  dw->sectionEnd();
  dxf.writeObjects(*dw);
  dxf.writeObjectsEnd(*dw);
  dw->dxfEOF();
  dw->close();
  delete dw;
}

void BM_DxfExport(benchmark::State& state) {
  const long n = static_cast<long>(state.range(0));
  Triangles t(n);
  const std::string ours = Folder() + "/ours.dxf", peer = Folder() + "/peer.dxf";
  if (ExportDxf(ours.c_str(), &t.polys, t.curs, nullptr) != FILE_OK) {
    state.SkipWithError("our export failed");
    return;
  }
  PeerExport(peer, t.polys);
  const std::int64_t a = CountFaces(ours), b = CountFaces(peer);
  if (a != n || b != n) {
    FailCheck(state, "the files hold " + std::to_string(a) + " and " + std::to_string(b) + " faces, not " +
                         std::to_string(n));
    return;
  }
  RunRatio(
      state, "dxflib", [&] { ExportDxf(ours.c_str(), &t.polys, t.curs, nullptr); }, [&] { PeerExport(peer, t.polys); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000);
  if (BenchBig()) b->Arg(1000000);
}

BENCHMARK(BM_DxfImport)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfExport)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
