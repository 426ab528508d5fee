#include "textui/message_box.h"

#include <algorithm>
#include <array>

#include "platform/console.h"
#include "platform/memory.h"
#include "textui/state.h"
#include "textui/text_screen.h"

namespace textui {
namespace {

using MessageLine = ShortString<MaxMessageLineLength>;

struct MessageLines {
  std::array<MessageLine, MaxMessageLines> line{};
  int count = 0;
};

void UseBoxColors() {
  platform::SetTextColor(static_cast<uint8_t>(TextUi.BoxTextColor));
  platform::SetBackColor(static_cast<uint8_t>(TextUi.BoxBackColor));
}

// Positions beyond a byte are off the screen; the console ignores position 0.
void MoveTo(int column, int row) {
  const auto byte = [](int v) { return static_cast<uint8_t>(v >= 1 && v <= 255 ? v : 0); };
  platform::MoveCursor(byte(column), byte(row));
}

void WriteRun(uint8_t character, int count) {
  for (int i = 0; i < count; ++i) WriteBoxChar(character);
}

// Each backslash ends a line and becomes the blank at its end; the text after
// the last one is the last line. Lines past the twentieth are dropped, since
// the box has room for twenty, and each line keeps its first 60 characters.
MessageLines SplitLines(std::string_view text) {
  MessageLines lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find('\\', start);
    const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
    MessageLine& line = lines.line[static_cast<std::size_t>(lines.count)];
    line.Assign(text.substr(start, end - start));
    if (slash != std::string_view::npos) line.Append(' ');
    ++lines.count;
    if (slash == std::string_view::npos || lines.count == MaxMessageLines) break;
    start = slash + 1;
  }
  return lines;
}

}  // namespace

void DrawFrame(uint8_t x, uint8_t y, uint8_t width, uint8_t height, uint8_t style, bool clear) {
  // A style past the last draws with the last, the double line.
  const FrameSet& frame = FrameStyles[std::min<std::size_t>(style, FrameStyles.size() - 1)];
  const uint8_t top_left = frame[0], line = frame[1], top_right = frame[2];
  const uint8_t side = frame[3], bottom_left = frame[4], bottom_right = frame[5];
  const int right = x + width - 1;
  const int bottom = y + height - 1;

  UseBoxColors();
  if (clear) {
    platform::SetWindow(x, y, static_cast<uint8_t>(right), static_cast<uint8_t>(bottom));
    platform::ClearWindow();
    platform::SetWindow(1, 1, platform::TextColumns, platform::TextRows);
  }

  MoveTo(x, y);
  WriteBoxChar(top_left);
  WriteRun(line, width - 2);
  WriteBoxChar(top_right);

  MoveTo(x, bottom);
  WriteBoxChar(bottom_left);
  WriteRun(line, width - 2);
  WriteBoxChar(bottom_right);
  WriteShadowCells(2);

  for (int row = y + 1; row <= bottom - 1; ++row) {
    MoveTo(x, row);
    WriteBoxChar(side);
    MoveTo(right, row);
    WriteBoxChar(side);
    WriteShadowCells(2);
  }

  MoveTo(x + 2, y + height);
  WriteShadowCells(width);
}

void ShowMessage(int16_t x, int16_t y, std::string_view text, bool centre) {
  UseBoxColors();
  MessageLines lines = SplitLines(text.substr(0, MessageText::capacity()));

  int width = 0;
  for (int k = 0; k < lines.count; ++k)
    width = std::max(width, static_cast<int>(lines.line[static_cast<std::size_t>(k)].size()));

  int column = x;
  int row = y;
  if (column <= 0) column = (76 - width) / 2;
  if (row <= 0) row = (22 - lines.count) / 2;

  if (centre) {
    for (int k = 0; k < lines.count; ++k) {
      MessageLine& line = lines.line[static_cast<std::size_t>(k)];
      MessageLine centred;
      for (int i = 0; i < (width - static_cast<int>(line.size())) / 2; ++i) centred.Append(' ');
      centred.Append(line.view());
      line = centred;
    }
  }

  // The box and its shadow take width + 5 columns; keep them left of column 77.
  if (column + width + 6 > 78) column = 72 - width;

  DrawFrame(static_cast<uint8_t>(column), static_cast<uint8_t>(row),
            static_cast<uint8_t>(width + 3), static_cast<uint8_t>(lines.count + 2), 2, true);
  for (int k = 1; k <= lines.count; ++k) {
    MoveTo(column + 2, row + k);
    platform::WriteText(lines.line[static_cast<std::size_t>(k - 1)].view());
  }
}

}  // namespace textui
