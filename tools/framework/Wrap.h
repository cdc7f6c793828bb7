#pragma once
// Wrap: a node of the object build tree, the handle through which tools,
// picks and the scene reach an object of the scene and its placement.
// What the event, the picks, the handles and the scene call is here; the
// host node (LwWrap) completes it for a host without a node tree, and the
// object base for its own nodes.
//
// A wrap embeds its own master: picks and lists keep SSlave<Wrap>
// observers, which read null once the wrap is destroyed. It owns its edit
// buffer (WrapBuff).

#include "foundation/containers/Container.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"

#include <cstdint>

class Elements;
class GObj;
class Scene;
class WrapBuff;
template <class T>
class DynamicString;

// How CalcParent_nvol delivers the parent's geometry: in world coordinates
// turned inside out (a negative volume), as the parent has it, or in the
// coordinate system of the asking node.
enum e_WrapTransf : std::int32_t {
  WrapTransf_WorldFlipped = 0,
  WrapTransf_Parent = 1,
  WrapTransf_This = 2,
  // In world coordinates, facing as the parent's faces do (a positive
  // volume): for what measures the parent along its faces' normals.
  WrapTransf_World = 3,
};

// Where CalcParent_nvol takes the parent's geometry from: its host mesh,
// the input of the object its edit buffer names, or the input of its
// snapshot object. Any other value fails.
enum e_WrapExportType : std::int32_t {
  WrapExportType_PlatfMesh = 0,
  WrapExportType_GObjSrc = 1,
  WrapExportType_GObjDefer = 2,
};

// The raw-mesh object's refresh of its stored mesh from its geometry. The
// raw-mesh object lives above this layer and installs it at start-up; while
// it is null, AllocZarvoObjMeshFromInElem ends after detaching the input.
using ZarvoObjRefreshTagsFn = void (*)(GObj& zarvoObj);
extern ZarvoObjRefreshTagsFn zarvoObjRefreshTagsFromGeom;

class Wrap {
 public:
  // Kinds of node. Parametric objects are wrapped by kinds 3 and 4; the
  // scene files every other kind as a plain host object, and skips kind 0
  // when it looks for objects under the cursor.
  enum : int { kKindNone = 0, kKindGObj = 3, kKindGObjChild = 4 };

  // A node on scene holding no object.
  explicit Wrap(Scene& scene, int kind = kKindNone);
  // A node on scene observing the object obj observes. Unless a kind is
  // given: 0 when obj is empty, 4 for a raw-mesh object (class "ZarvoObj"),
  // 3 for any other object. The object's node link observes this node.
  Wrap(Scene& scene, const SSlave<GObj>& obj, int kind = -1);
  Wrap(const Wrap&) = delete;
  Wrap& operator=(const Wrap&) = delete;
  virtual ~Wrap();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Wrap>* ThisSMC() const { return &master; }
  virtual const SSlave<Wrap>* ThisSLC() const { return &master; }
  virtual SMaster<Wrap>* ThisSM() { return &master; }
  virtual SSlave<Wrap>* ThisSL() { return &master; }

  // Whether the node still stands for something: here, whether the object
  // it observes is alive (a node without object is not valid).
  virtual bool IsValid() const;
  // Whether the node holds a live object.
  virtual bool IsGObj() const;
  // The object, or null when there is none or it is gone.
  virtual GObj* GObjM();
  virtual const GObj* GObjC() const;
  virtual GObj* GObjP() const;
  // Whether the node has a parent node, and an observer of it (empty here:
  // a plain node has no parent).
  virtual bool IsParent() const;
  virtual SSlave<Wrap> ParentSL() const;
  // The display name ("" here; never null).
  virtual const char* Name() const;
  // The node's box in world coordinates, or in cs when given; unset here.
  virtual BBox<double> BoxWorld(const CSys<double>* cs) const;
  // The placement of the node's object in the host scene: the identity here.
  virtual CSys<double> GetPlatfObjCSys() const;
  // The node's children (none here).
  virtual Container<SSlave<Wrap>> ChildrenSL() const;
  // Node-tree operations of a host that keeps nodes: the answers are false
  // and the changes do nothing here.
  virtual bool IsEqual(Wrap& other) const;
  virtual bool IsHidden() const;
  // The base tells the scene's undo hooks of the edit (this node, then the
  // child; this node, then its parent) and answers true when the nodes
  // involved are valid; a host with a node tree performs the edit in its
  // override.
  virtual bool AttachChild(Wrap& child);
  virtual bool DetachFromParent();
  // A clone of the node made by the host: none here.
  virtual SSlave<Wrap> ClonePlatfNode(int n);
  // Writes an element model's output into the host mesh: nothing to do
  // here, and the output always passes.
  virtual bool ImportPlatfMeshFromElemOut(Elements& elements);
  virtual void DirtyPlatfObj();
  virtual void SetNodeName(const DynamicString<char>& name);
  virtual void SetPlatfObjCSys(const CSys<double>& cs, bool keepMesh);
  virtual void CopyMaterials(Wrap& from);
  virtual void SelectNodeInScene();
  // Hands the node's host mesh to an element model: nothing here (the mesh
  // mirror reads the host mesh).
  virtual void ExportPlatfMeshToElemIn(Elements& elements);

  // ------------------------------------ tree edits (undo notes only here)
  // Tells the undo hooks that node goes; false (nothing told) when it is
  // empty, gone or not valid. Deletes nothing itself.
  static bool DeleteNode(SSlave<Wrap> node);
  // Puts this node in old's place: attached to old's live parent, and old's
  // children attached to it, each keeping its placement. Nothing unless
  // both nodes are valid. other is not read.
  void Reconnect(Wrap& old, Wrap& other);

  // ------------------------------ list operations (WrapList.cpp)
  // Lists may hold empty slots. Membership compares node identity.
  // Appends to builds the input nodes whose object builds and to modifiers
  // those whose object modifies (an object may do both); pulls in the
  // building parents of the modifiers, then, transitively, every child of a
  // build node that builds or modifies. No node lands twice in a list.
  static void CalcIncidBuildModif(Container<SSlave<Wrap>>& builds, Container<SSlave<Wrap>>& modifiers,
                                  Container<SSlave<Wrap>>& input);
  // The scene commands "Cleanup", "Collapse" and "Convert" on the selected
  // nodes. Cleanup inspects the object nodes without parent and changes
  // nothing. Collapse rebuilds the raw-mesh builds in place from their last
  // output (AllocZarvoObjMeshFromInElem) and turns the other builds (and
  // every other node except kind 0) into raw-mesh clones, selecting the last
  // one made;
  // convert makes plain-mesh clones of the builds and selects the last.
  // The answer is the last node made (empty when none was).
  static void CleanupModifiers(Container<SSlave<Wrap>>& wraps);
  static SSlave<Wrap> CollapseToZarvo(Container<SSlave<Wrap>>& wraps);
  static void ConvertToMesh(Container<SSlave<Wrap>>& wraps);
  // Clones as a new node holding a raw-mesh object, or a plain mesh, named
  // after this node. A host without a node tree makes none (empty
  // observer). The argument is not read.
  SSlave<Wrap> CloneZarvoObj(int n);
  SSlave<Wrap> ClonePlatfMesh(int n);

  // ------------------------------ geometry from the tree (WrapParent.cpp)
  // Fills obj's volumes (with UVs) from this node's parent: its geometry,
  // taken from source, becomes the input of obj's elements, and each volume
  // is delivered as transf says. False, with obj untouched, when there is no
  // live parent; false after resetting obj's input for a source outside 0
  // to 2. An absent source object leaves the input empty and still answers
  // true. flag is not read.
  bool CalcParent_nvol(GObj& obj, bool flag, e_WrapTransf transf, e_WrapExportType source);
  // A new object in out holding the parent's polygons (with UVs) in this
  // node's coordinate system, read through this node's object's input
  // elements, and thresh = a ten-thousandth of the parent's world box
  // diagonal (at least 1e-10). Nothing changes without a live parent, or
  // when this node has no object with elements to read through. flag is
  // not read.
  void CalcParentGObjCs_npol(SObject<GObj>& out, bool flag, double& thresh);
  // A raw-mesh node's object rebuilt from its input elements: its polygons
  // (with UVs) read afresh and detached from the input, then its stored mesh
  // refreshed through zarvoObjRefreshTagsFromGeom. Nothing for a node whose
  // object is missing or not a raw-mesh object.
  void AllocZarvoObjMeshFromInElem();

  // The frame objects of the tree work in: the identity, whatever the
  // node's placement.
  CSys<double> CalcWrapCSys() const { return CSys<double>(); }
  int Kind() const { return kind; }
  Scene& SceneM() const { return *scene; }
  // Moves the node to another scene (start-up keeps the host wrap across a
  // restart of the plug-in and binds it to the new scene).
  void SetScene(Scene& s) { scene = &s; }
  WrapBuff& Buff() const { return *buff; }

 protected:
  SMaster<Wrap> master;
  Scene* scene;
  int kind;
  SSlave<GObj> gobj;
  SObject<WrapBuff> buff;
};
