#include "modeler/ObjImport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "foundation/platform/FileSave.h"
#include "modeler/ObjExport.h"
#include "modeler/SceneFile.h"
#include "sdk/MeshEdit.h"

namespace modeler {

namespace {

// The material name a `newmtl` without one gets.
constexpr const char* kUnnamedMaterial = "unnamed";

// The encoding of a text that starts with `head` when it is UTF-16 (a byte
// order mark, or a NUL beside a character: OBJ and MTL text has no NUL),
// else null.
const char* Utf16Encoding(std::string_view head) {
  if (head.size() < 2) return nullptr;
  const auto b0 = static_cast<unsigned char>(head[0]), b1 = static_cast<unsigned char>(head[1]);
  if (b0 == 0xFF && b1 == 0xFE) return "UTF-16 (little-endian, with a byte order mark)";
  if (b0 == 0xFE && b1 == 0xFF) return "UTF-16 (big-endian, with a byte order mark)";
  if (b0 != 0 && b1 == 0) return "UTF-16 (little-endian)";
  if (b0 == 0 && b1 != 0) return "UTF-16 (big-endian)";
  return nullptr;
}

std::string Utf16Refusal(const char* encoding) {
  return std::string("the file is ") + encoding + " text, which is not read: save it as ASCII or UTF-8";
}

// An f, l or p line: its corners are the next run of the reader's one list
// of corners. A face is one polygon, an l line one two-point polygon per
// segment and a p line one one-point polygon per point, made as the scene is
// built.
struct Element {
  std::uint32_t count = 0;  // corners
  std::int32_t layer = 0;
  std::int32_t surface = -1;  // index into the usemtl names; -1 none
  char kind = 'f';  // 'f', 'l', 'p', or 'n': points that make no polygon
};

struct LayerInfo {
  std::string name;        // the o/g name (also the key a later o/g finds)
  bool hadVertices = false;  // vertices were read while it was current
  long line = 0;           // where it first appeared
  int number = 0;          // from a "# layer" comment; 0 when none
  std::string storedName;  // from that comment
  bool named = false;      // a "# layer" comment gave the name
};

struct Material {
  std::string surface;
  double color[3] = {200.0 / 255, 200.0 / 255, 200.0 / 255};
};

bool Blank(char c) { return c == ' ' || c == '\t'; }

// What a first look at a file finds: lines of vertices and of elements, and
// the corners of the elements, so the reader's lists are made at their size
// once (a continued line may make them a little short: they grow then).
struct FirstCount {
  std::size_t vertices = 0, uvs = 0, elements = 0, corners = 0;
};

// Counts the raw text fed to it a piece at a time, without making lines of
// it: a line of millions of corners costs no buffer of its own, and the
// lines that hold no element are passed over a newline search at a time.
class FirstCounter {
 public:
  void Feed(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      if (state == kSkip) {
        const void* nl = std::memchr(p + i, '\n', n - i);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : n;
        if (end - i >= 2) last2 = p[end - 2];
        if (end - i >= 2) last1 = p[end - 1];
        else if (end - i == 1) last2 = last1, last1 = p[end - 1];
        if (!nl) return;
        i = end;  // the newline, taken below
      } else if (state == kCorners) {
        // The corners of an element line, to its end: a word starts at a
        // character that is no blank after one that is (a loop without
        // branches, as a line may hold millions of them).
        const void* nl = std::memchr(p + i, '\n', n - i);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : n;
        if (end > i) {
          std::size_t starts = !inWord && !Blank(p[i]);
          for (std::size_t j = i + 1; j < end; ++j) starts += Blank(p[j - 1]) & !Blank(p[j]);
          count.corners += starts;
          inWord = !Blank(p[end - 1]);
          last2 = end - i >= 2 ? p[end - 2] : last1;
          last1 = p[end - 1];
        }
        if (!nl) return;
        i = end;  // the newline, taken below
      }
      const char c = p[i++];
      if (c == '\n') {
        if (state == kKey) CountKey();
        if (!Continued()) state = kStart;
        else if (state == kCorners) inWord = false;
      } else if (state == kStart) {
        if (!Blank(c)) {
          key = c;
          state = kKey;
        }
      } else if (state == kKey) {
        state = kSkip;
        if (Blank(c)) {
          CountKey();
          if (key == 'f' || key == 'l' || key == 'p') {
            state = kCorners;
            inWord = false;
          }
        } else if (key == 'v' && c == 't') {
          ++count.uvs;
        }
      }
      last2 = last1;
      last1 = c;
    }
  }

  // The counts, once the whole text is fed.
  FirstCount Counts() {
    if (state == kKey) CountKey();
    state = kStart;
    return count;
  }

 private:
  // A line whose keyword is one character.
  void CountKey() {
    if (key == 'v') ++count.vertices;
    if (key == 'f' || key == 'l' || key == 'p') ++count.elements;
  }

  // Whether the line the newline ends goes on onto the next one.
  bool Continued() const {
    if (state == kKey) return false;
    return last1 == '\\' || (last1 == '\r' && last2 == '\\');
  }

  enum State { kStart, kKey, kCorners, kSkip };
  State state = kStart;
  char key = 0;
  bool inWord = false;
  char last1 = '\n', last2 = '\n';  // the last two characters fed
  FirstCount count;
};

// One line (continuations joined) and its number. The text is a view of the
// file's text, or of `joined` for a line continued onto the next ones.
struct Line {
  long number = 0;
  std::string_view text;
  std::string joined;
  bool more = false;  // handed out in pieces: the rest of the line follows
};

// Hands out the lines of a text, or of a file read a block at a time (so
// that a large file is never held whole), continuations joined.
class LineCursor {
 public:
  explicit LineCursor(std::string_view all) : text(all) {}
  explicit LineCursor(std::FILE* file) : file(file) {}

  // The next line; its text stays valid until the next call. With `split`,
  // a line whose end is not read yet may come in pieces, each cut after a
  // blank or where the line goes on onto the next one: `more` says that the
  // rest follows (by Piece, or joined to it by Join). A line of millions of
  // corners is then read without a buffer that holds it whole.
  bool Next(Line& line, bool split = false) {
    if (done) return false;
    line.number = number + 1;
    line.more = Step(line.text, split) != kEnd;
    if (line.more && !split) Join(line);
    return true;
  }

  // The next piece of a line handed out in pieces.
  void Piece(Line& line) { line.more = Step(line.text, true) != kEnd; }

  // The rest of a line handed out in pieces, joined to the piece it has
  // (the lines a line goes on onto joined by a space).
  void Join(Line& line) {
    line.joined.assign(line.text);
    for (Stop stop = last; stop != kEnd;) {
      if (stop == kContinued) line.joined += ' ';
      std::string_view piece;
      stop = Step(piece, true);
      line.joined.append(piece);
    }
    line.text = line.joined;
    line.more = false;
  }

  // A first look at the whole text, then back to the first line.
  FirstCount Count() {
    FirstCounter counter;
    if (!file) {
      counter.Feed(text.data(), text.size());
      return counter.Counts();
    }
    if (capacity < kBlock) {
      char* made = static_cast<char*>(std::realloc(buffer.get(), kBlock));
      if (!made) {
        broken = true;
        return {};
      }
      (void)buffer.release();
      buffer.reset(made);
      capacity = kBlock;
    }
    std::rewind(file);
    for (std::size_t got; (got = std::fread(buffer.get(), 1, kBlock, file)) > 0;) counter.Feed(buffer.get(), got);
    const bool failed = std::ferror(file) != 0;
    Rewind();
    if (failed) broken = true;  // the second look would not see it
    return counter.Counts();
  }

  // Back to the first line.
  void Rewind() {
    if (file) {
      std::rewind(file);
      text = {};
      atEnd = false;
    }
    at = 0;
    number = 0;
    done = false;
  }

  // Whether reading the file failed.
  bool Failed() const { return file && (std::ferror(file) != 0 || broken); }

 private:
  static constexpr std::size_t kBlock = 1 << 18;

  // Where a piece of a line stops: at the line's end, where it goes on onto
  // the next line, or cut after a blank.
  enum Stop { kEnd, kContinued, kCut };

  // The next piece of the line at `at`: to the end of the line read, or,
  // with `cut` and the end not read yet, to after the last blank read.
  Stop Step(std::string_view& piece, bool cut) {
    std::size_t end = text.find('\n', at);
    while (end == std::string_view::npos) {
      if (cut) {
        const std::size_t blank = text.find_last_of(" \t");
        if (blank != std::string_view::npos && blank >= at) {
          piece = text.substr(at, blank + 1 - at);
          at = blank + 1;
          return last = kCut;
        }
      }
      // A line longer than what is read: look on from where this look ended.
      const std::size_t looked = text.size() - at;
      if (!More()) break;
      end = text.find('\n', at + looked);
    }
    if (end == std::string_view::npos) end = text.size();
    std::size_t length = end - at;
    ++number;
    if (length > 0 && text[at + length - 1] == '\r') --length;
    const bool continued = length > 0 && text[at + length - 1] == '\\' && end < text.size();
    if (continued) --length;
    piece = text.substr(at, length);
    done = end == text.size();
    at = end + 1;
    return last = continued ? kContinued : kEnd;
  }

  // Reads the next block of the file after the unread text, in a buffer
  // that grows only for a line longer than half of it (by realloc, which
  // moves a large block's pages instead of copying them); false at the
  // file's end. The rest of a line cut at a block's end is read into the
  // same buffer behind it: every page of a fresh buffer costs a fault.
  bool More() {
    if (!file || atEnd || broken) return false;
    const std::size_t unread = text.size() - std::min(at, text.size());
    if (unread > 0) std::memmove(buffer.get(), text.data() + at, unread);
    if (capacity < kBlock || unread > capacity / 2) {
      const std::size_t grown = std::max(unread + kBlock, 2 * capacity);
      char* moved = static_cast<char*>(std::realloc(buffer.get(), grown));
      if (!moved) {
        broken = true;
        return false;
      }
      (void)buffer.release();
      buffer.reset(moved);
      capacity = grown;
    }
    const std::size_t got = std::fread(buffer.get() + unread, 1, capacity - unread, file);
    atEnd = got == 0;
    text = std::string_view(buffer.get(), unread + got);
    at = 0;
    return got > 0;
  }

  struct Free {
    void operator()(char* p) const { std::free(p); }
  };

  std::FILE* file = nullptr;
  bool atEnd = false;
  bool broken = false;  // out of memory, or the first look failed to read
  std::unique_ptr<char, Free> buffer;
  std::size_t capacity = 0;
  std::string_view text;  // what is read so far (the unread part from `at`)
  std::size_t at = 0;
  long number = 0;
  bool done = false;
  Stop last = kEnd;  // where the last piece stopped
};

// The next word of `text`, which then starts after it; empty at the end.
std::string_view NextWord(std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && Blank(text[i])) ++i;
  std::size_t e = i;
  while (e < text.size() && !Blank(text[e])) ++e;
  const std::string_view word = text.substr(i, e - i);
  text.remove_prefix(e);
  return word;
}

// The words of a line, into `words`.
void Words(std::string_view text, std::vector<std::string_view>& words) {
  words.clear();
  for (std::string_view word; !(word = NextWord(text)).empty();) words.push_back(word);
}

// The rest of a line after its keyword, as one name ("g a b" -> "a b").
std::string Rest(const std::vector<std::string_view>& w) {
  std::string name;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (i > 1) name += ' ';
    name += w[i];
  }
  return name;
}

// Cuts a comment off a line. A '#' starts one only where a word starts:
// names like "Mat#1", which common modellers write, keep theirs.
void StripComment(std::string_view& text) {
  for (std::size_t i = text.find('#'); i != std::string_view::npos; i = text.find('#', i + 1))
    if (i == 0 || Blank(text[i - 1])) {
      text = text.substr(0, i);
      return;
    }
}

// A quoted name after a prefix in a comment ("# surface \"A B\""), or false.
bool CommentName(std::string_view text, const char* prefix, std::vector<std::string>& tokens) {
  const std::size_t n = std::strlen(prefix);
  if (text.substr(0, n) != prefix) return false;
  std::string error;
  return SplitLine(std::string(text.substr(n)), tokens, error);
}

class Reader {
 public:
  Reader(const MtlReader& mtl, std::vector<std::string>& warnings) : mtl(mtl), warnings(warnings) {}

  bool Read(LineCursor& lines, std::string& error);
  // Moves the vertices into the scene.
  void Build(const std::string& objectName, const std::string& mapName, Scene& fresh);

 private:
  bool Fail(long line, const std::string& what, std::string& error) const {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  void WarnOnce(const std::string& keyword, long line, const std::string& what) {
    if (warned.insert(keyword).second) warnings.push_back("line " + std::to_string(line) + ": " + what);
  }
  bool Number(std::string_view s, double& out) const { return ParseDecimal(s, out) && std::isfinite(out); }
  // An index as written (from 1, or negative from the end) into one from 0.
  bool Index(std::string_view s, long count, const char* what, long line, std::int32_t& out, std::string& error) const;
  bool ReadMtl(std::string_view name, long line, std::string& error);
  // An element line from the piece after its keyword on, with the pieces
  // that follow it when it comes in pieces.
  bool ReadElement(char kind, std::string_view rest, Line& line, LineCursor& lines, std::string& error);
  bool ReadCorner(char kind, std::string_view corner, long line, std::string& error);
  int LayerFor(const std::string& name, long line);
  int SurfaceFor(const std::string& name);
  int HomeLayer(std::size_t v) const {
    if (vertexHome.empty()) return 0;
    return vertexHome[v] >= 0 ? vertexHome[v] : ~vertexHome[v];
  }

  const MtlReader& mtl;
  std::vector<std::string>& warnings;
  std::set<std::string> warned;

  // The vertices, read straight into the scene's point records (their
  // handles are given as the scene is built), and the layer of each: the
  // first layer an element of which uses it, or while none does, ~ the layer
  // current when it was read (kept from the second layer on: until then
  // every vertex is in the first).
  std::vector<Point> vertices;
  std::vector<std::int32_t> vertexHome;
  std::vector<std::array<float, 2>> uvs;
  long normals = 0;
  std::vector<LayerInfo> layers;
  std::unordered_map<std::string, int> layerAt;  // by name
  int layer = -1;
  int surface = -1;                     // the current usemtl name; -1 none
  std::vector<std::string> surfaces;    // the usemtl names, in the order first used
  std::unordered_map<std::string, int> surfaceAt;
  std::vector<Element> elements;
  // The corners of every element, in order: their vertices (from 0; 32-bit:
  // a file of more vertices could not be held in memory), and
  // their texture vertices (-1 none) from the first corner that has one on
  // (before it, none had: the list is filled up then).
  std::vector<std::int32_t> corners;
  std::vector<std::int32_t> cornerUVs;
  std::vector<std::string_view> w;      // the words of the line being read
  std::vector<Material> materials;  // in the order the material files define them
  std::map<std::string, std::size_t> materialAt;
  std::vector<std::string> pendingLayer;  // a "# layer" comment for the next o/g
  bool lonePoints = false;  // the `p` lines from here on are points without a polygon
};

bool Reader::Index(std::string_view s, long count, const char* what, long line, std::int32_t& out,
                   std::string& error) const {
  // An optional sign and decimal digits; anything past 17 digits is out of
  // range anyway, and stopping there keeps v * 10 inside a long long.
  const bool negative = !s.empty() && s[0] == '-';
  std::size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  const std::size_t digits = s.size() - i;
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v < 100000000000000000LL) v = v * 10 + (s[i] - '0');
  if (digits == 0 || i != s.size())
    return Fail(line, std::string("bad ") + what + " index \"" + std::string(s) + "\"", error);
  if (negative) v = -v;
  const long long at = v > 0 ? v - 1 : count + v;
  if (v == 0 || at < 0 || at >= count)
    return Fail(line,
                std::string(what) + " index " + std::string(s) + " names none of the " + std::to_string(count) +
                    " read so far",
                error);
  out = static_cast<std::int32_t>(at);
  return true;
}

int Reader::LayerFor(const std::string& name, long line) {
  auto [it, fresh] = layerAt.emplace(name, static_cast<int>(layers.size()));
  if (fresh) {
    LayerInfo info;
    info.name = name;
    info.line = line;
    layers.push_back(std::move(info));
    if (layers.size() == 2) {
      // Vertices now may land in different layers. Those read so far were
      // all read in the first one, and those used so far used there.
      vertexHome.reserve(std::max(vertices.capacity(), vertices.size()));
      vertexHome.assign(vertices.size(), ~0);
      for (std::int32_t v : corners) vertexHome[static_cast<std::size_t>(v)] = 0;
    }
  }
  return it->second;
}

int Reader::SurfaceFor(const std::string& name) {
  auto [it, fresh] = surfaceAt.emplace(name, static_cast<int>(surfaces.size()));
  if (fresh) surfaces.push_back(name);
  return it->second;
}

bool Reader::ReadMtl(std::string_view mtlName, long line, std::string& error) {
  const std::string name(mtlName);
  std::string text;
  if (!mtl || !mtl(name, text)) {
    warnings.push_back("line " + std::to_string(line) + ": material file \"" + name +
                       "\" cannot be read; its materials get the default colour");
    return true;
  }
  if (const char* encoding = Utf16Encoding(text)) {
    warnings.push_back("line " + std::to_string(line) + ": material file \"" + name + "\": " + Utf16Refusal(encoding) +
                       "; its materials get the default colour");
    return true;
  }
  std::string original;  // from a "# surface" comment right before newmtl
  std::size_t current = materials.size();
  bool have = false;
  LineCursor lines(text);
  Line l;
  std::vector<std::string_view> w;
  while (lines.Next(l)) {
    std::string_view body = l.text;
    std::vector<std::string> tokens;
    if (CommentName(body, "# surface ", tokens) && tokens.size() == 1) {
      original = tokens[0];
      continue;
    }
    StripComment(body);
    Words(body, w);
    if (w.empty()) continue;
    if (w[0] == "newmtl") {
      // A material without a name cannot be used, but the file is still
      // worth reading for the others.
      if (w.size() < 2)
        warnings.push_back(name + ": line " + std::to_string(l.number) + ": \"newmtl\" without a name: it is named \"" +
                           kUnnamedMaterial + "\"");
      const std::string m = w.size() < 2 ? std::string(kUnnamedMaterial) : Rest(w);
      Material mat;
      mat.surface = original.empty() ? m : original;
      auto [it, fresh] = materialAt.emplace(m, materials.size());
      if (fresh) materials.push_back(mat);
      current = it->second;
      have = true;
    } else if (w[0] == "Kd" && have && w.size() >= 2 && w[1] != "spectral" && w[1] != "xyz") {
      double c[3];
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = w.size() == 2 ? 1 : 1 + static_cast<std::size_t>(k);
        if (at >= w.size() || !Number(w[at], c[k])) {
          error = name + ": line " + std::to_string(l.number) + ": \"Kd\" takes three numbers";
          return false;
        }
      }
      std::copy(c, c + 3, materials[current].color);
    }
    original.clear();
  }
  return true;
}

bool Reader::ReadElement(char kind, std::string_view rest, Line& line, LineCursor& lines, std::string& error) {
  const long n = line.number;
  const std::size_t least = kind == 'f' ? 3 : kind == 'l' ? 2 : 1;
  if (layer < 0) layer = LayerFor("", n);
  const std::size_t first = corners.size();
  // A line of too few corners says so before what is wrong with a corner:
  // the first bad one waits until enough words are seen.
  std::size_t words = 0;
  std::string bad;
  bool comment = false;  // the rest of the line is a comment
  while (true) {
    for (std::string_view c; !(c = NextWord(rest)).empty();) {
      ++words;
      if (bad.empty() && !ReadCorner(kind, c, n, bad) && words < least) continue;
      if (!bad.empty() && words >= least) {
        error = bad;
        return false;
      }
    }
    if (!line.more) break;
    lines.Piece(line);
    rest = comment ? std::string_view() : line.text;
    const std::size_t size = rest.size();
    StripComment(rest);
    comment = rest.size() != size;
  }
  if (words < least)
    return Fail(n, "\"" + std::string(1, kind == 'n' ? 'p' : kind) + "\" needs at least " + std::to_string(least) + " vertices", error);
  const std::size_t count = corners.size() - first;
  if (count > std::numeric_limits<std::uint32_t>::max()) return Fail(n, "too many vertices on one line", error);
  elements.push_back(Element{static_cast<std::uint32_t>(count), layer, surface, kind});
  return true;
}

bool Reader::ReadCorner(char kind, std::string_view c, long n, std::string& error) {
  const std::size_t s1 = c.find('/');
  const std::size_t s2 = s1 == std::string_view::npos ? s1 : c.find('/', s1 + 1);
  if (s2 != std::string_view::npos && c.find('/', s2 + 1) != std::string_view::npos)
    return Fail(n, "bad corner \"" + std::string(c) + "\"", error);
  std::int32_t v = -1, vt = -1;
  if (!Index(c.substr(0, s1), static_cast<long>(vertices.size()), "vertex", n, v, error)) return false;
  if (s1 != std::string_view::npos) {
    const std::string_view t = c.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
    if (!t.empty() && !Index(t, static_cast<long>(uvs.size()), "texture vertex", n, vt, error))
      return false;
    if (t.empty() && s2 == std::string_view::npos) return Fail(n, "bad corner \"" + std::string(c) + "\"", error);
    std::int32_t normal;
    if (s2 != std::string_view::npos && !Index(c.substr(s2 + 1), normals, "normal", n, normal, error))
      return false;
  }
  if (kind != 'f') vt = -1;  // only faces keep UVs
  corners.push_back(v);
  if (vt >= 0 || !cornerUVs.empty()) {
    if (cornerUVs.empty()) cornerUVs.reserve(corners.capacity());
    cornerUVs.resize(corners.size() - 1, -1);  // the corners before the first UV have none
    cornerUVs.push_back(vt);
  }
  if (layers.size() > 1) {
    std::int32_t& home = vertexHome[static_cast<std::size_t>(v)];
    if (home < 0) home = layer;
  }
  return true;
}

bool Reader::Read(LineCursor& lines, std::string& error) {
  const FirstCount expected = lines.Count();
  vertices.reserve(expected.vertices);
  uvs.reserve(expected.uvs);
  elements.reserve(expected.elements);
  corners.reserve(expected.corners);
  Line l;
  while (lines.Next(l, true)) {
    if (l.more) {
      // Only an element line is read a piece at a time, and one with no
      // comment in its first piece; any other is joined whole.
      std::string_view rest = l.text;
      const std::string_view k = NextWord(rest);
      if (!(k == "f" || k == "l" || k == "p") || l.text.find('#') != std::string_view::npos) lines.Join(l);
    }
    std::string_view body = l.text;
    if (!body.empty() && body[0] == '#') {
      std::vector<std::string> comment;
      if (CommentName(body, "# layer ", comment)) {
        pendingLayer = comment;
        lonePoints = false;
        continue;
      }
      if (body == kLonePointsComment) {
        lonePoints = true;
        continue;
      }
    }
    StripComment(body);
    std::string_view rest = body;
    const std::string_view k = NextWord(rest);
    if (k.empty()) continue;
    const long n = l.number;
    const char key = k.size() == 1 ? k[0] : 0;  // the one-letter keywords, the lines most files are made of
    if (key == 'f' || key == 'l' || key == 'p') {
      // Read word by word: one line may hold millions of corners.
      if (!ReadElement(key == 'p' && lonePoints ? 'n' : key, rest, l, lines, error)) return false;
      pendingLayer.clear();
      continue;
    }
    lonePoints = false;
    if (key == 'v') {
      // x y z, an optional w and an optional colour: up to 7 numbers.
      std::string_view value[8];
      std::size_t values = 0;
      for (std::string_view word; values < 8 && !(word = NextWord(rest)).empty();) value[values++] = word;
      if (values < 3 || values > 7)
        return Fail(n, "\"v\" takes x y z, an optional w and an optional colour", error);
      Point p;
      for (int c = 0; c < 3; ++c)
        if (!Number(value[c], p.pos[c]))
          return Fail(n, "a coordinate is not a finite decimal number: \"" + std::string(value[c]) + "\"", error);
      for (std::size_t c = 3; c < values; ++c) {
        double ignored;
        if (!Number(value[c], ignored)) return Fail(n, "\"" + std::string(value[c]) + "\" is not a number", error);
      }
      p.pos[2] = -p.pos[2];
      if (vertices.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail(n, "too many vertices", error);
      if (layer < 0) layer = LayerFor("", n);
      vertices.push_back(p);
      if (layers.size() > 1) vertexHome.push_back(~layer);
      layers[static_cast<std::size_t>(layer)].hadVertices = true;
      pendingLayer.clear();
      continue;
    }
    Words(body, w);
    if (k == "vt") {
      if (w.size() < 2 || w.size() > 4) return Fail(n, "\"vt\" takes u, an optional v and an optional w", error);
      double u = 0, v = 0, ignored;
      if (!Number(w[1], u) || (w.size() > 2 && !Number(w[2], v)) || (w.size() > 3 && !Number(w[3], ignored)))
        return Fail(n, "a texture coordinate is not a finite decimal number", error);
      // UVs are floats: from half a float step above the largest one a float
      // would be infinite.
      const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
      if (std::fabs(u) >= limit || std::fabs(v) >= limit)
        return Fail(n, "a texture coordinate is too large for a float", error);
      if (uvs.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail(n, "too many texture vertices", error);
      uvs.push_back({static_cast<float>(u), static_cast<float>(v)});
    } else if (k == "vn") {
      WarnOnce("vn", n, "\"vn\" lines are skipped: normals follow from the faces");
      ++normals;
    } else if (k == "o" || k == "g") {
      layer = LayerFor(w.size() > 1 ? Rest(w) : std::string(), n);
      LayerInfo& info = layers[static_cast<std::size_t>(layer)];
      long long number;
      if (!info.named && pendingLayer.size() == 2 && IsDecimalInteger(pendingLayer[0]) &&
          (number = std::strtoll(pendingLayer[0].c_str(), nullptr, 10)) >= 1 && number <= kMaxLayerNumber) {
        info.number = static_cast<int>(number);
        info.storedName = pendingLayer[1];
        info.named = true;
      }
    } else if (k == "usemtl") {
      if (w.size() < 2) return Fail(n, "\"usemtl\" needs a name", error);
      surface = SurfaceFor(Rest(w));
    } else if (k == "mtllib") {
      if (w.size() < 2) return Fail(n, "\"mtllib\" needs a file name", error);
      for (std::size_t i = 1; i < w.size(); ++i)
        if (!ReadMtl(w[i], n, error)) return false;
    } else if (k == "s") {
      WarnOnce("s", n, "\"s\" lines are skipped: smoothing groups are not kept");
    } else {
      WarnOnce(std::string(k), n, "\"" + std::string(k) + "\" lines are skipped: the keyword is not read");
    }
    pendingLayer.clear();
  }
  return true;
}

void Reader::Build(const std::string& objectName, const std::string& mapName, Scene& fresh) {
  Object o;
  o.name = objectName;
  // Surfaces: the materials in the order the files define them, then the
  // names used without a definition, then "Default" for what had none.
  std::unordered_set<std::string> listed;
  auto addSurface = [&](const std::string& name, const double* color) {
    if (!listed.insert(name).second) return;
    Surface s;
    s.id = fresh.NewId();
    s.name = name;
    if (color) std::copy(color, color + 3, s.color);
    o.surfaces.push_back(s);
  };
  for (const Material& m : materials) addSurface(m.surface, m.color);
  // The surface of each usemtl name (a material's, or the name itself), and
  // "Default" for elements without one.
  std::vector<std::string> surfaceOf(surfaces.size() + 1);
  surfaceOf[0] = "Default";
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    auto it = materialAt.find(surfaces[i]);
    surfaceOf[i + 1] = it == materialAt.end() ? surfaces[i] : materials[it->second].surface;
  }
  auto surfaceName = [&](int surface) -> const std::string& {
    return surfaceOf[static_cast<std::size_t>(surface + 1)];
  };
  {
    std::vector<bool> added(surfaceOf.size(), false);
    for (const Element& e : elements)
      if (e.kind != 'n' && !added[static_cast<std::size_t>(e.surface + 1)]) {
        added[static_cast<std::size_t>(e.surface + 1)] = true;
        addSurface(surfaceName(e.surface), nullptr);
      }
  }

  // The unnamed layer made for what came before the first o or g goes when
  // it got nothing (the vertices all went to the layers using them).
  std::vector<bool> keep(layers.size(), true);
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers.size() > 1 && layers[i].name.empty() && !layers[i].named &&
        layers[i].hadVertices) {
      bool used = false;
      for (std::size_t v = 0; v < vertices.size() && !used; ++v)
        used = HomeLayer(v) == static_cast<int>(i);
      for (const Element& e : elements) used = used || e.layer == static_cast<int>(i);
      keep[i] = used;
    }
  // Layer numbers: those the comments give, where free; the others take the
  // next free numbers in the order the layers appeared. Groups past the last
  // layer go into it: `slot` is the layer each group's elements go to.
  std::vector<int> numbers(layers.size(), 0);
  std::vector<bool> used(kMaxLayerNumber + 1, false);
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (keep[i] && layers[i].number > 0 && !used[static_cast<std::size_t>(layers[i].number)]) {
      numbers[i] = layers[i].number;
      used[static_cast<std::size_t>(numbers[i])] = true;
    }
  int next = 1;
  std::vector<std::size_t> past;  // the groups that found no free number
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (numbers[i] != 0 || !keep[i]) continue;
    while (next <= kMaxLayerNumber && used[static_cast<std::size_t>(next)]) ++next;
    if (next > kMaxLayerNumber) {
      past.push_back(i);
      continue;
    }
    numbers[i] = next;
    used[static_cast<std::size_t>(next)] = true;
  }
  std::vector<std::size_t> slot(layers.size());
  std::vector<int> slotOfNumber(kMaxLayerNumber + 1, -1);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    slot[i] = i;
    if (numbers[i] != 0) slotOfNumber[static_cast<std::size_t>(numbers[i])] = static_cast<int>(i);
  }
  if (!past.empty()) {
    // Every number is taken by now, the last one too.
    const std::size_t last = static_cast<std::size_t>(slotOfNumber[kMaxLayerNumber]);
    for (std::size_t i : past) slot[i] = last;
    const LayerInfo& first = layers[past.front()];
    warnings.push_back("line " + std::to_string(first.line) + ": group " + QuoteText(first.name) +
                       (past.size() > 1 ? " and the " + std::to_string(past.size() - 1) + " groups after it go"
                                        : " goes") +
                       " into layer " + std::to_string(kMaxLayerNumber) + ", the last layer a scene has");
  }
  std::vector<Layer> built(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    built[i].number = numbers[i];
    built[i].name = layers[i].named ? layers[i].storedName : layers[i].name;
  }
  // Points, in the order the vertices were read, in the layer that first uses
  // them (or, unused, the layer current when they were read); copies for
  // other layers are made as their elements need them. Polygons count their
  // points' uses as they are made.
  auto homeOf = [&](std::size_t v) { return slot[static_cast<std::size_t>(HomeLayer(v))]; };
  // Where each vertex's point is. Usually every vertex lands in one layer:
  // the vertex list becomes that layer's points as it stands.
  std::size_t oneHome = vertices.empty() ? SIZE_MAX : homeOf(0);
  for (std::size_t v = 0; v < vertices.size() && oneHome != SIZE_MAX; ++v)
    if (homeOf(v) != oneHome) oneHome = SIZE_MAX;
  std::vector<std::uint32_t> homePoint;  // a vertex's place in its home layer, when they differ
  if (oneHome != SIZE_MAX) {
    built[oneHome].points = std::move(vertices);
    for (Point& p : built[oneHome].points) p.id = fresh.NewId();
  } else {
    std::vector<std::size_t> points(layers.size(), 0);
    for (std::size_t v = 0; v < vertices.size(); ++v) ++points[homeOf(v)];
    for (std::size_t i = 0; i < layers.size(); ++i) built[i].points.reserve(points[i]);
    homePoint.resize(vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
      std::vector<Point>& home = built[homeOf(v)].points;
      homePoint[v] = static_cast<std::uint32_t>(home.size());
      home.push_back(vertices[v]);
      home.back().id = fresh.NewId();
    }
  }
  auto homePointOf = [&](std::size_t v) -> Point& {
    return oneHome != SIZE_MAX ? built[oneHome].points[v] : built[homeOf(v)].points[homePoint[v]];
  };
  // Copies of vertices for the layers other than their home that use them.
  std::vector<std::unordered_map<long, std::size_t>> copies(layers.size());
  auto pointOf = [&](std::size_t li, long v) -> Point& {
    const std::size_t at = static_cast<std::size_t>(v);
    if (homeOf(at) == li) return homePointOf(at);
    auto [it, made] = copies[li].emplace(v, 0);
    if (made) {
      Point p = homePointOf(at);
      p.id = fresh.NewId();
      p.uses = 0;
      built[li].points.push_back(p);
      it->second = built[li].points.size() - 1;
    }
    return built[li].points[it->second];
  };
  // The polygons an element makes.
  auto made = [](const Element& e) -> std::size_t {
    return e.kind == 'f' ? 1 : e.kind == 'l' ? e.count - 1 : e.kind == 'n' ? 0 : e.count;
  };
  {
    std::vector<std::size_t> polygons(layers.size(), 0);
    for (const Element& e : elements) polygons[slot[static_cast<std::size_t>(e.layer)]] += made(e);
    for (std::size_t i = 0; i < layers.size(); ++i) built[i].polygons.reserve(polygons[i]);
  }
  // Each usemtl name's surface (and "Default"), shared by its polygons.
  std::vector<SurfaceName> shared(surfaceOf.begin(), surfaceOf.end());
  std::vector<VMap> maps(layers.size());
  // A polygon of k corners from `first` of the list.
  auto addPolygon = [&](std::size_t li, const Element& e, std::size_t first, std::size_t k) {
    const std::int32_t* corner = corners.data() + first;
    const std::int32_t* uv = cornerUVs.empty() ? nullptr : cornerUVs.data() + first;
    Polygon& pol = built[li].polygons.emplace_back();
    pol.id = fresh.NewId();
    pol.type = POLY_FACE;
    pol.surface = shared[static_cast<std::size_t>(e.surface + 1)];
    bool withUV = e.kind == 'f';
    withUV = withUV && uv;
    for (std::size_t j = 0; j < k && withUV; ++j) withUV = uv[j] >= 0;
    pol.points.reserve(k);
    for (std::size_t j = 0; j < k; ++j) {
      // Faces: back to the host's winding, the order the exporter reversed.
      Point& point = pointOf(li, corner[e.kind == 'f' ? (k - j) % k : j]);
      ++point.uses;
      pol.points.push_back(point.id);
    }
    if (withUV) {
      VMap& map = maps[li];
      // A point holds one value per polygon: where a face uses a point
      // twice, its first corner gives the value.
      std::unordered_set<Id> seen;  // for long faces only
      for (std::size_t j = 0; j < k; ++j) {
        const auto& at = uvs[static_cast<std::size_t>(uv[(k - j) % k])];
        const std::vector<float> value{at[0], at[1]};
        const Id point = pol.points[j];
        if (k <= 8 ? std::find(pol.points.begin(), pol.points.begin() + j, point) != pol.points.begin() + j
                   : !seen.insert(point).second)
          continue;
        auto [plain, fresh2] = map.values.emplace(point, value);
        if (!fresh2 && plain->second != value) map.polyValues[{point, pol.id}] = value;
      }
    }
  };
  std::size_t first = 0;  // the element's first corner
  for (const Element& e : elements) {
    const std::size_t li = slot[static_cast<std::size_t>(e.layer)];
    if (e.kind == 'f') {
      addPolygon(li, e, first, e.count);
    } else if (e.kind == 'l') {
      for (std::size_t i = 0; i + 1 < e.count; ++i) addPolygon(li, e, first + i, 2);
    } else if (e.kind == 'p') {
      for (std::size_t i = 0; i < e.count; ++i) addPolygon(li, e, first + i, 1);
    }
    first += e.count;
  }
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (maps[i].values.empty()) continue;
    maps[i].type = VMAP_TXUV;
    maps[i].name = mapName;
    maps[i].dim = 2;
    built[i].vmaps.push_back(std::move(maps[i]));
  }
  std::vector<Layer> kept;
  for (std::size_t i = 0; i < built.size(); ++i)
    if (keep[i] && numbers[i] != 0) kept.push_back(std::move(built[i]));
  built = std::move(kept);
  std::sort(built.begin(), built.end(), [](const Layer& a, const Layer& b) { return a.number < b.number; });
  o.layers = std::move(built);
  o.primary = o.layers.empty() ? 1 : o.layers.front().number;
  o.foreground = {o.primary};
  fresh.objects.push_back(std::move(o));
  fresh.current = 0;
  fresh.currentSurface = "Default";
}

bool ReadObjLines(LineCursor& lines, const MtlReader& mtl, const std::string& objectName, Scene& scene,
                  std::vector<std::string>& warnings, std::string& error) {
  std::vector<std::string> found;
  Reader r(mtl, found);
  // A file that could not be read to its end leaves the scene as it was.
  if (!r.Read(lines, error) || lines.Failed()) return false;
  Scene fresh;
  fresh.objects.clear();
  fresh.KeepIdsAbove(scene.NextId());
  const std::string mapName = scene.currentTexture.empty() ? std::string("UV") : scene.currentTexture;
  r.Build(objectName, mapName, fresh);
  fresh.currentTexture = mapName;
  fresh.IndexHandles();  // Build counted the uses
  scene = std::move(fresh);
  warnings.insert(warnings.end(), found.begin(), found.end());
  return true;
}

}  // namespace

bool ReadObj(std::istream& in, const MtlReader& mtl, const std::string& objectName, Scene& scene,
             std::vector<std::string>& warnings, std::string& error) {
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    error = "the file could not be read";
    return false;
  }
  const std::string text = std::move(all).str();  // the stream's buffer itself, not a copy of it
  if (const char* encoding = Utf16Encoding(text)) {
    error = Utf16Refusal(encoding);
    return false;
  }
  LineCursor lines(text);
  return ReadObjLines(lines, mtl, objectName, scene, warnings, error);
}

bool IsObjPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "obj";
}

bool ImportObjFile(const std::string& path, Scene& scene, std::vector<std::string>& warnings,
                   std::string& error) {
  FileError why;
  std::FILE* file = OpenRegularFile(path.c_str(), &why);
  if (!file) {
    DynamicString<char> m;
    why.Describe(path.c_str(), m);
    error = m.Text();
    return false;
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  const MtlReader mtl = [&folder](const std::string& file, std::string& out) {
    std::string ignored;
    return ReadFileText(file.size() > 0 && file[0] == '/' ? file : folder + file, out, ignored);
  };
  char head[2] = {0, 0};
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  if (const char* encoding = Utf16Encoding(std::string_view(head, got))) {
    std::fclose(file);
    error = path + ": " + Utf16Refusal(encoding);
    return false;
  }
  std::rewind(file);
  std::vector<std::string> found;
  LineCursor lines(file);  // the file a block at a time: a large one is never held whole
  const bool read = ReadObjLines(lines, mtl, name, scene, found, error);
  const bool failed = lines.Failed();
  std::fclose(file);
  if (failed) {
    error = "reading \"" + path + "\" failed";
    return false;
  }
  if (!read) {
    error = path + ": " + error;
    return false;
  }
  for (const std::string& w : found) warnings.push_back(path + ": " + w);
  return true;
}

}  // namespace modeler
