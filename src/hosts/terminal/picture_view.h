// The mode-13h frame in a terminal, drawn with chafa: pixels (kitty, sixel)
// where the terminal takes them, else Unicode block symbols in as many
// colours as it has, fitted to the whole terminal at the 4:3 shape of a
// monitor of the time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/front_end.h"
#include "hosts/terminal/terminal_session.h"
#include "output/vga_screen.h"

typedef struct ChafaTermInfo ChafaTermInfo;
typedef struct ChafaCanvasConfig ChafaCanvasConfig;

namespace hosts {

enum class PicturePixels : uint8_t { Symbols, Sixel, Kitty };
enum class PictureColors : uint8_t { TrueColor, Indexed240, Indexed16, Indexed8 };

// What a terminal can show, as chafa's terminal database knows it.
struct TerminalAbilities {
  bool kitty = false;
  bool sixel = false;
  bool direct = false;  // 24-bit colour
  bool colors256 = false;
  bool colors16 = false;
  bool repeat = false;  // the sequence that repeats the last character
};

struct PictureFormat {
  PicturePixels pixels = PicturePixels::Symbols;
  PictureColors colors = PictureColors::Indexed8;
};

// Looks the terminal up from the environment (TERM, TERM_PROGRAM,
// KITTY_WINDOW_ID and the like), and takes direct colour wherever it is
// reported (below), whatever the terminal database makes of TERM.
TerminalAbilities DetectAbilities(char** environment);

// Whether direct colour is reported. Outside tmux, by COLORTERM (truecolor
// or 24bit). Inside tmux, which passes direct colour on to a client terminal
// that has it, by the features tmux found in that terminal (RGB among its
// client_termfeatures); by COLORTERM only when tmux cannot say.
bool ReportsDirectColour(const char* colorterm, bool inside_tmux,
                         const std::optional<std::string>& tmux_features);

// tmux's client_termfeatures for the client that shows our pane, from the
// tmux we run in; nothing when we are not inside tmux or it cannot be asked.
std::optional<std::string> TmuxClientFeatures(char** environment);

// Inside tmux or GNU screen, which do not pass chafa's pixels on.
bool InsideMultiplexer(char** environment);

PictureFormat ChoosePictureFormat(const TerminalAbilities& abilities, bool multiplexer,
                                  TerminalGraphics request);

// Where the picture goes, in cells.
struct PictureArea {
  int left = 0;
  int top = 0;
  int columns = 0;
  int rows = 0;
};

// The largest 4:3 area of the terminal, centred. cell_width and cell_height
// give the cell's shape (any unit); leave_last_row keeps the bottom row free
// for pictures that would scroll the terminal if they touched it.
PictureArea FitPicture(int columns, int rows, double cell_width, double cell_height,
                       bool leave_last_row);

// A terminal cell in pixels.
struct CellSize {
  int width = 0;
  int height = 0;
};

class PictureView {
 public:
  PictureView(PictureFormat format, char** environment);
  ~PictureView();
  PictureView(const PictureView&) = delete;
  PictureView& operator=(const PictureView&) = delete;

  // The bytes that draw the frame (through its DAC colours) over the whole
  // terminal, which must have been blanked first.
  std::string Render(const output::ScreenState& screen, const TerminalSize& size);
  // The bytes that take the picture off again (a kitty image stays otherwise).
  std::string Remove() const;

 private:
  // chafa's settings for the picture in this area, before any dithering.
  ChafaCanvasConfig* NewCanvasConfig(const PictureArea& area, CellSize cell) const;
  std::string Print(ChafaCanvasConfig* config, const std::vector<uint8_t>& rgb);

  PictureFormat format_;
  bool repeat_ = false;
  ChafaTermInfo* term_info_ = nullptr;
};

// What takes any kitty image of ours off the screen.
inline constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";

}  // namespace hosts
