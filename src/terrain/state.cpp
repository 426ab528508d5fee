/*
 * Each thread's own terrain record, ready without run-time initialisation.
 */
#include "terrain/state.h"

namespace terrain {

thread_local constinit TerrainState Terrain;

}  // namespace terrain
