// Landblock record: one square block of terrain, 9 by 9 vertices.
//
// A terrain code is 16 bits: bits 2 to 6 are the terrain type number (a position in the region's
// `terrain_info.terrain_types`), bits 11 to 15 the scene type number (a position in that terrain
// type's `scene_types`); bits 0, 1 and 7 to 10 take no part in the bake.
#ifndef QUILLMARSH_DAT_LANDBLOCK_HPP_
#define QUILLMARSH_DAT_LANDBLOCK_HPP_

#include <cstdint>
#include <vector>

namespace quillmarsh_dat::landblock {

// Terrain type number (0 to 31) of a terrain code.
[[nodiscard]] constexpr std::uint32_t terrain_type_of(std::uint16_t code) noexcept {
  return (static_cast<std::uint32_t>(code) >> 2U) & 0x1FU;
}

// Scene type number (0 to 31) of a terrain code.
[[nodiscard]] constexpr std::uint32_t scene_type_of(std::uint16_t code) noexcept {
  return static_cast<std::uint32_t>(code) >> 11U;
}

struct CellLandblock {
  std::vector<std::uint16_t> terrain;  // one code per vertex; a vertex's index is its position here
  std::vector<std::uint8_t> aux_height;  // carried, not read; 81 entries in a built landblock
  std::uint64_t aux_value = 0;           // carried, not read
};

}  // namespace quillmarsh_dat::landblock

#endif  // QUILLMARSH_DAT_LANDBLOCK_HPP_
