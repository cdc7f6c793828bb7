#include "tools/framework/Wrap.h"

#include "tools/framework/GObj.h"
#include "tools/framework/WrapBuff.h"

Wrap::Wrap(Scene& s, int k) : master(this), scene(&s), kind(k) { buff = new WrapBuff(*this); }

Wrap::Wrap(Scene& s, const SSlave<GObj>& obj, int k) : master(this), scene(&s), kind(k), gobj(obj) {
  buff = new WrapBuff(*this);
}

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

Container<SSlave<Wrap>> Wrap::ChildrenSL() const { return Container<SSlave<Wrap>>(); }

bool Wrap::IsEqual(Wrap&) const { return false; }

bool Wrap::IsHidden() const { return false; }

bool Wrap::AttachChild(Wrap&) { return false; }

bool Wrap::DetachFromParent() { return false; }

void Wrap::DirtyPlatfObj() {}

void Wrap::SetNodeName(const DynamicString<char>&) {}

void Wrap::SetPlatfObjCSys(const CSys<double>&, bool) {}

void Wrap::CopyMaterials(Wrap&) {}

void Wrap::SelectNodeInScene() {}

void Wrap::ExportPlatfMeshToElemIn(Elements&) {}

void Wrap::CleanupModifiers(Container<SSlave<Wrap>>&) {}

SSlave<Wrap> Wrap::CollapseToZarvo(Container<SSlave<Wrap>>&) { return SSlave<Wrap>(); }

void Wrap::ConvertToMesh(Container<SSlave<Wrap>>&) {}
