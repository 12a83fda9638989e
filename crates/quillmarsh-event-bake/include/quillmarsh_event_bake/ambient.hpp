// Ambient sounds on terrain: which ambient sounds play on which vertices of a landblock.
//
// The landblock's vertices are grouped by the (terrain type, scene type) of their terrain codes;
// each group that resolves through the region's terrain types, scene types and sound tables becomes
// one trigger with the group's vertex indices and a copy of the table's sounds.
//
//   const auto triggers = ambient::bake_ambient_manifest(region, landblock.terrain);
//   for (const auto& t : triggers) { /* t.stb_id plays on t.vertex_indices */ }
#ifndef QUILLMARSH_EVENT_BAKE_AMBIENT_HPP_
#define QUILLMARSH_EVENT_BAKE_AMBIENT_HPP_

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "quillmarsh_dat/file_type/region.hpp"

namespace quillmarsh_event_bake::ambient {

// One sound of an ambient trigger, copied bit for bit from its sound table.
struct AmbientSoundRecord {
  std::uint32_t s_type = 0;
  float volume = 0.0F;
  float base_chance = 0.0F;
  float min_rate = 0.0F;
  float max_rate = 0.0F;
  bool continuous = false;  // base_chance == 0.0 (so also -0.0, never NaN)

  friend bool operator==(const AmbientSoundRecord&, const AmbientSoundRecord&) = default;
};

// The ambient sounds of one (terrain type, scene type) group of a landblock's vertices.
struct AmbientTrigger {
  std::uint32_t terrain_type = 0;                  // 0 to 31
  std::uint32_t scene_type = 0;                    // 0 to 31
  std::uint32_t scene_info_idx = 0;                // position in the region's scene_info
  std::uint32_t stb_index = 0;                     // position in the region's sound_info
  std::uint32_t stb_id = 0;                        // the sound table's data-file identifier
  std::vector<std::uint32_t> vertex_indices;       // ascending; never empty
  std::vector<AmbientSoundRecord> ambient_sounds;  // the table's sounds in stored order

  friend bool operator==(const AmbientTrigger&, const AmbientTrigger&) = default;
};

std::ostream& operator<<(std::ostream& os, const AmbientSoundRecord& record);
std::ostream& operator<<(std::ostream& os, const AmbientTrigger& trigger);

// The ambient triggers of a landblock's terrain codes, in ascending (terrain type, scene type)
// order. Empty when the region lacks `scene_info` or `sound_info`, or when no group resolves;
// groups whose positions are out of range, or whose `stb_index` is negative, are skipped. Any
// number of codes is accepted (a landblock has 81).
[[nodiscard]] std::vector<AmbientTrigger> bake_ambient_manifest(
    const quillmarsh_dat::file_type::region::Region& region,
    std::span<const std::uint16_t> terrain);

}  // namespace quillmarsh_event_bake::ambient

#endif  // QUILLMARSH_EVENT_BAKE_AMBIENT_HPP_
