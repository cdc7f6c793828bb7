// Every option class of the options subsystem against one table: name, class
// key, registered base, fields in stored order with their value classes and
// initial values, which fields DefaultTags restores, and that a changed set
// travels through the stored form unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"
#include "cells/FieldTable.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/sets/tools/uv/CMaterial.h"

namespace {

// Rows that use K for their own class key still test something: IdentityAndRegistration compares
// it with the runtime Crc64 of the same name.
constexpr unsigned long long K(const char* name) { return Crc64Const(name); }


// An aggregate, so a row may stop after the initial text and gets restores = true; Keep turns the
// flag off.
struct FieldRow {
  const char* name;
  // Needed beside the text, because different classes can print alike: an IntCell and an
  // ec_Suggest at 0 both read "0".
  unsigned long long valueKey;
  // Describe() of the value of a new set.
  std::string initial;
  // DefaultTags gives `initial` again; otherwise the field keeps its value.
  // A sub-object restores through its own row.
  bool restores = true;
};

struct ClassRow {
  const char* name;
  // The key the class's description states.
  unsigned long long key;
  // The direct base only. It is kHCell in every row but PopupUvSize, which derives from HCell
  // through another class.
  unsigned long long baseKey;
  // Order matters: row i is compared with tag i, with the static lookup's index and with the i-th
  // stored field.
  std::vector<FieldRow> fields;
};

// The expected values, written the way Describe() writes them.
std::string I(int v) { return std::to_string(v); }
std::string B(bool v) { return v ? "true" : "false"; }
// Seventeen significant digits tell any two different doubles apart, so 0.1 appears as
// 0.10000000000000001 and a deviation in the last bit fails the comparison. The format must stay
// the same as in Describe.
std::string D(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string S(const char* text) { return std::string("\"") + text + "\""; }
// The colour can be written by hand because %.17g prints -1 as plain "-1", just as the material
// branch of Describe does.
std::string NoMaterial() { return S("") + "(-1, -1, -1)"; }
// Names the class and nothing more; the fields inside are checked against the row of that class.
std::string Sub(const char* cls) { return std::string("{") + cls + "}"; }
std::string V2(double x, double y) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.17g, %.17g)", x, y);
  return buf;
}

// Compared with the base key that the registry and the created cell report, so a changed key of
// the root class shows up in nearly every row.
constexpr unsigned long long kHCell = 0x3C9B5C209794D713;
const unsigned long long kInt = K("IntCell");
const unsigned long long kBool = K("BoolCell");
const unsigned long long kDbl = K("DblCell");
const unsigned long long kDist = K("DistCell");
const unsigned long long kAngle = K("AngleCell");
const unsigned long long kString = K("StringCell");

// Fields without a default.
FieldRow Keep(FieldRow f) {
  // f is a copy of the row passed in, so changing it here touches nothing else.
  f.restores = false;
  return f;
}

// Built at the first call and never changed afterwards, so the pointers RowOf hands out stay valid
// for the whole run. A new option class gets all four tests by adding a row here.
const std::vector<ClassRow>& Table() {
  static const std::vector<ClassRow> rows = {
      {"AutoParentOpt", 0x60D3F20FCE943FAB, kHCell, {{"Mode", K("ec_Suggest"), I(0)}}},
      {"PortAxisOpt", 0xC3880130367866E8, kHCell, {{"PortAxis", kInt, I(1)}}},
      {"SnapOpt",
       0x42620945E1F9E88C,
       kHCell,
       {
           {"SnapPix", kInt, I(10)},
           {"GripPix", kInt, I(20)},
           {"SelPix", kInt, I(5)},
           {"DeltaSens", kInt, I(1)},
           {"DeltaWeightPrec", kInt, I(2)},
           {"DeltaAnglePrec", kInt, I(0)},
           {"Hover", kInt, I(1)},
           {"Mode", K("ec_UcsMode"), I(1)},
           {"Corner", K("ec_Corn4"), I(0)},
           {"UcsRul", kInt, I(1)},
           {"Grid", kBool, B(false)},
           {"GridUnit", kDist, D(0.2)},
           {"AngleCtrl", kBool, B(false)},
           {"AngleVal", kAngle, D(0.7853981633974483)},
           {"AngleMode", K("ec_SnapAngle"), I(1)},
           {"Surf", kBool, B(true)},
           {"Edg", kBool, B(true)},
           {"Pnt", kBool, B(true)},
           {"Perp", kBool, B(false)},
           {"Tan", kBool, B(false)},
           {"Int", kBool, B(false)},
           {"Pivot", kBool, B(false)},
           {"Cent", kBool, B(false)},
           {"Rul", kBool, B(false)},
           {"RulDiv", kInt, I(2)},
       }},
      {"InfoOpt",
       K("InfoOpt"),
       kHCell,
       {{"ShowGeom", kInt, I(1)}, {"ShowMat", kInt, I(1)}, {"ShowPolId", kInt, I(0)}, {"ShowPntId", kInt, I(0)}}},
      {"VaultOpt",
       K("VaultOpt"),
       kHCell,
       {
           Keep({"Path", kString, S("")}),
           Keep({"SceneIn", kInt, I(0)}),
           Keep({"SceneOut", kInt, I(0)}),
           Keep({"WriteTestObj", kInt, I(0)}),
           Keep({"DrawTestObj", kInt, I(0)}),
       }},
      {"DocObjData",
       K("DocObjData"),
       kHCell,
       {
           {"ElemPntIPos", K("ec_OffIdPos"), I(0)},
           {"CursPntIPos", K("ec_OffIdPos"), I(0)},
           {"SurfPntIPos", K("ec_OffIdPos"), I(0)},
           {"ElemPol", kInt, I(0)},
           {"Curs", kInt, I(0)},
           {"Polys", kInt, I(0)},
           {"CurSegI", kInt, I(0)},
           {"SurfEdgI", K("ec_OffIdNormTan"), I(0)},
           {"Knots", kInt, I(0)},
           {"Iso", K("ec_OffPntDerAcc"), I(0)},
           {"DivCount", kInt, I(1)},
       }},
      {"PrimOpt",
       0x435952FDB3646FB2,
       kHCell,
       {
           {"CurPolBoolean", kInt, I(0)},
           {"CurBoolean", kInt, I(0)},
           {"CurUcsPol", kInt, I(0)},
           {"DepthType", K("ec_2D3D"), I(0)},
           {"Depth", kDist, D(0.0)},
       }},
      {"LineObjOpt",
       0x9F96118EF04A579,
       kHCell,
       {
           {"Mode", kInt, I(0)},
           {"LegacySpline", kInt, I(0)},
           {"Degree", kInt, I(3)},
           {"ShowDist", kInt, I(0)},
           {"ShowAng", kInt, I(0)},
           {"ShowWi", kInt, I(0)},
           {"ShowId", kInt, I(0)},
       }},
      {"RectObjOpt",
       0x72A13D273D19EAE2,
       kHCell,
       {
           {"Mode", K("ec_TRectMode"), I(1)},
           {"OrientHV", K("ec_HV"), I(0)},
           {"Prim", kInt, I(0)},
           {"ShowDim", kInt, I(0)},
       }},
      {"ArcObjOpt",
       0xFA59EFB17119E4A0,
       kHCell,
       {
           {"Mode", K("ec_TArcMode"), I(0)},
           {"DepthType", K("ec_2D3D"), I(0)},
           {"Depth", kDist, D(0.0)},
           {"ShowDim", kInt, I(0)},
           {"ShowAng", kInt, I(0)},
       }},
      {"CircObjOpt", 0x7BCE0DA062753580, kHCell, {{"Mode", K("ec_TCirMode"), I(0)}, {"ShowRad", kInt, I(0)}}},
      {"PolObjOpt",
       0x8830B7515282AC5A,
       kHCell,
       {
           {"Join", kInt, I(1)},
           {"Align", kInt, I(1)},
           {"ShowDist", kInt, I(0)},
           {"ShowAng", kInt, I(0)},
           {"ShowId", kInt, I(0)},
       }},
      {"CylObjOpt",
       0xD62DEB5BC77C303A,
       kHCell,
       {
           {"Mode", K("ec_TCirMode"), I(0)},
           {"Prim", K("ec_CylPrim"), I(0)},
           {"Sides", kInt, I(4)},
           {"Offset", kDist, D(0.1)},
           {"ShowDim", kInt, I(0)},
       }},
      {"SphObjOpt",
       0x8A6759C239640DA2,
       kHCell,
       {{"Mode", K("ec_TCirMode"), I(0)}, {"Sides", kInt, I(4)}, {"ShowRad", kInt, I(0)}}},
      {"ProfileObjOpt",
       0xCE0A54621A4F1EB0,
       kHCell,
       {{"Placement", K("ec_ProfHndPlace"), I(0)}, {"Pivot", K("Vec2DCell"), V2(0.5, 0.5)}}},
      {"JoinOpt",
       0x26D6D6AE934F4360,
       kHCell,
       {
           {"MergePnt", kInt, I(1)},
           {"ThreshType", K("ec_MergeThresh"), I(0)},
           {"ThreshCustom", kDbl, D(9.999999747378752e-6)},
           {"JoinCur", kInt, I(1)},
           {"MergeCurSeg", kInt, I(1)},
           {"IntCur", kInt, I(1)},
           {"JoinSur", kInt, I(1)},
           {"MergeSur", kInt, I(1)},
       }},
      {"ExplodeOpt",
       0x0A95AB2D4AE683CD,
       kHCell,
       {{"ExplCur", kInt, I(1)}, {"ExplCurTo", K("ec_ExplCurTo"), I(0)}, {"ExplSur", kInt, I(1)}}},
      {"TopologyOpt",
       0x90E2437A69DBCFBB,
       kHCell,
       {
           {"Mode", K("ec_TopoSelMode"), I(0)},
           Keep({"ShowElemI", kInt, I(0)}),
           Keep({"ShowEdgI", kInt, I(0)}),
           Keep({"ShowPntI", kInt, I(0)}),
       }},
      {"PatchOpt",
       0xE7299507BB405800,
       kHCell,
       {
           {"Closed", kInt, I(0)},
           {"Mode", K("ec_UvMode"), I(0)},
           {"CurSeg", kInt, I(1)},
           {"SurfEdg", kInt, I(1)},
           {"OpenEdg", kInt, I(0)},
           {"RemCur", kInt, I(0)},
           {"ShowIndex", kInt, I(1)},
           {"ShowOrient", kInt, I(1)},
       }},
      {"FlatPatchOpt",
       0xFD385FBB4CB781BC,
       kHCell,
       {{"Holes", kInt, I(0)}, {"Axis", kInt, I(1)}, {"ShowIndex", kInt, I(1)}, {"RemCur", kInt, I(0)}}},
      {"TerPatchOpt",
       0x629571CA0957060D,
       kHCell,
       {
           {"Mode", K("ec_TerProjMode"), I(1)},
           {"CountU", kInt, I(3)},
           {"CountV", kInt, I(3)},
           {"ShowPnt", kInt, I(0)},
           {"ShowIso", kInt, I(0)},
       }},
      {"SoftOpt",
       0xE0CDA554430A3C22,
       kHCell,
       {{"ResetWght", kInt, I(1)}, {"ShowNorm", kInt, I(1)}, {"ShowTan", kInt, I(1)}, {"ShowWght", kInt, I(0)}}},
      {"QuadsPatchOpt", 0xC2B10FA1FEF89755, kHCell, {{"ShowQuadGSur", kInt, I(1)}}},
      {"RoundOpt",
       0x4D765099CD49DDCE,
       kHCell,
       {{"Mode", K("ec_RoundMode"), I(2)}, {"BlendScale", kDbl, D(0.7)}, {"Limits", K("ec_RoundLimit"), I(1)}}},
      {"RCornOpt",
       0x867DE39897252A5D,
       kHCell,
       {
           {"AngleThresh", kDbl, D(0.017453292519943295)},
           {"Round", K("RoundOpt"), Sub("RoundOpt")},
           {"ShowHnd", kInt, I(1)},
           {"ShowDim", kInt, I(1)},
       }},
      {"REdgOpt",
       0x9F3082342E0FC18E,
       kHCell,
       {
           {"AngleThresh", kDbl, D(0.017453292519943295)},
           {"Round", K("RoundOpt"), Sub("RoundOpt")},
           {"NurbTopo", kInt, I(1)},
           {"ShowHnd", kInt, I(1)},
           {"ShowDim", kInt, I(1)},
           {"ShowIso", kInt, I(1)},
       }},
      {"OEdgOpt",
       0xD5F5F08F44B9493F,
       kHCell,
       {
           {"Side", K("ec_OSide"), I(0)},
           {"NurbTopo", kInt, I(1)},
           {"ShowHnd", kInt, I(1)},
           {"ShowDim", kInt, I(1)},
           {"ShowIso", kInt, I(1)},
       }},
      {"ExtrudeOpt",
       0x69717645F7C58F6D,
       kHCell,
       {
           {"Grouping", kInt, I(1)},
           {"Thickness", kInt, I(1)},
           {"AutoSurf", kInt, I(1)},
           {"ShowHnd", kInt, I(1)},
           {"ShowDim", kInt, I(1)},
       }},
      {"PopupUvSize",
       0x80D88CCB2EA38BA5,
       0xE51A343C738FC65F,
       {{"X", kDist, D(1.0)}, {"Y", kDist, D(1.0)}, {"SignX", kDbl, D(1.0)}, {"SignY", kDbl, D(1.0)}}},
      {"UVUtilOpt",
       0x0D3614514E036BA7,
       kHCell,
       {
           Keep({"UvMapPointer", kString, S("")}),
           {"Apply", kBool, B(false)},
           {"Only", kBool, B(false)},
           Keep({"ApplyMat", K("BMaterial"), NoMaterial()}),
           Keep({"OnlyMat", K("BMaterial"), NoMaterial()}),
           {"UvSize", K("PopupUvSize"), Sub("PopupUvSize")},
           Keep({"ShowDim", kBool, B(false)}),
       }},
      {"RectUVOpt",
       0xE34B58DC6D50E3ED,
       kHCell,
       {
           {"UvMode", K("ec_UVRectMode"), I(0)},
           {"DistPerc", kDbl, D(0.01)},
           {"Align", kBool, B(false)},
           {"Angle", kAngle, D(0.017453292519943295)},
           {"Back", kBool, B(false)},
           {"Linked", kInt, I(0)},
           {"Size", K("PopupUvSize"), Sub("PopupUvSize")},
           {"RectMode", K("ec_TRectMode"), I(1)},
           {"OrientHV", K("ec_HV"), I(0)},
           {"Fix", kInt, I(0)},
           {"ShowDim", kInt, I(0)},
       }},
      {"QuadUVOpt",
       0x54FD6D362D46DC51,
       kHCell,
       {
           {"Mode", K("ec_TQuadMode"), I(0)},
           {"QuadTri", kInt, I(0)},
           {"OrientHV", K("ec_HV"), I(0)},
           {"FlipU", kInt, I(0)},
           {"FlipV", kInt, I(0)},
           {"StretchU", kInt, I(0)},
           {"StretchV", kInt, I(0)},
       }},
  };
  return rows;
}

// googletest finds this by argument-dependent lookup and prints the class name for a failing
// parameter instead of the raw bytes of the struct. It has to stay in the namespace of ClassRow.
void PrintTo(const ClassRow& row, std::ostream* os) { *os << row.name; }

// Returns null for a class without a row. CheckFresh accepts that and skips the inner fields,
// while CheckDefaulted treats it as a failure.
const ClassRow* RowOf(const char* name) {
  for (const ClassRow& r : Table())
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

// One value as text: enumerations and integers as numbers, reals with all
// their digits, texts quoted, sub-objects by class name.
std::string Describe(const Cell& c) {
  char buf[128];
  // Gives just the class name, in the form Sub writes; DescribeDeep is the one that goes into the
  // fields.
  if (const auto* h = dynamic_cast<const HCell*>(&c)) return std::string("{") + h->CellName() + "}";
  if (const auto* e = dynamic_cast<const EnumICell*>(&c)) return std::to_string(e->Int());
  // Stands before the StringCell test so that a material is always described with its colour, not
  // by its text alone.
  if (const auto* m = dynamic_cast<const BMaterial*>(&c)) {
    std::snprintf(buf, sizeof buf, "(%.17g, %.17g, %.17g)", m->color.x, m->color.y, m->color.z);
    return std::string("\"") + m->NameP() + "\"" + buf;
  }
  if (const auto* s = dynamic_cast<const StringCell*>(&c)) return std::string("\"") + s->value.Text() + "\"";
  if (const auto* b = dynamic_cast<const BoolCell*>(&c)) return b->value ? "true" : "false";
  if (const auto* i = dynamic_cast<const IntCell*>(&c)) return std::to_string(i->value);
  // The table expects DistCell and AngleCell values in this form as well. Their class is told
  // apart by the key check in CheckFresh, not by this text.
  if (const auto* d = dynamic_cast<const DblCell*>(&c)) {
    std::snprintf(buf, sizeof buf, "%.17g", d->value);
    return buf;
  }
  if (const auto* v = dynamic_cast<const Vec2DCell*>(&c)) {
    std::snprintf(buf, sizeof buf, "(%.17g, %.17g)", v->value.x, v->value.y);
    return buf;
  }
  // No expected text begins with a question mark, so a value class without a branch fails the
  // comparison and shows its name.
  return std::string("?") + c.CellName();
}

// A whole set, sub-objects expanded.
std::string DescribeDeep(const Cell& c) {
  // Recurses through HCell values and leaves the rest to Describe. A new RoundOpt gives
  // "RoundOpt{Mode=2, BlendScale=0.69999999999999996, Limits=1}".
  const auto* h = dynamic_cast<const HCell*>(&c);
  if (!h) return Describe(c);
  std::string out = std::string(h->CellName()) + "{";
  for (int i = 0; i < h->TagCount(); ++i) {
    const BTag* t = h->TagAt(i);
    // A tag without a value prints "-", so an absent value differs from every described one. The
    // leading std::string makes the whole chain string concatenation.
    out += std::string(i ? ", " : "") + t->Name().Text() + "=" + (t->Get() ? DescribeDeep(*t->Get()) : "-");
  }
  return out + "}";
}

// Gives every field a value other than its initial one.
void Mutate(Cell& c) {
  // Sub-objects are changed field by field through the same function, so nested records such as
  // Round take part in the copy and storage tests too. Tags without a value are passed over.
  if (auto* h = dynamic_cast<HCell*>(&c)) {
    for (int i = 0; i < h->TagCount(); ++i)
      if (Cell* v = h->TagAt(i)->GetM()) Mutate(*v);
  } else if (auto* e = dynamic_cast<EnumICell*>(&c)) {
    *e->IntM() += 1;
  } else if (auto* m = dynamic_cast<BMaterial*>(&c)) {
    m->value.SetString("Wood");
    // Three different components, so a swapped or dropped one would show; all are exact in binary.
    m->color = {0.5, 0.25, 1.0};
  } else if (auto* s = dynamic_cast<StringCell*>(&c)) {
    s->value.SetString("changed");
  } else if (auto* b = dynamic_cast<BoolCell*>(&c)) {
    b->value = !b->value;
  } else if (auto* n = dynamic_cast<IntCell*>(&c)) {
    n->value += 7;
  } else if (auto* d = dynamic_cast<DblCell*>(&c)) {
    // Adding a fixed amount always moves the value away from its start: 1.0 becomes 2.25 and 0
    // becomes 1.25.
    d->value += 1.25;
  } else if (auto* v = dynamic_cast<Vec2DCell*>(&c)) {
    // The pivot goes from (0.5, 0.5) to (0.25, 0.625); unequal coordinates make an exchange of x
    // and y visible.
    v->value = {v->value.x - 0.25, v->value.y + 0.125};
  } else {
    // Reports the failure and goes on. Without it, a field of a new value class would stay at its
    // initial value and weaken the tests that rely on a change.
    ADD_FAILURE() << "no change known for " << c.CellName();
  }
}

// A fresh cell of the row's class: its fields, value classes and values.
void CheckFresh(const ClassRow& row, const HCell& cell) {
  SCOPED_TRACE(row.name);
  // Ends this function on a mismatch, because the loop indexes row.fields by tag number and would
  // run past its end if the cell had more tags.
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const BTag* t = cell.TagAt(i);
    ASSERT_TRUE(t && t->IsTag());
    EXPECT_STREQ(t->Name().Text(), f.name);
    // Has to be fatal, since the lines below dereference the value.
    ASSERT_NE(t->Get(), nullptr);
    EXPECT_EQ(t->Get()->CellSKey(), f.valueKey) << t->Get()->CellName();
    EXPECT_EQ(Describe(*t->Get()), f.initial);
    // The text compared above holds only the class name of a sub-object, so its fields are checked
    // here with its own row. For RCornOpt this goes through the three fields of RoundOpt.
    if (const auto* sub = dynamic_cast<const HCell*>(t->Get())) {
      const ClassRow* subRow = RowOf(sub->CellName());
      if (subRow) CheckFresh(*subRow, *sub);
    }
  }
}

// After Mutate, Refresh and DefaultTags: restoring fields are back at their
// initial values and dirty, the others keep the changed value and are clean.
void CheckDefaulted(const ClassRow& row, const HCell& cell, const HCell& changed) {
  SCOPED_TRACE(row.name);
  ASSERT_EQ(cell.TagCount(), static_cast<int>(row.fields.size()));
  for (int i = 0; i < cell.TagCount(); ++i) {
    const FieldRow& f = row.fields[i];
    SCOPED_TRACE(f.name);
    const auto* t = static_cast<const Tag*>(cell.TagAt(i));
    const Cell* v = t->Get();
    // The same field in the clone taken after Mutate, which is what a field without a default must
    // still hold.
    const Cell* was = static_cast<const Tag*>(changed.TagAt(i))->Get();
    // The restores flag of the outer row is not consulted for a sub-object, and neither is the
    // dirty flag of its tag; each inner field is judged by the inner row.
    if (const auto* sub = dynamic_cast<const HCell*>(v)) {
      const ClassRow* subRow = RowOf(sub->CellName());
      // Fatal because the row is dereferenced next: without one, nothing says which inner fields
      // restore.
      ASSERT_NE(subRow, nullptr) << "no row for " << sub->CellName();
      CheckDefaulted(*subRow, *sub, *static_cast<const HCell*>(was));
      continue;
    }
    if (f.restores) {
      EXPECT_EQ(Describe(*v), f.initial);
      // The flags were cleared just before DefaultTags, so a dirty tag shows that the restore
      // itself marked the change.
      EXPECT_TRUE(t->IsDirty());
    } else {
      // In UVUtilOpt, for example, UvMapPointer must still read "changed" while Apply is back at
      // false.
      EXPECT_EQ(Describe(*v), Describe(*was));
      EXPECT_FALSE(t->IsDirty());
    }
  }
}

// The stored payload's top level: each field's name and value class key, in
// stored order.
std::vector<std::pair<std::string, unsigned long long>> StoredFields(const MemBlock& m) {
  std::vector<std::pair<std::string, unsigned long long>> out;
  MemBlockR r(m);
  std::int32_t n = 0;
  // The payload opens with a 32-bit field count; if even that cannot be read, the result is an
  // empty list.
  if (!r.ReadNext(n)) return out;
  for (int i = 0; i < n; ++i) {
    DynamicString<char> name;
    unsigned long long key = 0;
    unsigned long long size = 0;
    // A header that cannot be read ends the list early, and the size check in StoredFormRoundTrip
    // then reports the missing fields.
    if (!Tag::ImportTagHeader(r, 2020.01, name, key, size)) break;
    out.emplace_back(name.Text(), key);
    // After the header the position is at the value, and size is its length in bytes. Jumping over
    // it reaches the next header without knowing the value's class.
    if (!r.SetPos(r.GetPos() + size)) break;
  }
  return out;
}

// Holds no state: each test body runs once per table row and creates its own cells.
class OptionSetTable : public ::testing::TestWithParam<ClassRow> {};

TEST_P(OptionSetTable, IdentityAndRegistration) {
  const ClassRow& row = GetParam();
  // Ties the key written in the row to the class name, so a mistyped key fails here before it is
  // used for the registry lookup.
  EXPECT_EQ(row.key, Crc64(row.name, std::strlen(row.name)));
  const s_CellDesc* desc = FindCellDesc(row.key);
  ASSERT_NE(desc, nullptr);
  ASSERT_NE(desc->BaseCellSKeyStat, nullptr);
  EXPECT_EQ(desc->BaseCellSKeyStat(), row.baseKey);
  // Follows the chain of registered bases, which also covers PopupUvSize, whose direct base is not
  // HCell.
  EXPECT_TRUE(IsInheritedKey(row.key, HCell::kCellSKey));
  // The new cell belongs to the caller; the unique_ptr frees it even when a fatal assertion leaves
  // the test early.
  std::unique_ptr<Cell> c(CreateByKey(row.key));
  ASSERT_NE(c.get(), nullptr);
  EXPECT_STREQ(c.get()->CellName(), row.name);
  EXPECT_EQ(c.get()->CellSKey(), row.key);
  // The base key is asked for twice, from the registered description above and from the object
  // here, and both must agree with the row.
  EXPECT_EQ(c.get()->BaseCellSKey(), row.baseKey);
}

TEST_P(OptionSetTable, FieldsAndInitialValues) {
  const ClassRow& row = GetParam();
  std::unique_ptr<Cell> c(CreateByKey(row.key));
  // h is a borrowed view of the cell that c owns. It is null if the class is no HCell, hence the
  // fatal check that follows.
  auto* h = dynamic_cast<HCell*>(c.get());
  ASSERT_NE(h, nullptr);
  CheckFresh(row, *h);
  // The list is complete from construction on: AllocTags adds nothing, and
  // the static lookup agrees with the list.
  h->AllocTags();
  EXPECT_EQ(h->TagCount(), static_cast<int>(row.fields.size()));
  ASSERT_NE(h->Fields(), nullptr);
  for (int i = 0; i < static_cast<int>(row.fields.size()); ++i)
    EXPECT_EQ(h->Fields()->Find(row.fields[i].name), i) << row.fields[i].name;
  // An unknown name must answer -1, since 0 is the valid index of the first field.
  EXPECT_EQ(h->Fields()->Find("NoSuchField"), -1);
}

TEST_P(OptionSetTable, DefaultTagsRestoresDeclaredDefaults) {
  const ClassRow& row = GetParam();
  std::unique_ptr<Cell> c(CreateByKey(row.key));
  auto* h = dynamic_cast<HCell*>(c.get());
  ASSERT_NE(h, nullptr);
  // The order of steps matters: change, clone, clear the dirty flags, restore, compare.
  Mutate(*h);
  // Taken before DefaultTags overwrites the values, as the record of what the fields without a
  // default held.
  std::unique_ptr<Cell> changed(h->Clone());
  ASSERT_NE(changed.get(), nullptr);
  // Establishes that the clone is a full copy, sub-objects included, before CheckDefaulted relies
  // on it.
  EXPECT_EQ(DescribeDeep(*changed.get()), DescribeDeep(*h));
  h->Refresh();
  // Fatal because the dirty checks in CheckDefaulted mean something only from a clean start.
  ASSERT_FALSE(h->IsDirty());
  h->DefaultTags();
  CheckDefaulted(row, *h, *static_cast<HCell*>(changed.get()));
}

TEST_P(OptionSetTable, StoredFormRoundTrip) {
  const ClassRow& row = GetParam();
  std::unique_ptr<Cell> src(CreateByKey(row.key));
  std::unique_ptr<Cell> dst(CreateByKey(row.key));
  ASSERT_TRUE(src.get() && dst.get());
  // The source must differ from a new object; otherwise a field lost in storage would go
  // unnoticed, as the target starts with the same initial values.
  Mutate(*src.get());
  MemBlock block;
  MemBlockW w(block);
  ASSERT_TRUE(src.get()->Export(w));
  const auto stored = StoredFields(block);
  // Stops before the loop if the counts differ, because the loop indexes the row by the stored
  // position.
  ASSERT_EQ(stored.size(), row.fields.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].first, row.fields[i].name);
    EXPECT_EQ(stored[i].second, row.fields[i].valueKey) << stored[i].first;
  }
  // A reader of its own, independent of the one StoredFields moved through the same block.
  MemBlockR r(block);
  ASSERT_TRUE(dst.get()->Import(r, 2020.01));
  EXPECT_EQ(DescribeDeep(*dst.get()), DescribeDeep(*src.get()));
  // Guards against an empty success: if neither Mutate nor Import had any effect, the comparison
  // above would hold between two untouched objects. The temporary cell lives until the end of the
  // statement.
  EXPECT_NE(DescribeDeep(*dst.get()), DescribeDeep(*std::unique_ptr<Cell>(CreateByKey(row.key))));
}

// The class name becomes the last part of the test name, as in
// Sets/OptionSetTable.StoredFormRoundTrip/JoinOpt. googletest requires these suffixes to be unique
// and made of letters, digits and underscores, so no class may have two rows.
INSTANTIATE_TEST_SUITE_P(Sets, OptionSetTable, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<ClassRow>& info) { return std::string(info.param.name); });

}  // namespace
