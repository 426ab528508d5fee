// --clock's grammar, field by field: hours of one or two digits, minutes and
// seconds of exactly two, hundredths of exactly two when given, each within
// its range, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "app/syntax/numbers.h"

namespace {

TEST(Clock, EachFieldHasItsDigitsAndItsRange) {
  struct Good {
    const char* text;
    int hours, minutes, seconds, hundredths;
  };
  const Good good[] = {
      {"0:00:00", 0, 0, 0, 0},         {"9:05:00", 9, 5, 0, 0},    {"07:08:09.10", 7, 8, 9, 10},
      {"23:59:59.99", 23, 59, 59, 99}, {"12:30:05", 12, 30, 5, 0},
  };
  for (const Good& g : good) {
    SCOPED_TRACE(g.text);
    const auto time = app::ParseClock(g.text);
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->hours, g.hours);
    EXPECT_EQ(time->minutes, g.minutes);
    EXPECT_EQ(time->seconds, g.seconds);
    EXPECT_EQ(time->hundredths, g.hundredths);
  }
  const char* const bad[] = {
      // seconds
      "12:30:5",
      "12:30:",
      "12:30:005",
      "12:30:60",
      "12:30:5.00",
      "12:30:0x",
      "12:30:+5",
      // minutes
      "12:3:05",
      "12::05",
      "12:030:05",
      "12:60:05",
      "12:-1:05",
      // hours
      ":30:05",
      "123:30:05",
      "24:00:00",
      "+1:30:05",
      " 1:30:05",
      // hundredths
      "12:30:05.",
      "12:30:05.5",
      "12:30:05.123",
      "12:30:05.-1",
      "12:30:05.5 ",
      // the whole
      "",
      "12",
      "12:30",
      "1:2:3",
      "12:30:05:00",
      "12.30.05",
      "12:30:05 ",
      "١٢:30:05",
  };
  for (const char* text : bad)
    EXPECT_FALSE(app::ParseClock(text).has_value()) << '"' << text << '"';
}

}  // namespace
