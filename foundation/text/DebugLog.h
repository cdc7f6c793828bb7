#pragma once
// The debug-log line writer that the geometry dumps (knot vectors, segments,
// curves, elements) compose their text through. The Windows build installs a
// sink that appends each line to its debug log; the Linux build installs
// none, so the lines are composed and dropped. Tests install a sink to read
// what a dump says.

#include "foundation/text/QFormat.h"

// Receives one finished line (no line end) and the log name the dump gave.
using DebugLogSink = void (*)(const char* logName, const char* line);

// Installs sink (null: none) for every thread and returns the one it
// replaces.
DebugLogSink SetDebugLogSink(DebugLogSink sink);

// Formats one printf-style line and hands it to the installed sink; nothing
// when no sink is installed or fmt is null. Thread-safe as far as the sink is.
void DebugLogLine(const char* logName, const char* fmt, ...) ZARVO_PRINTF_FORMAT(2, 3);
