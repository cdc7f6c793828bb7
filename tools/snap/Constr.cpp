#include "tools/snap/Constr.h"

ZARVO_CELL_CREATE(Constr)

Constr::Constr() : master(this) {}

Constr::~Constr() { master = nullptr; }

const BRay<double>* Constr::CalcRay(const BRay<double>&, bool, const CSys<double>*) const { return nullptr; }
const Vec3<double>* Constr::CalcPoint(const BRay<double>&, bool, const CSys<double>*) const { return nullptr; }
bool Constr::IsPivot() const { return false; }
bool Constr::IsChain() const { return false; }
const Vec3<double>* Constr::Pivot() const { return nullptr; }
SSlave<Hnd> Constr::PivotHnd() const { return {}; }
SSlave<Hnd> Constr::Prev() const { return {}; }
SSlave<Hnd> Constr::Next() const { return {}; }
