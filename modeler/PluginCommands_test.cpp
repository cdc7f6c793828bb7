// The real plug-in's commands as a user runs them: zarvo_2020 loaded into
// the headless host, its command servers activated, their panels answered
// from the dialog script, with HOME at a fresh folder and a recording page
// opener.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/platform/FakeOpener_testutil.h"
#include "modeler/Host.h"

namespace modeler {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOptions = "MENU_ZARVO2020_ZARVOOptions";
constexpr const char* kForum = "MENU_ZARVO2020_ZARVOForum";
constexpr const char* kSupport = "MENU_ZARVO2020_ZARVOSupport";

PanelAction Set(const char* control, const char* value) {
  return {PanelAction::kSet, control, value};
}
PanelAction Get(const char* control) { return {PanelAction::kGet, control, ""}; }

// The values the panels showed for "get" actions, in order.
std::vector<std::string> Shown(const Host& host) {
  std::vector<std::string> values;
  for (const std::string& line : host.journal.lines)
    if (line.find(" get 0x") != std::string::npos)
      values.push_back(line.substr(line.rfind(" = ") + 3));
  return values;
}

std::vector<std::string> Messages(const Host& host) {
  std::vector<std::string> texts;
  for (const Message& m : host.journal.messages) texts.push_back(m.kind + ": " + m.line1);
  return texts;
}

class PluginCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env.Ready()); }

  // One session of the host with the plug-in: answers the command's panel
  // with `actions`, runs it and keeps the journal.
  void Session(std::uint64_t systemId, std::vector<PanelAction> actions, bool ok) {
    Host host;
    std::string error;
    ASSERT_TRUE(host.LoadPlugin(ZARVO_PLUGIN, error)) << error;
    host.settings.systemId = systemId;
    host.script.AnswerPanel(PanelAnswer{std::move(actions), ok});
    EXPECT_EQ(host.RunCommand(kOptions, "", error), 0) << error;
    shown = Shown(host);
    messages = Messages(host);
    host.UnloadPlugin();
  }

  std::string OptionsFolder() const {
    return env.home + "/Library/Preferences/Quenmark/LightWave/ver2020.0";
  }

  FakeOpenerHome env;
  std::vector<std::string> shown;
  std::vector<std::string> messages;
};

TEST_F(PluginCommands, TheServerTableHoldsTheCommands) {
  PluginModule m;
  std::string error;
  ASSERT_TRUE(m.Load(ZARVO_PLUGIN, error)) << error;
  struct Case {
    const char* name;
    const char* user;
    const char* group;
  } cases[] = {
      {kOptions, "ZARVO Options", "ZARVO2018_Options"},
      {kForum, "ZARVO Forum", "ZARVO2018_Forum"},
      {kSupport, "ZARVO Support", "ZARVO2018_Support"},
      {"MENU_ZARVO2020_SNAP", "Snap Panel", "ZARVO2018_Options"},
      {"MENU_ZARVO2020_UCSoff", "UCS off", "ZARVO2018_UCS"},
      {"MENU_ZARVO2020_UCSauto", "UCS auto", "ZARVO2018_UCS"},
      {"MENU_ZARVO2020_UCS3pnt", "UCS 3pnt", "ZARVO2018_UCS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServerInfo* s = m.Find(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->className, SERVER_CLASS_COMMAND);
    EXPECT_EQ(s->userName, c.user);
    EXPECT_EQ(s->buttonName, c.user);
    EXPECT_EQ(s->group, c.group);
    EXPECT_FALSE(s->hasEnable);
  }
}

TEST_F(PluginCommands, TheServerTableHoldsTheWorkPlaneTools) {
  PluginModule m;
  std::string error;
  ASSERT_TRUE(m.Load(ZARVO_PLUGIN, error)) << error;
  struct Case {
    const char* name;
    const char* user;
    const char* group;
    const char* enable;  // null: none declared
  } cases[] = {
      {"MENU_ZARVO2020_UCSface", "UCS face", "ZARVO2018_UCS", nullptr},
      {"MENU_ZARVO2020_UCSMagnetTool", "UCS Magnet", "ZARVO2018_FixAnalyze", "pol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServerInfo* s = m.Find(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->className, SERVER_CLASS_TOOL);
    EXPECT_EQ(s->userName, c.user);
    EXPECT_EQ(s->buttonName, c.user);
    EXPECT_EQ(s->group, c.group);
    EXPECT_EQ(s->hasEnable, c.enable != nullptr);
    if (c.enable) {
      EXPECT_EQ(s->enable, c.enable);
    }
  }
}

TEST_F(PluginCommands, OtherInterfaceVersionsAreRefusedWithoutEffect) {
  Host host;
  std::string error;
  ASSERT_TRUE(host.LoadPlugin(ZARVO_PLUGIN, error)) << error;
  host.journal.Clear();
  for (const char* server : {kOptions, kForum, kSupport})
    for (int version : {0, 1, 2, 4, 5}) {
      SCOPED_TRACE(std::string(server) + " version " + std::to_string(version));
      host.script.AnswerPanel(PanelAnswer{{}, true});
      EXPECT_EQ(host.ActivateRaw(server, version, nullptr, error), 1);
      host.script.Clear();
    }
  EXPECT_TRUE(host.journal.lines.empty());
  EXPECT_TRUE(env.Calls().empty());
  EXPECT_FALSE(fs::exists(OptionsFolder()));
}

TEST_F(PluginCommands, OptionsRoundTripThroughTheFilesOfTheSystemNumber) {
  // First run: the defaults are shown; changed values are clamped and saved.
  Session(0x100004D2u,
          {Get("Snap Threshold [pix]"), Set("Snap Threshold [pix]", "45"),
           Set("Distance Precision [digit]", "12"), Set("Dimension Unit", "English"),
           Set("Mouse Angle Step", "0.01[deg]"), Set("Nurbs Divisions", "1000")},
          true);
  EXPECT_EQ(shown, std::vector<std::string>{"10"});
  EXPECT_EQ(messages, std::vector<std::string>{"info: ZARVO options saved."});
  EXPECT_TRUE(fs::exists(OptionsFolder() + "/options_hw1234.cfg"));
  EXPECT_TRUE(fs::exists(OptionsFolder() + "/options_hw1234.cfgg"));

  // A new session (a fresh start-up) shows what the files hold.
  const std::vector<PanelAction> look = {Get("Snap Threshold [pix]"),
                                         Get("Distance Precision [digit]"), Get("Dimension Unit"),
                                         Get("Mouse Angle Step"), Get("Nurbs Divisions")};
  Session(0x100004D2u, look, false);
  // Choices read back by their items' names.
  EXPECT_EQ(shown, (std::vector<std::string>{"30", "9", "English", "0.01[deg]", "256"}));
  EXPECT_TRUE(messages.empty());

  // Another host system has files of its own: it starts from the defaults.
  Session(0x10000063u, look, false);
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "2", "SI", "1[deg]", "16"}));
  EXPECT_FALSE(fs::exists(OptionsFolder() + "/options_hw99.cfg"));
}

// The Snap Panel's listing shows every control once, with its number and
// a name that reaches it and no other, shared labels ("Value", "PERP",
// "TAN") with their #K.
TEST_F(PluginCommands, TheSnapPanelListsEveryControlOnceByANameThatReachesIt) {
  Host host;
  std::string error;
  ASSERT_TRUE(host.LoadPlugin(ZARVO_PLUGIN, error)) << error;
  EXPECT_EQ(host.RunCommand("Snap Panel", "", error), 0) << error;
  ClassicPanel* panel = host.ClassicPanelService().FindTitle("Snap Panel");
  ASSERT_NE(panel, nullptr);
  std::istringstream listing(host.ClassicPanelService().Listing(*panel));
  std::string line;
  std::getline(listing, line);
  EXPECT_EQ(line, "classic panel \"Snap Panel\": 36 controls");
  std::set<std::string> names;
  std::size_t n = 0;
  for (; std::getline(listing, line); ++n) {
    SCOPED_TRACE(line);
    // "  N \"label\" [as NAME] (type): ..."
    const std::string number = "  " + std::to_string(n) + " \"";
    ASSERT_EQ(line.rfind(number, 0), 0u);
    const std::size_t close = line.find('"', number.size());
    std::string name = line.substr(number.size(), close - number.size());
    if (line.compare(close + 1, 4, " as ") == 0) name = line.substr(close + 5, line.find(" (", close) - close - 5);
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_EQ(panel->Control(name, &error), panel->controls[n].get()) << error;
  }
  EXPECT_EQ(n, 36u);
  EXPECT_EQ(names.count("Value#2"), 1u);
  EXPECT_EQ(names.count("TAN#2"), 1u);
  // The grid's value, the second "Value", takes what is typed into it.
  EXPECT_TRUE(host.ClassicPanelService().SetValue(*panel->Control("GRID"), "UCS"));
  EXPECT_TRUE(host.ClassicPanelService().SetValue(*panel->Control("Value#2"), "0.25"));
  EXPECT_EQ(ClassicPanels::ValueText(*panel->controls[33]), "0.25");
  EXPECT_EQ(ClassicPanels::ValueText(*panel->controls[19]), "0.1");
  host.UnloadPlugin();
}

TEST_F(PluginCommands, ForumAndSupportOpenTheirPages) {
  Host host;
  std::string error;
  ASSERT_TRUE(host.LoadPlugin(ZARVO_PLUGIN, error)) << error;
  EXPECT_EQ(host.RunCommand(kForum, "", error), 0) << error;
  EXPECT_EQ(host.RunCommand(kSupport, "", error), 0) << error;
  const std::vector<std::string> calls = env.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].find("1|https://"), std::string::npos);
  EXPECT_NE(calls[0].find("forum"), std::string::npos);
  EXPECT_NE(calls[1].find("support"), std::string::npos);
  EXPECT_TRUE(host.journal.messages.empty());
}

}  // namespace
}  // namespace modeler
