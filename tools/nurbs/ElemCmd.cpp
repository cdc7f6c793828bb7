#include "tools/nurbs/ElemCmd.h"

#include "bridge/LwElements.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "host/SurfaceQueries.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Command.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"

void ElemCmdSources(const GObj& obj, DynamicArray<int>& curves, DynamicArray<int>& polygons,
                    DynamicArray<int>& surfaces) {
  const Container<Cur>& c = obj.curs.curs;
  for (int i = 0; i < c.count; ++i)
    if (c.items[i]) curves.Add(c.items[i]->srcElem, c.count);
  const Polys* p = obj.polys.Obj();
  if (!p) return;
  for (int i = 0; i < p->pols.count; ++i)
    if (p->pols.items[i]) polygons.Add(p->pols.items[i]->elemI, p->pols.count);
  for (int i = 0; i < p->surfs.count; ++i)
    if (p->surfs.items[i]) surfaces.Add(p->surfs.items[i]->elemI, p->surfs.count);
}

void ElemCmdRemove(LwElements& elems, const DynamicArray<int>& list) {
  for (int i = 0; i < list.count; ++i) elems.Remove(list.items[i]);
}

int RunElemCmd(int version, GlobalFunc* global, void* local, ElemCmdBody body) {
  if (version != COMMAND_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  try {
    globalm = global;
    localm = local;
    if (!options.Obj() || !g_opt.Obj() || !lw_wrap.Obj() || !body) return ACTIVATE_OK;
    LoadOptions(options, g_opt);
    if (!isPrimaryLyrOnlySelcted()) {
      sys.ObjDefer()->MessageError("Select only one foreground layer!", nullptr);
      return ACTIVATE_OK;
    }
    auto* command = static_cast<st_LWModCommand*>(local);
    st_MeshEditOp* op = command && command->editBegin ? command->editBegin(0, 0, OPSEL_USER) : nullptr;
    if (!op) return ACTIVATE_OK;
    ElemCmdReport report;
    bool whole = false;
    try {
      LwElements elems;
      elems.AddLwMesh(1, 0, OPLYR_PRIMARY, op);
      GObj obj(elems);
      obj.AllocObjectTopo(true);
      elems.BuildBegin(*lw_wrap);
      body(elems, obj, report);
      whole = true;
    } catch (...) {
    }
    // A body cut short (out of memory) has written only part of the layer:
    // the host drops the whole edit rather than keep half of it.
    if (op->done) op->done(op->state, whole ? EDERR_NONE : EDERR_NOMEMORY, 0);
    if (whole && report.text[0])
      sys.ObjDefer()->MessageInfo(report.text, nullptr);
    else if (whole && report.line1[0])
      sys.ObjDefer()->MessageInfo(report.line1, report.line2);
  } catch (...) {
  }
  return ACTIVATE_OK;
}
