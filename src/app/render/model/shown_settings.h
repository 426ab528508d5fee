// The landscape the program shows, in render's settings: what a picture the
// program saves (PrtSc, the page's Save picture, --frame-out) carries in its
// Ombrith-Settings chunk, so that render --from makes it again.
#pragma once

#include <optional>
#include <string>

#include "app/render/model/settings.h"

namespace app {

// nullopt before the first Generate. The landscape is one Generate from the
// seed before it; the views are the net effect of those chosen since.
std::optional<RenderSettings> ShownSettings();

// Their text for the chunk, or "" before the first Generate.
std::string ShownSettingsText();

}  // namespace app
