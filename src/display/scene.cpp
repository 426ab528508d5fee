#include "display/scene.h"

#include "devices/vga.h"
#include "display/palette.h"
#include "display/segment.h"
#include "display/state.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "terrain/height_map.h"
#include "terrain/state.h"

namespace display {
namespace {

constexpr int16_t LastColumn = 319;
constexpr int16_t SeaRow = 80;  // sea level on the far depth line; each line nearer is one row lower
constexpr int16_t ColumnsPerPoint = 3;
constexpr int DepthLines = terrain::MapSize - 1;  // the near edge z = 128 is never drawn
constexpr int SegmentsPerLine = terrain::MapSize - 1;

// Rows 0..41 the top colour, 42..72 a ramp through the band, 73..84 the
// horizon colour; the rows below are left to the terrain.
void DrawSky() {
  for (int16_t y = 0; y <= 84; ++y) {
    const auto colour = static_cast<uint8_t>(y < 42 ? 1 : y <= 72 ? y - 41 : 31);
    devices::DrawHLine(0, y, LastColumn, colour);
  }
}

uint8_t EdgeColour(int x, int z, int16_t left_height) {
  switch (Display.EdgeMode) {
    case BlackEdges:
      return 0;
    case SmartEdges: {
      // A ridge is outlined where the ground just behind it lies lower, and
      // along the whole far edge, where nothing lies behind.
      if (z == 0) return 0;
      const int16_t behind = terrain::Terrain.HeightMap[static_cast<std::size_t>(x)][static_cast<std::size_t>(z - 1)];
      return behind < left_height ? 0 : Display.FillColor;
    }
    default:
      return Display.FillColor;
  }
}

// Far to near and left to right: nearer lines cover farther ones, and each
// segment's first point covers the last point of the one before it.
void DrawTerrain() {
  for (int z = 0; z < DepthLines; ++z) {
    const auto sea_row = static_cast<int16_t>(SeaRow + z);
    for (int x = 0; x < SegmentsPerLine; ++x) {
      const int16_t b = terrain::Terrain.HeightMap[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
      const int16_t c = terrain::Terrain.HeightMap[static_cast<std::size_t>(x + 1)][static_cast<std::size_t>(z)];
      const auto left = static_cast<int16_t>(ColumnsPerPoint * x);
      const auto right = static_cast<int16_t>(left + ColumnsPerPoint);
      if (b <= terrain::SeaLevel && c <= terrain::SeaLevel) {
        // Flat at sea level, shaded by the depth of the left end alone.
        DrawSegment(left, sea_row, right, sea_row, static_cast<uint8_t>(32 - b / 2), Plain);
      } else {
        Display.FillColor = static_cast<uint8_t>(127 - b);
        const uint8_t edge = EdgeColour(x, z, b);
        DrawSegment(left, static_cast<int16_t>(sea_row - b), right, static_cast<int16_t>(sea_row - c), edge, Ridge);
      }
    }
  }
}

}  // namespace

void DrawLandscape() {
  devices::SetVideoMode(platform::GraphicsMode);
  // The mode set has put the adapter's own colours back.
  devices::LoadPalette(Display.Palette.data());
  if (Display.ImageValid) {
    platform::CopyToSegment(devices::Vga.VideoMemory, Display.ImageBuffer, ImageBytes);
    return;
  }
  DrawSky();
  DrawTerrain();
  platform::CopyFromSegment(Display.ImageBuffer, devices::Vga.VideoMemory, ImageBytes);
  Display.ImageValid = true;
}

}  // namespace display
