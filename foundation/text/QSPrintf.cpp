#include "foundation/text/QSPrintf.h"

#include <cstdarg>
#include <cstddef>

int QSPrintf(char* buffer, int size, const char* format, ...) {
  if (!format) {
    if (buffer && size > 0) buffer[0] = '\0';
    return -1;
  }
  // A negative size would read as a huge size_t and let the formatter run
  // past the buffer.
  const std::size_t room = (size > 0 && buffer) ? static_cast<std::size_t>(size) : 0;
  va_list args;
  va_start(args, format);
  const int r = std::vsnprintf(room ? buffer : nullptr, room, format, args);
  va_end(args);
  return r;
}
