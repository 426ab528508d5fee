#include "app/render/model/landscape.h"

#include <utility>

#include "app/render/model/fine_picture.h"
#include "display/scene.h"
#include "display/state.h"
#include "driver/main_loop.h"
#include "driver/option_commands.h"
#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "terrain/generator.h"
#include "terrain/random.h"
#include "terrain/state.h"

namespace app {
namespace {

// The Settings list's entries run 1..3 in the order of the choices.
float RoughnessOf(Roughness roughness) {
  return driver::RoughnessTable[static_cast<std::size_t>(roughness) + 1];
}

uint8_t EdgeModeOf(Edges edges) {
  return edges == Edges::None    ? display::NoEdges
         : edges == Edges::Black ? display::BlackEdges
                                 : display::SmartEdges;
}

}  // namespace

// The program's map as a grid of its own size.
FineGrid CoarseGrid(const terrain::HeightGrid& map) {
  FineGrid grid;
  grid.heights.resize(static_cast<std::size_t>(CoarseSize) * CoarseSize);
  for (std::size_t z = 0; z < CoarseSize; ++z) {
    for (std::size_t x = 0; x < CoarseSize; ++x) grid.heights[z * CoarseSize + x] = map[x][z];
  }
  return grid;
}

Landscape MakeLandscape(const RenderSettings& settings, uint32_t generation, bool draw,
                        unsigned threads) {
  // The machine and the program as a fresh start finds them; nothing here
  // waits for input, so the host needs no script.
  hosts::HeadlessHost host;
  platform::AttachHost(&host);
  driver::PowerOn();
  driver::PrepareForDrawing();

  Landscape landscape;
  landscape.settings = settings;
  landscape.settings.generations = generation;
  terrain::Terrain.Roughness = RoughnessOf(settings.roughness);
  terrain::Terrain.RandomSeed = settings.seed;
  if (generation > 0) {
    // Every Generate clears the map and draws the same number of values, so
    // only the last one shows: it starts where the others would have left
    // the random source.
    terrain::Terrain.RandomSeed =
        terrain::JumpRandom(settings.seed, uint64_t{generation - 1} * terrain::PointsPerRun);
    landscape.seed_before = terrain::Terrain.RandomSeed;
    landscape.clamped = driver::GenerateLandscape();
  } else {
    landscape.seed_before = settings.seed;
  }
  landscape.seed_after = terrain::Terrain.RandomSeed;
  // A finer grid is refined from the map as Generate made it, and turned
  // round or inverted afterwards as the map is. The cleared map was made by
  // no midpoint displacement, so there is none to go on with: it stays at
  // sea level at every size.
  if (settings.size != CoarseSize) {
    const float roughness = generation > 0 ? terrain::Terrain.Roughness : 0.0f;
    landscape.fine = Refine(terrain::Terrain.HeightMap, landscape.seed_before, roughness,
                            settings.size, threads);
  }
  for (const ViewChange view : settings.views) {
    if (view == ViewChange::Flip) terrain::FlipHeightMap();
    else terrain::InvertHeightMap();
    if (settings.size == CoarseSize) continue;
    if (view == ViewChange::Flip) FlipFine(landscape.fine);
    else InvertFine(landscape.fine);
  }
  landscape.heights = terrain::Terrain.HeightMap;
  if (settings.size == CoarseSize) landscape.fine = CoarseGrid(landscape.heights);
  landscape.palette = display::Display.Palette;
  if (draw) {
    display::Display.EdgeMode = EdgeModeOf(settings.edges);
    // The skirts as the picture had them, where Settings changed after the Generate.
    if (settings.skirts) terrain::Terrain.Roughness = RoughnessOf(*settings.skirts);
    if (settings.size == CoarseSize) {
      display::DrawLandscape();
      landscape.frame.assign(platform::FrameMemory().data(),
                             platform::FrameMemory().data() + platform::FrameBytes);
      landscape.frame_width = platform::FrameWidth;
      landscape.frame_height = platform::FrameHeight;
    } else {
      IndexedPicture picture =
          DrawFinePicture(landscape.fine, settings.edges, terrain::Terrain.Roughness, threads);
      landscape.frame = std::move(picture.pixels);
      landscape.frame_width = picture.width;
      landscape.frame_height = picture.height;
    }
  }
  platform::AttachHost(nullptr);
  return landscape;
}

}  // namespace app
