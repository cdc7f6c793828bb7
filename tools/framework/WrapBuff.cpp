/*
 * Holds the temporary state of an edit on one node and hands out observers of it, never ownership.
 * A utility edit goes from BeginEditByUtil through EditObjDefer, which fills buffObj, to
 * EndEditByUtil, which deletes it.
 */
#include "tools/framework/WrapBuff.h"

#include "cells/Tag.h"
#include "geometry/mesh/QuadElem.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"

Cell* WrapBuff::Create() { return nullptr; }

// Runs inside the Wrap constructor, before the node's kind and object link are settled, so it may
// only bind the reference and must not query the node.
WrapBuff::WrapBuff(Wrap& w) : node(w) {}

WrapBuff::~WrapBuff() = default;

void WrapBuff::SetDownCSys(const CSys<double>& cs) { downCSys = new CSys<double>(cs); }

void WrapBuff::ResetWrapBuff() {
  elemIn.ResetObj();
  snapshot.ResetObj();
  buffObj.ResetObj();
  downCSys.ResetObj();
}

QuadElem* WrapBuff::ElemInDefer() { return elemIn.Obj(); }

SSlave<GObj> WrapBuff::SnapGObjSrc() {
  SSlave<GObj> s;
  s = node.GObjP();
  return s;
}

SSlave<GObj> WrapBuff::SnapGObjDefer() {
  SSlave<GObj> s;
  if (!node.IsGObj()) return s;
  GObj* o = node.GObjP();
  if (o && o->IsBuild() && !o->parent.Obj()) s = o;
  return s;
}

SSlave<GObj> WrapBuff::SnapGObjBuff() { return SSlave<GObj>(); }

SSlave<GObj> WrapBuff::EditObjDefer(ObjAllocFlag flag) {
  SSlave<GObj> s;
  // The flag counts only when an object is made: while one made with 20 is held, a call with 24
  // still answers that one.
  if (!buffObj.Obj()) {
    const GObj* o = node.GObjP();
    if (!o || !o->elements) return s;
    // The object's own working geometry stays as it is: the utility edits a
    // copy read afresh from the elements and writes back through them.
    auto* edit = new GObj(*o->elements);
    edit->Alloc(flag);
    buffObj = edit;
  }
  s = buffObj.Obj();
  return s;
}

SSlave<GObj> WrapBuff::BeginEditByUtil(ObjAllocFlag flag) {
  // Without this reset EditObjDefer would answer the previous edit object, with its old geometry
  // and flag.
  buffObj.ResetObj();
  SSlave<GObj> s = EditObjDefer(flag);
  if (GObj* edit = s.Obj()) edit->node = &node;
  return s;
}

void WrapBuff::EndEditByUtil() { buffObj.ResetObj(); }

void WrapBuff::EndEditByGObj() {
  if (!node.IsGObj()) return;
  ResetWrapBuff();
  const GObj* o = node.GObjC();
  if (o && o->IsModify() && node.IsParent()) {
    SSlave<Wrap> up = node.ParentSL();
    // The parent's buffer is reset directly, not through its own EndEditByGObj, so the reset stops
    // one level up.
    if (Wrap* p = up.Obj()) p->Buff().ResetWrapBuff();
  }
}

void WrapBuff::Draw(Viewport& vp) {
  if (!node.IsValid()) return;
  if (!g_opt.Obj() || g_opt->Global().WrapSnapBuff() == 0) return;
  const CSys<double> cs = node.CalcWrapCSys();
  if (const GObj* o = node.GObjC())
    if (o->polys.Obj()) o->polys->Draw(vp, static_cast<e_Col>(2), &cs);
  if (buffObj.Obj() && buffObj->polys.Obj()) buffObj->polys->Draw(vp, static_cast<e_Col>(5), &cs);
}
