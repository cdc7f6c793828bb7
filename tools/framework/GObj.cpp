#include "tools/framework/GObj.h"

#include "tools/framework/CsTool.h"

ZARVO_CELL_CREATE(GObj)

GObj::~GObj() = default;

bool GObj::IsBuild() const { return true; }

bool GObj::IsModify() const { return false; }

CsTool* GObj::Tool() { return nullptr; }

void GObj::CalcNearSnap(BEvent&, const SSlave<Hnd>&, SSlave<Wrap>, f_SnapMask) const {}

bool GObj::CalcObjCSys(CSys<double>& cs) {
  CsTool* tool = Tool();
  return tool != nullptr && tool->CalcToolCSys(cs);
}
