#pragma once
// SnapNurbs<T>: the picks of a NURBS object under one event, for the edit
// tools that select curve segments, surface edges and edge loops, polygon
// edges and faces. Two passes: a bounding test of every element, then the
// elements' own snap test of those that passed; each runs on worker
// threads when the object is large (more than 99,999 elements for the
// bounding pass, more than 15 candidates for the snap test), every worker
// filling its own list and the lists merged in worker order, so the result
// is the same, element by element, as on one thread.
//
// The static members turn picks into the geometry picks a zone keeps: the
// connected parts of picks (a Ctrl-click) and every pickable part of an
// object. Edge loops and connected elements read the object's point
// topology (Nurbs::AllocPntTopo first).

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "options/sets/tools/snap/SnapMask.h"

template <class T>
class Nurbs;
template <class T>
class Event;
template <class T>
class EventPick;
template <class T>
class GeomPick;

// How NearClipping reduces the picks: 0 keeps the front-most facing pick,
// 1 every pick as deep as it within a distance; other values keep all.
using e_SnapClippingMode = std::int32_t;
inline constexpr e_SnapClippingMode SnapClipping_Front = 0;
inline constexpr e_SnapClippingMode SnapClipping_FrontDepth = 1;

template <class T>
class SnapNurbs {
 public:
  const Nurbs<T>* nurbs = nullptr;  // not owned
  const Event<T>* event = nullptr;  // not owned
  f_SnapMask mask = 0;
  T reach = T(0);  // pick radius in world units
  // One candidate list per worker of the bounding pass (empty on one
  // thread), and the merged list: element indices in element order.
  Container<DynamicArray<int>> trCandidates;
  DynamicArray<int> candidates;
  // One pick list per worker of the snap test, and the merged picks, in
  // candidate order (each element's picks in the order it gave them).
  Container<Container<EventPick<T>>> trPicks;
  Container<EventPick<T>> picks;
  // The workers each pass ran on (1: the calling thread alone).
  int bbWorkers = 0;
  int eventWorkers = 0;

  // Stores the inputs, reach = event.PixSize() x pixels, and runs both
  // passes. workers: -1 chooses by the thresholds above (one worker per
  // hardware thread past them); 1 or more fixes the count of both passes.
  // Elements that are null, or whose cached box is not set, are handed to
  // their snap test unfiltered. nurbs and event must outlive the object
  // and stay unchanged while it runs; the elements' snap tests are called
  // from several threads at once.
  SnapNurbs(const Nurbs<T>& nurbs, const Event<T>& event, f_SnapMask mask, int pixels, int workers = -1);
  SnapNurbs(const SnapNurbs&) = delete;
  SnapNurbs& operator=(const SnapNurbs&) = delete;

  // Keeps the front-most picks. A pick faces the viewer when its normal is
  // zero or makes an angle above pi/2 with the event ray; the front-most
  // facing pick F has the smallest depth (the first on ties; a pick whose
  // depth is not a number never is F). No facing pick: every pick goes.
  // Mode 0 keeps F alone; mode 1 keeps F first, then, in order, every
  // other pick whose depth differs from F's by at most dist; other modes
  // keep everything.
  void NearClipping(e_SnapClippingMode mode, T dist);
  // Appends a clone of every pick's geometry pick, in order (the caller
  // owns them); picks without one add nothing.
  void ExportGPick(Container<GeomPick<T>>& out) const;

  // The connected parts of picks, each once, appended to out. With edge
  // bits in mask (0x4410): every segment of a picked curve, the loop of
  // surface edges through a picked edge, every edge of a picked surface or
  // polygon face. Then with face bits (0x3180): the face pick of every
  // element connected to a picked element through kinds the mask allows.
  // Picks naming no element, loop or edge of nurbs are passed over.
  static void CalcCtrlPicks(Container<GeomPick<T>>& out, const Nurbs<T>& nurbs,
                            const Container<EventPick<T>>& picks, f_SnapMask mask);
  // Every part of nurbs the mask allows, appended to out: with face bits
  // the face pick of each element whose face answers to the mask; with
  // 0x10 each segment of every curve, with 0x400 each existing edge of
  // every flat, Bezier and NURBS surface, with 0x4000 each edge of every
  // triangle, quad and polygon island, element by element.
  static void CalcAllPicks(Container<GeomPick<T>>& out, const Nurbs<T>& nurbs, f_SnapMask mask);

  // The element kinds (f_Elem) the Ctrl-click spreads over for a mask.
  static std::int32_t CtrlElemKinds(f_SnapMask mask);
};

// The bounding pass as the parallel evaluation sees it: a view of the
// picking object, over all of its elements.
template <class T>
class BBSnapNurbs {
 public:
  SnapNurbs<T>& s;
  int CountTR() const;
  bool IsParallelTR() const;
  void PrepareTR(int workers);
  void EvalTR(Interval chunk);
  void EndTR();
};

// The snap-test pass: a view of the picking object over its candidates.
template <class T>
class EventSnapNurbs {
 public:
  SnapNurbs<T>& s;
  int CountTR() const;
  bool IsParallelTR() const;
  void PrepareTR(int workers);
  void EvalTR(Interval chunk);
  void EndTR();
};

extern template class SnapNurbs<double>;
extern template class BBSnapNurbs<double>;
extern template class EventSnapNurbs<double>;
