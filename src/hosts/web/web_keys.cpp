#include "hosts/web/web_keys.h"

#include <optional>
#include <string>

#include "output/cp437.h"

namespace hosts {
namespace {

bool BrowserKeeps(std::string_view key, Modifiers m) {
  if (key == "F5" || key == "F11") return true;
  if (m.ctrl && !m.alt && key.size() == 1) {
    const char c = static_cast<char>(key[0] | 0x20);
    return c == 'w' || c == 't';
  }
  return false;
}

}  // namespace

WebKeyPress TranslateWebKey(std::string_view key, Modifiers modifiers) {
  WebKeyPress press;
  if (BrowserKeeps(key, modifiers)) {
    press.kind = WebKeyPress::Kind::Browser;
    return press;
  }
  std::optional<platform::KeyStroke> stroke;
  const std::string text(key);
  std::size_t i = 0;
  const std::optional<char32_t> c = output::NextUtf8(text, i);
  if (c && i == text.size()) {
    // A character the key types.
    if (const std::optional<uint8_t> code = output::UnicodeToCp437(*c))
      stroke = CharacterKeyStroke(*code, modifiers);
  } else {
    // A key's name: the browser's are the PC's ("Enter", "Escape", "PageUp",
    // "F1"), but for the arrows. Names of keys the PC lacks ("Shift",
    // "Dead", "Unidentified", "AudioVolumeUp") give nothing.
    std::string_view name = key;
    if (name.starts_with("Arrow")) name.remove_prefix(5);
    if (const std::optional<PcKey> named = PcKeyByName(name))
      stroke = NamedKeyStroke(*named, modifiers);
  }
  if (stroke) {
    press.kind = WebKeyPress::Kind::Stroke;
    press.stroke = *stroke;
  }
  return press;
}

}  // namespace hosts
