#pragma once
// LwWrap: the build-tree node of a host that has no node tree of its own:
// the whole edited layer is one wrap, placed at the identity, optionally
// observing one parametric object. It has no parent and no children. Start-up makes one (lw_wrap) and every
// tool writes its results through it.

#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/Wrap.h"

class LwWrap : public Wrap {
 public:
  // The start-up wrap: no object.
  explicit LwWrap(Scene& scene);
  // A wrap observing obj (the Wrap part observes it too).
  LwWrap(Scene& scene, GObj& obj);
  ~LwWrap() override;

  bool IsValid() const override;
  bool IsGObj() const override { return false; }
  bool IsParent() const override { return false; }
  bool IsEqual(Wrap&) const override { return false; }
  bool IsHidden() const override { return false; }
  bool AttachChild(Wrap&) override { return false; }
  bool DetachFromParent() override { return false; }
  GObj* GObjM() override;
  const GObj* GObjC() const override;
  GObj* GObjP() const override;
  // The host's fixed frame (second and third axes exchanged), whatever
  // SetPlatfObjCSys was given.
  CSys<double> GetPlatfObjCSys() const override { return placement; }
  const char* Name() const override { return ""; }
  SSlave<Wrap> ParentSL() const override { return SSlave<Wrap>(); }
  Container<SSlave<Wrap>> ChildrenSL() const override { return Container<SSlave<Wrap>>(); }
  BBox<double> BoxWorld(const CSys<double>*) const override { return BBox<double>(); }
  // The host keeps no node names, placements or materials per node, and
  // the mesh reaches the elements through the mesh mirror: nothing to do.
  void DirtyPlatfObj() override {}
  void SetNodeName(const DynamicString<char>&) override {}
  void SetPlatfObjCSys(const CSys<double>&, bool) override {}
  void CopyMaterials(Wrap&) override {}
  void SelectNodeInScene() override {}
  void ExportPlatfMeshToElemIn(Elements&) override {}

  SSlave<GObj> obj;
  const CSys<double> placement;
};

// The host wrap: made by the first Startup, kept across Shutdown, deleted
// when the plug-in is unloaded.
extern SObject<LwWrap> lw_wrap;
