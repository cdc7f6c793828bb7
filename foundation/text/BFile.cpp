/*
 * Reads and writes numbers, vectors and length-prefixed strings as text lines on a FILE* that
 * others own. The number readers scan into locals and store only after a full match, while ReadSTR
 * appends as it reads and rolls back when the file ends early. Reading and writing share the one
 * file position, so lines must be read in the order they were written.
 */
#include "foundation/text/BFile.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "foundation/math/Vec.h"

namespace {

long long BytesLeft(std::FILE* f) {
  if (!f) return -1;
  const long pos = std::ftell(f);
  if (pos < 0) return -1;
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  // The seek back comes first in the test, so the position is restored even when the end could not
  // be told.
  if (std::fseek(f, pos, SEEK_SET) != 0 || end < 0) return -1;
  return end > pos ? end - pos : 0;
}

}  // namespace

long long BFile::BytesLeft() const { return ::BytesLeft(file); }

bool BFile::ReadDBLuni(double& v) {
  if (!file) return false;
  double x;
  if (QFScanf(file, "%lf\n", &x) != 1) return false;
  v = x;
  return true;
}

bool BFile::ReadVEC3Duni(Vec3<double>& v) {
  if (!file) return false;
  double x, y, z;
  if (QFScanf(file, "%lf %lf %lf\n", &x, &y, &z) != 3) return false;
  v = Vec3<double>(x, y, z);
  return true;
}

bool BFile::ReadVEC2D(Vec2<double>& v) {
  if (!file) return false;
  double x, y;
  if (QFScanf(file, "%lf %lf\n", &x, &y) != 2) return false;
  v = Vec2<double>(x, y);
  return true;
}

int BFile::WriteDBLuni(double v) {
  if (!file) return -1;
  return QFPrintf(file, "%lf\n", v);
}

int BFile::WriteVEC3Duni(const Vec3<double>& v) {
  if (!file) return -1;
  return QFPrintf(file, "%lf %lf %lf\n", v.x, v.y, v.z);
}

void BFile::WriteSTR(const DynamicString<char>& s) {
  if (!file) return;
  if (s.Count() == 0) {
    QFPrintf(file, "0 \n");
    return;
  }
  const char* text = s.Text();
  // strlen rather than Count() - 1, so the number agrees with what %s prints when the text holds
  // an inner NUL.
  QFPrintf(file, "%d %s\n", static_cast<int>(std::strlen(text)), text);
}

bool BFile::ReadSTR(DynamicString<char>& s) {
  if (!file) return false;
  int n = 0;
  // INT_MAX is refused because n + 1 is computed below and would overflow.
  if (QFScanf(file, "%d", &n) != 1 || n < 0 || n == INT_MAX) return false;
  // The one blank the writer puts after the length. Only that one is
  // skipped, so a text that starts with white space keeps it.
  const int sep = std::fgetc(file);
  if (sep != ' ' && sep != '\t' && sep != '\r' && sep != '\n' && sep != EOF) std::ungetc(sep, file);
  const long long left = BytesLeft();
  if (left >= 0 && n > left) return false;
  const int oldCount = s.Count();
  if (left >= 0 && s.str.capacity <= n) s.str.ReAllocMem(n + 1);
  // Where the size of what is left is unknown, grow as the characters come.
  const int step = left >= 0 ? n + 1 : 256;
  for (int i = 0; i < n; ++i) {
    const int c = std::fgetc(file);
    if (c == EOF) {
      // Take back what this call appended.
      if (oldCount == 0) {
        s.Reset();
      } else {
        s.str.count = oldCount;
        // The first Add writes over the old terminator. For "keep", with count 5, index 4 gets its
        // NUL back.
        s.str.items[oldCount - 1] = '\0';
      }
      return false;
    }
    s.Add(static_cast<char>(c), step);
  }
  QFScanf(file, "\n");
  return true;
}
