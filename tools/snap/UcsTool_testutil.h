#pragma once
// The world the work-plane tools run in for their tests: a fresh home
// folder, both option stores, the plug-in's scene and the headless host,
// with one tool activated in-process through the host's tool session (so
// every host callback runs as the host would call it). Faces are laid into
// the host scene before the tool starts.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math/Vec.h"
#include "foundation/platform/TempHome_testutil.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/ToolSession.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/library/Lib.h"
#include "sdk/MeshEdit.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/SnapPanel.h"
#include "tools/snap/Ucs.h"

class UcsToolFixture : public ::testing::Test {
 protected:
  using V3 = Vec3<double>;

  void SetUp() override {
    ASSERT_TRUE(home.Ready());
    savedGlobal = globalm;
    options = new OptLeg;
    g_opt = new Opt;
    lw_scene = new LwScene;
  }
  void TearDown() override {
    session.reset();  // ends the tool (keeping its result) and frees it
    if (panelSnap) showSNAPpanel(true);
    lw_scene.ResetObj();
    options.ResetObj();
    g_opt.ResetObj();
    g_lib.ResetObj();
    globalm = savedGlobal;
  }

  void Start(const char* server, ActivateFunc* activate) {
    session = std::make_unique<modeler::ToolSession>(host, server, activate);
    std::string error;
    ASSERT_TRUE(session->Activate(error)) << error;
  }
  void* Instance() const { return session ? session->Instance() : nullptr; }

  // A face of the current object on `layer` over new points at corners;
  // the points' ids in order.
  std::vector<modeler::Id> Face(std::initializer_list<V3> corners, bool selected = true, int layer = 1) {
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    p.selected = selected;
    std::vector<modeler::Id> ids;
    for (const V3& c : corners) {
      const double pos[3] = {c.x, c.y, c.z};
      ids.push_back(host.scene.AddPoint(host.scene.current, layer, pos).id);
      p.points.push_back(ids.back());
    }
    host.scene.SurfaceNamed(host.scene.current, "Default");
    host.scene.AddPolygon(host.scene.current, layer, p);
    return ids;
  }
  V3 PointAt(modeler::Id id) const {
    const modeler::Point* p = host.scene.FindPoint(id);
    return p ? V3(p->pos[0], p->pos[1], p->pos[2]) : V3(NAN, NAN, NAN);
  }
  // A free view; one looking exactly along a world axis counts as that
  // principal view instead, where faces are not picked.
  void Perspective(const V3& eye, const V3& target) {
    modeler::View& v = host.settings.view;
    v.axis = -1;
    v.eye[0] = eye.x, v.eye[1] = eye.y, v.eye[2] = eye.z;
    v.target[0] = target.x, v.target[1] = target.y, v.target[2] = target.z;
  }
  void Down(const V3& at, int flags = 0) {
    const double p[3] = {at.x, at.y, at.z};
    session->Down(p, flags);
  }
  void Drag(const V3& at) {
    const double p[3] = {at.x, at.y, at.z};
    session->Drag(p, 0);
  }
  // The tool event the host would send for a cursor at `at`.
  st_LWToolEvent Event(const V3& at, int flags = 0) const {
    const double p[3] = {at.x, at.y, at.z};
    return session->MakeEvent(p, flags);
  }

  static int Mode() { return SnapOpt::Current().Mode(); }
  static void SetMode(int mode) { SnapOpt::CurrentM()->SetModeDirt(mode); }
  static const Ucs* Stored() { return lw_scene->prevUcs.Obj(); }
  // A value of the legacy block as its file holds it (NaN when there is
  // no file).
  static double Saved(double OptLeg::*member) {
    SObject<OptLeg> leg;
    SObject<Opt> opt;
    leg = new OptLeg;
    opt = new Opt;
    return LoadOptions(leg, opt) ? (*leg).*member : NAN;
  }

  static void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }
  // a and b along one line (either sense), both of unit length.
  static void ExpectParallelUnit(const V3& a, const V3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.Len(), 1.0, tol);
    EXPECT_NEAR(std::fabs(a.Dot(b)), 1.0, tol);
  }

  TempHome home{"ucstool"};
  modeler::Host host;
  std::unique_ptr<modeler::ToolSession> session;
  GlobalFunc* savedGlobal = nullptr;
};
