#pragma once
// Geometry picks: what a snap or a pick names on an element (the item, and
// within it an island, an edge, a point on the edge, a curve parameter or a
// surface point), behind one interface of type tests, field tests and
// accessors; and the event pick that pairs a pick with where the mouse event
// met it.
//
// -1 marks an unset index; the largest finite T an unset parameter and an
// unset foot point (whose x alone is tested). Picks own no resources.

#include <cstdint>
#include <limits>

#include "foundation/math/Vec.h"

template <class T>
class GeomPick {
 public:
  virtual ~GeomPick() = default;
  // Takes o's fields where both kinds have them.
  virtual void Copy(const GeomPick& o) = 0;
  // A new pick of the same kind and fields; the caller owns it.
  virtual GeomPick* Clone() const = 0;
  virtual void SetEdgT(T) {}
  virtual void SetEdgPntI(int) {}
  virtual bool IsEdgI() const { return false; }
  virtual bool IsEdgPntI() const { return false; }
  virtual bool IsEdgStartPntI() const { return false; }
  // Whether the edge point is the last of an edge of n points.
  virtual bool IsEdgEndPntI(int) const { return false; }
  virtual bool IsEdgT() const { return false; }
  virtual bool IsPntPick() const { return false; }
  virtual bool IsPntCurPick() const { return false; }
  virtual bool IsPntSurfPick() const { return false; }
  virtual bool IsCurPick() const { return false; }
  virtual bool IsPolPick() const { return false; }
  virtual bool IsPolObjPick() const { return false; }
  virtual bool IsESurfPick() const { return false; }
  virtual bool IsFSurfPick() const { return false; }
  virtual bool IsGSurfPick() const { return false; }
  virtual bool IsCurSegI() const { return false; }
  virtual bool IsCurSegPntI() const { return false; }
  virtual bool IsCurSegT() const { return false; }
  virtual bool IsPolEdgI() const { return false; }
  virtual bool IsPolEdgPntI() const { return false; }
  virtual bool IsPolEdgT() const { return false; }
  virtual bool IsSurfIh() const { return false; }
  virtual bool IsSurfEdgI() const { return false; }
  virtual bool IsSurfEdgPntI() const { return false; }
  virtual bool IsSurfEdgT() const { return false; }
  virtual bool IsSurfCP() const { return false; }
  virtual bool IsSurfFoot() const { return false; }
  virtual bool IsSurfIsoU() const { return false; }
  virtual bool IsSurfIsoV() const { return false; }
  virtual bool IsEqualType(const GeomPick&) const { return false; }
  virtual bool IsEqualItem(const GeomPick&) const { return false; }
  virtual bool IsEqualItemEdg(const GeomPick&) const { return false; }
  // Writes nothing in this build.
  virtual void Log(const char*) const {}
  virtual int ItemI() const { return -1; }
  virtual int Ih() const { return -1; }
  virtual int EdgI() const { return -1; }
  virtual int EdgPntI() const { return -1; }
  virtual T EdgT() const { return std::numeric_limits<T>::max(); }

  static constexpr T kUnsetT = std::numeric_limits<T>::max();
};

// A pick on a curve: element, segment, control point, parameter.
template <class T>
class CurPick : public GeomPick<T> {
 public:
  std::int32_t item = -1;
  std::int32_t edg = -1;
  std::int32_t edgPnt = -1;
  T edgT = GeomPick<T>::kUnsetT;

  CurPick() = default;
  CurPick(int i, int e, int p, T t) : item(i), edg(e), edgPnt(p), edgT(t) {}

  void Copy(const GeomPick<T>& o) override;
  GeomPick<T>* Clone() const override { return new CurPick(*this); }
  void SetEdgT(T t) override { edgT = t; }
  void SetEdgPntI(int i) override { edgPnt = i; }
  bool IsEdgI() const override { return edg != -1; }
  bool IsEdgPntI() const override { return edgPnt != -1; }
  bool IsEdgStartPntI() const override { return edgPnt == 0; }
  bool IsEdgEndPntI(int n) const override { return edgPnt == n - 1; }
  bool IsEdgT() const override { return edgT != GeomPick<T>::kUnsetT; }
  bool IsCurPick() const override { return true; }
  bool IsCurSegI() const override { return IsEdgI(); }
  bool IsCurSegPntI() const override { return IsEdgPntI(); }
  bool IsCurSegT() const override { return IsEdgT(); }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsCurPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override;
  bool IsEqualItemEdg(const GeomPick<T>& o) const override;
  int ItemI() const override { return item; }
  int Ih() const override { return 0; }
  int EdgI() const override { return edg; }
  int EdgPntI() const override { return edgPnt; }
  T EdgT() const override { return edgT; }
};

// A pick on an edge of a surface's boundary islands.
template <class T>
class ESurPick : public GeomPick<T> {
 public:
  std::int32_t item = -1;
  std::int32_t ih = -1;
  std::int32_t edg = -1;
  std::int32_t edgPnt = -1;
  T edgT = GeomPick<T>::kUnsetT;

  ESurPick() = default;
  ESurPick(int i, int h, int e, int p, T t) : item(i), ih(h), edg(e), edgPnt(p), edgT(t) {}

  void Copy(const GeomPick<T>& o) override;
  GeomPick<T>* Clone() const override { return new ESurPick(*this); }
  void SetEdgT(T t) override { edgT = t; }
  void SetEdgPntI(int i) override { edgPnt = i; }
  bool IsEdgI() const override { return IsSurfEdgI(); }
  bool IsEdgPntI() const override { return IsSurfEdgPntI(); }
  bool IsEdgStartPntI() const override { return edgPnt == 0; }
  bool IsEdgEndPntI(int n) const override { return edgPnt == n - 1; }
  bool IsEdgT() const override { return IsSurfEdgT(); }
  bool IsESurfPick() const override { return true; }
  bool IsSurfIh() const override { return item != -1 && ih != -1; }
  bool IsSurfEdgI() const override { return item != -1 && ih != -1 && edg != -1; }
  bool IsSurfEdgPntI() const override { return IsSurfEdgI() && edgPnt != -1; }
  bool IsSurfEdgT() const override { return IsSurfEdgI() && edgT != GeomPick<T>::kUnsetT; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsESurfPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return o.IsESurfPick() && o.ItemI() == item; }
  bool IsEqualItemEdg(const GeomPick<T>& o) const override;
  int ItemI() const override { return item; }
  int Ih() const override { return ih; }
  int EdgI() const override { return edg; }
  int EdgPntI() const override { return edgPnt; }
  T EdgT() const override { return edgT; }
};

// A pick on a flat surface, with the hit point inside it.
template <class T>
class FSurPick : public ESurPick<T> {
 public:
  Vec3<T> foot{GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT};

  FSurPick() = default;
  // The edge fields of any pick, and the foot of another flat-surface pick
  // (unset from other kinds).
  void Copy(const GeomPick<T>& o) override {
    ESurPick<T>::Copy(o);
    foot = o.IsFSurfPick() ? static_cast<const FSurPick&>(o).foot
                           : Vec3<T>(GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT);
  }
  GeomPick<T>* Clone() const override { return new FSurPick(*this); }
  bool IsFSurfPick() const override { return true; }
  bool IsSurfFoot() const override { return foot.x != GeomPick<T>::kUnsetT; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsFSurfPick(); }
};

// A pick on a grid surface: control point, iso lines and surface parameters.
template <class T>
class GSurPick : public ESurPick<T> {
 public:
  std::int32_t cpU = -1;
  std::int32_t cpV = -1;
  std::int32_t isoU = -1;
  std::int32_t isoV = -1;
  T u = GeomPick<T>::kUnsetT;
  T v = GeomPick<T>::kUnsetT;

  GSurPick() = default;
  // From another grid-surface pick every field; from other kinds the edge
  // fields, the grid fields unset.
  void Copy(const GeomPick<T>& o) override;
  GeomPick<T>* Clone() const override { return new GSurPick(*this); }
  void Log(const char* name) const override;
  bool IsGSurfPick() const override { return true; }
  bool IsSurfCP() const override { return cpU != -1 && cpV != -1; }
  bool IsSurfIsoU() const override { return isoU != -1; }
  bool IsSurfIsoV() const override { return isoV != -1; }
  // The surface point is set when both its parameters are.
  bool IsSurfFoot() const override { return u != GeomPick<T>::kUnsetT && v != GeomPick<T>::kUnsetT; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsGSurfPick(); }
};

// A pick on a triangle, quad or polygon island: a face (ih, edg -1), a
// corner (edge point 0) or a point on an edge (edge point -1, t set), with
// the picked position for face picks. The edge point cannot be set from
// outside, EdgPntI answers 0 whatever the field holds, and two picks are on
// the same edge when item and edge agree (the loop is not compared).
template <class T>
class PolPick : public GeomPick<T> {
 public:
  std::int32_t item = -1;
  std::int32_t ih = -1;
  std::int32_t edg = -1;
  std::int32_t edgPnt = -1;
  T edgT = GeomPick<T>::kUnsetT;
  Vec3<T> foot{GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT};

  PolPick() = default;
  PolPick(int i, int h, int e, int p, T t) : item(i), ih(h), edg(e), edgPnt(p), edgT(t) {}

  // From another PolPick every field, its stored edge point and position
  // included (its EdgPntI would turn an edge pick into a corner pick); from
  // other kinds what the interface answers, the position left as it is.
  void Copy(const GeomPick<T>& o) override;
  GeomPick<T>* Clone() const override { return new PolPick(*this); }
  void SetEdgT(T t) override { edgT = t; }
  bool IsEdgI() const override { return this->IsPolEdgI(); }
  bool IsEdgPntI() const override { return this->IsPolEdgPntI(); }
  bool IsEdgT() const override { return this->IsPolEdgT(); }
  bool IsPolPick() const override { return true; }
  bool IsPolEdgI() const override { return item != -1 && ih != -1 && edg != -1; }
  bool IsPolEdgPntI() const override { return IsPolEdgI() && edgPnt != -1; }
  bool IsPolEdgT() const override { return IsPolEdgI() && edgT != GeomPick<T>::kUnsetT; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPolPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return o.IsPolPick() && o.ItemI() == item; }
  bool IsEqualItemEdg(const GeomPick<T>& o) const override {
    return IsEqualItem(o) && o.EdgI() == edg;
  }
  int ItemI() const override { return item; }
  int Ih() const override { return ih; }
  int EdgI() const override { return edg; }
  int EdgPntI() const override { return 0; }
  T EdgT() const override { return edgT; }
};


// A pick of a polygon of a closed volume object: the polygon pick's fields
// and the object's index among the volumes.
template <class T>
class PolObjPick : public PolPick<T> {
 public:
  std::int32_t obj = -1;

  PolObjPick() = default;
  PolObjPick(int i, int h, int e, int p, T t, int o) : PolPick<T>(i, h, e, p, t), obj(o) {}

  // The polygon pick's fields, and the object index of another volume
  // object pick (-1 from other kinds).
  void Copy(const GeomPick<T>& o) override {
    PolPick<T>::Copy(o);
    obj = o.IsPolObjPick() ? static_cast<const PolObjPick&>(o).obj : -1;
  }
  GeomPick<T>* Clone() const override { return new PolObjPick(*this); }
  bool IsPolObjPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPolObjPick(); }
};
