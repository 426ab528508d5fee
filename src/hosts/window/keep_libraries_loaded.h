// Under the leak checker, the libraries SDL loaded for the window (the GL
// driver among them) stay loaded to the end of the process: unloaded at
// SDL_Quit, the memory they still hold would become unreachable and be
// reported as leaked, though it is theirs and the process ends right after.
// In other builds this does nothing.
#pragma once

namespace hosts {

void KeepLibrariesLoaded();

}  // namespace hosts
