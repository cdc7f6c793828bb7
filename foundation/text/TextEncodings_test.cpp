#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"

using Str = DynamicString<char>;
using WStr = DynamicString<wchar_t>;

namespace {

std::vector<unsigned> Units(const WStr& w) {
  std::vector<unsigned> out;
  for (int i = 0; i + 1 < w.Count(); ++i) out.push_back(static_cast<unsigned>(w.str.items[i]));
  return out;
}

WStr Wide(std::vector<unsigned> units) {
  WStr w;
  for (unsigned u : units) w.Add(static_cast<wchar_t>(u), 4);
  return w;
}

}  // namespace

TEST(TextEncodings, Utf8ToUcs2) {
  struct Case {
    const char* what;
    const char* utf8;
    bool ok;
    std::vector<unsigned> units;
  } cases[] = {
      {"ascii", "Ab", true, {0x41, 0x62}},
      {"two bytes", "\xC3\xA9", true, {0xE9}},
      {"three bytes", "\xE2\x82\xAC", true, {0x20AC}},
      {"beyond the BMP", "\xF0\x9F\x98\x80", true, {'?'}},
      {"mixed", "a\xC3\xA9\xF0\x9F\x98\x80z", true, {'a', 0xE9, '?', 'z'}},
      {"overlong C0 80", "\xC0\x80", false, {}},
      {"overlong E0 80 80", "\xE0\x80\x80", false, {}},
      {"surrogate ED A0 80", "\xED\xA0\x80", false, {}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
      {"F5 lead", "\xF5\x80\x80\x80", false, {}},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false, {}},
      {"lone trail byte", "a\x80", false, {'a'}},
      {"bad trail byte", "\xC3\x41", false, {}},
      {"truncated", "ab\xE2\x82", false, {'a', 'b'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WStr w(L"old");
    EXPECT_EQ(Str::UTF8_to_UCS2(Str(c.utf8), w), c.ok);
    EXPECT_EQ(Units(w), c.units);  // on failure: the part converted so far
  }
  WStr w(L"old");
  EXPECT_TRUE(Str::UTF8_to_UCS2(Str(""), w));
  EXPECT_EQ(w.Count(), 0);
}

TEST(TextEncodings, Ucs2ToUtf8) {
  struct Case {
    const char* what;
    std::vector<unsigned> units;
    bool ok;
    std::string utf8;
  } cases[] = {
      {"ascii", {'h', 'i'}, true, "hi"},
      {"latin", {0xE9}, true, "\xC3\xA9"},
      {"euro", {0x20AC}, true, "\xE2\x82\xAC"},
      {"pair", {0xD83D, 0xDE00}, true, "\xF0\x9F\x98\x80"},
      {"lone high at end", {'a', 0xD83D}, false, "a"},
      {"high then plain", {0xD83D, 'x'}, true, "\xED\xA0\xBD" "x"},
      {"lone low", {0xDE00}, true, "\xED\xB8\x80"},
      {"beyond unicode", {0x110000}, true, "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Str s("old");
    EXPECT_EQ(Str::UCS2_to_UTF8(Wide(c.units), s), c.ok);
    EXPECT_EQ(std::string(s.Text()), c.utf8);
  }
}

TEST(TextEncodings, ConversionFamilies) {
  WStr w;
  EXPECT_TRUE(WStr::UTF8_to_T(Str("\xC3\xA9t\xC3\xA9"), w));
  EXPECT_EQ(Units(w), (std::vector<unsigned>{0xE9, 't', 0xE9}));
  Str back;
  EXPECT_TRUE(WStr::T_to_UTF8(w, back));
  EXPECT_STREQ(back.Text(), "\xC3\xA9t\xC3\xA9");
  Str same;
  EXPECT_TRUE(Str::UTF8_to_T(Str("abc"), same));
  EXPECT_STREQ(same.Text(), "abc");
  EXPECT_TRUE(Str::UCS2_to_T(w, same));
  EXPECT_STREQ(same.Text(), "\xC3\xA9t\xC3\xA9");
  WStr w2;
  EXPECT_TRUE(Str::T_to_UCS2(Str("\xE2\x82\xAC"), w2));
  EXPECT_EQ(Units(w2), (std::vector<unsigned>{0x20AC}));

  // ASCII widening reads each byte as a signed value.
  WStr a;
  EXPECT_TRUE(WStr::ASCII_to_T(Str("A\xE9"), a));
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a.str.items[0], L'A');
  EXPECT_EQ(a.str.items[1], static_cast<wchar_t>(-23));

  // Pointer forms: the narrow kinds hand back their argument.
  Str buffer("untouched");
  const char* text = "xyz";
  EXPECT_EQ(Str::UTF8_to_T(text, buffer), text);
  EXPECT_STREQ(buffer.Text(), "untouched");
  WStr wb;
  EXPECT_EQ(std::wstring(WStr::UTF8_to_T("\xC3\xA9", wb)), std::wstring(1, wchar_t(0xE9)));
  EXPECT_STREQ(reinterpret_cast<const char*>(WStr::UTF8_to_T(nullptr, wb)), "");
  const wchar_t* wide = L"w";
  EXPECT_EQ(WStr::UCS2_to_T(wide, wb), wide);
  Str nb;
  EXPECT_STREQ(Str::UCS2_to_T(L"\x20AC", nb), "\xE2\x82\xAC");
  DynamicString<unsigned char> ub;
  EXPECT_STREQ(reinterpret_cast<const char*>(DynamicString<unsigned char>::UCS2_to_T(L"\xE9", ub)), "\xC3\xA9");
  EXPECT_STREQ(reinterpret_cast<const char*>(DynamicString<unsigned char>::UCS2_to_T(L"", ub)), "");
}

TEST(TextEncodings, Base64) {
  struct Case {
    const char* bytes;
    const char* b64;
  } cases[] = {
      {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Str s("previous");
    s.ImportBase64(c.bytes, std::strlen(c.bytes));
    EXPECT_STREQ(s.Text(), c.b64);
    EXPECT_EQ(s.Count(), static_cast<int>(std::strlen(c.b64)) + 1);
  }
  const unsigned char high[] = {0xFB, 0xFF, 0xBF};
  Str s;
  s.ImportBase64(high, 3);
  EXPECT_STREQ(s.Text(), "+/+/");
  EXPECT_EQ(s.str.capacity, 5);  // 4 * ceil(3 / 3) + 1
  s.ImportBase64(nullptr, 5);
  EXPECT_EQ(s.Count(), 0);
}

TEST(TextEncodings, EncodeCmdLine) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"a b_c", "a_20b__c"}, {"k", "_6b"},       {"m", "m"},
      {"%", "%"},            {"\t\n", "_09_0a"},  {"\"q\"", "_22q_22"},
      {"\xC3\xA9\x7F", "\xC3\xA9\x7F"},           {"a|b~", "a_7cb_7e"},
      {"ln", "_6c_6e"},      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Str s(c.text);
    s.EncodeCmdLine();
    EXPECT_STREQ(s.Text(), c.encoded);
    EXPECT_TRUE(s.DecodeCmdLine());
    EXPECT_STREQ(s.Text(), c.text);
  }
  // Every byte survives the round trip, and the word holds no blank or
  // shell meta-character of the table.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  Str s(all.c_str());
  s.EncodeCmdLine();
  for (const char* p = s.Text(); *p; ++p) EXPECT_EQ(std::strchr(" \t\n\"'$&;|<>*?()[\\!#=", *p), nullptr);
  EXPECT_TRUE(s.DecodeCmdLine());
  EXPECT_EQ(std::string(s.Text()), all);

  Str unset;
  unset.EncodeCmdLine();
  EXPECT_EQ(unset.Count(), 1);
}

TEST(TextEncodings, DecodeCmdLine) {
  Str s("_4A");
  EXPECT_TRUE(s.DecodeCmdLine());
  EXPECT_STREQ(s.Text(), "J");
  for (const char* bad : {"ab_", "a_x!", "_4", "_"}) {
    SCOPED_TRACE(bad);
    Str t(bad);
    EXPECT_FALSE(t.DecodeCmdLine());
    EXPECT_STREQ(t.Text(), bad);
  }
  Str z("_zz");  // letters up to 'z' count 10..35, taken modulo 256
  EXPECT_TRUE(z.DecodeCmdLine());
  EXPECT_EQ(static_cast<unsigned char>(z.Text()[0]), (35 * 16 + 35) % 256);
  Str unset;
  EXPECT_TRUE(unset.DecodeCmdLine());
  EXPECT_EQ(unset.Count(), 1);
}

namespace {

std::vector<std::string> Args(const Str& s) {
  Container<Str> out;
  s.SeparateArguments(out);
  std::vector<std::string> v;
  for (int i = 0; i < out.count; ++i) v.push_back(out.items[i]->Text());
  return v;
}

}  // namespace

TEST(TextEncodings, SeparateArguments) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Args(Str("-drop  -window_pos 10 20")), (V{"-drop", "-window_pos", "10", "20"}));
  EXPECT_EQ(Args(Str("\"a b\" c")), (V{"a b", "c"}));
  EXPECT_EQ(Args(Str("\"ab")), (V{"\"ab"}));
  EXPECT_EQ(Args(Str("x\"\"y")), (V{"x\"\"y"}));
  EXPECT_EQ(Args(Str("\"\" z")), (V{"", "z"}));
  EXPECT_EQ(Args(Str("  lead trail  ")), (V{"lead", "trail"}));
  EXPECT_EQ(Args(Str("tab\there")), (V{"tab\there"}));  // only 0x20 separates
  EXPECT_EQ(Args(Str("")), V{});
  EXPECT_EQ(Args(Str()), V{});
}
