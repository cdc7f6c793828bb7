/*
 * Checks that lines reach the sink only while one is installed, and puts back the sink found at
 * the start.
 */
#include "foundation/text/DebugLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_lines;
void Capture(const char* logName, const char* line) { g_lines.push_back(std::string(logName) + ": " + line); }

TEST(DebugLog, LinesGoToTheInstalledSinkOnly) {
  g_lines.clear();
  const DebugLogSink none = SetDebugLogSink(nullptr);
  DebugLogLine("debug", "dropped %d", 1);  // no sink: composed and dropped
  EXPECT_EQ(SetDebugLogSink(&Capture), nullptr);
  DebugLogLine("debug", "Deg%d, %s", 3, "[2] 0.00 1.00");
  DebugLogLine("debug", nullptr);
  DebugLogLine("debug", "%s", std::string(5000, 'x').c_str());  // long lines whole
  EXPECT_EQ(SetDebugLogSink(none), &Capture);
  DebugLogLine("debug", "after %d", 2);
  // The calls without a sink and the one with a null format add no line.
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0], "debug: Deg3, [2] 0.00 1.00");
  // 7 is the length of the "debug: " prefix.
  EXPECT_EQ(g_lines[1].size(), 7u + 5000u);
}

}  // namespace
