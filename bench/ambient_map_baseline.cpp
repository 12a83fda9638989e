/*
 * Turns terrain codes into ambient triggers in two passes. The first collects vertex positions
 * under a packed key of terrain type and scene type. The second follows each key through the
 * region's terrain types, scene info and sound tables, and drops a group as soon as an index leads
 * nowhere.
 */
#include "ambient_map_baseline.hpp"

#include <cstddef>
#include <map>
#include <utility>

#include "quillmarsh_dat/landblock.hpp"

namespace quillmarsh_bench {

namespace region = quillmarsh_dat::file_type::region;
namespace ambient = quillmarsh_event_bake::ambient;

std::vector<ambient::AmbientTrigger> ambient_map_baseline(const region::Region& region,
                                                          std::span<const std::uint16_t> terrain) {
  std::vector<ambient::AmbientTrigger> result;
  if (!region.scene_info.has_value() || !region.sound_info.has_value()) {
    return result;
  }
  const std::vector<region::SceneType>& scene_info = *region.scene_info;
  const std::vector<region::AmbientSTBDesc>& sound_info = *region.sound_info;
  const std::vector<region::TerrainType>& terrain_types = region.terrain_info.terrain_types;

  std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
  std::uint32_t position = 0;
  for (const std::uint16_t code : terrain) {
    // The scene type must fit in the low five bits for the loop below to split the key again:
    // terrain type 3 and scene type 2 pack to 98, and 98 >> 5 is 3 while 98 & 0x1F is 2.
    const std::uint32_t key = (quillmarsh_dat::landblock::terrain_type_of(code) << 5U) |
                              quillmarsh_dat::landblock::scene_type_of(code);
    groups[key].push_back(position);
    ++position;
  }

  // Ascending keys give triggers ordered by terrain type, then scene type. The binding is not
  // const because the positions are moved out at the end.
  for (auto& [key, positions] : groups) {
    const std::uint32_t terrain_type = key >> 5U;
    const std::uint32_t scene_type = key & 0x1FU;
    if (terrain_type >= terrain_types.size()) {
      continue;
    }
    const std::vector<std::uint32_t>& scene_types = terrain_types[terrain_type].scene_types;
    if (scene_type >= scene_types.size()) {
      continue;
    }
    const std::uint32_t scene_info_idx = scene_types[scene_type];
    if (scene_info_idx >= scene_info.size()) {
      continue;
    }
    const std::int32_t stb_index = scene_info[scene_info_idx].stb_index;
    // A negative index drops the group; the sign is tested before the cast to an unsigned type.
    if (stb_index < 0 || static_cast<std::size_t>(stb_index) >= sound_info.size()) {
      continue;
    }
    const region::AmbientSTBDesc& table = sound_info[static_cast<std::size_t>(stb_index)];

    std::vector<ambient::AmbientSoundRecord> sounds;
    sounds.reserve(table.sounds.size());
    for (const region::AmbientSoundDesc& sound : table.sounds) {
      sounds.push_back(ambient::AmbientSoundRecord{sound.s_type, sound.volume, sound.base_chance,
                                                   sound.min_rate, sound.max_rate,
                                                   sound.base_chance == 0.0F});
    }
    result.push_back(ambient::AmbientTrigger{terrain_type, scene_type, scene_info_idx,
                                             static_cast<std::uint32_t>(stb_index), table.stb_id,
                                             std::move(positions), std::move(sounds)});
  }
  return result;
}

}  // namespace quillmarsh_bench
