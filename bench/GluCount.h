#pragma once
// Counts the triangles of the primitives GLU's NURBS tessellator hands out,
// from their vertices, and folds the coordinates into a sink so that the
// tessellation cannot be optimised away. Only built where GLU is installed.

#include <GL/glu.h>

struct GluCount {
  GLenum mode = 0;
  long verts = 0;
  long tris = 0;
  float sink = 0;

  // Registers the counting callbacks (with the normals when asked) on a
  // renderer in tessellator mode; the data pointer is set per run.
  static void Attach(GLUnurbs* nurb, bool normals = false);
};

inline void GLAPIENTRY GluCountBegin(GLenum mode, void* d) {
  auto* c = static_cast<GluCount*>(d);
  c->mode = mode;
  c->verts = 0;
}
inline void GLAPIENTRY GluCountVertex(GLfloat* v, void* d) {
  auto* c = static_cast<GluCount*>(d);
  c->sink += v[0];
  ++c->verts;
}
inline void GLAPIENTRY GluCountNormal(GLfloat* v, void* d) { static_cast<GluCount*>(d)->sink += v[2]; }
inline void GLAPIENTRY GluCountEnd(void* d) {
  auto* c = static_cast<GluCount*>(d);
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
