// The adapter's codes and forwarding on a pick tool that counts what
// reaches it, over a layer of one curve of three segments.

#include "tools/nurbs/LwPlugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text/Path.h"
#include "host/LwSysIO.h"
#include "tools/framework/EditTool.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// What reached the pick tools since the counts were cleared (the adapter
// deletes its tool on a reset, so the counts live outside it).
struct Calls {
  int downs = 0, moves = 0, ups = 0, picks = 0;
};
Calls calls;

class RecordingTool : public EditTool {
 public:
  explicit RecordingTool(Nurbs<double>& n) : EditTool(n) {}
  e_MouseResult MouseDown(BEvent&, Scene&) override {
    ++calls.downs;
    return MOUSE_NOTHING;
  }
  e_MouseResult MouseMove(BEvent&, Scene&) override {
    ++calls.moves;
    return MOUSE_NOTHING;
  }
  e_MouseResult MouseUp(BEvent&, Scene&) override {
    ++calls.ups;
    return MOUSE_NOTHING;
  }
  // Select-all offers every curve segment; none makes a zone.
  f_SnapMask PickMask() override { return SnapMask_CurSeg; }
  int AddPickToZones(const GeomPick<double>&, e_Bool&, int) override {
    ++calls.picks;
    return -1;
  }
};

// The common steps of an update, with a result that draws nothing.
class RecordingPlugin : public LwPlugin<EditTool> {
 public:
  st_LWXPanel* Panel() override { return nullptr; }
  void UpdateMesh(st_MeshEditOp* op) override {
    ++updates;
    ReadNurbs(op, OPLYR_PRIMARY, true, false);
    if (!tool.Obj()) AdoptTool(new RecordingTool(*nurbs));
    AdoptResult(HasElements() ? new Nurbs<double>() : nullptr);
  }
  int updates = 0;
};

RecordingPlugin recording_plugin;
using RecordingEntries = LwPluginEntries<RecordingPlugin, recording_plugin>;

int ActivateRecording(int version, GlobalFunc* global, void* local, void* data) {
  return RecordingEntries::Activate(version, global, local, data);
}

// Entries the adapter must leave as the host gave them.
int HostStart(void*, st_LWToolEvent*) { return 0; }
void HostMove(void*, st_LWToolEvent*) {}

class LwPluginTest : public NurbsToolTest {
 protected:
  void SetUp() override {
    NurbsToolTest::SetUp();
    calls = Calls();
    recording_plugin.updates = 0;
    Layer(kThreeSegCurve);
  }
  RecordingPlugin& P() { return recording_plugin; }
  // Activated, then built twice: the first build makes the tool, which is
  // new and so dirty; the second refreshes it. Then nothing is pending.
  void Ready() {
    ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
    Build();
    Build();
    ASSERT_EQ(Dirty(), 0);
    ASSERT_EQ(Test(), TOOLTEST_NOTHING);
  }
};

enum StepKind { kBuild, kDraw, kDown, kAltDown, kUp, kAdjust, kAltAdjust, kEvent, kEnd };
struct Step {
  StepKind kind;
  int arg = 0;
};

TEST_F(LwPluginTest, CodesAfterEachCallSequence) {
  struct Case {
    const char* name;
    bool ready;  // activated and built twice first
    std::vector<Step> steps;
    int dirty, test;  // the dirty answer, then the test answer, at the end
    Calls reached;
    bool tool;
  } cases[] = {
      {"activation", false, {}, 0, TOOLTEST_UPDATE, {}, false},
      // A new tool is dirty: the first build is followed by a second.
      {"first build", false, {{kBuild}}, 0, TOOLTEST_UPDATE, {}, true},
      {"ready", true, {}, 0, TOOLTEST_NOTHING, {}, true},
      {"draw", true, {{kDown}, {kDraw}}, 0, TOOLTEST_NOTHING, {1, 0, 0, 0}, true},
      {"down", true, {{kDown}}, 1, TOOLTEST_NOTHING, {1, 0, 0, 0}, true},
      {"up", true, {{kUp}}, 1, TOOLTEST_NOTHING, {0, 0, 1, 0}, true},
      {"adjust", true, {{kAdjust}}, 1, TOOLTEST_NOTHING, {0, 1, 0, 0}, true},
      {"alternate down", true, {{kAltDown}}, 1, TOOLTEST_CLONE, {}, true},
      {"alternate down, build", true, {{kAltDown}, {kBuild}}, 1, TOOLTEST_NOTHING, {}, true},
      {"alternate drag", true, {{kAltAdjust}}, 0, TOOLTEST_NOTHING, {}, true},
      {"event 0", true, {{kEvent, 0}}, 1, TOOLTEST_UPDATE, {}, false},
      {"event 1", true, {{kEvent, 1}}, 1, TOOLTEST_UPDATE, {}, false},
      {"event 2", true, {{kEvent, 2}}, 1, TOOLTEST_UPDATE, {}, true},
      {"event 3", true, {{kEvent, 3}}, 1, TOOLTEST_CLONE, {}, false},
      {"event 3, build", true, {{kEvent, 3}, {kBuild}}, 1, TOOLTEST_UPDATE, {}, true},
      {"event 7", true, {{kEvent, 7}}, 1, TOOLTEST_NOTHING, {}, true},
      // Without a tool the test asks for a build, whatever end was told.
      {"end, keep 0", true, {{kEnd, 0}}, 0, TOOLTEST_UPDATE, {}, false},
      {"end, keep 1", true, {{kEnd, 1}}, 0, TOOLTEST_UPDATE, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer(kThreeSegCurve);
    if (c.ready) {
      Ready();
    } else {
      ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
    }
    calls = Calls();
    for (const Step& s : c.steps) {
      st_LWToolEvent ev = At(0.5, 0, s.kind == kAltDown || s.kind == kAltAdjust ? TOOLEV_ALT_BUTTON : 0);
      switch (s.kind) {
        case kBuild:
          Build();
          break;
        case kDraw:
          Draw();
          break;
        case kDown:
        case kAltDown:
          EXPECT_EQ(funcs.down(record.instance, &ev), 1);
          break;
        case kUp:
          funcs.up(record.instance, &ev);
          break;
        case kAdjust:
        case kAltAdjust:
          EXPECT_EQ(funcs.adjust(record.instance, &ev, 5), 5);
          break;
        case kEvent:
          funcs.event(record.instance, s.arg);
          break;
        case kEnd:
          record.end(record.instance, s.arg);
          break;
      }
    }
    EXPECT_EQ(Dirty(), c.dirty);
    EXPECT_EQ(Test(), c.test);
    EXPECT_EQ(calls.downs, c.reached.downs);
    EXPECT_EQ(calls.moves, c.reached.moves);
    EXPECT_EQ(calls.ups, c.reached.ups);
    EXPECT_EQ(P().tool.Obj() != nullptr, c.tool);
    record.end(record.instance, 0);
  }
}

TEST_F(LwPluginTest, ForeignVersionsAreRefusedWithTheRecordFilled) {
  for (int version : {3, 5}) {
    SCOPED_TRACE(version);
    record = LWMeshEditTool{};
    funcs = st_LWToolFuncs{};
    funcs.start = &HostStart;
    funcs.move = &HostMove;
    record.tool = &funcs;
    P().test_code = 0;
    EXPECT_EQ(Activate(&ActivateRecording, version), ACTIVATE_BAD_VERSION);
    EXPECT_EQ(record.instance, &recording_plugin);
    EXPECT_NE(record.test, nullptr);
    EXPECT_NE(record.build, nullptr);
    EXPECT_NE(record.end, nullptr);
    for (const void* f : {(const void*)funcs.done, (const void*)funcs.draw, (const void*)funcs.help,
                          (const void*)funcs.dirty, (const void*)funcs.count, (const void*)funcs.handle,
                          (const void*)funcs.adjust, (const void*)funcs.down, (const void*)funcs.up,
                          (const void*)funcs.event, (const void*)funcs.panel})
      EXPECT_NE(f, nullptr);
    EXPECT_EQ(funcs.start, &HostStart);
    EXPECT_EQ(funcs.move, &HostMove);
    // The refusal set no code.
    EXPECT_EQ(P().test_code, 0);
  }
  // No record at all: only the answer.
  EXPECT_EQ(ActivateRecording(4, &modeler::Host::Global, nullptr, nullptr), ACTIVATE_OK);
}

TEST_F(LwPluginTest, CountAndHandleWaitForTheFirstBuild) {
  ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
  st_LWToolEvent ev = At(0, 0);
  double pos[3] = {7, 7, 7};
  EXPECT_EQ(funcs.count(record.instance, &ev), 0);
  EXPECT_EQ(funcs.handle(record.instance, &ev, 0, pos), 0);
  EXPECT_EQ(pos[0], 7);
  EXPECT_EQ(funcs.help(record.instance, &ev), nullptr);
  Build();
  // A tool without an active handle answers one handle, at no position.
  EXPECT_EQ(funcs.count(record.instance, &ev), 1);
  EXPECT_EQ(funcs.handle(record.instance, &ev, 0, pos), 0);
  EXPECT_EQ(funcs.handle(record.instance, &ev, 0, nullptr), 0);
}

TEST_F(LwPluginTest, BuildWithoutEditStateDoesNothing) {
  ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
  EXPECT_EQ(record.build(record.instance, nullptr), nullptr);
  st_MeshEditOp stateless{};
  EXPECT_EQ(record.build(record.instance, &stateless), nullptr);
  EXPECT_EQ(P().updates, 0);
  EXPECT_EQ(P().nurbs.Obj(), nullptr);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
}

TEST_F(LwPluginTest, NullEventsAndAccessChangeNothing) {
  Ready();
  EXPECT_EQ(funcs.down(record.instance, nullptr), 1);
  EXPECT_EQ(funcs.adjust(record.instance, nullptr, 5), 5);
  funcs.up(record.instance, nullptr);
  EXPECT_EQ(Dirty(), 0);
  EXPECT_FALSE(P().started);
  funcs.event(record.instance, 7);
  funcs.draw(record.instance, nullptr);
  EXPECT_EQ(Dirty(), 1);
  EXPECT_EQ(calls.downs + calls.moves + calls.ups, 0);
}

// A second activation without an end keeps the objects of the first; its
// builds go on from them.
TEST_F(LwPluginTest, ActivationTwiceKeepsTheEarlierEdit) {
  Ready();
  const LwNurbs* nurbs = P().nurbs.Obj();
  const EditTool* tool = P().tool.Obj();
  ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(P().nurbs.Obj(), nurbs);
  EXPECT_EQ(P().tool.Obj(), tool);
}

TEST_F(LwPluginTest, EndSavesTheOptionsWhateverKeepSays) {
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    Ready();
    // The file's name comes from the host the activation named.
    Path<char> file;
    ASSERT_TRUE(sys.ObjDefer()->PathToOptionsCfg(file, false));
    const std::filesystem::path tree(std::string(file.Text()) + "g");
    std::filesystem::remove(tree);
    record.end(record.instance, keep);
    EXPECT_TRUE(std::filesystem::exists(tree));
    EXPECT_EQ(P().nurbs.Obj(), nullptr);
    EXPECT_EQ(P().result.Obj(), nullptr);
  }
}

// An empty layer gives no result at any build, and once its tool is clean
// the test asks for nothing.
TEST_F(LwPluginTest, EmptyLayerKeepsNoResult) {
  Layer("  points 0\n  polygons 0\n");
  ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
  Build();
  EXPECT_EQ(P().result.Obj(), nullptr);
  Build();
  EXPECT_EQ(P().result.Obj(), nullptr);
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
}

TEST_F(LwPluginTest, SelectAllReachesTheToolOnceItExists) {
  ASSERT_EQ(Activate(&ActivateRecording), ACTIVATE_OK);
  P().SelectAll();
  EXPECT_EQ(calls.picks, 0);
  Build();
  P().SelectAll();
  EXPECT_EQ(calls.picks, 3);  // one per segment
}

}  // namespace
