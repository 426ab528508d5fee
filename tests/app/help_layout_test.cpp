// The help's lines: words never split, a line as long as the width allowed,
// a word longer than the width on a line of its own.
#include "app/help_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpLayout, WrapFillsLinesUpToTheWidth) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* wrapped;
  };
  const Case cases[] = {
      {"", 10, ""},
      {"one two three", 13, "one two three"},  // exactly the width
      {"one two three", 12, "one two\nthree"},
      {"  one \n two  ", 20, "one two"},  // blanks of any kind between words
      {"a longerthanwidth b", 5, "a\nlongerthanwidth\nb"},
      {"aa bb cc dd", 5, "aa bb\ncc dd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::Wrap(c.text, c.width), c.wrapped);
  }
}

}  // namespace
