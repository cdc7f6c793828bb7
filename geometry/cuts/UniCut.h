#pragma once
// UniCut<T>: one split point that several owners see: a parameter along an
// edge or a surface direction, and the sources that caused it. It embeds
// its own master, so an SSlave<UniCut<T>> that observes it reads null once
// the cut is gone. SrcObj is the abstract source; each tool that makes cuts
// derives its own kind.

#include "foundation/containers/Container.h"
#include "foundation/ownership/SMaster.h"

// The cause of a cut. Clone makes a copy owned by the caller (null when the
// kind cannot copy itself); IsEqual tells whether two sources stand for
// the same cause.
class SrcObj {
 public:
  SrcObj() = default;
  SrcObj(const SrcObj&) = default;
  SrcObj& operator=(const SrcObj&) = default;
  virtual ~SrcObj() = default;
  virtual SrcObj* Clone() const = 0;
  virtual bool IsEqual(const SrcObj& other) const = 0;
};

template <class T>
class UniCut {
 public:
  SMaster<UniCut> master;  // observers read null once the cut is gone
  T t = T(0);
  Container<SrcObj> srcs;  // owned

  // Takes over src (a null source adds no entry).
  UniCut(T param, SrcObj* src);
  // Copies every source (Clone; a source that cannot copy itself leaves
  // an empty slot).
  UniCut(T param, const Container<SrcObj>& sources);
  UniCut(const UniCut&) = delete;
  UniCut& operator=(const UniCut&) = delete;
  virtual ~UniCut();

  // A new cut at the same parameter with copies of the sources, owned by
  // the caller.
  UniCut* Clone() const { return new UniCut(t, srcs); }

  // Cuts order by their parameter (a shared edge sorts its splits so).
  bool operator<(const UniCut& o) const { return t < o.t; }
  bool operator<=(const UniCut& o) const { return t <= o.t; }

  // The observation protocol of SMaster.
  bool IsThisSM() const { return true; }
  SMaster<UniCut>* ThisSM() { return &master; }
  SSlave<UniCut>* ThisSL() { return &master; }
  const SMaster<UniCut>* ThisSMC() const { return &master; }
  const SSlave<UniCut>* ThisSLC() const { return &master; }
};

extern template class UniCut<double>;
extern template class UniCut<float>;
