#include "tools/framework/Wrap.h"

#include "tools/framework/GObj.h"

Wrap::Wrap(Scene& s, int k) : master(this), scene(&s), kind(k) {}

Wrap::Wrap(Scene& s, const SSlave<GObj>& obj, int k) : master(this), scene(&s), kind(k), gobj(obj) {}

Wrap::~Wrap() = default;

bool Wrap::IsValid() const { return gobj.Obj() != nullptr; }

bool Wrap::IsGObj() const { return gobj.Obj() != nullptr; }

GObj* Wrap::GObjM() { return gobj.Obj(); }

const GObj* Wrap::GObjC() const { return gobj.Obj(); }

GObj* Wrap::GObjP() const { return gobj.Obj(); }

bool Wrap::IsParent() const { return false; }

SSlave<Wrap> Wrap::ParentSL() const { return SSlave<Wrap>(); }

const char* Wrap::Name() const { return ""; }

BBox<double> Wrap::BoxWorld(const CSys<double>*) const { return BBox<double>(); }

CSys<double> Wrap::GetPlatfObjCSys() const { return CSys<double>(); }
