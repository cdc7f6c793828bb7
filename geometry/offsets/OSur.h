#pragma once
// The edges of an edge offset. Every boundary edge of a surface that takes
// part is one Edge, seen from the surface on either side of it; the surfaces
// map their own edge numbers to the operation's edges through FwdEdgI
// entries. Surfaces and edges refer to each other by index and raw pointer;
// the operation owns both.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/math/PntTopo.h"

template <class T>
class Element;
template <class T>
class BaseViewport;
template <class T>
class ESur;

// One entry of a surface's edge map: the operation's edge (-1 none) and 1
// when the edge's stored direction runs against the surface's own.
struct FwdEdgI {
  std::int32_t edge = -1;
  std::int32_t rev = 0;

  bool operator==(const FwdEdgI&) const = default;
};
static_assert(sizeof(FwdEdgI) == 8);

template <class T>
class Edge {
 public:
  Edge() = default;
  Edge(const Edge&) = delete;
  Edge& operator=(const Edge&) = delete;

  // Plain edges draw nothing; the kinds that carry geometry draw it.
  virtual void Draw(BaseViewport<T>& vp) const;
  virtual ~Edge() = default;

  // Stores the edge's place in the operation's container and both sides:
  // the side the element sees with orientation 1 is the left one, the
  // neighbouring surface across the edge fills the other. An element that
  // is missing or no surface leaves both sides empty.
  void AllocEtp(const Container<Element<T>>& elems, const EdgTopo& etp, int index);

  std::int32_t index = -1;
  SurfEdgTopo left;   // elem -1: no surface on this side
  SurfEdgTopo right;
  ESur<T>* leftSur = nullptr;   // not owned
  ESur<T>* rightSur = nullptr;  // not owned
};

extern template class Edge<double>;
extern template class Edge<float>;
