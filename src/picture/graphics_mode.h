// The graphics mode that the menu chooses and every picture routine reads.
#pragma once

#include <cstdint>

namespace picture {

// One byte. Every mode-dependent routine takes its MCGA way for Mcga and its CGA way for any
// other value, 0 (no choice yet) included.
enum class GraphicsMode : std::uint8_t { None = 0, Cga = 1, Mcga = 3 };

}  // namespace picture
