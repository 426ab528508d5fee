/*
 * Draws one segment straight onto the frame, turning the run-time mode into the matching
 * WalkSegment instance.
 */
#include "display/segment.h"

#include "display/drawing.h"

namespace display {

void DrawSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, SegmentMode mode) {
  using drawing::FramePixels;
  FramePixels frame = drawing::Frame();
  switch (mode) {
    case Plain: drawing::WalkSegment<FramePixels, Plain>(frame, x1, y1, x2, y2, colour); break;
    case Ridge:
      // Roughness 1.0 gives depth 6 and its fixed instance; a depth outside 3, 6 and 12 travels as
      // the argument.
      drawing::WithSkirtDepth(drawing::SkirtDepth(), [&]<int Depth>(int depth) {
        drawing::WalkSegment<FramePixels, Ridge, Depth>(frame, x1, y1, x2, y2, colour, depth);
      });
      break;
    case Skirt: drawing::WalkSegment<FramePixels, Skirt>(frame, x1, y1, x2, y2, colour); break;
  }
}

}  // namespace display
