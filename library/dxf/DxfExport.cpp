#include "library/dxf/DxfExport.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dxflib/dl_dxf.h>

#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"

const int sketchCOLORdxf[16] = {250, 5, 3, 1, 4, 15, 8, 163, 121, 23, 6, 2, 7, 0, 0, 0};

int DxfColorOfSketch(int c) { return c >= 0 && c < 16 ? sketchCOLORdxf[c] : 256; }

namespace {

// dxflib's ASCII writer with its output going into a FileSave instead of a
// stream: a write that fails is reported (the stream writer drops it), the
// old file stays until the new one is whole, and reals keep every bit
// (shortest round-trip form; the stream writer rounds to 16 decimals, which
// turns small coordinates into 0). The base's own stream is never opened.
class DxfSaveWriter : public DL_WriterA {
 public:
  explicit DxfSaveWriter(FileSave& s) : DL_WriterA("", DL_Codes::AC1015), save(s) {}

  void dxfReal(int gc, double value) const override {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text - 3, value);
    char* end = r.ptr;
    // Readers take "1" for a real too, but a point keeps the value's kind
    // visible to every reader.
    if (std::isfinite(value) && !std::memchr(text, '.', static_cast<std::size_t>(end - text)) &&
        !std::memchr(text, 'e', static_cast<std::size_t>(end - text))) {
      *end++ = '.';
      *end++ = '0';
    }
    Group(gc, text, static_cast<std::size_t>(end - text));
  }
  void dxfInt(int gc, int value) const override {
    char text[16];
    auto r = std::to_chars(text, text + sizeof text, value);
    Group(gc, text, static_cast<std::size_t>(r.ptr - text));
  }
  void dxfHex(int gc, int value) const override {
    char text[16];
    auto r = std::to_chars(text, text + sizeof text, static_cast<unsigned>(value), 16);
    for (char* p = text; p < r.ptr; ++p)
      if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    Group(gc, text, static_cast<std::size_t>(r.ptr - text));
  }
  void dxfString(int gc, const char* value) const override { Group(gc, value, std::strlen(value)); }
  void dxfString(int gc, const std::string& value) const override { Group(gc, value.data(), value.size()); }

  // Groups written between the two calls are held back; the second writes
  // them with the owner handle (330) of every object after its handle (5):
  // the dictionary that lists it, 0 for the root. dxflib's OBJECTS section
  // leaves the owners out, and readers that check the object tree repair
  // every object then.
  void BeginObjects() const { capturing = true; }
  void EndObjects() const {
    capturing = false;
    std::unordered_map<std::string, std::string> owner;
    std::string object;
    for (const auto& [code, text] : held) {
      if (code == 5) object = text;
      if ((code == 350 || code == 360) && !object.empty()) owner.emplace(text, object);
    }
    bool first = true;
    for (const auto& [code, text] : held) {
      Group(code, text.data(), text.size());
      if (code != 5) continue;
      auto it = owner.find(text);
      if (it != owner.end())
        Group(330, it->second.data(), it->second.size());
      else if (first)
        Group(330, "0", 1);
      first = false;
    }
    held.clear();
  }

 private:
  void Group(int gc, const char* text, std::size_t n) const {
    if (capturing) {
      held.emplace_back(gc, std::string(text, n));
      return;
    }
    char line[16];
    int k = 0;
    if (gc < 100) line[k++] = ' ';
    if (gc < 10) line[k++] = ' ';
    auto r = std::to_chars(line + k, line + sizeof line - 1, gc);
    *r.ptr++ = '\n';
    save.Write(line, static_cast<std::size_t>(r.ptr - line));
    save.Write(text, n);
    save.Write("\n", 1);
  }

  FileSave& save;
  mutable bool capturing = false;
  mutable std::vector<std::pair<int, std::string>> held;
};

const char* const kLineTypes[] = {"BYBLOCK",        "BYLAYER",        "CONTINUOUS", "ACAD_ISO02W100", "ACAD_ISO03W100",
                                  "ACAD_ISO04W100", "ACAD_ISO05W100", "BORDER",     "BORDER2",        "BORDERX2",
                                  "CENTER",         "CENTER2",        "CENTERX2",   "DASHDOT",        "DASHDOT2",
                                  "DASHDOTX2",      "DASHED",         "DASHED2",    "DASHEDX2",       "DIVIDE",
                                  "DIVIDE2",        "DIVIDEX2",       "DOT",        "DOT2",           "DOTX2"};
const char* const kBlocks[] = {"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1", "myblock2"};
constexpr const char* kLayer = "mainlayer";

DL_Attributes EntityAttributes(int sketchColour) {
  return DL_Attributes(kLayer, DxfColorOfSketch(sketchColour), -1, "BYLAYER", 1.0);
}

void WriteTables(DL_Dxf& dxf, DxfSaveWriter& dw) {
  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(static_cast<int>(std::size(kLineTypes)));
  for (const char* name : kLineTypes) dxf.writeLinetype(dw, DL_LinetypeData(name, "", 0, 0, 0.0));
  dw.tableEnd();
  // Exactly the layers the file uses: "0", which every drawing has, and
  // the one the entities are on.
  dw.tableLayers(2);
  dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 250, 100, "CONTINUOUS", 1.0));
  dxf.writeLayer(dw, DL_LayerData(kLayer, 0), DL_Attributes("", 7, 100, "CONTINUOUS", 1.0));
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1.0, 1.0, 1.0, 1.0, 1.0);
  dxf.writeBlockRecord(dw);
  dxf.writeBlockRecord(dw, "myblock1");
  dxf.writeBlockRecord(dw, "myblock2");
  dw.tableEnd();
  dw.sectionEnd();
}

void WriteBlocks(DL_Dxf& dxf, DxfSaveWriter& dw) {
  dw.sectionBlocks();
  for (const char* name : kBlocks) {
    dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, name);
  }
  dw.sectionEnd();
}

void WriteFaces(DL_Dxf& dxf, DxfSaveWriter& dw, Polys& polys) {
  for (int i = 0; i < polys.pols.count; ++i) {
    const Pol* p = polys.pols.items[i];
    if (!p || p->corners.count != 3) continue;
    Vec3<double> c[3];
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
      const int j = p->corners.items[k];
      if (j < 0 || j >= polys.pnts.pnt.count) {
        finite = false;
        break;
      }
      c[k] = polys.pnts.pnt.items[j].pos;
      finite = finite && c[k].IsFinite();
    }
    if (!finite) continue;
    dxf.write3dFace(dw,
                    DL_3dFaceData(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[2].x,
                                  c[2].y, c[2].z, 0.0),
                    EntityAttributes(p->sketchColor));
  }
}

bool IsSegFinite(const BaseSegment<double>& s) {
  for (int k = 0; k < s.Count(); ++k) {
    Vec3<double> v;
    s.CalcCp(v, k);
    if (!v.IsFinite() || !std::isfinite(s.Weight(k))) return false;
  }
  return true;
}

void WriteSegment(DL_Dxf& dxf, DxfSaveWriter& dw, const BaseSegment<double>& s, int colour) {
  const int n = s.Count();
  if (n < 2 || !IsSegFinite(s)) return;
  Vec3<double> a, b;
  if (n == 2) {
    s.CalcCp(a, 0);
    s.CalcCp(b, 1);
    dxf.writeLine(dw, DL_LineData(a.x, a.y, a.z, b.x, b.y, b.z), EntityAttributes(colour));
    return;
  }
  BKnot<double> knot;
  s.CalcKnot(knot);
  for (int k = 0; k < knot.count; ++k)
    if (!std::isfinite(knot.items[k])) return;
  // dxflib's spline writer declares the knots and writes neither them nor
  // the weights: both follow here, each weight after its control point.
  dxf.writeSpline(dw, DL_SplineData(knot.degree, knot.count, n, 0, 4), EntityAttributes(colour));
  for (int k = 0; k < knot.count; ++k) dxf.writeKnot(dw, DL_KnotData(knot.items[k]));
  for (int k = 0; k < n; ++k) {
    s.CalcCp(a, k);
    dxf.writeControlPoint(dw, DL_ControlPointData(a.x, a.y, a.z, s.Weight(k)));
    dw.dxfReal(41, s.Weight(k));
  }
}

void WriteCurves(DL_Dxf& dxf, DxfSaveWriter& dw, const Curs& curs) {
  for (int i = 0; i < curs.curs.count; ++i) {
    const Cur* c = curs.curs.items[i];
    if (!c) continue;
    for (int j = 0; j < c->segs.count; ++j)
      if (c->segs.items[j]) WriteSegment(dxf, dw, *c->segs.items[j], c->sketchColor);
  }
}

}  // namespace

int ExportDxf(const char* path, Polys* polys, const Curs& curs, FileError* error) {
  FileSave save;
  if (save.Begin(path, false) != FILE_OK) {
    if (error) *error = save.Error();
    return save.Error().code;
  }
  if (polys) {
    const int before = polys->pols.count;
    for (int i = 0; i < before; ++i) polys->TriplePolygonUV(i, 1e-10);
  }
  DL_Dxf dxf;
  DxfSaveWriter dw(save);
  dxf.writeHeader(dw);
  dw.sectionEnd();
  WriteTables(dxf, dw);
  WriteBlocks(dxf, dw);
  dw.sectionEntities();
  if (polys) WriteFaces(dxf, dw, *polys);
  WriteCurves(dxf, dw, curs);
  dw.sectionEnd();
  dw.BeginObjects();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.EndObjects();
  dw.dxfEOF();
  const int result = save.Commit();
  if (error) *error = save.Error();
  return result;
}
