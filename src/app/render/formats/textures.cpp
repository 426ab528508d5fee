/*
 * Writes the landscape's colours and its normals as RGB PNGs. Both go through WriteTexels, which
 * hands the PNG writer a callback that fills a run of rows from a Surface, so the whole image is
 * never built here.
 */
#include "app/render/formats/textures.h"

#include "app/render/formats/surface.h"
#include "app/render/model/settings_chunk.h"
#include "output/png_file.h"

namespace app {
namespace {

output::PngImage RgbImageOf(const Landscape& landscape) {
  output::PngImage image;
  image.width = static_cast<uint32_t>(landscape.fine.size);
  image.height = image.width;
  image.kind = output::PngKind::Rgb8;
  // The settings travel inside the PNG as text.
  image.text = output::PictureText(SettingsText(landscape.settings));
  return image;
}

// The image whose texel at (x, z) is texel(x, z), three bytes.
template <typename Texel>
bool WriteTexels(output::ByteSink& sink, const Landscape& landscape, const Surface& surface,
                 unsigned threads, Texel texel) {
  const int size = surface.Size();
  return output::WritePng(
      sink, RgbImageOf(landscape),
      [&](uint32_t first, uint32_t rows, uint8_t* pixels) {
        // Rows are packed without padding: pixels starts at row first and moves three bytes a
        // texel. Each call only reads the shared surface.
        for (int z = static_cast<int>(first); z < static_cast<int>(first + rows); ++z) {
          for (int x = 0; x < size; ++x, pixels += 3) texel(x, z, pixels);
        }
      },
      threads);
}

}  // namespace

bool WriteTexture(output::ByteSink& sink, const Landscape& landscape, unsigned threads) {
  // A default Ground will do, as Colour reads only heights and the palette, never the scale.
  const Surface surface(landscape, Ground{});
  return WriteTexels(sink, landscape, surface, threads, [&](int x, int z, uint8_t* texel) {
    const std::array<uint8_t, 3> c = surface.Colour(x, z);
    texel[0] = c[0], texel[1] = c[1], texel[2] = c[2];
  });
}

bool WriteNormalMap(output::ByteSink& sink, const Landscape& landscape, const Ground& ground,
                    unsigned threads) {
  const Surface surface(landscape, ground);
  return WriteTexels(sink, landscape, surface, threads, [&](int x, int z, uint8_t* texel) {
    // glTF's frame has the far side at -Z: up the image is -Z.
    const std::array<float, 3> n = surface.Normal(x, z);
    // Flat ground, normal (0, 1, 0), gives 128, 128, 255: 127.5 rounds up.
    texel[0] = NormalTexel(n[0]), texel[1] = NormalTexel(-n[2]), texel[2] = NormalTexel(n[1]);
  });
}

}  // namespace app
