/*
 * Formats a line at its full length and hands it to one process-wide sink held in an atomic
 * pointer.
 */
#include "foundation/text/DebugLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "foundation/text/DynamicString.h"

namespace {

std::atomic<DebugLogSink> g_sink{nullptr};

}  // namespace

DebugLogSink SetDebugLogSink(DebugLogSink sink) { return g_sink.exchange(sink); }

void DebugLogLine(const char* logName, const char* fmt, ...) {
  const DebugLogSink sink = g_sink.load();
  if (!sink || !fmt) return;
  va_list args;
  va_start(args, fmt);
  // The measuring call uses up its argument list, so it gets a copy and args stays fresh for
  // Printf.
  va_list measure;
  va_copy(measure, args);
  const int len = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  DynamicString<char> line;
  if (len >= 0) line.Printf(len, fmt, args);
  va_end(args);
  sink(logName, line.Text());
}
