#include "platform/host.h"
#include "textui/text_screen.h"
