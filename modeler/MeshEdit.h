#pragma once
// One mesh-edit operation of the headless host over its scene: the record
// handed to the plug-in and the calls behind it.
//
// Handles are the scene's element ids, so a handle never dangles: a handle
// of a removed element, of an earlier edit or of another scene is looked up
// and answered as unknown. Removed elements stay known until the edit ends;
// a removed point is dropped at the end only when no live polygon uses it.
// An ended operation keeps answering reads (counts, scans, records, tags,
// vertex-map values) against the current scene and refuses every write,
// which the host journals as a warning naming the call and counts.
//
// New elements go to the primary layer, and a polygon's points must live
// there (others are refused). A null surface name gives the current surface.
// addCurve makes a CURV polygon; its flags are accepted and not kept.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "modeler/Scene.h"
#include "sdk/MeshEdit.h"

namespace modeler {

class Host;

enum class EditKind { kCommand, kTool };

class MeshEdit {
 public:
  MeshEdit(Host& host, int selectionMode, EditKind kind);
  MeshEdit(const MeshEdit&) = delete;
  MeshEdit& operator=(const MeshEdit&) = delete;

  st_MeshEditOp* Op() { return &op; }
  bool IsOpen() const { return open; }
  EditKind Kind() const { return kind; }
  bool Modified() const { return modified; }
  // The scene as it was when the edit began.
  const Scene& Before() const { return before; }
  // Elements this edit added, in order.
  const std::vector<Id>& Added() const { return added; }

  // Ends the edit as `done` does.
  void Done(int error, int selm);

  static MeshEdit* From(st_MeshEditState* state) { return reinterpret_cast<MeshEdit*>(state); }

  // The calls of the record, by name.
  int PointCount(int layer, int mode);
  int PolyCount(int layer, int mode);
  int PointScan(PointScanFunc* scan, void* data, int layer);
  int PolyScan(PolyScanFunc* scan, void* data, int layer);
  int FastPointScan(LWFastPointScanFunc* scan, void* data, int layer, int selectedOnly);
  int FastPolyScan(LWFastPolyScanFunc* scan, void* data, int layer, int selectedOnly);
  const st_EDPointInfo* PointInfo(Id point);
  const st_EDPolygonInfo* PolyInfo(Id polygon);
  int PolyNormal(Id polygon, double normal[3]);
  Id AddPoint(const double pos[3]);
  Id AddPoly(std::uint32_t type, Id templ, const char* surface, int n,
             st_GCoreVertex* const* points);
  int RemPoint(Id point);
  int RemPoly(Id polygon);
  int PntMove(Id point, const double pos[3]);
  int PolSurf(Id polygon, const char* surface);
  int PolTag(Id polygon, std::uint32_t tag, const char* text);
  const char* PolyTag(Id polygon, std::uint32_t tag);
  int PntSelect(Id point, int select);
  int PolSelect(Id polygon, int select);
  int PolySelected(Id polygon);
  void* PointVSet(void* vmap, std::uint32_t type, const char* name);
  int PointVGet(Id point, Id polygon, float* value);
  int PntVMap(Id point, Id polygon, std::uint32_t type, const char* name, int dim,
              const float* value);

 private:
  // A write refused because the edit has ended, told to the host.
  void Stale(const char* call);

  // A polygon record is the host's record alone: its corner list, carved
  // by Corners, has room for the corner count it last showed.
  using PolyRecord = st_EDPolygonInfo;

  // Records answered, one slot per handle, in blocks of kSize slots found
  // by handle / kSize and made when a handle of theirs is first answered.
  // A slot never moves, so a record answered stays valid (showing its
  // element as last answered) as long as the edit; handles count up from 1
  // over a session, so the directory stays short. A layer's first scan
  // thus fills a few large blocks instead of making a hash node per
  // element.
  template <class R>
  class RecordSlots {
   public:
    R& At(Id id) {
      const std::size_t b = static_cast<std::size_t>(id >> kBits);
      if (b >= blocks.size()) blocks.resize(b + 1);
      if (!blocks[b]) blocks[b] = std::make_unique<R[]>(kSize);
      return blocks[b][id & (kSize - 1)];
    }
    void Clear() { std::vector<std::unique_ptr<R[]>>().swap(blocks); }

   private:
    static constexpr int kBits = 10;
    static constexpr Id kSize = Id{1} << kBits;
    std::vector<std::unique_ptr<R[]>> blocks;
  };

  // The layer numbers of the current object that a selector covers, in
  // order; empty for an unknown selector.
  std::vector<int> Layers(int selector) const;
  bool PointAlive(const Point& p) const { return !p.removed || p.uses > 0; }
  bool Selected(bool flag) const;
  const st_EDPointInfo* Record(const Point& p, int layerNumber);
  const st_EDPolygonInfo* Record(const Polygon& p, int layerNumber);
  // A live point of the current object by handle, or null.
  Point* LivePoint(Id point);
  Polygon* LivePolygon(Id polygon);
  int PrimaryLayer() const;
  // Room for n corners of a polygon record, carved from blocks that never
  // move.
  st_GCoreVertex** Corners(std::size_t n);
  // The host's one text of a surface name, remembered per name.
  const char* SurfaceText(const SurfaceName& name);
  void Changed() { modified = true; }

  Host& host;
  st_MeshEditOp op{};
  bool open = true;
  int selectionMode;
  EditKind kind;
  bool modified = false;
  Scene before;
  std::vector<Id> added;
  RecordSlots<st_EDPointInfo> pointRecords;
  RecordSlots<PolyRecord> polyRecords;
  std::vector<std::unique_ptr<st_GCoreVertex*[]>> cornerBlocks;
  st_GCoreVertex** cornerNext = nullptr;
  std::size_t cornerFree = 0;  // slots left after cornerNext in the last block
  std::unordered_map<const std::string*, const char*> surfaceTexts;
  std::pair<const std::string*, const char*> lastSurface{nullptr, nullptr};
  // Tags replaced or removed during the edit, kept whole: a text answered
  // before (it lives in its map node) stays valid until the edit ends.
  std::deque<std::map<std::uint32_t, std::string>::node_type> keptTags;
  const void* vmapSelected = nullptr;
};

}  // namespace modeler
