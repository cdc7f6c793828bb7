/*
 * Turns a Scene into line-based text and back, and moves that text to and from disk. Saving to a
 * path checks the scene with SceneWritable, writes it into memory with WriteObject and hands over
 * the finished text. Loading cuts the text into lines of tokens, which a Reader gives out in order
 * to ReadScene and ReadLayer; they fill a separate scene that replaces the caller's only once the
 * last line is accepted. The text names points and polygons by their position in the layer, and
 * handles are given out anew on loading. WriteObject, the reading functions and ObjectWritable
 * hold the same format rules, so a change to one needs the matching change in the others.
 */
#include "modeler/SceneFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "foundation/platform/FileSave.h"

namespace modeler {

// A whole number as the file writes it: an optional sign and decimal digits
// only (no hex, no spaces, no NUL).
bool IsDecimalInteger(std::string_view s) {
  std::size_t i = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // An empty text and a lone sign both end here, as neither has a digit.
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A number as the file writes it: decimal digits with an optional sign,
// point and exponent, or the words the writer uses for values that are not
// finite ("nan", "-nan", "inf", "-inf"). Hex floats, "infinity", NaN
// payloads, spaces and NUL bytes are refused, though strtod takes them.
bool ParseDecimal(std::string_view s, double& out) {
  if (s == "nan" || s == "-nan") {
    // copysign puts the sign on the NaN, so "-nan" and "nan" stay distinct.
    out = std::copysign(std::numeric_limits<double>::quiet_NaN(), s[0] == '-' ? -1.0 : 1.0);
    return true;
  }
  if (s == "inf" || s == "-inf") {
    out = s[0] == '-' ? -std::numeric_limits<double>::infinity()
                      : std::numeric_limits<double>::infinity();
    return true;
  }
  std::size_t i = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  std::size_t digits = 0, fraction = 0;
  // Past 19 digits the product may wrap around; that does no harm, because the short way below
  // tests the digit count before it uses the mantissa. Leading zeros count as digits too.
  std::uint64_t mantissa = 0;  // exact while digits <= 19
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') mantissa = mantissa * 10 + (s[i++] - '0'), ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') mantissa = mantissa * 10 + (s[i++] - '0'), ++digits, ++fraction;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, while "", "-" and "."
  // stop here.
  if (digits == 0) return false;
  bool exponent = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
    // An exponent letter needs a digit after it, so "1e" and "1e+" are refused.
    if (exp == 0) return false;
  }
  if (i != s.size()) return false;
  // Most numbers in a file are a few digits with a point: an integer below
  // 2^53 over a power of ten up to 10^22 is exact on both sides, so one
  // division rounds it as from_chars would.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Example: "-12.50" gives mantissa 1250 and fraction 2, so 1250 / 100 = 12.5, then the sign. The
  // sign is applied to the double and not to the integer, which keeps "-0" a negative zero.
  if (!exponent && digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && fraction <= 22) {
    const double v = static_cast<double>(mantissa) / kPow10[fraction];
    out = s[0] == '-' ? -v : v;
    return true;
  }
  // from_chars rounds as strtod does, several times faster; it leaves values
  // past the double range to strtod, which makes them infinite or zero.
  const char* first = s.data() + (s[0] == '+' ? 1 : 0);
  // from_chars takes a leading minus but no leading plus, which is why `first` steps over a plus.
  const auto [end, why] = std::from_chars(first, s.data() + s.size(), out);
  // from_chars leaves `out` unset when the value is out of range, so strtod must fill it: "1e400"
  // becomes infinity. The copy into a string gives strtod the terminating NUL that a string_view
  // need not have.
  if (why != std::errc() || end != s.data() + s.size()) out = std::strtod(std::string(s).c_str(), nullptr);
  return true;
}

// Gives a text as one quoted token of printable ASCII, which Tokenize turns back into the same
// bytes. A line break inside a name becomes \n, so it can't split a line of the file.
std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  // The bytes are taken as unsigned: a signed char above 0x7F would be negative and print as more
  // than two hex digits. Byte 0xE9 becomes \xE9.
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

namespace {

// 17 significant digits are enough to tell any two doubles apart, so a finite value reads back
// exactly.
std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Nine significant digits do for a float what 17 do for a double, and keep the map values short.
std::string NumF(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// The length tells the two forms of CodeText apart: four characters are a printable code and get
// quotes, ten are the 0x form and stay bare. 0x41424344 is written as "ABCD" in quotes.
// Reader::Code accepts both.
std::string CodeToken(std::uint32_t code) {
  const std::string text = CodeText(code);
  return text.size() == 4 ? QuoteText(text) : text;
}

// A removed point that a live polygon still uses is not gone: it must be written, or the polygon
// would lose a corner. WriteObject and ObjectWritable share this test so that they agree on which
// points are in the file.
bool Gone(const Point& p) { return p.removed && p.uses == 0; }

// Writes the sections in the order in which ReadScene and ReadLayer take them. Each list is
// preceded by its count, which the reader needs in order to know where the list ends.
void WriteObject(const Object& o, std::ostream& out) {
  out << "object " << QuoteText(o.name) << "\n";
  out << "active " << o.primary << " " << o.foreground.size();
  for (int n : o.foreground) out << " " << n;
  out << " " << o.background.size();
  for (int n : o.background) out << " " << n;
  out << "\n";
  out << "surfaces " << o.surfaces.size() << "\n";
  for (const Surface& s : o.surfaces)
    out << "  surface " << QuoteText(s.name) << " " << Num(s.color[0]) << " " << Num(s.color[1])
        << " " << Num(s.color[2]) << "\n";
  out << "layers " << o.layers.size() << "\n";
  for (const Layer& l : o.layers) {
    out << "layer " << l.number << " " << QuoteText(l.name) << "\n";
    // From handle to position among the elements that are written. With points A, B and C of which
    // B is gone, A gets 0 and C gets 1, just as the reader will number them.
    std::unordered_map<Id, long> pointAt, polyAt;
    long n = 0;
    for (const Point& p : l.points)
      if (!Gone(p)) pointAt[p.id] = n++;
    // After the numbering pass `n` is also the number of points written, which has to stand before
    // the points themselves.
    out << "  points " << n << "\n";
    for (const Point& p : l.points)
      if (!Gone(p))
        out << "    p " << Num(p.pos[0]) << " " << Num(p.pos[1]) << " " << Num(p.pos[2]) << " "
            << (p.selected ? 1 : 0) << "\n";
    n = 0;
    for (const Polygon& pol : l.polygons)
      if (!pol.removed) polyAt[pol.id] = n++;
    out << "  polygons " << n << "\n";
    for (const Polygon& pol : l.polygons) {
      if (pol.removed) continue;
      out << "    poly " << CodeToken(pol.type) << " " << QuoteText(pol.surface) << " "
          << (pol.selected ? 1 : 0) << " " << pol.points.size();
      for (Id v : pol.points) {
        auto it = pointAt.find(v);
        // A vertex whose point is not written comes out as -1, which the reader refuses.
        // ObjectWritable turns such a polygon down beforehand.
        out << " " << (it == pointAt.end() ? -1 : it->second);
      }
      out << " " << pol.tags.size() << "\n";
      for (const auto& [code, text] : pol.tags)
        out << "      tag " << CodeToken(code) << " " << QuoteText(text) << "\n";
    }
    out << "  vmaps " << l.vmaps.size() << "\n";
    for (const VMap& m : l.vmaps) {
      // The map is ordered by handle, but the file lists values by point position, so they are
      // collected and sorted. Positions differ from each other, so the order never depends on the
      // pointers. Values of points that are not written are left out.
      std::vector<std::pair<long, const std::vector<float>*>> plain;
      for (const auto& [id, v] : m.values) {
        auto it = pointAt.find(id);
        if (it != pointAt.end()) plain.emplace_back(it->second, &v);
      }
      std::sort(plain.begin(), plain.end());
      std::vector<std::pair<std::pair<long, long>, const std::vector<float>*>> onPoly;
      for (const auto& [key, v] : m.polyValues) {
        auto ip = pointAt.find(key.first);
        auto iq = polyAt.find(key.second);
        // A value on a polygon is kept only when both its point and its polygon are written.
        if (ip != pointAt.end() && iq != polyAt.end())
          onPoly.push_back({{ip->second, iq->second}, &v});
      }
      std::sort(onPoly.begin(), onPoly.end());
      // The counts come from the filtered lists, not from the map, so they match the lines that
      // follow.
      out << "    vmap " << CodeToken(m.type) << " " << QuoteText(m.name) << " " << m.dim << " "
          << plain.size() << " " << onPoly.size() << "\n";
      for (const auto& [at, v] : plain) {
        out << "      v " << at;
        for (float f : *v) out << " " << NumF(f);
        out << "\n";
      }
      for (const auto& [at, v] : onPoly) {
        out << "      vp " << at.first << " " << at.second;
        for (float f : *v) out << " " << NumF(f);
        out << "\n";
      }
    }
  }
}

// ---- reading ----

struct Token {
  // The text after its escapes are resolved. `quoted` keeps what the quotes meant: a quoted "5" is
  // a text and no number, and a quoted token may be empty while a bare one never is.
  std::string text;
  bool quoted = false;
};

// `number` is the line's place in the input with skipped lines counted, so messages point at the
// right line. Lines handed to Reader have at least one token.
struct Line {
  long number = 0;
  std::vector<Token> tokens;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// With `comments`, a '#' where a token would start ends the line: a
// comment may hold quotes and follow a command, and a '#' inside a bare
// token ("Value#2") stays part of it.
bool Tokenize(const std::string& s, std::vector<Token>& tokens, std::string& error, bool comments = false) {
  // Tokens are appended to what the vector holds, and after an error those found before it remain
  // there.
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
      ++i;
      continue;
    }
    if (comments && s[i] == '#') break;
    Token t;
    if (s[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char c = s[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          t.text += c;
          continue;
        }
        // A backslash at the very end escapes nothing; the text then counts as not closed.
        if (i >= s.size()) break;
        char e = s[i++];
        if (e == '\\' || e == '"') {
          t.text += e;
        } else if (e == 'n') {
          t.text += '\n';
        } else if (e == 't') {
          t.text += '\t';
        } else if (e == 'x') {
          // Exactly two hex digits must follow within the line. \x41 gives 4 * 16 + 1 = 65, the
          // letter A; a third digit would be an ordinary character.
          if (i + 2 > s.size() || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) {
            error = "bad \\x escape in a text";
            return false;
          }
          t.text += static_cast<char>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1]));
          i += 2;
        } else {
          error = std::string("unknown escape \\") + e + " in a text";
          return false;
        }
      }
      if (!closed) {
        error = "a text is not closed with a quote";
        return false;
      }
      // A closing quote must be followed by a blank or the end of the line. This holds for '#' as
      // well: a comment directly after a quoted text needs a space before it.
      if (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') {
        error = "a quoted text runs into the next token";
        return false;
      }
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') {
        if (s[i] == '"') {
          error = "a quote inside a bare token";
          return false;
        }
        t.text += s[i++];
      }
    }
    tokens.push_back(std::move(t));
  }
  return true;
}

// Hands out the lines one after another and converts their tokens. The first failure sets `error`
// and returns false or null, and callers return at once, so that message is the one reported. The
// converters index the tokens directly: the caller must have made sure that token `i` exists,
// mostly through the count it gave to Take.
class Reader {
 public:
  Reader(std::vector<Line> lines) : lines(std::move(lines)) {}

  std::string error;

  bool AtEnd() const { return pos >= lines.size(); }
  // Lines not yet taken. The line that Take returned last is no longer among them.
  std::size_t Left() const { return lines.size() - pos; }

  // The next line, which must start with `keyword` and have `count` tokens
  // after it (any number when count is negative).
  const Line* Take(const char* keyword, int count) {
    if (AtEnd()) {
      error = std::string("the file ends where \"") + keyword + "\" is expected";
      return nullptr;
    }
    const Line& l = lines[pos];
    // The first token can be read without a test because LoadScene drops lines without tokens. A
    // quoted word is not accepted as a keyword.
    if (l.tokens[0].quoted || l.tokens[0].text != keyword) {
      Fail(l, std::string("\"") + keyword + "\" expected, found \"" + l.tokens[0].text + "\"");
      return nullptr;
    }
    if (count >= 0 && static_cast<int>(l.tokens.size()) - 1 != count) {
      Fail(l, std::string("\"") + keyword + "\" takes " + std::to_string(count) +
                  " values, the line has " + std::to_string(l.tokens.size() - 1));
      return nullptr;
    }
    // Only an accepted line is passed over. The pointer returned stays good while later lines are
    // taken, because `lines` does not change after construction; ReadScene and ReadLayer rely on
    // that.
    ++pos;
    return &l;
  }

  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const Line& l, const std::string& what) {
    error = "line " + std::to_string(l.number) + ": " + what;
    return false;
  }

  bool Int(const Line& l, std::size_t i, long long lo, long long hi, long long& out,
           const char* what) {
    const Token& t = l.tokens[i];
    char* end = nullptr;
    errno = 0;
    // The digit check comes first because strtoll would also take leading spaces and stop quietly
    // at trailing characters.
    const bool decimal = !t.quoted && IsDecimalInteger(t.text);
    long long v = decimal ? std::strtoll(t.text.c_str(), &end, 10) : 0;
    // strtoll reports a value beyond long long only through errno, which is why errno is cleared
    // above. Such a number gets the same message as one that is not whole.
    if (!decimal || errno == ERANGE)
      return Fail(l, std::string(what) + " is not a whole number: " + QuoteText(t.text));
    if (v < lo || v > hi)
      return Fail(l, std::string(what) + " " + t.text + " is outside " + std::to_string(lo) +
                         " to " + std::to_string(hi));
    out = v;
    return true;
  }

  // A count of lines that must follow: no more than what is left.
  bool Count(const Line& l, std::size_t i, long long& out, const char* what) {
    if (!Int(l, i, 0, std::numeric_limits<long long>::max(), out, what)) return false;
    // Each counted item takes at least one line, so a larger count can't be right. Checking here,
    // before callers reserve memory, means that "points 5000000" with ten lines left fails at once
    // and allocates nothing.
    if (out > static_cast<long long>(Left()))
      return Fail(l, std::string(what) + " " + l.tokens[i].text + " exceeds the " +
                         std::to_string(Left()) + " lines left");
    return true;
  }

  bool Double(const Line& l, std::size_t i, double& out, const char* what) {
    const Token& t = l.tokens[i];
    if (t.quoted || !ParseDecimal(t.text, out))
      return Fail(l, std::string(what) + " is not a decimal number: " + QuoteText(t.text));
    return true;
  }

  bool Float(const Line& l, std::size_t i, float& out, const char* what) {
    double d;
    if (!Double(l, i, d, what)) return false;
    // Values up to half a float step above the largest float round to it:
    // the writer's nine digits of that float ("3.40282347e+38") lie there.
    // From the midpoint on a float would be infinite.
    const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    // Infinity and NaN skip this test and convert as they are, so a map value written as "inf"
    // loads again, while 3.5e38 is refused.
    if (std::isfinite(d) && std::fabs(d) >= limit)
      return Fail(l, std::string(what) + " " + l.tokens[i].text + " is too large for a float");
    out = static_cast<float>(d);
    return true;
  }

  bool Flag(const Line& l, std::size_t i, bool& out, const char* what) {
    long long v;
    if (!Int(l, i, 0, 1, v, what)) return false;
    out = v != 0;
    return true;
  }

  bool Text(const Line& l, std::size_t i, std::string& out, const char* what) {
    if (!l.tokens[i].quoted) return Fail(l, std::string(what) + " must be a quoted text");
    out = l.tokens[i].text;
    return true;
  }

  // Reads a code in either form that CodeToken writes. `out` is set only when the whole token is
  // good.
  bool Code(const Line& l, std::size_t i, std::uint32_t& out, const char* what) {
    const Token& t = l.tokens[i];
    std::uint32_t v = 0;
    if (t.quoted) {
      if (t.text.size() != 4)
        return Fail(l, std::string(what) + " \"" + t.text + "\" is not four characters");
      // The first character ends up in the highest byte: "ABCD" gives 0x41424344. Escapes are
      // resolved by now, so a character written as \x41 counts as one of the four.
      for (unsigned char c : t.text) v = (v << 8) | c;
    } else {
      if (t.text.size() != 10 || t.text[0] != '0' || (t.text[1] != 'x' && t.text[1] != 'X'))
        return Fail(l, std::string(what) + " \"" + t.text +
                           "\" is neither four quoted characters nor 0x and eight hex digits");
      for (std::size_t k = 2; k < 10; ++k) {
        int d = HexDigit(t.text[k]);
        if (d < 0) return Fail(l, std::string(what) + " \"" + t.text + "\" has a bad hex digit");
        v = (v << 4) | static_cast<std::uint32_t>(d);
      }
    }
    // Zero is refused in both forms, and ObjectWritable refuses it on saving.
    if (v == 0) return Fail(l, std::string(what) + " must not be 0");
    out = v;
    return true;
  }

 private:
  std::vector<Line> lines;
  std::size_t pos = 0;
};

// The surface names of the object being read, for the checks of its
// surfaces and polygons (a hash lookup each: scenes with tens of thousands
// of surfaces load in linear time), each with its shared name, which the
// object's polygons take.
using SurfaceNames = std::unordered_map<std::string, SurfaceName>;

// Points come first, then polygons, then maps, because each section refers to earlier ones by
// position. The layer belongs to the caller and is not yet in the scene, so a failure halfway
// leaves no partial layer there.
bool ReadLayer(Reader& r, Scene& scene, const SurfaceNames& surfaces, Layer& layer) {
  long long n;
  const Line* l = r.Take("points", 1);
  if (!l || !r.Count(*l, 1, n, "the point count")) return false;
  layer.points.reserve(static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) {
    const Line* p = r.Take("p", 4);
    if (!p) return false;
    Point pt;
    // Handles are drawn in file order, so the points of a layer, and then its polygons, get
    // handles that count up with their places. That is the pattern HandleIndex stores as a single
    // run.
    pt.id = scene.NewId();
    for (int k = 0; k < 3; ++k)
      if (!r.Double(*p, 1 + k, pt.pos[k], "a coordinate")) return false;
    if (!r.Flag(*p, 4, pt.selected, "the selection flag")) return false;
    layer.points.push_back(pt);
  }

  l = r.Take("polygons", 1);
  if (!l || !r.Count(*l, 1, n, "the polygon count")) return false;
  layer.polygons.reserve(static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) {
    const Line* p = r.Take("poly", -1);
    if (!p) return false;
    // Six tokens are the least: the keyword, type, surface, flag, vertex count and tag count, with
    // no vertices.
    if (p->tokens.size() < 6)
      return r.Fail(*p, "\"poly\" needs a type, a surface, a flag, a count and a tag count");
    Polygon pol;
    pol.id = scene.NewId();
    long long k;
    std::string surface;
    if (!r.Code(*p, 1, pol.type, "the polygon type") ||
        !r.Text(*p, 2, surface, "the surface name") ||
        !r.Flag(*p, 3, pol.selected, "the selection flag") ||
        !r.Int(*p, 4, 0, static_cast<long long>(p->tokens.size()), k, "the vertex count"))
      return false;
    // A triangle has 6 + 3 = 9 tokens: its vertices are tokens 5 to 7 and the tag count is token
    // 8, which is 5 + k. The bound on `k` above keeps this sum from overflowing.
    if (static_cast<long long>(p->tokens.size()) != 6 + k)
      return r.Fail(*p, "the polygon lists " + std::to_string(k) + " vertices but the line has " +
                            std::to_string(static_cast<long long>(p->tokens.size()) - 6) +
                            " numbers for them");
    const auto named = surfaces.find(surface);
    if (named == surfaces.end())
      return r.Fail(*p, "the polygon's surface " + QuoteText(surface) + " is not among the object's surfaces");
    // The polygon takes the shared name made for the surface instead of making its own from the
    // text.
    pol.surface = named->second;
    pol.points.reserve(static_cast<std::size_t>(k));
    for (long long v = 0; v < k; ++v) {
      long long at;
      // In a layer without points the upper bound is -1, so no vertex number passes. The same
      // point may be listed more than once.
      if (!r.Int(*p, 5 + v, 0, static_cast<long long>(layer.points.size()) - 1, at,
                 "a vertex (point number)"))
        return false;
      pol.points.push_back(layer.points[static_cast<std::size_t>(at)].id);
    }
    long long tagCount;
    // The tags stand on lines of their own after the polygon, so their count is checked against
    // the lines left.
    if (!r.Count(*p, 5 + k, tagCount, "the tag count")) return false;
    for (long long t = 0; t < tagCount; ++t) {
      const Line* tl = r.Take("tag", 2);
      if (!tl) return false;
      std::uint32_t code;
      std::string text;
      if (!r.Code(*tl, 1, code, "the tag") || !r.Text(*tl, 2, text, "the tag's text"))
        return false;
      if (!pol.tags.emplace(code, text).second)
        return r.Fail(*tl, "the polygon has tag " + CodeText(code) + " twice");
    }
    layer.polygons.push_back(std::move(pol));
  }

  l = r.Take("vmaps", 1);
  if (!l || !r.Count(*l, 1, n, "the vertex map count")) return false;
  for (long long i = 0; i < n; ++i) {
    const Line* m = r.Take("vmap", 5);
    if (!m) return false;
    VMap map;
    long long dim, values, polyValues;
    if (!r.Code(*m, 1, map.type, "the map type") || !r.Text(*m, 2, map.name, "the map name") ||
        !r.Int(*m, 3, 1, kMaxVMapDim, dim, "the map dimension") ||
        !r.Count(*m, 4, values, "the value count"))
      return false;
    // Both kinds of values must fit in the lines left together: with ten lines left and four plain
    // values, at most six polygon values are accepted.
    if (!r.Int(*m, 5, 0, static_cast<long long>(r.Left()) - values, polyValues,
               "the polygon value count"))
      return false;
    // The map being read joins the layer only at the end of its round, so this finds earlier maps
    // only. The same name with another type is allowed.
    if (layer.FindVMap(map.type, map.name))
      return r.Fail(*m, "the layer has map " + CodeText(map.type) + " " + QuoteText(map.name) +
                            " twice");
    map.dim = static_cast<int>(dim);
    for (long long v = 0; v < values; ++v) {
      const Line* vl = r.Take("v", 1 + map.dim);
      if (!vl) return false;
      long long at;
      if (!r.Int(*vl, 1, 0, static_cast<long long>(layer.points.size()) - 1, at,
                 "the point number"))
        return false;
      std::vector<float> value(static_cast<std::size_t>(map.dim));
      for (int d = 0; d < map.dim; ++d)
        if (!r.Float(*vl, 2 + d, value[d], "a map value")) return false;
      // emplace leaves an existing entry alone and says so, which shows a point listed twice.
      if (!map.values.emplace(layer.points[static_cast<std::size_t>(at)].id, value).second)
        return r.Fail(*vl, "point " + std::to_string(at) + " has two values in the map");
    }
    for (long long v = 0; v < polyValues; ++v) {
      const Line* vl = r.Take("vp", 2 + map.dim);
      if (!vl) return false;
      long long at, on;
      if (!r.Int(*vl, 1, 0, static_cast<long long>(layer.points.size()) - 1, at,
                 "the point number") ||
          !r.Int(*vl, 2, 0, static_cast<long long>(layer.polygons.size()) - 1, on,
                 "the polygon number"))
        return false;
      const Id pid = layer.points[static_cast<std::size_t>(at)].id;
      const Polygon& pol = layer.polygons[static_cast<std::size_t>(on)];
      // A value on a polygon makes sense only for one of its own points. ObjectWritable applies
      // the same rule before saving.
      if (std::find(pol.points.begin(), pol.points.end(), pid) == pol.points.end())
        return r.Fail(*vl, "polygon " + std::to_string(on) + " does not use point " +
                               std::to_string(at));
      std::vector<float> value(static_cast<std::size_t>(map.dim));
      for (int d = 0; d < map.dim; ++d)
        if (!r.Float(*vl, 3 + d, value[d], "a map value")) return false;
      if (!map.polyValues.emplace(std::make_pair(pid, pol.id), value).second)
        return r.Fail(*vl, "point " + std::to_string(at) + " has two values on polygon " +
                               std::to_string(on));
    }
    layer.vmaps.push_back(std::move(map));
  }
  return true;
}

// Reads a count and that many layer numbers, starting at token `i`, and leaves `i` behind them so
// that the next list can follow on the same line. In "active 1 2 1 3 0" the first call starts at
// token 2, takes layers 1 and 3 and stops at token 5; the second reads the count 0 there and stops
// at 6, the end.
bool ReadLayerList(Reader& r, const Line& l, std::size_t& i, std::vector<int>& out,
                   const char* what) {
  long long k;
  if (i >= l.tokens.size()) return r.Fail(l, std::string("the ") + what + " count is missing");
  if (!r.Int(l, i, 0, static_cast<long long>(l.tokens.size() - i - 1), k,
             (std::string("the ") + what + " count").c_str()))
    return false;
  ++i;
  // One flag per possible number, with the extra entry making the highest number a valid index.
  // The flags belong to one list, so a layer may be in both the foreground and the background.
  std::vector<bool> listed(kMaxLayerNumber + 1, false);
  for (long long n = 0; n < k; ++n, ++i) {
    long long number;
    if (!r.Int(l, i, 1, kMaxLayerNumber, number, "a layer number")) return false;
    if (listed[static_cast<std::size_t>(number)])
      return r.Fail(l, "layer " + std::to_string(number) + " is listed twice");
    listed[static_cast<std::size_t>(number)] = true;
    out.push_back(static_cast<int>(number));
  }
  return true;
}

bool ReadScene(Reader& r, Scene& scene) {
  const Line* l = r.Take("ZARVO-SCENE", 1);
  if (!l) {
    // Take says "expected" when the input is empty or starts with another word, and both mean that
    // this is no scene file. A right keyword with the wrong number of values keeps its own
    // message.
    if (r.error.find("expected") != std::string::npos)
      r.error = "not a scene file: it does not start with \"ZARVO-SCENE 1\"";
    return false;
  }
  // The version is compared as text, so "01" is not accepted.
  if (l->tokens[1].text != "1")
    return r.Fail(*l, "scene format version \"" + l->tokens[1].text + "\" is not 1");
  const Line* state = r.Take("state", 3);
  if (!state) return false;
  if (!r.Text(*state, 2, scene.currentSurface, "the current surface") ||
      !r.Text(*state, 3, scene.currentTexture, "the current texture map"))
    return false;
  long long objects;
  l = r.Take("objects", 1);
  if (!l || !r.Count(*l, 1, objects, "the object count")) return false;
  if (objects < 1) return r.Fail(*l, "a scene has at least one object");
  long long current;
  // The current object stands on the line before the object count, so its range can be checked
  // only now, from the `state` line kept above.
  if (!r.Int(*state, 1, 0, objects - 1, current, "the current object")) return false;
  scene.current = static_cast<int>(current);
  for (long long oi = 0; oi < objects; ++oi) {
    l = r.Take("object", 1);
    if (!l) return false;
    scene.objects.emplace_back();
    Object& o = scene.objects.back();
    // A new Object starts with layer 1 in the foreground. Without clearing it, the numbers read
    // would be added after that one.
    o.foreground.clear();
    if (!r.Text(*l, 1, o.name, "the object name")) return false;
    const Line* a = r.Take("active", -1);
    if (!a) return false;
    long long primary;
    // With the number missing, Int must not be called, as it would read past the tokens; the
    // message for that case is set on the next line. Otherwise Int has already set it.
    if (a->tokens.size() < 2 || !r.Int(*a, 1, 1, kMaxLayerNumber, primary, "the primary layer"))
      return a->tokens.size() < 2 ? r.Fail(*a, "the primary layer is missing") : false;
    o.primary = static_cast<int>(primary);
    std::size_t i = 2;
    if (!ReadLayerList(r, *a, i, o.foreground, "foreground layer") ||
        !ReadLayerList(r, *a, i, o.background, "background layer"))
      return false;
    // Both lists must use up the line exactly, so a count that is too small shows here.
    if (i != a->tokens.size()) return r.Fail(*a, "\"active\" has values after its lists");
    if (std::find(o.foreground.begin(), o.foreground.end(), o.primary) == o.foreground.end())
      return r.Fail(*a, "the primary layer is not among the foreground layers");

    long long n;
    l = r.Take("surfaces", 1);
    if (!l || !r.Count(*l, 1, n, "the surface count")) return false;
    // Made afresh for each object, since a polygon may name only surfaces of its own object.
    SurfaceNames names;
    for (long long s = 0; s < n; ++s) {
      const Line* sl = r.Take("surface", 4);
      if (!sl) return false;
      Surface surf;
      surf.id = scene.NewId();
      if (!r.Text(*sl, 1, surf.name, "the surface name")) return false;
      for (int k = 0; k < 3; ++k)
        if (!r.Double(*sl, 2 + k, surf.color[k], "a colour component")) return false;
      if (!names.emplace(surf.name, SurfaceName(surf.name)).second)
        return r.Fail(*sl, "surface " + QuoteText(surf.name) + " is listed twice");
      o.surfaces.push_back(surf);
    }
    l = r.Take("layers", 1);
    if (!l || !r.Count(*l, 1, n, "the layer count")) return false;
    for (long long li = 0; li < n; ++li) {
      const Line* ll = r.Take("layer", 2);
      if (!ll) return false;
      long long number;
      if (!r.Int(*ll, 1, 1, kMaxLayerNumber, number, "the layer number")) return false;
      // Keeps Object::layers sorted with unique numbers. Gaps are fine: 1, 3, 7 passes, while 1,
      // 3, 3 does not.
      if (!o.layers.empty() && o.layers.back().number >= number)
        return r.Fail(*ll, "layer numbers must increase");
      Layer layer;
      layer.number = static_cast<int>(number);
      if (!r.Text(*ll, 2, layer.name, "the layer name")) return false;
      if (!ReadLayer(r, scene, names, layer)) return false;
      scene.objects[oi].layers.push_back(std::move(layer));
    }
  }
  // The closing line shows that the text is complete: one cut off after a whole layer could
  // otherwise look valid.
  if (!r.Take("end", 0)) return false;
  if (!r.AtEnd()) {
    r.error = "the file goes on after \"end\"";
    return false;
  }
  return true;
}

}  // namespace

// Splits by the quoting rules of the scene file but drops whether a token was quoted. A '#' is an
// ordinary character here. On failure `tokens` keeps its old content.
bool SplitLine(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  std::vector<Token> parts;
  if (!Tokenize(line, parts, error)) return false;
  tokens.clear();
  for (Token& t : parts) tokens.push_back(std::move(t.text));
  return true;
}

// Like SplitLine, except that a '#' at the start of a token ends the line: `run a # note` gives
// "run" and "a".
bool SplitScriptLine(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  std::vector<Token> parts;
  if (!Tokenize(line, parts, error, true)) return false;
  tokens.clear();
  for (Token& t : parts) tokens.push_back(std::move(t.text));
  return true;
}

namespace {

// The rules of the reader, applied to what WriteObject writes of `o`.
bool ObjectWritable(const Object& o, std::string& error) {
  const std::string where = "object " + QuoteText(o.name);
  auto fail = [&](const std::string& what) {
    error = where + ": " + what + "; the scene file cannot hold it";
    return false;
  };
  auto layerNumber = [](int n) { return n >= 1 && n <= kMaxLayerNumber; };
  const std::string range = " is outside 1 to " + std::to_string(kMaxLayerNumber);
  if (!layerNumber(o.primary)) return fail("the primary layer " + std::to_string(o.primary) + range);
  for (const std::vector<int>* list : {&o.foreground, &o.background}) {
    // A new set for each list, as in ReadLayerList, so only a repeat within one list is refused.
    std::unordered_set<int> seen;
    for (int n : *list) {
      if (!layerNumber(n)) return fail("the active layer " + std::to_string(n) + range);
      if (!seen.insert(n).second) return fail("layer " + std::to_string(n) + " is listed twice as active");
    }
  }
  if (std::find(o.foreground.begin(), o.foreground.end(), o.primary) == o.foreground.end())
    return fail("the primary layer is not among the foreground layers");
  std::unordered_set<std::string> surfaces;
  for (const Surface& s : o.surfaces)
    if (!surfaces.insert(s.name).second) return fail("surface " + QuoteText(s.name) + " is there twice");
  // Starting from 0 lets the first layer have any number from 1 up.
  int last = 0;
  for (const Layer& l : o.layers) {
    const std::string layer = "layer " + std::to_string(l.number);
    if (!layerNumber(l.number)) return fail("the layer number " + std::to_string(l.number) + range);
    if (l.number <= last) return fail(layer + " does not follow layer " + std::to_string(last));
    last = l.number;
    std::unordered_set<Id> points;
    // Only the points that will be written, and only those of this layer, as vertices are
    // positions within it.
    for (const Point& p : l.points)
      if (!Gone(p)) points.insert(p.id);
    std::unordered_map<Id, const Polygon*> polygons;
    long index = 0;
    for (const Polygon& pol : l.polygons) {
      if (pol.removed) continue;
      // Removed polygons are not counted, so the number in a message is the position the polygon
      // would have in the file.
      const std::string polygon = layer + ": polygon " + std::to_string(index++);
      polygons.emplace(pol.id, &pol);
      if (pol.type == 0) return fail(polygon + " has type 0");
      if (!surfaces.count(pol.surface))
        return fail(polygon + "'s surface " + QuoteText(pol.surface) + " is not among the object's surfaces");
      // Catches the vertices that WriteObject would have to write as -1.
      for (Id v : pol.points)
        if (!points.count(v)) return fail(polygon + " uses a point that is not in its layer");
      if (pol.tags.count(0)) return fail(polygon + " has a tag of code 0");
    }
    std::set<std::pair<std::uint32_t, std::string>> maps;
    for (const VMap& m : l.vmaps) {
      const std::string map = layer + ": vertex map " + CodeText(m.type) + " " + QuoteText(m.name);
      if (m.type == 0) return fail(layer + ": a vertex map has type 0");
      if (!maps.insert({m.type, m.name}).second) return fail(map + " is there twice");
      if (m.dim < 1 || m.dim > kMaxVMapDim)
        return fail(map + " has dimension " + std::to_string(m.dim) + ", outside 1 to " + std::to_string(kMaxVMapDim));
      const std::size_t dim = static_cast<std::size_t>(m.dim);
      // The reader expects exactly `dim` numbers on each value line. Values of points that are not
      // written can't do harm and are passed over.
      for (const auto& [id, v] : m.values)
        if (points.count(id) && v.size() != dim) return fail(map + " has a value of " + std::to_string(v.size()) + " numbers");
      for (const auto& [key, v] : m.polyValues) {
        auto pol = polygons.find(key.second);
        if (!points.count(key.first) || pol == polygons.end()) continue;  // not written
        if (v.size() != dim) return fail(map + " has a value of " + std::to_string(v.size()) + " numbers");
        const PointList& used = pol->second->points;
        if (std::find(used.begin(), used.end(), key.first) == used.end())
          return fail(map + " has a value of a point on a polygon that does not use it");
      }
    }
  }
  return true;
}

}  // namespace

// With `object` at 0 or above, checks that object alone, as fits SaveObject; a negative number
// checks the whole scene, including that it has objects and that the current one exists.
bool SceneWritable(const Scene& scene, int object, std::string& error) {
  if (object >= 0) {
    if (object >= static_cast<int>(scene.objects.size())) {
      error = "object " + std::to_string(object) + " is not in the scene";
      return false;
    }
    return ObjectWritable(scene.objects[static_cast<std::size_t>(object)], error);
  }
  if (scene.objects.empty()) {
    error = "the scene has no object; the scene file cannot hold it";
    return false;
  }
  if (scene.current < 0 || scene.current >= static_cast<int>(scene.objects.size())) {
    error = "the current object " + std::to_string(scene.current) + " is not in the scene";
    return false;
  }
  for (const Object& o : scene.objects)
    if (!ObjectWritable(o, error)) return false;
  return true;
}

// Writes without checking. A caller that wants the text to load again has to ask SceneWritable
// first, as SaveSceneFile does.
void SaveScene(const Scene& scene, std::ostream& out) {
  out << "ZARVO-SCENE 1\n";
  out << "state " << scene.current << " " << QuoteText(scene.currentSurface) << " "
      << QuoteText(scene.currentTexture) << "\n";
  out << "objects " << scene.objects.size() << "\n";
  for (const Object& o : scene.objects) WriteObject(o, out);
  out << "end\n";
}

// `object` must be a valid index. The state line says 0 because the chosen object is the only one
// in the text, whatever its place in the scene.
void SaveObject(const Scene& scene, int object, std::ostream& out) {
  out << "ZARVO-SCENE 1\n";
  out << "state 0 " << QuoteText(scene.currentSurface) << " " << QuoteText(scene.currentTexture)
      << "\n";
  out << "objects 1\n";
  WriteObject(scene.objects[object], out);
  out << "end\n";
}

bool LoadScene(std::istream& in, Scene& scene, std::string& error) {
  std::vector<Line> lines;
  std::string text;
  long number = 0;
  while (std::getline(in, text)) {
    ++number;
    Line l;
    l.number = number;
    // A comment line is skipped whole, so it may hold anything, quotes too.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first != std::string::npos && text[first] == '#') continue;
    std::string why;
    if (!Tokenize(text, l.tokens, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (l.tokens.empty() || (!l.tokens[0].quoted && l.tokens[0].text[0] == '#')) continue;
    lines.push_back(std::move(l));
  }
  // getline stops in the same way at the end and on a read error; only the stream's bad state
  // tells them apart.
  if (in.bad()) {
    error = "the file could not be read";
    return false;
  }
  Reader r(std::move(lines));
  Scene fresh;
  // The reader appends its objects and addresses them by their number in the file, so the list
  // must start empty.
  fresh.objects.clear();
  // New handles continue from those of the scene being replaced: if its next handle is 500, no
  // element read gets a lower one. A handle kept from before the load therefore can't come to mean
  // a new element.
  fresh.KeepIdsAbove(scene.NextId());
  if (!ReadScene(r, fresh)) {
    error = r.error;
    return false;
  }
  // The reader put points and polygons straight into the layers, so neither the handle index nor
  // the use counts exist until now.
  fresh.Reindex();
  // The caller's scene changes only here; a failed load leaves it as it was.
  scene = std::move(fresh);
  return true;
}

// Fills `text` only when the whole file was read; on failure it keeps its old content and `error`
// says why.
bool ReadFileText(const std::string& path, std::string& text, std::string& error) {
  FileError why;
  std::FILE* f = OpenRegularFile(path.c_str(), &why);
  if (!f) {
    DynamicString<char> m;
    why.Describe(path.c_str(), m);
    error = m.Text();
    return false;
  }
  // The whole file in one read straight into the text (its size from the
  // file system), then whatever it grew by meanwhile.
  std::string out;
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0) {
    out.resize(static_cast<std::size_t>(st.st_size));
    // The second resize cuts the text to the bytes that arrived, in case the file has become
    // shorter since its size was asked.
    out.resize(std::fread(out.data(), 1, out.size(), f));
  }
  // Also does all of the reading when the size is unknown or reported as 0.
  char chunk[65536];
  std::size_t n;
  while (!std::ferror(f) && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
  // The error state has to be read before fclose, which ends the life of the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "reading \"" + path + "\" failed";
    return false;
  }
  text = std::move(out);
  return true;
}

bool WriteFileText(const std::string& path, const std::string& text, std::string& error) {
  FileError why;
  if (FileSave::SaveWhole(path.c_str(), text.data(), text.size(), false, &why) == FILE_OK) return true;
  DynamicString<char> m;
  why.Describe(path.c_str(), m);
  error = m.Text();
  return false;
}

// The check and the whole conversion to text come before the file is touched, so a scene the
// format can't hold leaves an existing file alone.
bool SaveSceneFile(const Scene& scene, const std::string& path, std::string& error) {
  std::string why;
  if (!SceneWritable(scene, -1, why)) {
    error = "cannot save \"" + path + "\": " + why;
    return false;
  }
  std::ostringstream out;
  SaveScene(scene, out);
  return WriteFileText(path, out.str(), error);
}

bool LoadSceneFile(const std::string& path, Scene& scene, std::string& error) {
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  std::istringstream in(text);
  if (!LoadScene(in, scene, error)) {
    // Messages about the content name only a line, so the path is put in front. A failure to read
    // the file returns earlier with the message from ReadFileText.
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace modeler
