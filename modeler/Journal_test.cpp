/*
 * Checks that a bounded journal drops its oldest records but keeps the open pass whole, and that
 * an unbounded one drops nothing.
 */
#include "modeler/Journal.h"

#include <gtest/gtest.h>

namespace modeler {
namespace {

TEST(Journal, ABoundKeepsTheLatestRecordsAndTheOpenPassWhole) {
  Journal j;
  std::vector<std::string> echoed;
  j.echo = [&](const std::string& line) { echoed.push_back(line); };
  j.keep = 10;
  for (int i = 0; i < 100; ++i) j.Note(std::to_string(i));
  EXPECT_EQ(echoed.size(), 100u);
  EXPECT_LE(j.lines.size(), 20u);
  EXPECT_GE(j.lines.size(), 10u);
  EXPECT_EQ(j.lines.back(), "99");
  // The kept lines are consecutive numbers ending at 99, so the size gives the first: trimming at
  // 21 lines down to 10 leaves 12 here, starting at "88".
  EXPECT_EQ(j.lines.front(), std::to_string(100 - j.lines.size()));
  // Passes go oldest first; the one being drawn stays whole, however long.
  for (int pass = 0; pass < 5; ++pass) {
    j.BeginDraw("pass " + std::to_string(pass), 2, 0.01);
    for (int k = 0; k < 30; ++k) j.AddDrawOp(DrawOp{});
    if (pass < 4) j.EndDraw();
  }
  ASSERT_FALSE(j.draws.empty());
  EXPECT_EQ(j.draws.back().source, "pass 4");
  EXPECT_EQ(j.draws.back().ops.size(), 30u);
  // Pass 4 alone exceeds the bound of 10, so the trims made while it is drawn push out older
  // passes.
  EXPECT_LE(j.draws.size(), 2u);
  for (int i = 0; i < 50; ++i) j.AddMessage(Message{"info", "", std::to_string(i), "", 0});
  EXPECT_LE(j.messages.size(), 20u);
  EXPECT_EQ(j.messages.back().line1, "49");
  // Without a bound everything stays.
  Journal all;
  for (int i = 0; i < 1000; ++i) all.Note("x");
  EXPECT_EQ(all.lines.size(), 1000u);
}

}  // namespace
}  // namespace modeler
