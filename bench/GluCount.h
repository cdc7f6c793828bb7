#pragma once
// Counts the triangles of the primitives GLU's NURBS tessellator hands out,
// from their vertices, and folds the coordinates into a sink so that the
// tessellation cannot be optimised away. Made storing, it keeps every vertex
// as it comes (three floats, what a host keeps of a tessellation) with the
// primitives they form, so that the result can be checked. Only built where
// GLU is installed.

#include <GL/glu.h>

#include <cmath>
#include <vector>

struct GluCount {
  GLenum mode = 0;
  long verts = 0;
  long tris = 0;
  float sink = 0;
  bool store = false;
  // For maps of four components (GL_MAP*_VERTEX_4) the tessellator hands
  // out each vertex homogeneous, (w x, w y, w z, w), undivided: set, the
  // vertex is divided by its w before it is kept.
  bool homogeneous = false;
  std::vector<float> xyz;  // stored vertices
  std::vector<float> nxyz;  // stored normals, when the renderer hands them out
  struct Prim {
    GLenum mode;
    long first, count;  // vertices of xyz
  };
  std::vector<Prim> prims;

  explicit GluCount(bool storing = false) : store(storing) {}

  // Ready for the next tessellation (the stored arrays keep their memory).
  void Clear() {
    tris = 0;
    xyz.clear();
    nxyz.clear();
    prims.clear();
  }

  // Calls f(i, j, k) with the vertex numbers (in xyz) of every stored
  // triangle.
  template <class F>
  void ForEachTriangle(F&& tri) const {
    for (const Prim& m : prims) {
      const long f = m.first, n = m.count;
      switch (m.mode) {
        case GL_TRIANGLES:
          for (long k = 0; k + 2 < n; k += 3) tri(f + k, f + k + 1, f + k + 2);
          break;
        case GL_TRIANGLE_STRIP:
        case GL_QUAD_STRIP:
          for (long k = 0; k + 2 < n; ++k) tri(f + k, f + k + 1, f + k + 2);
          break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
          for (long k = 1; k + 1 < n; ++k) tri(f, f + k, f + k + 1);
          break;
        case GL_QUADS:
          for (long k = 0; k + 3 < n; k += 4) {
            tri(f + k, f + k + 1, f + k + 2);
            tri(f + k, f + k + 2, f + k + 3);
          }
          break;
        default: break;
      }
    }
  }

  // The area of the stored triangles.
  double Area() const {
    double a = 0;
    ForEachTriangle([&](long i, long j, long k) {
      const float* p = &xyz[3 * i];
      const float* q = &xyz[3 * j];
      const float* r = &xyz[3 * k];
      const double ux = q[0] - p[0], uy = q[1] - p[1], uz = q[2] - p[2];
      const double vx = r[0] - p[0], vy = r[1] - p[1], vz = r[2] - p[2];
      const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
      a += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    });
    return a;
  }

  // Registers the counting callbacks (with the normals when asked) on a
  // renderer in tessellator mode; the data pointer is set per run.
  static void Attach(GLUnurbs* nurb, bool normals = false);
};

inline void GLAPIENTRY GluCountBegin(GLenum mode, void* d) {
  auto* c = static_cast<GluCount*>(d);
  c->mode = mode;
  c->verts = 0;
  if (c->store) c->prims.push_back({mode, static_cast<long>(c->xyz.size() / 3), 0});
}
inline void GLAPIENTRY GluCountVertex(GLfloat* v, void* d) {
  auto* c = static_cast<GluCount*>(d);
  GLfloat p[3] = {v[0], v[1], v[2]};
  if (c->homogeneous)
    for (GLfloat& x : p) x /= v[3];
  c->sink += p[0];
  ++c->verts;
  if (c->store) c->xyz.insert(c->xyz.end(), p, p + 3);
}
inline void GLAPIENTRY GluCountNormal(GLfloat* v, void* d) {
  auto* c = static_cast<GluCount*>(d);
  c->sink += v[2];
  if (c->store) c->nxyz.insert(c->nxyz.end(), v, v + 3);
}
inline void GLAPIENTRY GluCountEnd(void* d) {
  auto* c = static_cast<GluCount*>(d);
  if (c->store) c->prims.back().count = c->verts;
  switch (c->mode) {
    case GL_TRIANGLES: c->tris += c->verts / 3; break;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUAD_STRIP:
    case GL_POLYGON: c->tris += c->verts > 2 ? c->verts - 2 : 0; break;
    case GL_QUADS: c->tris += c->verts / 4 * 2; break;
    default: break;
  }
}

inline void GluCount::Attach(GLUnurbs* nurb, bool normals) {
  gluNurbsCallback(nurb, GLU_NURBS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(GluCountBegin));
  gluNurbsCallback(nurb, GLU_NURBS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(GluCountVertex));
  if (normals) gluNurbsCallback(nurb, GLU_NURBS_NORMAL_DATA, reinterpret_cast<_GLUfuncptr>(GluCountNormal));
  gluNurbsCallback(nurb, GLU_NURBS_END_DATA, reinterpret_cast<_GLUfuncptr>(GluCountEnd));
}
