/*
 * Shows the landscape in graphics mode, copying the buffered picture back when it is valid, and
 * otherwise drawing it afresh and keeping a copy.
 */
#include "display/scene.h"

#include "devices/vga.h"
#include "display/drawing.h"
#include "display/state.h"
#include "platform/bios.h"
#include "platform/memory.h"

namespace display {

void DrawLandscape() {
  devices::SetVideoMode(platform::GraphicsMode);
  // The mode set has put the adapter's own colours back.
  devices::LoadPalette(Display.Palette.data());
  if (Display.ImageValid) {
    platform::CopyToSegment(devices::Vga.VideoMemory, Display.ImageBuffer, ImageBytes);
    return;
  }
  drawing::FramePixels frame = drawing::Frame();
  drawing::DrawPicture(frame);
  // Read back from the frame itself, so ImageBuffer must already have room for ImageBytes.
  platform::CopyFromSegment(Display.ImageBuffer, devices::Vga.VideoMemory, ImageBytes);
  Display.ImageValid = true;
}

}  // namespace display
