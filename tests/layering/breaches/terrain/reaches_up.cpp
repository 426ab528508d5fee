#include "platform/console.h"
#include "display/scene.h"
