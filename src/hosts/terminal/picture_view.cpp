/*
 * Renders a VGA frame as a string of terminal output, either as block symbols or as a sixel or
 * kitty image, with chafa doing the drawing. The first half finds out from the environment, and
 * inside tmux from tmux itself, what the terminal can show; ChoosePictureFormat turns those
 * abilities and the user's request into a format for a PictureView. Render then fits a 4:3 area
 * into the terminal, passes the frame through the DAC and prints it by way of a canvas config. The
 * chafa objects are reference counted, so each one obtained here is paired with an unref.
 */
#include "hosts/terminal/picture_view.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "output/png_file.h"
#include "output/vga_colours.h"
#include "platform/memory.h"

namespace hosts {
namespace {

// The result points into the environment block itself and lasts only as long as that entry does. A
// variable set to nothing gives an empty string, an unset one nullptr, and a null environment
// counts as empty.
const char* Variable(char** environment, std::string_view name) {
  for (char** e = environment; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    // The entry must be longer than the name before the byte after it is looked at. That byte has
    // to be the equals sign, so a search for TMUX passes over TMUX_PANE=%1.
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return *e + name.size() + 1;
    }
  }
  return nullptr;
}

// Cells count from 0 here and from 1 in the escape sequence, which also puts the row first: column
// 9, row 0 becomes ESC [ 1 ; 10 H.
std::string CursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

ChafaCanvasMode CanvasMode(PictureColors colors) {
  switch (colors) {
    case PictureColors::TrueColor: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case PictureColors::Indexed240: return CHAFA_CANVAS_MODE_INDEXED_240;
    case PictureColors::Indexed16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case PictureColors::Indexed8: return CHAFA_CANVAS_MODE_INDEXED_8;
  }
  // Reached only by a value outside the enumeration; the mode with the fewest colours is the
  // answer then.
  return CHAFA_CANVAS_MODE_INDEXED_8;
}

// In 256 colours or fewer, a smooth gradient (the sky) falls into a few flat
// bands of the palette's nearest colours. Dithered, it keeps its shading; the
// land and the sea, full of detail of their own, look best as they are, where
// dithering only adds noise. Rows of cells whose every frame row is a single
// colour are taken for the gradient. The grain (in frame pixels) is what
// looked smoothest in the sky at 80 x 24 against 2 x 2 and 4 x 4, and beside
// dithering the whole picture, ordered or by diffusion.
constexpr int SkyGrain = 8;

// Looks at frame rows first up to but not including last. Each row is compared with its own first
// pixel only, so rows of different colours still pass, as the bands of a vertical gradient do. An
// empty range would pass too.
bool OneColourRows(const output::ScreenState& screen, int first, int last) {
  for (int y = first; y < last; ++y) {
    const uint8_t* row = screen.frame.data() + static_cast<std::size_t>(y) * platform::FrameWidth;
    if (std::find_if(row, row + platform::FrameWidth, [&](uint8_t p) { return p != row[0]; }) !=
        row + platform::FrameWidth) {
      return false;
    }
  }
  return true;
}

// The longest tmux is given to answer.
constexpr int TmuxAnswerMillis = 1'000;

// Assumed when the terminal does not say how big its cells are: the usual
// shape, twice as high as wide.
constexpr int FallbackCellWidth = 10;
constexpr int FallbackCellHeight = 20;

CellSize CellSizeOf(const TerminalSize& size) {
  CellSize cell;
  if (size.pixel_width > 0 && size.pixel_height > 0) {
    // The division drops the remainder: 1283 pixels over 80 columns give cells 16 wide. Fewer
    // pixels than cells give 0, which the check below replaces with the fallback for both sides,
    // so that the proportions stay sensible.
    cell.width = size.pixel_width / size.columns;
    cell.height = size.pixel_height / size.rows;
  }
  if (cell.width <= 0 || cell.height <= 0) cell = {FallbackCellWidth, FallbackCellHeight};
  return cell;
}

// The frame through the DAC, as the monitor would show it.
std::vector<uint8_t> ThroughDac(const output::ScreenState& screen) {
  std::vector<uint8_t> rgb(platform::FrameBytes * 3);
  for (std::size_t i = 0; i < platform::FrameBytes; ++i) {
    // The DAC holds three components an entry, so colour 7 starts at index 21. Only the low six
    // bits of each are used before widening to eight.
    const std::size_t entry = static_cast<std::size_t>(screen.frame[i]) * 3;
    for (std::size_t k = 0; k < 3; ++k)
      rgb[i * 3 + k] = output::Expand6To8(static_cast<uint8_t>(screen.dac[entry + k] & 63));
  }
  return rgb;
}

// Symbols row by row, each put in its place: chafa ends rows with a bare
// newline (and each with its colours reset, so rows of either print mix).
// A row of cells over one-colour frame rows is taken from the dithered print
// when there is one.
void PlaceRows(const output::ScreenState& screen, const PictureArea& area, std::string_view text,
               std::string_view sky, std::string& out) {
  std::size_t start = 0;
  std::size_t sky_start = 0;
  // Both texts advance by one line a turn, whichever of them is used, so that row n of one always
  // matches row n of the other. The loop ends early when the print has fewer lines than the area
  // has rows.
  for (int row = 0; row < area.rows && start <= text.size(); ++row) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t sky_end =
        sky_start <= sky.size() ? sky.find('\n', sky_start) : std::string_view::npos;
    if (sky_end == std::string_view::npos) sky_end = sky.size();
    out += CursorTo(area.left, area.top + row);
    const int first = row * platform::FrameHeight / area.rows;
    // With more cell rows than frame rows, first and the next row's first can be equal. At least
    // one frame row is kept, since an empty range would count as one colour and pick the dithered
    // print everywhere.
    const int last = std::max(first + 1, (row + 1) * platform::FrameHeight / area.rows);
    if (!sky.empty() && sky_start < sky.size() && OneColourRows(screen, first, last)) {
      out.append(sky.substr(sky_start, sky_end - sky_start));
    } else {
      out.append(text.substr(start, end - start));
    }
    start = end + 1;
    sky_start = sky_end + 1;
  }
}

}  // namespace

// Chafa judges by the environment alone. Its info object is released once the flags are read, and
// nothing later here depends on it.
TerminalAbilities DetectAbilities(char** environment) {
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  TerminalAbilities a;
  a.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) != 0;
  a.sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) != 0;
  a.direct = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) != 0;
  a.colors256 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256) != 0;
  a.colors16 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16) != 0;
  a.repeat = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_REPEAT_CHAR) != 0;
  chafa_term_info_unref(info);
  const char* tmux = Variable(environment, "TMUX");
  const bool inside_tmux = tmux != nullptr && *tmux != '\0';
  // Tmux is asked only when chafa has not already found direct colour, because asking starts a
  // process and can hold up the caller for as long as TmuxAnswerMillis.
  if (!a.direct) {
    a.direct = ReportsDirectColour(Variable(environment, "COLORTERM"), inside_tmux,
                                   inside_tmux ? TmuxClientFeatures(environment) : std::nullopt);
  }
  return a;
}

bool ReportsDirectColour(const char* colorterm, bool inside_tmux,
                         const std::optional<std::string>& tmux_features) {
  // Once tmux has answered, its list alone decides and COLORTERM is ignored, even when the list is
  // empty. Without an answer COLORTERM decides, as it does outside tmux.
  if (inside_tmux && tmux_features) {
    // A comma-separated list of names: 256,RGB,title,...
    std::string_view rest = *tmux_features;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      std::string_view name = rest.substr(0, comma);
      while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.remove_suffix(1);
      // The whole name has to match. In "256,title,RGB" followed by a newline, the last name
      // matches only because the newline was trimmed off first.
      if (name == "RGB") return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return false;
  }
  const std::string_view c = colorterm != nullptr ? colorterm : "";
  return c == "truecolor" || c == "24bit";
}

// Runs tmux display-message with its output on a pipe and returns what it prints, trailing newline
// included. Outside tmux, and on any failure, timeout or non-zero exit status, the result is
// nullopt, never part of an answer.
std::optional<std::string> TmuxClientFeatures(char** environment) {
  const char* tmux = Variable(environment, "TMUX");
  if (tmux == nullptr || *tmux == '\0') return std::nullopt;
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child. The copy that dup2 makes as
  // its standard output does not inherit the flag and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"tmux", "display-message", "-p"};
  // Names the pane this program runs in, so that the question does not depend on which pane tmux
  // would pick by itself.
  if (const char* pane = Variable(environment, "TMUX_PANE"); pane != nullptr && *pane != '\0') {
    args.insert(args.end(), {"-t", pane});
  }
  args.emplace_back("#{client_termfeatures}");
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the process has
  // been spawned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "tmux", &actions, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is closed by now; while it stayed open, the read below would never see
  // the end of the output.
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string answer;
  bool finished = false;
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(TmuxAnswerMillis);
  // An answer that reaches this size ends the loop with finished still false, so it is thrown away
  // and the child killed.
  while (answer.size() < 4096) {
    // The time left is worked out anew on each turn, so that many small pieces share one deadline
    // instead of each getting a full wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) {
      // Only end of file counts as finished; a read error, like a timeout, leaves the answer
      // incomplete.
      finished = n == 0;
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  // A child that may still be running is killed first, or the wait below could last as long as the
  // child does.
  if (!finished) ::kill(child, SIGKILL);
  int status = 0;
  // The child is reaped on every path after a successful spawn, so that no zombie stays behind; a
  // wait interrupted by a signal is started again.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

// An empty TMUX or STY counts as unset. TERM is looked at as well, since it can name a multiplexer
// where the other two are not passed on, and only its beginning is compared: screen-256color
// matches.
bool InsideMultiplexer(char** environment) {
  const char* tmux = Variable(environment, "TMUX");
  const char* screen = Variable(environment, "STY");
  const std::string_view term =
      Variable(environment, "TERM") != nullptr ? Variable(environment, "TERM") : "";
  return (tmux != nullptr && *tmux != '\0') || (screen != nullptr && *screen != '\0') ||
         term.substr(0, 4) == "tmux" || term.substr(0, 6) == "screen";
}

// An explicit request for sixel or kitty wins over both the abilities and the multiplexer. Only
// Auto weighs them, preferring kitty to sixel; inside a multiplexer it leaves the pixel format at
// its default.
PictureFormat ChoosePictureFormat(const TerminalAbilities& a, bool multiplexer,
                                  TerminalGraphics request) {
  PictureFormat format;
  format.colors = a.direct      ? PictureColors::TrueColor
                  : a.colors256 ? PictureColors::Indexed240
                  : a.colors16  ? PictureColors::Indexed16
                                : PictureColors::Indexed8;
  if (request == TerminalGraphics::Sixel) {
    format.pixels = PicturePixels::Sixel;
  } else if (request == TerminalGraphics::Kitty) {
    format.pixels = PicturePixels::Kitty;
  } else if (request == TerminalGraphics::Auto && !multiplexer) {
    format.pixels = a.kitty   ? PicturePixels::Kitty
                    : a.sixel ? PicturePixels::Sixel
                              : PicturePixels::Symbols;
  }
  // Pixels carry their own colours.
  if (format.pixels != PicturePixels::Symbols) format.colors = PictureColors::TrueColor;
  return format;
}

// Finds the largest 4:3 area, measured in pixels and not in cells, and centres it. For 80 x 24
// cells of 10 x 20 with the last row left free, 800 x 460 pixels are usable. Full width would need
// a height of 600, so the height becomes 460 and the width 613: 61 columns by 23 rows, at column
// 9, row 0.
PictureArea FitPicture(int columns, int rows, double cell_width, double cell_height,
                       bool leave_last_row) {
  const int usable_rows = std::max(1, leave_last_row ? rows - 1 : rows);
  const double width = columns * cell_width;
  const double height = usable_rows * cell_height;
  double picture_width = width;
  double picture_height = width * 3 / 4;
  if (picture_height > height) {
    picture_height = height;
    picture_width = height * 4 / 3;
  }
  PictureArea area;
  // Rounding could give no cells at all, hence the lower bound of 1. The upper bound is held at 1
  // or more because std::clamp needs its bounds in order.
  area.columns = std::clamp(static_cast<int>(std::lround(picture_width / cell_width)), 1,
                            std::max(1, columns));
  area.rows =
      std::clamp(static_cast<int>(std::lround(picture_height / cell_height)), 1, usable_rows);
  area.left = (columns - area.columns) / 2;
  area.top = (usable_rows - area.rows) / 2;
  return area;
}

PictureView::PictureView(PictureFormat format, char** environment) : format_(format) {
  // The modes are chosen from what the terminal is known to have; only
  // then are the gaps filled from chafa's fallback sequences, which claim
  // everything.
  term_info_ = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  // Has to be read before the supplement below, after which the info would claim the repeat
  // sequence for every terminal. NewCanvasConfig uses the saved answer.
  repeat_ = chafa_term_info_have_seq(term_info_, CHAFA_TERM_SEQ_REPEAT_CHAR) != 0;
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  chafa_term_info_supplement(term_info_, fallback);
  chafa_term_info_unref(fallback);
}

PictureView::~PictureView() { chafa_term_info_unref(term_info_); }

// A kitty image lies apart from the text cells, so writing text does not take it away and it has
// to be deleted by command. The other formats need nothing sent.
std::string PictureView::Remove() const {
  return format_.pixels == PicturePixels::Kitty ? std::string(KittyDeleteImages) : std::string();
}

std::string PictureView::Render(const output::ScreenState& screen, const TerminalSize& size) {
  const bool pixels = format_.pixels != PicturePixels::Symbols;
  const CellSize cell = CellSizeOf(size);
  // A sixel or kitty image touching the bottom row would scroll the terminal.
  const PictureArea area = FitPicture(size.columns, size.rows, cell.width, cell.height, pixels);
  const std::vector<uint8_t> rgb = ThroughDac(screen);

  ChafaCanvasConfig* config = NewCanvasConfig(area, cell);
  const std::string printed = Print(config, rgb);
  std::string dithered;
  // Only symbols in a limited palette get a second, dithered print. In the other cases dithered
  // stays empty, and PlaceRows, where it is used, then takes every row from the plain print.
  if (format_.pixels == PicturePixels::Symbols && format_.colors != PictureColors::TrueColor) {
    // A copy keeps the geometry and the symbols the same, so the two prints agree row for row, and
    // leaves the plain config undithered.
    ChafaCanvasConfig* sky = chafa_canvas_config_copy(config);
    chafa_canvas_config_set_dither_mode(sky, CHAFA_DITHER_MODE_ORDERED);
    chafa_canvas_config_set_dither_grain_size(sky, SkyGrain, SkyGrain);
    dithered = Print(sky, rgb);
    chafa_canvas_config_unref(sky);
  }
  chafa_canvas_config_unref(config);

  std::string out;
  if (format_.pixels == PicturePixels::Kitty) out += KittyDeleteImages;  // the picture it replaces
  if (pixels) {
    out += CursorTo(area.left, area.top);
    out += printed;
  } else {
    PlaceRows(screen, area, printed, dithered, out);
  }
  // Resets the colours, so that whatever is written next does not take on the picture's.
  out += "\x1b[0m";
  return out;
}

// The caller owns the config returned and has to unref it.
ChafaCanvasConfig* PictureView::NewCanvasConfig(const PictureArea& area, CellSize cell) const {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area.columns, area.rows);
  chafa_canvas_config_set_canvas_mode(config, CanvasMode(format_.colors));
  // The top of chafa's range from 0 to 1: the most careful search for symbols, at the cost of
  // time.
  chafa_canvas_config_set_work_factor(config, 1.0f);
  switch (format_.pixels) {
    case PicturePixels::Symbols: {
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
      // The block elements (halves, quadrants, eighths) follow the picture's
      // ridge lines and coast best of what nearly every font has.
      ChafaSymbolMap* symbols = chafa_symbol_map_new();
      chafa_symbol_map_add_by_tags(
          symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE |
                                                CHAFA_SYMBOL_TAG_SOLID));
      // Has to follow the adding of tags, as it takes away from what they selected. A symbol two
      // cells wide would push the rest of its row out of place.
      chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_WIDE);
      chafa_canvas_config_set_symbol_map(config, symbols);  // a copy of it
      chafa_symbol_map_unref(symbols);
      // The supplemented terminal info always offers the repeat sequence, so chafa has to be told
      // not to use it where the terminal itself was not known to have it. Runs of equal cells are
      // then written out in full.
      if (!repeat_) {
        chafa_canvas_config_set_optimizations(
            config, static_cast<ChafaOptimizations>(CHAFA_OPTIMIZATION_ALL &
                                                    ~CHAFA_OPTIMIZATION_REPEAT_CELLS));
      }
      break;
    }
    case PicturePixels::Sixel:
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
      // Chafa sizes the image from cells times cell size. With the same cell size that FitPicture
      // was given, the image fills the area worked out there: 61 columns of 10 pixels make it 610
      // wide.
      chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
      break;
    case PicturePixels::Kitty:
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
      chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
      break;
  }
  return config;
}

std::string PictureView::Print(ChafaCanvasConfig* config, const std::vector<uint8_t>& rgb) {
  ChafaCanvas* canvas = chafa_canvas_new(config);
  // The whole frame goes in at its own size, three bytes a pixel with no padding between rows; the
  // canvas scales it to its geometry.
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), platform::FrameWidth,
                               platform::FrameHeight, platform::FrameWidth * 3);
  GString* printed = chafa_canvas_print(canvas, term_info_);
  // Copied by length before the GString is freed, since TRUE below releases its characters too.
  std::string text(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  return text;
}

}  // namespace hosts
