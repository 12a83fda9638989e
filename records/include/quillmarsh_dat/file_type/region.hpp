// Region records: the terrain, scene and ambient-sound tables of one region of the world, and its
// optional sky description.
//
// The tables are linked by positions, not by pointers: a terrain code names a terrain type (a
// position in `terrain_info.terrain_types`) and a scene type (a position in that terrain type's
// `scene_types`, whose entry is a position in `scene_info`); a scene type's `stb_index` is a
// position in `sound_info`. Nothing guarantees that these positions are in range; readers skip what
// does not resolve.
//
// Every record is a plain aggregate: built field by field, copied by value, released by its
// destructor. Fields prefixed `aux_` are carried with the record as the data files hold them; the
// bake never reads them.
#ifndef QUILLMARSH_DAT_FILE_TYPE_REGION_HPP_
#define QUILLMARSH_DAT_FILE_TYPE_REGION_HPP_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmarsh_dat::file_type::region {

// One ambient sound of a sound table.
struct AmbientSoundDesc {
  std::uint32_t s_type = 0;  // sound type code
  float volume = 0.0F;
  float base_chance = 0.0F;  // 0.0 marks a continuous sound
  float min_rate = 0.0F;
  float max_rate = 0.0F;
};

// One ambient sound table; its position in `Region::sound_info` is its sound-table index.
struct AmbientSTBDesc {
  std::vector<AmbientSoundDesc> sounds;  // stored order; may be empty
  std::uint32_t stb_id = 0;              // data-file identifier of the table
};

// One scene type; its position in `Region::scene_info` is its scene info index.
struct SceneType {
  std::vector<std::uint32_t> aux_objects;  // carried, not read
  std::int32_t stb_index = -1;             // position in `sound_info`; negative: no sound table
};

// One terrain type; its position in `TerrainDesc::terrain_types` is its terrain type number.
struct TerrainType {
  std::string name;                        // carried, not read
  std::vector<std::uint32_t> scene_types;  // entry n: scene info index of scene type number n
  std::uint32_t aux_value = 0;             // carried, not read
};

// The terrain description of a region.
struct TerrainDesc {
  std::vector<TerrainType> terrain_types;
  std::vector<std::array<std::uint32_t, 2>> aux_pairs_a;  // carried, not read
  std::vector<std::array<std::uint32_t, 2>> aux_pairs_b;  // carried, not read
  std::vector<std::array<std::uint32_t, 2>> aux_pairs_c;  // carried, not read
  std::vector<std::array<std::uint32_t, 11>> aux_blocks;  // carried, not read
  std::optional<std::uint32_t> aux_option_a;              // carried, not read
  std::optional<std::uint32_t> aux_option_b;              // carried, not read
};

// One time of day of a day group; no operation reads it.
struct SkyTimeOfDay {
  std::vector<std::array<std::uint32_t, 4>> aux_entries;  // carried, not read
  float aux_begin = 0.0F;                                 // carried, not read
  float aux_value = 0.0F;                                 // carried, not read
};

// One sky object: when it is active, what draws it and its own physics script.
struct SkyObjectRecord {
  float active_fraction_start = 0.0F;  // fraction of the day
  float active_fraction_end = 0.0F;    // fraction of the day
  std::uint32_t aux_word_a = 0;        // carried, not read
  float aux_real = 0.0F;               // carried, not read
  std::uint32_t aux_word_b = 0;        // carried, not read
  std::uint32_t aux_word_c = 0;        // carried, not read
  std::uint32_t gfx_object_id =
      0;  // model that draws it: class 0x01 (graphics object) or 0x02 (setup)
  std::uint32_t default_pes_object_id = 0;  // its own physics script; 0 for none
  std::uint32_t aux_word_d = 0;             // carried, not read
};

// A named group of sky objects with a chance; its position in `SkyDesc::day_groups` is its index.
struct DayGroup {
  std::string name;
  std::vector<SkyObjectRecord> sky_objects;  // position is the sky object index within the group
  std::vector<SkyTimeOfDay> sky_times;       // carried, not read
  float chance = 0.0F;
};

// A region's sky description.
struct SkyDesc {
  std::vector<DayGroup> day_groups;
  double aux_real_a = 0.0;  // carried, not read
  double aux_real_b = 0.0;  // carried, not read
};

// A named entry carried in the region's header lists; no operation reads it.
struct AuxNamedEntry {
  std::string name;
  std::uint32_t value = 0;
  float weight = 0.0F;
};

// Eight scalars carried with a region; no operation reads them.
struct AuxRegionScalars {
  std::uint32_t word_a = 0;
  std::uint32_t word_b = 0;
  float real_a = 0.0F;
  std::uint32_t word_c = 0;
  std::uint32_t word_d = 0;
  float real_b = 0.0F;
  float real_c = 0.0F;
  float real_d = 0.0F;
};

// Three scalars carried with a region; no operation reads them.
struct AuxRegionTriple {
  std::uint32_t word_a = 0;
  float real = 0.0F;
  std::uint32_t word_b = 0;
};

// The region record. An absent `scene_info` or `sound_info` differs from a present, empty one:
// absence makes the ambient bake yield nothing at all.
struct Region {
  std::string name;
  std::vector<std::uint32_t> aux_words;                   // carried, not read
  std::string aux_text;                                   // carried, not read
  std::vector<AuxNamedEntry> aux_entries_a;               // carried, not read
  std::vector<std::string> aux_strings;                   // carried, not read
  std::vector<AuxNamedEntry> aux_entries_b;               // carried, not read
  std::optional<std::vector<AmbientSTBDesc>> sound_info;  // position is the sound-table index
  std::optional<std::vector<SceneType>> scene_info;       // position is the scene info index
  std::optional<SkyDesc> sky_info;
  TerrainDesc terrain_info;
  std::uint32_t id = 0;                                    // data-file identifier; not read
  AuxRegionScalars aux_scalars;                            // carried, not read
  std::uint64_t aux_wide = 0;                              // carried, not read
  AuxRegionTriple aux_triple;                              // carried, not read
  std::optional<std::array<std::uint32_t, 6>> aux_extent;  // carried, not read
  std::array<std::uint32_t, 3> aux_tail{};                 // carried, not read
};

}  // namespace quillmarsh_dat::file_type::region

#endif  // QUILLMARSH_DAT_FILE_TYPE_REGION_HPP_
