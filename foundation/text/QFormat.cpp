#include "foundation/text/QFormat.h"

#include <cstdarg>

int QSScanf(const char* text, const char* fmt, ...) {
  if (!text || !fmt) return -1;
  va_list args;
  va_start(args, fmt);
  const int r = std::vsscanf(text, fmt, args);
  va_end(args);
  return r;
}

int QFScanf(std::FILE* file, const char* fmt, ...) {
  if (!file || !fmt) return -1;
  va_list args;
  va_start(args, fmt);
  const int r = std::vfscanf(file, fmt, args);
  va_end(args);
  return r;
}

int QFPrintf(std::FILE* file, const char* fmt, ...) {
  if (!file || !fmt) return -1;
  va_list args;
  va_start(args, fmt);
  const int r = std::vfprintf(file, fmt, args);
  va_end(args);
  return r;
}
