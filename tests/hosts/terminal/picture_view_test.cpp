/*
 * Tests the steps from an environment to a drawn picture: the terminal's abilities are detected, a
 * format of pixels and colours is chosen, an area of cells is fitted, and PictureView renders a
 * VGA frame into it. The early tests are tables over plain functions. The later ones take the
 * string that Render returns apart with CursorMoves, SentRows and ColourCodes, so they check
 * positions and colours without a stored copy of the output.
 */
#include "hosts/terminal/picture_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "output/vga_screen.h"

namespace {

using hosts::PictureColors;
using hosts::PicturePixels;
using hosts::TerminalAbilities;
using Graphics = hosts::TerminalGraphics;

// An environment as chafa reads it.
class Environment {
 public:
  // The strings are copied first and pointed to afterwards. Short strings keep their characters
  // inside the string object, so adding to entries_ later could move them and leave the pointers
  // dangling. For the same reason a copy of this object would point into the original's strings.
  Environment(std::initializer_list<std::string> entries) : entries_(entries) {
    for (std::string& e : entries_) pointers_.push_back(e.data());
    // The list carries no count; as with environ, a null pointer ends it.
    pointers_.push_back(nullptr);
  }
  // Valid only while this object lives. A temporary is enough for a single call, as it lasts to
  // the end of the full expression.
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

TEST(PictureFormat, TheBestTheTerminalHasUnlessTheUserSaysOtherwise) {
  TerminalAbilities kitty;
  kitty.kitty = kitty.direct = kitty.colors256 = kitty.colors16 = true;
  TerminalAbilities sixel;
  // The direct flag is left unset here on purpose: sixel pictures are expected in TrueColor all
  // the same, while the fallback to symbols inside tmux has only the 256 colours to go by.
  sixel.sixel = sixel.colors256 = sixel.colors16 = true;
  TerminalAbilities truecolor;
  truecolor.direct = truecolor.colors256 = truecolor.colors16 = true;
  TerminalAbilities xterm256;
  xterm256.colors256 = xterm256.colors16 = true;
  TerminalAbilities linux_console;
  linux_console.colors16 = true;
  // No ability set at all, which still has to give a picture: symbols in 8 colours.
  const TerminalAbilities plain;

  struct Case {
    const char* what;
    TerminalAbilities abilities;
    bool multiplexer;
    hosts::TerminalGraphics request;
    PicturePixels pixels;
    PictureColors colors;
  };
  // A multiplexer rules out kitty and sixel only under Auto. A format asked for wins over both the
  // abilities and the multiplexer, as the last case shows: Kitty inside tmux on a terminal not
  // known to have it.
  const Case cases[] = {
      {"kitty", kitty, false, Graphics::Auto, PicturePixels::Kitty, PictureColors::TrueColor},
      {"a sixel terminal", sixel, false, Graphics::Auto, PicturePixels::Sixel,
       PictureColors::TrueColor},
      {"symbols in true colour", truecolor, false, Graphics::Auto, PicturePixels::Symbols,
       PictureColors::TrueColor},
      {"symbols in 256 colours", xterm256, false, Graphics::Auto, PicturePixels::Symbols,
       PictureColors::Indexed240},
      {"symbols in 16 colours", linux_console, false, Graphics::Auto, PicturePixels::Symbols,
       PictureColors::Indexed16},
      {"symbols in 8 colours", plain, false, Graphics::Auto, PicturePixels::Symbols,
       PictureColors::Indexed8},
      {"kitty inside tmux", kitty, true, Graphics::Auto, PicturePixels::Symbols,
       PictureColors::TrueColor},
      {"sixel inside tmux", sixel, true, Graphics::Auto, PicturePixels::Symbols,
       PictureColors::Indexed240},
      {"symbols asked for", kitty, false, Graphics::Symbols, PicturePixels::Symbols,
       PictureColors::TrueColor},
      {"sixel asked for", xterm256, false, Graphics::Sixel, PicturePixels::Sixel,
       PictureColors::TrueColor},
      {"kitty asked for inside tmux", xterm256, true, Graphics::Kitty, PicturePixels::Kitty,
       PictureColors::TrueColor},
  };
  for (const Case& c : cases) {
    const hosts::PictureFormat f =
        hosts::ChoosePictureFormat(c.abilities, c.multiplexer, c.request);
    EXPECT_EQ(f.pixels, c.pixels) << c.what;
    EXPECT_EQ(f.colors, c.colors) << c.what;
  }
}

// The flags that must stay false matter as much as the others: TERM=xterm-256color vouches for 256
// colours but for neither image protocol, and Auto would choose one if its flag were set.
TEST(PictureFormat, TerminalsAreRecognisedFromTheEnvironment) {
  Environment kitty{"TERM=xterm-kitty"};
  EXPECT_TRUE(hosts::DetectAbilities(kitty.get()).kitty);
  Environment foot{"TERM=foot"};
  EXPECT_TRUE(hosts::DetectAbilities(foot.get()).sixel);
  Environment xterm{"TERM=xterm-256color"};
  const TerminalAbilities x = hosts::DetectAbilities(xterm.get());
  EXPECT_FALSE(x.kitty);
  EXPECT_FALSE(x.sixel);
  EXPECT_TRUE(x.colors256);
  Environment console{"TERM=linux"};
  EXPECT_FALSE(hosts::DetectAbilities(console.get()).colors256);
}

// TMUX, STY or the beginning of TERM each suffice. The first case has the TERM of a kitty
// terminal, so TERM alone would mislead; in the last, an empty TMUX counts as not set.
TEST(PictureFormat, MultiplexersAreRecognised) {
  Environment tmux{"TERM=xterm-kitty", "TMUX=/tmp/tmux-1000/default,1,0"};
  Environment tmux_term{"TERM=tmux-256color"};
  Environment screen{"TERM=screen.xterm-256color"};
  Environment gnu_screen{"TERM=xterm", "STY=1234.pts-0.host"};
  Environment none{"TERM=xterm-kitty", "TMUX="};
  EXPECT_TRUE(hosts::InsideMultiplexer(tmux.get()));
  EXPECT_TRUE(hosts::InsideMultiplexer(tmux_term.get()));
  EXPECT_TRUE(hosts::InsideMultiplexer(screen.get()));
  EXPECT_TRUE(hosts::InsideMultiplexer(gnu_screen.get()));
  EXPECT_FALSE(hosts::InsideMultiplexer(none.get()));
}

TEST(DirectColour, AsTheEnvironmentAndTmuxReportIt) {
  struct Case {
    const char* what;
    const char* colorterm;
    bool inside_tmux;
    // Two kinds of nothing: nullopt means tmux gave no answer, so COLORTERM decides; "\n" is an
    // answer without features, which means no direct colour even if COLORTERM says truecolor.
    std::optional<std::string> features;
    bool direct;
  };
  // RGB has to match a whole entry of the comma-separated list, with the newline at the end not
  // part of it: "256,title,RGB\n" counts and "RGBX\n" does not.
  const Case cases[] = {
      {"COLORTERM=truecolor", "truecolor", false, std::nullopt, true},
      {"COLORTERM=24bit", "24bit", false, std::nullopt, true},
      {"another COLORTERM", "yes", false, std::nullopt, false},
      {"no COLORTERM", nullptr, false, std::nullopt, false},
      {"tmux's client has RGB", nullptr, true, "256,RGB,title\n", true},
      {"RGB last", nullptr, true, "256,title,RGB\n", true},
      {"tmux's client has 256 only, whatever COLORTERM says", "truecolor", true, "256,title\n",
       false},
      {"no client", "truecolor", true, "\n", false},
      {"a feature that only starts like it", nullptr, true, "RGBX\n", false},
      {"a tmux that cannot say", "truecolor", true, std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::ReportsDirectColour(c.colorterm, c.inside_tmux, c.features), c.direct)
        << c.what;
  }
  // Without TMUX in the environment there is no client to ask about, so the result is nullopt and
  // not an empty list.
  EXPECT_EQ(hosts::TmuxClientFeatures(Environment{"TERM=xterm"}.get()), std::nullopt);
}

TEST(PictureFit, TheLargest4By3AreaCentred) {
  // Only the ratio of cell width to height counts while the last row may be used: 1 x 2 and 8 x 16
  // give the same area. The area is in cells, with left and top counted from 0.
  struct Case {
    int columns, rows;
    double cell_width, cell_height;
    bool leave_last_row;
    hosts::PictureArea area;
  };
  // For 200 x 50, the height is 50 * 2 = 100 units, so the width is 133.3, rounded to 133 columns,
  // and left is (200 - 133) / 2 = 33, cut down from 33.5. For 40 x 60 the width binds: 40 units
  // wide is 30 high, which is 15 rows, with top at 22. Without the last row, 24 rows of 20 pixels
  // are 480 high and 640 wide, or 64 columns.
  const Case cases[] = {
      // 80 x 25 of cells twice as high as wide: 160 x 50 halves, height-bound.
      {80, 25, 1, 2, false, {6, 0, 67, 25}},
      {80, 25, 8, 16, false, {6, 0, 67, 25}},
      // Wide and narrow terminals.
      {200, 50, 1, 2, false, {33, 0, 133, 50}},
      {40, 60, 1, 2, false, {0, 22, 40, 15}},
      // Square cells.
      {100, 75, 10, 10, false, {0, 0, 100, 75}},
      // Pixels keep off the last row.
      {80, 25, 10, 20, true, {8, 0, 64, 24}},
      // A terminal of one cell still gets its cell.
      {1, 1, 1, 2, false, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const hosts::PictureArea a =
        hosts::FitPicture(c.columns, c.rows, c.cell_width, c.cell_height, c.leave_last_row);
    // The cases have no names, so the terminal's size tells which one failed.
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
    EXPECT_EQ(a.left, c.area.left);
    EXPECT_EQ(a.top, c.area.top);
    EXPECT_EQ(a.columns, c.area.columns);
    EXPECT_EQ(a.rows, c.area.rows);
  }
}

// A frame of two colours: the top half DAC entry 1 (pure red), the bottom
// half entry 2 (pure blue).
output::ScreenState TwoColourFrame() {
  output::ScreenState s;
  s.mode = 0x13;
  // Pixels are stored row by row from the top, so the first half of the array is the upper half of
  // the picture.
  for (std::size_t i = 0; i < s.frame.size(); ++i) s.frame[i] = i < s.frame.size() / 2 ? 1 : 2;
  // Three bytes per DAC entry, red, green, blue: 1 * 3 + 0 is the red of entry 1, and 2 * 3 + 2
  // below is the blue of entry 2. A DAC value goes up to 63, which must come out as 255.
  s.dac[3] = 63;
  s.dac[8] = 63;
  return s;
}

struct CursorMove {
  int row, column;  // 1-based, as sent
};

// The cursor positionings (ESC [ row ; column H) in what was sent.
std::vector<CursorMove> CursorMoves(const std::string& out) {
  std::vector<CursorMove> moves;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    // Runs over the digits and semicolons to the letter that ends the sequence. Only H is a
    // positioning; a colour such as ESC [ 38;2;255;0;0 m ends in m and is passed over.
    std::size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end >= out.size() || out[end] != 'H') continue;
    const std::string numbers = out.substr(at + 2, end - at - 2);
    const std::size_t semicolon = numbers.find(';');
    // A bare ESC [ H carries no numbers and is left out, which also keeps std::stoi from being
    // given an empty string.
    if (semicolon == std::string::npos) continue;
    moves.push_back(
        {std::stoi(numbers.substr(0, semicolon)), std::stoi(numbers.substr(semicolon + 1))});
  }
  return moves;
}

TEST(PictureView, SymbolsAreDrawnRowByRowInsideTheArea) {
  Environment env{"TERM=xterm-256color", "COLORTERM=truecolor"};
  hosts::PictureView view({PicturePixels::Symbols, PictureColors::TrueColor}, env.get());
  // The last two numbers are the terminal's size in pixels. With 0, 0 cells count as twice as high
  // as wide, which gives the 67 columns from left 6.
  const std::string out = view.Render(TwoColourFrame(), {80, 25, 0, 0});
  // Every row of the 67 x 25 area, starting in column 7 (1-based), once.
  std::vector<int> rows;
  for (const CursorMove& move : CursorMoves(out)) {
    EXPECT_EQ(move.column, 7);
    rows.push_back(move.row);
  }
  // Has to hold before the loop below indexes 25 rows.
  ASSERT_EQ(rows.size(), 25u);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r)], r + 1);
  // The two colours, exactly, and no bare newline that would scroll.
  EXPECT_NE(out.find("255;0;0"), std::string::npos);
  EXPECT_NE(out.find("0;0;255"), std::string::npos);
  EXPECT_EQ(out.find('\n'), std::string::npos);
  // Ending on a reset keeps the picture's last colours out of whatever is written next.
  EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
  // Symbols are ordinary text that later text overwrites, so there is nothing to take off.
  EXPECT_EQ(view.Remove(), "");
}

TEST(PictureView, TwoHundredAndFortyColoursUseTheColourCube) {
  Environment env{"TERM=xterm-256color"};
  hosts::PictureView view({PicturePixels::Symbols, PictureColors::Indexed240}, env.get());
  const std::string out = view.Render(TwoColourFrame(), {80, 25, 0, 0});
  // A cube colour has the number 16 + 36 * red + 6 * green + blue, each from 0 to 5: full red is
  // 16 + 180 = 196, full blue 16 + 5 = 21.
  EXPECT_NE(out.find("5;196"), std::string::npos);  // red in the 6 x 6 x 6 cube
  EXPECT_NE(out.find("5;21"), std::string::npos);   // blue
  EXPECT_EQ(out.find("38;2;"), std::string::npos);
}

// The rows sent, each from one cursor positioning to the next.
std::vector<std::string> SentRows(const std::string& out) {
  std::vector<std::string> rows;
  // From here on, at stands on the H that ends a positioning. The first H in the output is taken
  // for one, so no other H may come before it.
  std::size_t at = out.find("H");
  while (at != std::string::npos) {
    const std::size_t next = out.find("\x1b[", at);
    std::size_t end = next;
    // A row holds colour sequences of its own, so each ESC [ is followed to its last character,
    // and only one that ends in H closes the row. If none does, the row runs to the end of the
    // output.
    while (end != std::string::npos) {  // the next positioning, not a colour
      std::size_t k = end + 2;
      while (k < out.size() && ((out[k] >= '0' && out[k] <= '9') || out[k] == ';')) ++k;
      if (k < out.size() && out[k] == 'H') break;
      end = out.find("\x1b[", end + 1);
    }
    rows.push_back(out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    at = end == std::string::npos ? end : out.find('H', end);
  }
  return rows;
}

// The 256-colour codes (5;N of 38 or 48) in a row.
std::set<std::string> ColourCodes(const std::string& row) {
  std::set<std::string> codes;
  for (std::size_t at = row.find("5;"); at != std::string::npos; at = row.find("5;", at + 1)) {
    // "5;" also turns up inside direct colours, as in 255;0;0, so it counts only right after 38;
    // or 48;. The test for at < 3 comes first because at - 3 would wrap around below zero.
    if (at < 3 || (row.compare(at - 3, 3, "38;") != 0 && row.compare(at - 3, 3, "48;") != 0))
      continue;
    std::size_t end = at + 2;
    while (end < row.size() && row[end] >= '0' && row[end] <= '9') ++end;
    codes.insert(row.substr(at + 2, end - at - 2));
  }
  return codes;
}

TEST(PictureView, InFewColoursTheSkyIsDitheredAndTheLandIsNot) {
  // A sky of rows of one colour each, shading from dark blue to pale cyan
  // over the top half; below it land of no two neighbours alike.
  output::ScreenState s;
  s.mode = 0x13;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Sky pixels use entries 16 to 115 and land pixels 128 to 191. As the two ranges do not
      // meet, the sky can be recoloured later without touching the land.
      s.frame[static_cast<std::size_t>(y * 320 + x)] =
          static_cast<uint8_t>(y < 100 ? 16 + y : 128 + ((x * 7 + y * 13) % 64));
    }
  }
  for (int i = 0; i < 100; ++i) {
    // Green climbs from 20 to 59 and blue from 30 to 62, within the DAC's limit of 63, in steps
    // finer than the colour cube can show.
    s.dac[static_cast<std::size_t>((16 + i) * 3 + 1)] = static_cast<uint8_t>(20 + i * 40 / 100);
    s.dac[static_cast<std::size_t>((16 + i) * 3 + 2)] = static_cast<uint8_t>(30 + i * 33 / 100);
  }
  for (int i = 0; i < 64; ++i) {
    s.dac[static_cast<std::size_t>((128 + i) * 3)] = static_cast<uint8_t>(i);
    s.dac[static_cast<std::size_t>((128 + i) * 3 + 1)] = static_cast<uint8_t>(63 - i);
  }
  Environment env{"TERM=xterm-256color"};
  hosts::PictureView indexed({PicturePixels::Symbols, PictureColors::Indexed240}, env.get());
  const std::vector<std::string> rows = SentRows(indexed.Render(s, {80, 25, 0, 0}));
  ASSERT_EQ(rows.size(), 25u);
  // The 25 rows of cells stand for 8 frame rows each: rows 0..11 sky.
  std::set<std::string> sky;
  int mixed = 0;
  // Row 12 stands for frame rows 96 to 103 and so holds both sky and land; this loop stops before
  // it and the last one starts after it.
  for (std::size_t r = 0; r < 12; ++r) {
    const std::set<std::string> codes = ColourCodes(rows[r]);
    sky.insert(codes.begin(), codes.end());
    // Counts rows with at least two colour codes, since a comparison adds 0 or 1.
    mixed += codes.size() >= 2;
  }
  // Shades between the palette's own, mixed from its neighbours in a pattern:
  // more than a few bands, and rows that are not one flat colour.
  EXPECT_GE(sky.size(), 6u);
  EXPECT_GE(mixed, 8);
  // The land as it is, with no pattern laid over it: the same as when the
  // sky is of another colour altogether.
  output::ScreenState other = s;
  for (int i = 0; i < 100; ++i) other.dac[static_cast<std::size_t>((16 + i) * 3)] = 63;
  // The same view draws again and must send all 25 rows, unchanged ones included, or the rows of
  // the two pictures could not be compared by index.
  const std::vector<std::string> other_rows = SentRows(indexed.Render(other, {80, 25, 0, 0}));
  ASSERT_EQ(other_rows.size(), 25u);
  for (std::size_t r = 13; r < 25; ++r) EXPECT_EQ(rows[r], other_rows[r]) << r;
}

TEST(PictureView, KittyImagesReplaceTheLastAndAreTakenOffAgain) {
  Environment env{"TERM=xterm-kitty"};
  hosts::PictureView view({PicturePixels::Kitty, PictureColors::TrueColor}, env.get());
  // 800 x 500 pixels over 80 x 25 cells makes cells of 10 x 20. The last row stays free, so the
  // area is 64 x 24 cells with left at 8, which is sent as column 9.
  const std::string out = view.Render(TwoColourFrame(), {80, 25, 800, 500});
  // rfind with position 0 tests for a prefix: the delete has to come before the new image, or it
  // would take that one off as well.
  EXPECT_EQ(out.rfind(std::string(hosts::KittyDeleteImages), 0), 0u);
  // Placed at the top left of the area, 64 x 24 cells of 10 x 20 pixels.
  EXPECT_NE(out.find("\x1b[1;9H\x1b_Ga=T,f=32,s=640,v=480,c=64,r=24"), std::string::npos);
  EXPECT_EQ(view.Remove(), hosts::KittyDeleteImages);
}

TEST(PictureView, SixelsArePlacedAtTheTopLeftOfTheArea) {
  Environment env{"TERM=foot"};
  hosts::PictureView view({PicturePixels::Sixel, PictureColors::TrueColor}, env.get());
  // Cells of 8 x 16 pixels: 24 rows are 384 high, 4:3 makes that 512 wide, or 64 columns, again
  // starting in column 9.
  const std::string out = view.Render(TwoColourFrame(), {80, 25, 640, 400});
  const std::size_t at = out.find("\x1b[1;9H\x1bP");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(out.find('q', at), std::string::npos);
  EXPECT_NE(out.find("\x1b\\"), std::string::npos);
}

}  // namespace
