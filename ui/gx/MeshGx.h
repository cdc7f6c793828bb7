#pragma once
// MeshGx: the abstract mesh of the graphics layer, the vertex lists a widget
// fills with text and frame geometry, with the three vertex records those
// lists hold. A vertex list is read as triangles (three vertices each) or as
// edges (two vertices each).
//
// Colours are 32-bit words 0xAARRGGBB: blue in bits 0-7, green 8-15, red
// 16-23, alpha 24-31.

#include <cstdint>

#include "foundation/ownership/SMaster.h"

class MaterialGx;

struct s_GxVert_PosCol {
  float x, y, z;
  std::uint32_t color;
};

struct s_GxVert_PosNormCol {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t color;
};

struct s_GxVert_PosColUV {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};

class MeshGx {
 public:
  // The platform's mesh, owned by the caller: null on this host unless the
  // software switch is on (ui/gx/GxSoftwareSwitch.h), then an SfMeshGx.
  static MeshGx* MakeNew();

  MeshGx();
  MeshGx(const MeshGx&) = delete;
  MeshGx& operator=(const MeshGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<MeshGx>* ThisSMC() const { return &master; }
  virtual const SSlave<MeshGx>* ThisSLC() const { return &master; }
  virtual SMaster<MeshGx>* ThisSM() { return &master; }
  virtual SSlave<MeshGx>* ThisSL() { return &master; }
  // Observers read null from here on.
  virtual ~MeshGx();

  // Each replaces the list of its kind by n vertices; false (the mesh
  // unchanged) for n below 0 or null vertices with n above 0.
  virtual bool SetTriangles(const s_GxVert_PosNormCol* v, int n) = 0;
  virtual bool SetTriangles(const s_GxVert_PosColUV* v, int n) = 0;
  virtual bool SetTriangles(const s_GxVert_PosCol* v, int n) = 0;
  virtual bool SetTriangles(const s_GxVert_PosNormCol* v, int n, int* indices, int nIndices) = 0;
  virtual bool SetEdges(const s_GxVert_PosCol* v, int n) = 0;
  virtual void ResetTriangles() = 0;
  virtual void ResetEdges() = 0;
  virtual bool HasTriangles() const = 0;
  virtual bool HasEdges() const = 0;

 private:
  SMaster<MeshGx> master;

 public:
  // Not owned; null when made. Widgets point it at a font's material to
  // draw text.
  MaterialGx* material = nullptr;
};
