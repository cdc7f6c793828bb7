#pragma once
// Wrap: a node of the object build tree, the handle through which tools,
// picks and the scene reach an object of the scene and its placement.
// Only what the event, the picks and the handles call is here; the host
// node (LwWrap), the edit buffer and the scene's lists build on it.
//
// A wrap embeds its own master: picks and lists keep SSlave<Wrap>
// observers, which read null once the wrap is destroyed.

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"

class Scene;
class GObj;

class Wrap {
 public:
  // Kinds of node. Parametric objects are wrapped by kinds 3 and 4; the
  // scene files every other kind as a plain host object, and skips kind 0
  // when it looks for objects under the cursor.
  enum : int { kKindNone = 0, kKindGObj = 3, kKindGObjChild = 4 };

  // A node on scene holding no object.
  explicit Wrap(Scene& scene, int kind = kKindNone);
  // A node on scene observing the object obj observes (none when obj is
  // empty). Kind 3 unless given.
  Wrap(Scene& scene, const SSlave<GObj>& obj, int kind = kKindGObj);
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

  // The node's coordinate system: the placement of its object.
  CSys<double> CalcWrapCSys() const { return GetPlatfObjCSys(); }
  int Kind() const { return kind; }
  Scene& SceneM() const { return *scene; }

 protected:
  SMaster<Wrap> master;
  Scene* scene;
  int kind;
  SSlave<GObj> gobj;
};
