/*
 * Exercises the panel services from both ends. Each test acts as a plug-in, calling the function
 * tables fetched through Host::Global, then checks the outcome on the host side through XPanels,
 * ClassicPanels and the journal. Values travel as typed text into SetValue, on to the panel's
 * storage, set function or event callback, and back through ValueText, Get or a listing. The
 * fixture gives every test a fresh Host, but the counters and the owner record are file-level and
 * nothing resets them, so the expected totals count from process start.
 */
#include "modeler/XPanels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "modeler/Host.h"
#include "sdk/Globals.h"
#include "sdk/PanelServices.h"

namespace modeler {
namespace {

// Hint lists mix codes, control ids, small numbers and pointers in one array of pointer-sized
// slots, so integers are cast to fit.
void* H(std::uintptr_t v) { return reinterpret_cast<void*>(v); }

// Counts up for the life of the process; the one Press in the hints test accounts for the expected
// 1.
int clicks = 0;
void Click(st_LWXPanel*, int) { ++clicks; }
int PopCount(void*) { return 2; }
// Index 0 gives "a" and any other index "b", so with PopCount's 2 the pop-up's items are a, b.
const char* PopName(void*, int i) { return i ? "b" : "a"; }
// Fetches the table again because a draw callback receives only the panel, the control id, the
// region and the size. The box covers the whole w by h, which lets the test see the area size the
// host passed in.
void DrawArea(st_LWXPanel*, unsigned long, void* region, int w, int h) {
  auto* xp = static_cast<st_LWXPanelFuncs*>(Host::Global(GLOBAL_XPANEL, 0));
  xp->drawf->drawRGBBox(region, 130, 130, 130, 0, 0, w, h);
  xp->drawf->drawText(region, 3, 4, 5, "thumb");
}

class XPanelTest : public ::testing::Test {
 protected:
  // The host member is already constructed when SetUp runs, so the table is fetched while a Host
  // exists.
  void SetUp() override { xp = static_cast<st_LWXPanelFuncs*>(Host::Global(GLOBAL_XPANEL, 0)); }
  Host host;
  st_LWXPanelFuncs* xp = nullptr;
};

// Packs hints of different lengths into one list. The entries carry no length of their own, so a
// wrong argument count for any code would shift everything read after it, and the later checks
// would fail.
TEST_F(XPanelTest, HintsAreReadByTheirArgumentCounts) {
  // The row with id 0 ends the list. No describe call follows, so each control's kind comes from
  // its class name.
  const st_LWXPanelControl controls[] = {{0x8001, "Mode", "iChoice"},
                                         {0x8002, "Surface", "iPopChoice"},
                                         {0x8003, "Go", "vButton"},
                                         {0x8004, "Size", "distance"},
                                         {0x8005, "Area", "dThumbnail"},
                                         {0, nullptr, nullptr}};
  st_LWXPanel* p = xp->create(LWXP_VIEW, controls);
  ASSERT_NE(p, nullptr);
  static const char* modes[] = {"Line", "Curve", nullptr};
  // Entries differ in shape: the click hint has an id and a function, the pop-up hint an id and
  // two functions, while the divider hint takes a run of ids closed by 0. The last H(0) stands
  // where a code would be and ends the whole list.
  const LWXPanelHint hints[] = {
      H(XPH_TITLE), H(0), const_cast<char*>("Title"), H(0),
      H(XPH_STRING_LIST), H(0x8001), modes, H(0),
      H(XPH_POPUP_FUNCS), H(0x8002), reinterpret_cast<void*>(&PopCount),
      reinterpret_cast<void*>(&PopName),
      H(XPH_BUTTON_CLICK), H(0x8003), reinterpret_cast<void*>(&Click),
      H(XPH_MIN), H(0x8004), H(1),
      H(XPH_CHOICE_OPTION), H(0x8001), H(1),
      H(XPH_AREA_CONFIG), H(0x8005), H(0), H(0xFFFFFFFF80000008u),
      H(XPH_DRAW_FUNC), H(0x8005), reinterpret_cast<void*>(&DrawArea),
      H(XPH_DIVIDER), H(0x8001), H(0x8004), H(0),
      H(0)};
  xp->hint(p, 0, hints);
  XPanelRecord* r = host.XPanelService().Find(p);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->title, "Title");
  EXPECT_EQ(r->Control("Mode")->items, (std::vector<std::string>{"Line", "Curve"}));
  EXPECT_EQ(r->Control("Surface")->popCount, &PopCount);
  EXPECT_EQ(r->Control("Go")->click, &Click);
  EXPECT_EQ(r->Control("Size")->otherHints.at(XPH_MIN), std::vector<long long>{1});
  // The slot holds 0xFFFFFFFF80000008, which is the 32-bit pattern 0x80000008 sign-extended. Both
  // read as -2147483640, so the hint's value must come back negative, not as a large positive
  // number.
  EXPECT_EQ(r->Control("Area")->otherHints.at(XPH_AREA_CONFIG),
            (std::vector<long long>{0, static_cast<int>(0x80000008u)}));
  EXPECT_TRUE(r->Control("Mode")->divider);
  EXPECT_TRUE(r->Control("Size")->divider);
  EXPECT_FALSE(r->Control("Go")->divider);

  // A hint addressed to the panel's control through the hint call's id.
  const LWXPanelHint own[] = {H(XPH_STRING_LIST), H(0), modes, H(0), H(0)};
  // The list names control 0, and the id given to the call, 0x8002, takes its place. Of the two
  // closing zeros in the list, the first belongs to the string-list entry and the second ends the
  // hints.
  xp->hint(p, 0x8002, own);
  EXPECT_EQ(r->Control(0x8002)->items.size(), 2u);

  // An unknown code stops the list with a note.
  const LWXPanelHint bad[] = {H(0x12345678), H(XPH_DIVIDER), H(0x8003), H(0), H(0)};
  xp->hint(p, 0, bad);
  // With no known argument count for the code, the reader cannot tell where the next entry starts,
  // so the divider entry behind it must stay unapplied.
  EXPECT_FALSE(r->Control("Go")->divider);
  EXPECT_NE(host.journal.lines.back().find("unknown panel hint code 0x12345678"),
            std::string::npos);

  // Opening draws the drawing control into a recorded area.
  EXPECT_EQ(xp->open(p), 1);
  // Only "Area" was given a draw function, so opening records exactly one drawing.
  ASSERT_EQ(host.journal.draws.size(), 1u);
  EXPECT_EQ(DrawOpText(host.journal.draws[0].ops[0]), "box 0 0 256 256 colour 130 130 130");
  // The colour is drawText's first number but is printed last: 3, 4, 5 becomes position 4 5,
  // colour 3.
  EXPECT_EQ(DrawOpText(host.journal.draws[0].ops[1]), "ptext 4 5 \"thumb\" colour 3");
  EXPECT_TRUE(host.XPanelService().Press(*r, *r->Control("Go")));
  EXPECT_EQ(clicks, 1);

  // A scripted answer may read values: each lands in the journal.
  EXPECT_TRUE(host.XPanelService().SetValue(*r, *r->Control("Size"), "2.5"));
  // One action names its control by label, the other by hexadecimal id. Mode was never set, so its
  // stored 0 shows as the first item, Line.
  EXPECT_TRUE(host.XPanelService().Apply(
      *r, PanelAnswer{{{PanelAction::kGet, "Size", ""}, {PanelAction::kGet, "0x8001", ""}}, true}));
  const auto& lines = host.journal.lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "panel " + std::to_string(r->id) + " get 0x8004 (Size) = 2.5");
  // Cuts off the text before " get ", which holds the panel's id.
  EXPECT_EQ(lines.back().substr(lines.back().find(" get ")), " get 0x8001 (Mode) = Line");
}

// A form panel keeps its values in its own storage, so no get or set function takes part here.
TEST_F(XPanelTest, FormValuesByKind) {
  const st_LWXPanelControl controls[] = {{1, "i", "integer"},   {2, "d", "distance"},
                                         {3, "v", "distance3"}, {4, "s", "sFileName"},
                                         {5, "b", "vButton"},   {0, nullptr, nullptr}};
  st_LWXPanel* p = xp->create(LWXP_FORM, controls);
  XPanelRecord& r = *host.XPanelService().Find(p);
  XPanels& s = host.XPanelService();
  struct Case {
    unsigned long cid;
    const char* text;
    bool ok;
    const char* back;
  } cases[] = {
      {1, "42", true, "42"},       {1, "0x10", false, "42"}, {1, "4.5", false, "42"},
      {2, "-0.25", true, "-0.25"}, {2, "x", false, "-0.25"}, {3, "1 2 3", true, "1 2 3"},
      {3, "1 2", false, "1 2 3"},  {4, "a b", true, "a b"},  {5, "1", false, ""},
  };
  // The rows build on each other: a refused text must leave the value of the row before. Control 1
  // takes 42, then refuses "0x10" and "4.5" and still shows 42. The button holds no value, so it
  // refuses "1" and shows nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(s.SetValue(r, *r.Control(c.cid), c.text), c.ok);
    EXPECT_EQ(s.ValueText(r, *r.Control(c.cid)), c.back);
  }
  const int seven = 7;
  xp->formSet(p, 1, const_cast<int*>(&seven));
  // Both form calls pass the address of a value, not the value, so the result is cast to the
  // control's own type. A button or an unknown id gives null, which must be checked before
  // reading.
  EXPECT_EQ(*static_cast<int*>(xp->formGet(p, 1)), 7);
  EXPECT_STREQ(static_cast<char*>(xp->formGet(p, 4)), "a b");
  EXPECT_EQ(xp->formGet(p, 5), nullptr);
  EXPECT_EQ(xp->formGet(p, 99), nullptr);
  // Any distinct address would do; the record's is merely at hand and is only compared, not read.
  xp->setData(p, 2, &r);
  EXPECT_EQ(xp->getData(p, 2), &r);
}

// A view panel's owner: what its set function received, and what its get
// function answers, as the plug-in holds it.
struct Owner {
  // Rows are picked by control id, so ids 1 to 3 use rows 1 to 3 and row 0 stays unused.
  double d[4][3] = {};
  int i[8] = {};
} owner;
// Ids from 10 up are integers, stored at id - 10; lower ids are doubles. Returning the row's
// address serves both a single double and a triple.
void* OwnerGet(void*, unsigned long cid) {
  if (cid >= 10) return &owner.i[cid - 10];
  return owner.d[cid];
}
// Only control 3 is a triple, so only there are three doubles copied; for the others just one is
// read from the value passed in.
int OwnerSet(void*, unsigned long cid, void* value) {
  if (cid >= 10)
    owner.i[cid - 10] = *static_cast<int*>(value);
  else
    std::memcpy(owner.d[cid], value, cid == 3 ? 3 * sizeof(double) : sizeof(double));
  return XPSET_DONE;
}

// Follows a value the whole way: typed text is converted to the plug-in's unit, stored by
// OwnerSet, read back by OwnerGet and converted again for display. Rows run in order, and a
// refused one expects the previous value.
TEST_F(XPanelTest, ValuesAreTypedAndShownInTheirUnitsAndHeldAsThePlugInsOwn) {
  const st_LWXPanelControl controls[] = {{1, "Angle", "angle"},     {2, "End", "percent"},
                                         {3, "Centre", "distance3"}, {10, "Mode", "iChoice"},
                                         {11, "Spiral", "iBoolean"}, {12, "Shape", "iPopChoice"},
                                         {13, "Count", "integer"},   {14, "Mode", "iChoice"},
                                         {0, nullptr, nullptr}};
  // The described type takes precedence over the control class when the kind is chosen, so the
  // choice controls travel as integers while their class and items still shape the text shown.
  const st_LWXPanelDataDesc data[] = {{1, "Angle", "angle"},     {2, "End", "percent"},
                                      {3, "Centre", "distance3"}, {10, "Mode", "integer"},
                                      {11, "Spiral", "integer"},  {12, "Shape", "integer"},
                                      {13, "Count", "integer"},   {14, "Mode", "integer"},
                                      {0, nullptr, nullptr}};
  st_LWXPanel* p = xp->create(LWXP_VIEW, controls);
  xp->describe(p, data, &OwnerGet, &OwnerSet);
  static const char* modes[] = {"3point", "tangent", "angle", nullptr};
  const LWXPanelHint hints[] = {H(XPH_STRING_LIST), H(10), modes, H(0),
                                H(XPH_STRING_LIST), H(14), modes, H(0),
                                H(XPH_POPUP_FUNCS), H(12), reinterpret_cast<void*>(&PopCount),
                                reinterpret_cast<void*>(&PopName), H(0)};
  xp->hint(p, 0, hints);
  XPanelRecord& r = *host.XPanelService().Find(p);
  XPanels& s = host.XPanelService();
  struct Case {
    const char* control;
    const char* typed;
    bool ok;
    const char* shown;
  } cases[] = {
      {"Angle", "90", true, "90"},
      {"Angle", "abc", false, "90"},
      {"Angle", "nan", false, "90"},
      {"End", "50", true, "50"},
      {"End", "1e400", false, "50"},
      {"Centre", "1 -2 0.5", true, "1 -2 0.5"},
      {"Centre", "1 inf 0", false, "1 -2 0.5"},
      {"Mode#1", "angle", true, "angle"},
      {"Mode#1", "1", true, "tangent"},
      {"Mode#1", "3", false, "tangent"},
      {"Mode#2", "3point", true, "3point"},
      {"Spiral", "1", true, "1"},
      {"Spiral", "2", false, "1"},
      {"Shape", "b", true, "b"},
      {"Shape", "c", false, "b"},
      {"Count", "-3", true, "-3"},
      {"Count", "1e20", false, "-3"},
  };
  // For a choice, an item's name or its index is accepted: "angle" stores 2, "1" shows tangent,
  // and "3" is refused because three items end at index 2. "1e400" is beyond a double and "1e20"
  // beyond an int.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " <- " + c.typed);
    std::string why;
    XControl* control = r.Control(c.control, &why);
    ASSERT_NE(control, nullptr) << why;
    EXPECT_EQ(s.SetValue(r, *control, c.typed, &why), c.ok) << why;
    EXPECT_EQ(s.ValueText(r, *control), c.shown);
  }
  // The plug-in's set function got the values it holds.
  EXPECT_EQ(owner.d[1][0], 1.5707963267948966);
  EXPECT_EQ(owner.d[2][0], 0.5);
  EXPECT_EQ(owner.d[3][1], -2.0);
  // Mode#1 stays at index 1, tangent, since the later "3" was refused.
  EXPECT_EQ(owner.i[0], 1);
  EXPECT_EQ(owner.i[2], 1);
  // A label two controls share names neither alone.
  std::string why;
  EXPECT_EQ(r.Control("Mode", &why), nullptr);
  EXPECT_EQ(why, "2 controls are labelled \"Mode\": name one as \"Mode#1\" to \"Mode#2\", or by its id");
  // Hexadecimal 0xE is 14, the second "Mode"; an id is unique where the label is not.
  EXPECT_EQ(r.Control("0xE", &why)->label, "Mode");
  EXPECT_EQ(s.Listing(r),
            "panel " + std::to_string(r.id) + ": 8 controls\n"
            "  0x1 \"Angle\" (angle): 90 degrees\n"
            "  0x2 \"End\" (percent): 50 %\n"
            "  0x3 \"Centre\" (distance3): 1 -2 0.5 m, in the tool's coordinates: its work plane's while one is on, "
            "else the world's\n"
            "  0xA \"Mode\" as Mode#1 (iChoice): tangent (items: 3point, tangent, angle)\n"
            "  0xB \"Spiral\" (iBoolean): 1 (0 or 1)\n"
            "  0xC \"Shape\" (iPopChoice): b (items: a, b)\n"
            "  0xD \"Count\" (integer): -3\n"
            "  0xE \"Mode\" as Mode#2 (iChoice): 3point (items: 3point, tangent, angle)\n");
}

// After destroy, the same handle goes through the set, get, post, open, hint and destroy calls.
// Each must treat it as unknown and answer null or 0 where it answers at all.
TEST_F(XPanelTest, StaleHandlesAndBadListsAreHarmless) {
  EXPECT_EQ(xp->create(3, nullptr), nullptr);
  // A null control list is accepted and makes an empty panel, whereas the unknown type 3 above
  // yields no panel.
  st_LWXPanel* p = xp->create(LWXP_FORM, nullptr);
  ASSERT_NE(p, nullptr);
  xp->destroy(p);
  const int v = 1;
  xp->formSet(p, 1, const_cast<int*>(&v));
  EXPECT_EQ(xp->formGet(p, 1), nullptr);
  EXPECT_EQ(xp->post(p), 0);
  EXPECT_EQ(xp->open(p), 0);
  xp->hint(p, 0, nullptr);
  xp->destroy(p);
  // A posted panel without a scripted answer is cancelled.
  st_LWXPanel* q = xp->create(LWXP_FORM, nullptr);
  EXPECT_EQ(xp->post(q), 0);
}

int events = 0;
// Adds the control's value, plus 100 when user data is attached, so the running total shows which
// control fired and with what value.
void ControlEvent(st_LWControl* c, void* data) {
  st_LWPanValue v{};
  c->get(c, CTL_VALUE, &v);
  events += v.intv + (data ? 100 : 0);
}
int closes = 0;
void PanelClosed(st_LWPanel*, void*) { ++closes; }

// Walks a classic panel through its life: build, open, change, close by the user, blocking reopen,
// destroy. The order matters because the expected event totals accumulate from step to step.
TEST_F(XPanelTest, ClassicPanelsReachTheirCallbacks) {
  auto* pf = static_cast<st_LWPanelFuncs*>(Host::Global(GLOBAL_PANEL_SERVICES, 0));
  st_LWPanel* p = pf->create("Snap Panel");
  static const char* items[] = {"off", "auto", "on", nullptr};
  const st_LWPanControlDesc desc{80, items, 0, 2, 0, 1};
  st_LWControl* mode = pf->addControl(p, "ChoiceControl", &desc, "UCS");
  st_LWControl* snap = pf->addControl(p, "BoolButtonControl", nullptr, "SNAP");
  st_LWPanValue v{};
  v.kind = PANVAL_POINTER;
  v.pointer = reinterpret_cast<void*>(&ControlEvent);
  mode->set(mode, CTL_USEREVENT, &v);
  snap->set(snap, CTL_USEREVENT, &v);
  v.pointer = &events;
  // The kind is still PANVAL_POINTER from before, so only the pointer changes. ControlEvent merely
  // tests it for null, and only SNAP gets it.
  snap->set(snap, CTL_USERDATA, &v);
  pf->setPanel(p, PAN_USERCLOSE, reinterpret_cast<void*>(&PanelClosed));
  mode->draw(mode, DR_GHOST);
  EXPECT_EQ(pf->open(p, 0xC0), 1);

  ClassicPanels& cp = host.ClassicPanelService();
  ClassicPanel* panel = cp.FindTitle("Snap Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->shown);
  EXPECT_TRUE(panel->Control("UCS")->ghosted);
  EXPECT_TRUE(panel->Control("UCS")->horizontal);
  // The host lays each new control one row below the one before.
  const int* first = panel->Control("UCS")->geometry;
  const int* second = panel->Control("SNAP")->geometry;
  EXPECT_EQ(first[0], 4);
  EXPECT_EQ(second[0], 4);
  EXPECT_EQ(second[1], first[1] + 21);
  EXPECT_TRUE(cp.SetValue(*panel->Control("UCS"), "on"));
  // "on" is item 2, so the total goes from 0 to 2; SNAP's 1 plus 100 then brings it to 103.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(cp.Get(*panel->Control("UCS")), "on, ghosted");
  EXPECT_EQ(host.journal.lines.back(), "classic control \"UCS\" get = on, ghosted");
  EXPECT_TRUE(cp.SetValue(*panel->Control("SNAP"), "1"));
  EXPECT_EQ(events, 103);
  cp.UserClose(*panel);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(panel->shown);

  // A blocking open takes a scripted answer.
  host.script.AnswerPanel(
      PanelAnswer{{{PanelAction::kSet, "UCS", "1"}, {PanelAction::kGet, "UCS", ""}}, true});
  // The answer must be queued before this call, because a blocking open consumes it before
  // returning. Setting "1" picks item 1, auto, and raises the total to 104.
  EXPECT_EQ(pf->open(p, PANF_BLOCKING), 1);
  EXPECT_EQ(events, 104);
  EXPECT_EQ(host.journal.lines.back(), "classic control \"UCS\" get = auto");
  pf->destroy(p);
  EXPECT_EQ(cp.FindTitle("Snap Panel"), nullptr);
  // The destroyed panel's controls still answer, harmlessly.
  mode->get(mode, CTL_VALUE, &v);
  EXPECT_EQ(pf->open(p, 0), 0);
}

// Checks ranges, number formats and naming for classic controls, which are addressed by label, by
// label#k or by position counted from 0.
TEST_F(XPanelTest, ClassicValuesMustFitTheirControls) {
  auto* pf = static_cast<st_LWPanelFuncs*>(Host::Global(GLOBAL_PANEL_SERVICES, 0));
  st_LWPanel* p = pf->create("Snap Panel");
  const st_LWPanControlDesc slider{0, nullptr, 1, 100, 0, 0};
  const st_LWPanControlDesc angle{0, nullptr, 0, 360, 0, 0};
  pf->addControl(p, "BoolButtonControl", nullptr, "NEAR");
  pf->addControl(p, "MiniSliderControl", &slider, "division");
  pf->addControl(p, "AngleControl", &angle, "angle");
  pf->addControl(p, "FloatControl", nullptr, "Value");
  pf->addControl(p, "FloatControl", nullptr, "Value");
  pf->addControl(p, "ButtonControl", nullptr, "clear all");
  ClassicPanels& cp = host.ClassicPanelService();
  ClassicPanel& panel = *cp.FindTitle("Snap Panel");
  struct Case {
    const char* control;
    const char* typed;
    bool ok;
    const char* shown;
  } cases[] = {
      {"NEAR", "abc", false, ""},         {"NEAR", "1e20", false, ""},   {"NEAR", "1", true, "1"},
      {"NEAR", "0.5", false, "1"},        {"division", "0", false, ""},  {"division", "101", false, ""},
      {"division", "50", true, "50"},     {"angle", "90", true, "90"},   {"angle", "inf", false, "90"},
      {"Value#2", "0.25", true, "0.25"},  {"Value#1", "0x1p3", false, ""}, {"1", "7", true, "7"},
      {"clear all", "1", false, ""},
  };
  // A control refused before it ever took a value shows empty text, as "division" does after "0"
  // and "101". The row named "1" addresses the second control by position, so the slider ends at
  // 7, not 50.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " <- " + c.typed);
    std::string why;
    ClassicControl* control = panel.Control(c.control, &why);
    ASSERT_NE(control, nullptr) << why;
    EXPECT_EQ(cp.SetValue(*control, c.typed, &why), c.ok);
    // The reason must be filled exactly when the value is refused; declaring it inside the loop
    // keeps an earlier row's text out.
    EXPECT_EQ(c.ok, why.empty()) << why;
    EXPECT_EQ(ClassicPanels::ValueText(*control), c.shown);
  }
  // The plug-in's controls hold radians, and the value the second "Value"
  // took stays with it.
  EXPECT_EQ(panel.controls[2]->value.flt, 1.5707963267948966);
  // The refused "0x1p3" left the first "Value" without any kind, which the listing reports as
  // having no value now.
  EXPECT_EQ(panel.controls[3]->value.kind, PANVAL_NONE);
  EXPECT_EQ(panel.controls[4]->value.flt, 0.25);
  std::string why;
  EXPECT_EQ(panel.Control("Value", &why), nullptr);
  EXPECT_EQ(panel.Control("6", &why), nullptr);
  // The string still held the ambiguity message from the lookup before, so this also shows that a
  // new failure replaces the old reason.
  EXPECT_EQ(why, "no control 6: the panel has 6, numbered from 0");
  EXPECT_EQ(cp.Listing(panel),
            "classic panel \"Snap Panel\": 6 controls\n"
            "  0 \"NEAR\" (BoolButtonControl): 1 (0 or 1)\n"
            "  1 \"division\" (MiniSliderControl): 7 (1 to 100)\n"
            "  2 \"angle\" (AngleControl): 90 degrees\n"
            "  3 \"Value\" as Value#1 (FloatControl): no value now\n"
            "  4 \"Value\" as Value#2 (FloatControl): 0.25\n"
            "  5 \"clear all\" (ButtonControl): a button\n");
  pf->destroy(p);
}

}  // namespace
}  // namespace modeler
