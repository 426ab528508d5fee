#include "output/private/deflate.h"
