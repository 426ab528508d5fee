// Throws random streams of keys, extended keys, mouse motion and clicks at
// the whole program on the headless host, checks what must always hold each
// time a command has ended, and quits at the end of every input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/state.h"
#include "driver/startup.h"
#include "fuzz/broken.h"
#include "hosts/common/pc_keys.h"
#include "hosts/headless/headless_host.h"
#include "platform/bios.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "terrain/generator.h"
#include "terrain/height_map.h"
#include "terrain/state.h"
#include "textui/state.h"
#include "textui/text_screen.h"

using fuzzing::Broken;

namespace {

using hosts::PcKey;
using hosts::ScriptEvent;

ScriptEvent Key(uint8_t character, uint8_t scan) {
  ScriptEvent e;
  e.key = {character, scan};
  return e;
}

ScriptEvent Named(PcKey key, hosts::Modifiers modifiers = {}) {
  const auto stroke = hosts::NamedKeyStroke(key, modifiers);
  return Key(stroke ? stroke->character : 27, stroke ? stroke->scan : 1);
}

// The keys that matter most to the program, so that short inputs reach deep.
const std::vector<ScriptEvent>& Vocabulary() {
  static const std::vector<ScriptEvent> keys = [] {
    std::vector<ScriptEvent> v;
    for (const char c : std::string("gdrvesqGDRVESQnbi0a ")) {
      const platform::KeyStroke k = *hosts::CharacterKeyStroke(static_cast<uint8_t>(c));
      v.push_back(Key(k.character, k.scan));
    }
    for (const PcKey k : {PcKey::Enter, PcKey::Escape, PcKey::Left, PcKey::Right, PcKey::Up,
                          PcKey::Down, PcKey::Home, PcKey::End, PcKey::F1, PcKey::Tab}) {
      v.push_back(Named(k));
    }
    v.push_back(Named(PcKey::F10, hosts::Ctrl));  // 103: Home in the menus
    v.push_back(Named(PcKey::F4, hosts::Alt));    // 107: Left
    v.push_back(Key(254, 0));                     // NextWrap
    v.push_back(Key(255, 0));                     // the code that means nothing
    return v;
  }();
  return keys;
}

std::vector<ScriptEvent> EventsFrom(const uint8_t* data, std::size_t size) {
  std::vector<ScriptEvent> events;
  std::size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const uint8_t op = next();
    switch (op % 8) {
      case 0:
      case 1:
      case 2:
      case 3: events.push_back(Vocabulary()[next() % Vocabulary().size()]); break;
      case 4: {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Motion;
        e.dx = static_cast<int8_t>(next());
        e.dy = static_cast<int8_t>(next());
        events.push_back(e);
        break;
      }
      case 5:
      case 6: {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Click;
        e.button = op % 8 == 5 ? platform::MouseButton::Left : platform::MouseButton::Right;
        events.push_back(e);
        break;
      }
      default: {
        const uint8_t a = next();
        events.push_back(a & 1 ? Key(0, next()) : Key(next(), a));
        break;
      }
    }
  }
  // Out of anything: a list, the picture, the splash, the menu, the notice.
  for (const PcKey k : {PcKey::Escape, PcKey::Escape, PcKey::Escape}) events.push_back(Named(k));
  events.push_back(Key('q', 0x10));
  events.push_back(Named(PcKey::Space));
  return events;
}

void CheckWhatAlwaysHolds() {
  if (textui::TextUi.ScreenStackDepth != 0) Broken("the save stack is not empty at the menu");
  if (display::Display.EdgeMode > 2) Broken("EdgeMode out of range");
  if (terrain::Terrain.Roughness != 0.5f && terrain::Terrain.Roughness != 1.0f &&
      terrain::Terrain.Roughness != 2.0f)
    Broken("Roughness is not one of its three values");
  if (platform::VideoMode() != platform::TextMode) Broken("the menu is not in text mode");
  for (const auto& column : terrain::Terrain.HeightMap) {
    for (const int16_t h : column) {
      if (h < -63 || h > 63) Broken("a height outside -63..63");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  hosts::HeadlessHost host;
  host.Feed(EventsFrom(data, size));
  // A command has ended when the save stack empties again; by then the
  // program is back at its menu bar.
  uint8_t depth_seen = 0;
  host.on_time_advanced = [&] {
    depth_seen = std::max(depth_seen, textui::TextUi.ScreenStackDepth);
  };
  host.on_poll = [&](platform::PollKind kind) {
    if (textui::TextUi.ScreenStackDepth == 1) depth_seen = 1;
    if (kind != platform::PollKind::Mouse && depth_seen == 1 &&
        textui::TextUi.ScreenStackDepth == 0) {
      depth_seen = 0;
      CheckWhatAlwaysHolds();
    }
  };

  platform::MachineSettings settings;
  settings.fixed_clock = platform::TimeOfDay{13, 45, 30, 25};
  platform::AttachHost(&host);
  driver::PowerOn(settings);
  int status = 0;
  try {
    status = driver::RunOmbrith();
  } catch (const platform::HostExit& exit) {
    status = exit.status;
  }
  platform::AttachHost(nullptr);
  if (status != 0) Broken("the program did not end with status 0 after the keys that quit");
  return 0;
}
