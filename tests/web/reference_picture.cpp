// What the native hosts show, as binary PPM files, for the page's tests to
// hold its canvas against:
//
//   ombrith_web_reference screen KEYS OUT    the screen once the program has
//       read the key script and waits, drawn as the window draws it:
//       OUT-on.ppm and OUT-off.ppm for the two blink phases
//   ombrith_web_reference saved KEYS OUT     the same as the window's PrtSc
//       enlarges it, 1600 x 1200: OUT-on.ppm and OUT-off.ppm
//   ombrith_web_reference png IN OUT         a PNG (render's, say) as PPM
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "output/png_file.h"
#include "output/sharp_scale.h"
#include "output/vga_screen.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support/png_reader.h"

namespace {

bool WritePpm(const std::string& path, int width, int height, const std::string& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n" << rgb;
  return static_cast<bool>(out);
}

std::string Rgb(const output::Picture& picture) {
  std::string rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (const uint32_t p : picture.pixels) {
    rgb += static_cast<char>(p >> 16 & 0xFF);
    rgb += static_cast<char>(p >> 8 & 0xFF);
    rgb += static_cast<char>(p & 0xFF);
  }
  return rgb;
}

int Screen(const std::string& keys, const std::string& out, bool saved) {
  hosts::HeadlessHost host;
  std::string error;
  if (!host.FeedScript(keys, error)) {
    std::cerr << "ombrith_web_reference: " << error << "\n";
    return 2;
  }
  platform::AttachHost(&host);
  driver::PowerOn();
  try {
    driver::RunOmbrith();
  } catch (const platform::HostExit&) {
    // The script is used up: the screen is what the user would be looking at.
  }
  const output::ScreenState screen = output::CaptureScreen();
  platform::AttachHost(nullptr);
  for (const bool on : {true, false}) {
    output::Picture picture = output::DrawScreen(screen, on);
    if (saved) picture = output::ScaleSharp(picture, 1600, 1200);
    if (!WritePpm(out + (on ? "-on.ppm" : "-off.ppm"), picture.width, picture.height, Rgb(picture)))
      return 1;
  }
  return 0;
}

int Png(const std::string& in, const std::string& out) {
  std::ifstream file(in, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto image = testing_support::DecodePng(bytes);
  if (!image ||
      (image->kind != output::PngKind::Indexed8 && image->kind != output::PngKind::Rgb8)) {
    std::cerr << "ombrith_web_reference: not an indexed or RGB PNG: " << in << "\n";
    return 1;
  }
  std::string rgb;
  if (image->kind == output::PngKind::Rgb8) {
    rgb.assign(image->pixels.begin(), image->pixels.end());
  } else {
    for (const uint8_t index : image->pixels) {
      for (int c = 0; c < 3; ++c)
        rgb += static_cast<char>(image->palette[index * 3u + static_cast<unsigned>(c)]);
    }
  }
  return WritePpm(out, static_cast<int>(image->width), static_cast<int>(image->height), rgb) ? 0
                                                                                             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "screen") return Screen(argv[2], argv[3], false);
  if (argc == 4 && std::string(argv[1]) == "saved") return Screen(argv[2], argv[3], true);
  if (argc == 4 && std::string(argv[1]) == "png") return Png(argv[2], argv[3]);
  std::cerr << "usage: ombrith_web_reference screen|saved KEYS OUT | png IN OUT\n";
  return 2;
}
