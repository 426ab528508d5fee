#include "display/scene.h"

namespace display {

uint8_t EdgeMode = SmartEdges;
uint8_t* ImageBuffer = nullptr;
bool ImageValid = false;

void ResetSceneState() {
  EdgeMode = SmartEdges;
  ImageBuffer = nullptr;
  ImageValid = false;
}

}  // namespace display
