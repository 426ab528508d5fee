// The "did you mean" of an unknown name: a slip of one edit in three letters
// finds the name; anything further finds none.
#include "app/suggestions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Suggestions, ASlipFindsTheNameAndNothingElseDoes) {
  const std::vector<std::string> names = {"--seed", "--scale",     "--mute",
                                          "--mesh", "--roughness", "render"};
  struct Case {
    const char* typed;
    const char* nearest;  // "" for none
  };
  const Case cases[] = {
      {"--mtue", "--mute"},  // neighbours swapped: one edit
      {"--sede", "--seed"},
      {"--seeds", "--seed"},          // one letter more
      {"--rougness", "--roughness"},  // one letter fewer
      {"--rouhgnes", "--roughness"},  // two edits in eight letters
      {"--rugnes", ""},               // three in six: too far
      {"--sclxe", ""},                // two in five (the dashes are not letters): too far
      {"--mte", "--mute"},            // one in three
      {"--mtx", ""},                  // two in three
      {"rendr", "render"},
      {"--", ""},
      {"--seed", "--seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(app::Nearest(c.typed, names), c.nearest);
  }
  EXPECT_EQ(app::Nearest("--mute", {}), "");
}

TEST(Suggestions, EditDistanceCountsASwapAsOneEdit) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  const Case cases[] = {
      {"", "", 0},       {"", "abc", 3},    {"abc", "", 3},           {"abc", "abc", 0},
      {"abc", "acb", 1}, {"abc", "bca", 2}, {"kitten", "sitting", 3}, {"ab", "ba", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(app::EditDistance(c.a, c.b), c.distance);
  }
}

}  // namespace
