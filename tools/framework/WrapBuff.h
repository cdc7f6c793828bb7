#pragma once
// WrapBuff: the edit buffer of a build-tree node: what an interactive edit
// of the node needs besides the node itself (the coordinate system at the
// mouse-down, the input elements, copies of the object, an observer of the
// object under edit). The scene fills it when a choice starts and resets it
// when the choice ends; utilities bracket their change with
// BeginEditByUtil and EndEditByUtil.
//
// The edit object of a utility is a fresh GObj over the element model of
// the node's object, read as the utility's flag asks, and lives in the
// buffer until EndEditByUtil. The other deferred makers create nothing.

#include "cells/HCell.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"

class GObj;
class QuadElem;
class Viewport;
class Wrap;

// What a utility asks the edit object to be made for, as GObj::Alloc reads
// it (20 polygons with UV maps: move, rotate, scale, mirror; 24 volumes with
// UV maps: cut; the UV utility computes its own).
using ObjAllocFlag = int;

class WrapBuff : public HCell {
  ZARVO_CELL_CLASS(WrapBuff, HCell)

 public:
  // An empty buffer of node (not owned; the node owns the buffer).
  explicit WrapBuff(Wrap& node);
  ~WrapBuff() override;

  // A copy of cs replaces (deletes) any previous one.
  void SetDownCSys(const CSys<double>& cs);
  const CSys<double>* DownCSys() const { return downCSys.Obj(); }
  // Deletes the input elements, the snapshot, the buffer object and the
  // down coordinate system; the source observer is kept.
  void ResetWrapBuff();

  // The held input elements, or none; nothing is created.
  QuadElem* ElemInDefer();
  // An observer of the node's object (empty when it has none).
  SSlave<GObj> SnapGObjSrc();
  // The node's object when it is built and has no parent object, else an
  // empty observer.
  SSlave<GObj> SnapGObjDefer();
  // An empty observer: nothing is made.
  SSlave<GObj> SnapGObjBuff();
  // The edit object, made when the buffer holds none: for a node whose
  // object has an element model, a new GObj over those elements with the
  // geometry `flag` asks for (GObj::Alloc), held in buffObj; an empty
  // observer for a node without such an object.
  SSlave<GObj> EditObjDefer(ObjAllocFlag flag);
  // Drops the previous edit object, makes a new one (EditObjDefer) whose
  // node link is this buffer's node and answers it; empty when none can be
  // made, which callers take as "nothing to change".
  SSlave<GObj> BeginEditByUtil(ObjAllocFlag flag);
  // Deletes the edit object: its observers read null afterwards.
  void EndEditByUtil();
  // After the object changed itself: nothing without an object; otherwise
  // this buffer is reset, and the parent node's too when the object reports
  // a modification.
  void EndEditByGObj();
  // The node's polygons (colour 2) and the buffer object's (colour 5) in
  // the node's coordinate system, when the node is valid and the global
  // option WrapSnapBuff is set.
  void Draw(Viewport& vp);

  Wrap& node;
  SObject<CSys<double>> downCSys;
  SObject<QuadElem> elemIn;
  SObject<GObj> snapshot;
  SSlave<GObj> source;
  SObject<GObj> buffObj;
};
