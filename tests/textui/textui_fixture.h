// Screens for the text-UI tests: what the machine shows, and what a test
// expects it to show, compared cell by cell (character and attribute) over
// the whole screen, so a stray cell anywhere is caught too.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "platform/memory.h"
#include "support/machine_fixture.h"
#include "textui/text_screen.h"

namespace textui_test {

// The attribute the console gives text colour text on background back.
constexpr uint8_t Attr(int text, int back) {
  return static_cast<uint8_t>(((back & 7) << 4) | (text & 15) | (text >= 16 ? 0x80 : 0));
}

// Frame characters.
inline constexpr uint8_t DTopLeft = 201, DLine = 205, DTopRight = 187, DSide = 186,
                         DBottomLeft = 200, DBottomRight = 188;

class Screen {
 public:
  static Screen Now() {
    Screen s;
    s.text_ = hosts::TakeSnapshot().text;
    return s;
  }

  uint8_t Char(int column, int row) const { return text_[Index(column, row)]; }
  uint8_t Attribute(int column, int row) const { return text_[Index(column, row) + 1]; }

  void Put(int column, int row, uint8_t character, uint8_t attribute) {
    text_[Index(column, row)] = character;
    text_[Index(column, row) + 1] = attribute;
  }
  void Text(int column, int row, std::string_view text, uint8_t attribute) {
    for (const char c : text) Put(column++, row, static_cast<uint8_t>(c), attribute);
  }
  void Run(int column, int row, uint8_t character, int count, uint8_t attribute) {
    for (int i = 0; i < count; ++i) Put(column + i, row, character, attribute);
  }
  // The cell keeps its character and takes the attribute: a shadow.
  void Recolor(int column, int row, uint8_t attribute) {
    text_[Index(column, row) + 1] = attribute;
  }

  // A double-line frame with its interior blank, all in one attribute.
  void Box(int x, int y, int width, int height, uint8_t attribute) {
    Put(x, y, DTopLeft, attribute);
    Run(x + 1, y, DLine, width - 2, attribute);
    Put(x + width - 1, y, DTopRight, attribute);
    for (int row = y + 1; row < y + height - 1; ++row) {
      Put(x, row, DSide, attribute);
      Run(x + 1, row, ' ', width - 2, attribute);
      Put(x + width - 1, row, DSide, attribute);
    }
    Put(x, y + height - 1, DBottomLeft, attribute);
    Run(x + 1, y + height - 1, DLine, width - 2, attribute);
    Put(x + width - 1, y + height - 1, DBottomRight, attribute);
  }
  // Two columns right of rows y + 1 .. y + height - 1, and the row below from
  // column x + 2: in the default colours the cells keep their characters in
  // light grey on black.
  void Shadow(int x, int y, int width, int height, uint8_t attribute = Attr(7, 0)) {
    for (int row = y + 1; row <= y + height - 1; ++row) {
      Recolor(x + width, row, attribute);
      Recolor(x + width + 1, row, attribute);
    }
    for (int column = x + 2; column <= x + width + 1; ++column)
      Recolor(column, y + height, attribute);
  }

  // The differing cells, one a line (at most a dozen), or empty when none.
  std::string DiffersFrom(const Screen& actual) const {
    std::string out;
    int shown = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (Char(column, row) == actual.Char(column, row) &&
            Attribute(column, row) == actual.Attribute(column, row))
          continue;
        if (++shown > 12) return out + "...\n";
        out += "(" + std::to_string(column) + "," + std::to_string(row) + "): expected " +
               Cell(column, row) + ", got " + actual.Cell(column, row) + "\n";
      }
    }
    return out;
  }

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
  }
  std::string Cell(int column, int row) const {
    return std::to_string(Char(column, row)) + "/" + std::to_string(Attribute(column, row));
  }
  std::array<uint8_t, 4000> text_{};
};

#define EXPECT_SCREEN(expected) EXPECT_EQ((expected).DiffersFrom(::textui_test::Screen::Now()), "")

// A fresh machine with the text UI started, its screen painted with a
// pattern that differs from cell to cell, so that a cell a drawing should
// leave alone, or a shadow that should keep its character, shows the fault.
class TextUiTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    textui::InitTextUi();
    host.on_poll = [this](platform::PollKind kind) {
      if (kind != platform::PollKind::Mouse || !inject_) return;
      const std::function<void()> inject = std::move(inject_);
      inject_ = nullptr;
      inject();
    };
  }

  // Types a script in parts separated by '|', each part once the program
  // waits with the one before used up, as a user who pauses. The headless
  // host hands out one event per key test, at the end of a poll: a key
  // straight after a motion lands in the poll that sees the motion and,
  // being later in the poll, wins over it.
  void TypeInSteps(std::string_view script) {
    const std::size_t bar = script.find('|');
    host.Type(script.substr(0, bar));
    if (bar == std::string_view::npos) return;
    const std::string rest(script.substr(bar + 1));
    host.AtNextWait([this, rest] { TypeInSteps(rest); });
  }

  // Runs inject at the first mouse query after the program next waits: the
  // start of a poll, so all it does (clicks, motion, a key put in the
  // buffer) is seen within that one poll.
  void InjectWithinOnePoll(std::function<void()> inject) {
    host.AtNextWait([this, inject] { inject_ = inject; });
  }

  static constexpr uint8_t PaintAttr = Attr(14, 1);
  static uint8_t PaintChar(int column, int row) {
    return static_cast<uint8_t>('A' + (column * 7 + row * 3) % 26);
  }
  static void PaintScreen() {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        textui::PutScreenChar(static_cast<int16_t>(column), static_cast<int16_t>(row),
                              PaintChar(column, row));
        platform::TextMemory()[static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1)] =
            PaintAttr;
      }
    }
  }

  // 1-based, as the console's cursor is read.
  static int CursorColumn() { return hosts::TakeSnapshot().cursor.column + 1; }
  static int CursorRow() { return hosts::TakeSnapshot().cursor.row + 1; }

 private:
  std::function<void()> inject_;
};

}  // namespace textui_test
