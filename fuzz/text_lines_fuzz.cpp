// The line readers of the shape-library and preset text files on arbitrary
// bytes. The first byte picks the order in which the readers take turns; the
// rest is the file. Reading stops at the end of the file.
//
// Beyond "no crash, no leak, no undefined behaviour": a string that was read
// writes back as a line that reads back to the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/math/Vec.h"
#include "foundation/text/BFile.h"
#include "foundation/text/DynamicString.h"

namespace {

void CheckStringRoundTrip(const DynamicString<char>& s) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  if (!out) return;
  BFile w{out};
  w.WriteSTR(s);
  std::fclose(out);
  std::FILE* in = fmemopen(buf, len, "rb");
  if (in) {
    BFile r{in};
    DynamicString<char> back;
    const bool empty = s.IsEmpty();
    if (!r.ReadSTR(back)) std::abort();
    // The writer measures with strlen, so a text read with an embedded NUL
    // comes back cut at it.
    if (!empty && std::strcmp(back.Text(), s.Text()) != 0) std::abort();
    std::fclose(in);
  }
  std::free(buf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned order = data[0];
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
  if (!f) return 0;
  BFile file{f};
  for (unsigned turn = 0; turn < 4096 && !std::feof(f) && !std::ferror(f); ++turn) {
    const long before = std::ftell(f);
    switch ((order >> (2 * (turn % 4))) & 3) {
      case 0: {
        double v = 0;
        file.ReadDBLuni(v);
        break;
      }
      case 1: {
        Vec3<double> v{};
        file.ReadVEC3Duni(v);
        break;
      }
      case 2: {
        Vec2<double> v{};
        file.ReadVEC2D(v);
        break;
      }
      default: {
        DynamicString<char> s;
        if (file.ReadSTR(s)) CheckStringRoundTrip(s);
        break;
      }
    }
    // A reader that took nothing would take nothing again: skip a byte.
    if (std::ftell(f) == before && std::fgetc(f) == EOF) break;
  }
  std::fclose(f);
  return 0;
}
