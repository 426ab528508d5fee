// The splash box and the exit screen, on the whole program.
#include "driver/interactive_run.h"

#include <gtest/gtest.h>

#include "display/palette.h"
#include "display/state.h"
#include "platform/bios.h"
#include "platform/runtime.h"
#include "support/program_fixture.h"
#include "textui/message_box.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace {

using hosts::Snapshot;
using hosts::TakeSnapshot;
using testing_support::ProgramTest;

class InteractiveRunTest : public ProgramTest {};

TEST_F(InteractiveRunTest, SplashStandsOnTheMenuBackground) {
  Snapshot splash;
  Then([&] {
    splash = TakeSnapshot();
    host.Type(LeaveSplash);
  });
  Snapshot menu;
  Then([&] {
    menu = TakeSnapshot();
    host.Type(QuitAndLeave);
  });
  EXPECT_EQ(RunProgram(), 0);

  // Outside the box, every cell is the light shade in blue on cyan.
  EXPECT_EQ(splash.Char(1, 1), 176);
  EXPECT_EQ(splash.Attr(1, 1), 0x31);
  EXPECT_EQ(splash.Char(80, 25), 176);
  EXPECT_EQ(splash.Attr(80, 25), 0x31);
  EXPECT_NE(splash.cursor.shape & platform::CursorHiddenBit, 0) << "the cursor is hidden";

  // Ten lines, each centred in a box centred on the screen.
  const std::string title = " O M B R I T H  ";
  int title_row = 0, title_column = 0;
  for (int row = 1; row <= 25 && title_row == 0; ++row) {
    const std::string text = RowText(splash, row);
    const auto at = text.find("O M B R I T H");
    if (at != std::string::npos) {
      title_row = row;
      title_column = static_cast<int>(at) + 1;
    }
  }
  ASSERT_GT(title_row, 0);
  const int box_top = title_row - 1;
  EXPECT_EQ(box_top, (22 - 10) / 2);
  EXPECT_NE(RowText(splash, box_top + 3).find("Version 1.0"), std::string::npos);
  EXPECT_NE(RowText(splash, box_top + 9).find("80387 Version"), std::string::npos);
  // Box colours: white on green, the frame double-lined.
  EXPECT_EQ(splash.Attr(title_column, title_row), 0x2F);
  int left = title_column;
  while (splash.Char(left, box_top) != 201) --left;
  int right = left + 1;
  while (splash.Char(right, box_top) != 187) ++right;
  // Centred by the box's own rule: (76 - width) div 2 for the longest line.
  EXPECT_EQ(left, (76 - (right - left - 2)) / 2);
  EXPECT_EQ(splash.Char(left, box_top + 11), 200);

  // The splash is gone and the background came back under the menu bar.
  EXPECT_EQ(menu.Char(40, 12), 176);
  EXPECT_EQ(textui::TextUi.ScreenStackDepth, 0);
}

TEST_F(InteractiveRunTest, BannerFollowsTheCoprocessor) {
  const char* banners[] = {nullptr, "8087 Version", "80287 Version", "80387 Version"};
  for (uint8_t kind = 0; kind <= 3; ++kind) {
    platform::MachineSettings settings;
    settings.coprocessor = kind;
    PowerOn(settings);
    Snapshot splash;
    Then([&] {
      splash = TakeSnapshot();
      host.Type(std::string(LeaveSplash) + QuitAndLeave);
    });
    EXPECT_EQ(RunProgram(), 0);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += RowText(splash, row) + "\n";
    if (banners[kind] == nullptr) {
      EXPECT_EQ(screen.find("87 Version"), std::string::npos);
    } else {
      EXPECT_NE(screen.find(banners[kind]), std::string::npos) << int{kind};
    }
    // The box keeps its ten lines either way.
    EXPECT_EQ(driver::SplashText().view().back(), '\\');
  }
}

TEST_F(InteractiveRunTest, AnyKeyOrClickEndsTheSplash) {
  for (const char* key : {"x", "{Enter}", "{Click}", "{RightClick}", "{F1}"}) {
    PowerOn({});
    bool at_menu = false;
    ThenType(key);
    Then([&] {
      const Snapshot s = TakeSnapshot();
      at_menu = RowText(s, 1, 1, 10) == " Generate ";
      host.Type(QuitAndLeave);
    });
    EXPECT_EQ(RunProgram(), 0) << key;
    EXPECT_TRUE(at_menu) << key;
  }
}

// An extended key reads as 0 and then its scan code; the splash takes both.
// Home's scan code, 71, is the letter G: were it left over, the menu would
// take it for Generate's hot key.
TEST_F(InteractiveRunTest, AnExtendedKeyEndsTheSplashWithBothCodes) {
  ThenType("{Home}");
  uint64_t port_writes = ~0ull;
  Snapshot menu;
  Then([&] {
    menu = TakeSnapshot();
    port_writes = host.PortWrites().size();
    host.Type(QuitAndLeave);
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(port_writes, 0u) << "no Generate ran";
  EXPECT_EQ(menu.Attr(2, 1), 0x5E) << "Generate is highlighted, waiting";
  EXPECT_EQ(RowText(menu, 4, 20, 40).find("Generating"), std::string::npos);
}

TEST_F(InteractiveRunTest, BuildsThePaletteDuringTheSplash) {
  bool palette_built = false;
  Then([&] {
    palette_built = display::Display.Palette[31 * 3] == 49;  // the horizon's red
    host.Type(std::string(LeaveSplash) + QuitAndLeave);
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(palette_built);
}

TEST_F(InteractiveRunTest, ExitScreenNoticeBeepAndFarewell) {
  Snapshot notice;
  std::size_t tones_at_notice = 0;
  ThenType(std::string(LeaveSplash) + "q");
  Then([&] {
    notice = TakeSnapshot();
    tones_at_notice = host.Tones().size();
    host.Type("{Click}");
  });
  // The farewell stands for half a second before the program sets text mode
  // and ends: the screen at the last delay is the farewell.
  Snapshot farewell;
  host.on_time_advanced = [&] { farewell = TakeSnapshot(); };
  EXPECT_EQ(RunProgram(), 0);

  // Row 1: a plain blue-on-grey bar with the credit line from column 26.
  for (int column = 1; column <= 80; ++column) ASSERT_EQ(notice.Attr(column, 1), 0x71) << column;
  EXPECT_EQ(RowText(notice, 1, 1, 25), std::string(25, ' '));
  EXPECT_EQ(RowText(notice, 1, 26, 25 + static_cast<int>(driver::ExitCredit.size())),
            driver::ExitCredit);
  // The notice: white on blue, its box at (22, 6), twelve lines and the frame.
  EXPECT_EQ(notice.Char(22, 6), 201);
  EXPECT_EQ(notice.Attr(22, 6), 0x1F);
  EXPECT_EQ(notice.Char(22, 6 + 13), 200);
  EXPECT_NE(RowText(notice, 7).find("Ombrith is free"), std::string::npos);
  EXPECT_NE(RowText(notice, 17).find("and its issue tracker."), std::string::npos);
  // The beep: 440 Hz for 40 ms, before the wait.
  ASSERT_EQ(tones_at_notice, 2u);
  EXPECT_EQ(host.Tones()[0].hertz, 440);
  EXPECT_EQ(host.Tones()[1].hertz, 0);
  EXPECT_EQ(host.Tones()[1].at - host.Tones()[0].at, 40'000u);

  // BYE in white on green over the notice's top-left corner.
  EXPECT_EQ(farewell.Char(22, 6), 201);
  EXPECT_EQ(farewell.Attr(22, 6), 0x2F);
  EXPECT_EQ(farewell.Char(28, 6), 187);
  EXPECT_EQ(RowText(farewell, 8, 24, 27), "BYE ");
  EXPECT_EQ(farewell.Attr(24, 8), 0x2F);
  EXPECT_EQ(farewell.Char(22, 10), 200);

  // Then text mode: cleared, the cursor back to its normal shape.
  const Snapshot end = TakeSnapshot();
  EXPECT_EQ(end.mode, 3);
  EXPECT_EQ(end.cursor.shape, platform::NormalCursorShape);
  for (int row = 1; row <= 25; ++row) ASSERT_EQ(RowText(end, row), std::string(80, ' '));
}

TEST_F(InteractiveRunTest, AKeyDismissesTheNoticeToo) {
  ThenType(std::string(LeaveSplash) + "q");
  ThenType("{F1}");  // an extended key: both codes read there
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(InteractiveRunTest, NoticeLinesFitTheBoxAtColumn22) {
  // Twelve lines, each within 50 characters with the blank that ends it,
  // so ShowMessage keeps the box at column 22.
  int lines = 1;
  std::size_t longest = 0, current = 0;
  for (const char c : driver::DistributionNotice) {
    ++current;
    if (c == '\\') {
      longest = std::max(longest, current);
      current = 0;
      ++lines;
    }
  }
  longest = std::max(longest, current);
  EXPECT_EQ(lines, 12);
  EXPECT_LE(longest, 50u);
  EXPECT_LE(driver::DistributionNotice.size(), textui::MessageText::capacity());
  EXPECT_EQ(driver::DistributionNotice.back(), '\\');
}

}  // namespace
