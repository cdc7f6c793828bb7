/*
 * Both constructors allocate the field table, so the step definition exists before other methods
 * ask for it. Later access goes through Steps(), which yields null when the tag is missing or
 * holds another type. IniObj pairs that definition with the one in the options before setting its
 * tool link. Draw runs the base's version before adding its own curves, while Write puts out its
 * own geometry first and the base's last.
 */
#include "objects/stairs/StairObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "objects/base/FieldLinks.h"
#include "options/Opt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/Viewport.h"

ZARVO_CELL_CREATE(StairObj)

namespace {

constexpr FieldDesc kStairObjFields[] = {
    SubField<StepsOpt>("Steps"),
};

Tag* PlainTagAt(HCell& cell, int index) {
  BTag* t = cell.TagAt(index);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

}  // namespace

constinit const FieldTable StairObj::kFields{&GObj::kFields, kStairObjFields};

StairObj::StairObj() { AllocTagsOf(kFields); }

StairObj::StairObj(Elements& e) : LwGObj(e) { AllocTagsOf(kFields); }

StairObj::~StairObj() = default;

StepsOpt* StairObj::Steps() const {
  BTag* t = TagAt(kSteps);
  return t ? dynamic_cast<StepsOpt*>(t->GetM()) : nullptr;
}

void StairObj::StepsDefault() { TagDefault(kSteps); }

void StairObj::DefaultTags() {
  StepsDefault();
  UVDefault();
  SetSuggestDefault();
}

void StairObj::IniObj() {
  GObj::IniObj();
  StepsOpt* mine = Steps();
  if (!mine) return;
  Opt* opt = g_opt.Obj();
  int serial = 0;
  // A missing options root or tag leaves theirs null, so only the linking is skipped and the tool
  // link below is still set.
  Tag* root = opt ? PlainTagAt(*opt, Opt::StatTagFind980("Steps", serial)) : nullptr;
  auto* theirs = root ? dynamic_cast<StepsOpt*>(root->GetM()) : nullptr;
  if (theirs) ConnectFieldsByName(*mine, *theirs);
  mine->toolLink = ToolM();
}

void StairObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  CSys<double> cs;
  if (!CalcObjCSys(cs)) return;
  for (int i = 0; i < curs.curs.count; ++i)
    if (const Cur* c = curs.curs.items[i]) vp.DRAW_CUR(c->segs, c->closed, cs, 1);
}

void StairObj::Write() {
  if (Polys* geom = polys.Obj()) {
    geom->elem.WritePolys(geom->pols, geom->uvMaps, nullptr);
    geom->elem.WriteSurfaces(geom->surfs, geom->pnts);
  }
  GObj::Write();
}
