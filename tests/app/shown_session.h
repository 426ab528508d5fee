// What the tests of the pictures the program saves share: a session of the
// program run here on the headless host, and what it shows and holds when
// its keys are used up, to hold the binary's pictures and render's against.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/model/shown_settings.h"
#include "driver/startup.h"
#include "hosts/headless/headless_host.h"
#include "output/png_file.h"
#include "output/vga_screen.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "terrain/state.h"

namespace shown_testing {

// The clock the sessions run with, so that Randomize seeds alike here and
// in the binary (--clock).
inline constexpr const char* Clock = "13:45:30.25";
inline platform::MachineSettings Machine() {
  platform::MachineSettings machine;
  machine.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
  return machine;
}

struct Session {
  output::ScreenState screen;
  std::vector<int> heights;  // z-major, as render's height maps: element 129 * z + x
  std::string settings;      // the chunk's text
};

// The session after power-on with these keys, the splash's included.
inline Session SessionAfter(const std::string& keys) {
  Session session;
  hosts::HeadlessHost host;
  host.AtNextWait([&] { host.Type(keys); });
  host.on_script_end = [&] {
    session.screen = output::CaptureScreen();
    for (int z = 0; z < 129; ++z) {
      for (int x = 0; x < 129; ++x) {
        session.heights.push_back(
            terrain::Terrain.HeightMap[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)]);
      }
    }
    session.settings = app::ShownSettingsText();
    throw platform::HostExit{platform::ExitScriptUsedUp};
  };
  platform::AttachHost(&host);
  driver::PowerOn(Machine());
  try {
    driver::RunOmbrith();
  } catch (const platform::HostExit&) {}
  platform::AttachHost(nullptr);
  return session;
}

// Two indexed pictures alike index for index, and each index's colour alike.
inline void ExpectSamePicture(const output::PngImage& got, const output::PngImage& want) {
  ASSERT_EQ(got.kind, output::PngKind::Indexed8);
  ASSERT_EQ(want.kind, output::PngKind::Indexed8);
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  ASSERT_EQ(got.pixels.size(), want.pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    const std::size_t a = got.pixels[i] * std::size_t{3}, b = want.pixels[i] * std::size_t{3};
    const bool same = got.pixels[i] == want.pixels[i] && a + 2 < got.palette.size() &&
                      b + 2 < want.palette.size() && got.palette[a] == want.palette[b] &&
                      got.palette[a + 1] == want.palette[b + 1] &&
                      got.palette[a + 2] == want.palette[b + 2];
    differing += same ? 0 : 1;
  }
  EXPECT_EQ(differing, 0u) << "of " << got.pixels.size() << " pixels";
}

// The text of a picture's chunk, or "(none)".
inline std::string SettingsOf(const output::PngImage& image) {
  for (const auto& [key, value] : image.text) {
    if (key == "Ombrith-Settings") return value;
  }
  return "(none)";
}

}  // namespace shown_testing
