// Ambient sound extractor. Rules this file keeps: the absent-table tests come before any terrain
// code is read; groups are gathered in one pass over the codes and come out in ascending (terrain
// type, scene type) order; every position that does not resolve skips its group silently.
#include "quillmarsh_event_bake/ambient.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "check/assert.hpp"
#include "check/checks.hpp"
#include "internal/debug_text.hpp"
#include "quillmarsh_dat/landblock.hpp"

namespace quillmarsh_event_bake::ambient {  // NOLINT(modernize-concat-nested-namespaces)

namespace region = quillmarsh_dat::file_type::region;
#ifndef QUILLMARSH_EVENT_BAKE_BUILD_CHECKS  // the module; its checks below are built apart
std::ostream& operator<<(std::ostream& os, const AmbientSoundRecord& record) {
  return internal::DebugStruct(os, "AmbientSoundRecord")
      .field("s_type", record.s_type)
      .field("volume", record.volume)
      .field("base_chance", record.base_chance)
      .field("min_rate", record.min_rate)
      .field("max_rate", record.max_rate)
      .field("continuous", record.continuous)
      .finish();
}

std::ostream& operator<<(std::ostream& os, const AmbientTrigger& trigger) {
  return internal::DebugStruct(os, "AmbientTrigger")
      .field("terrain_type", trigger.terrain_type)
      .field("scene_type", trigger.scene_type)
      .field("scene_info_idx", trigger.scene_info_idx)
      .field("stb_index", trigger.stb_index)
      .field("stb_id", trigger.stb_id)
      .field("vertex_indices", trigger.vertex_indices)
      .field("ambient_sounds", trigger.ambient_sounds)
      .finish();
}

namespace {

// The slot of a key that has not been met yet, and of one whose group does not resolve.
constexpr std::uint16_t kUnmet = 0xFFFF;
constexpr std::uint16_t kSkipped = 0xFFFE;

// Positions reserved for a group when its key is first met, unless fewer codes remain: a
// landblock's 81 codes fall into a handful of groups of about a dozen each, so most groups never
// grow, and larger ones grow by doubling from here.
constexpr std::size_t kFirstPositions = 16;

}  // namespace

std::vector<AmbientTrigger> bake_ambient_manifest(const region::Region& region,
                                                  std::span<const std::uint16_t> terrain) {
  std::vector<AmbientTrigger> result;
  if (!region.scene_info.has_value() || !region.sound_info.has_value()) {
    return result;
  }
  const std::vector<region::SceneType>& scene_info = *region.scene_info;
  const std::vector<region::AmbientSTBDesc>& sound_info = *region.sound_info;
  const std::vector<region::TerrainType>& terrain_types = region.terrain_info.terrain_types;

  // The group of a key resolves or not whatever its positions, so it is resolved when the key is
  // first met: a group that resolves opens its trigger at once, and its positions go straight into
  // the trigger's own list; one that does not is never given a list.
  const auto open_group = [&](std::uint32_t terrain_type, std::uint32_t scene_type,
                              std::size_t codes_left) -> std::uint16_t {
    if (terrain_type >= terrain_types.size()) {
      return kSkipped;
    }
    const std::vector<std::uint32_t>& scene_types = terrain_types[terrain_type].scene_types;
    if (scene_type >= scene_types.size()) {
      return kSkipped;
    }
    const std::uint32_t scene_info_idx = scene_types[scene_type];
    if (scene_info_idx >= scene_info.size()) {
      return kSkipped;
    }
    const std::int32_t stb_index = scene_info[scene_info_idx].stb_index;
    if (stb_index < 0 || static_cast<std::size_t>(stb_index) >= sound_info.size()) {
      return kSkipped;
    }
    const region::AmbientSTBDesc& table = sound_info[static_cast<std::size_t>(stb_index)];
    std::vector<AmbientSoundRecord> sounds;
    sounds.reserve(table.sounds.size());
    for (const region::AmbientSoundDesc& sound : table.sounds) {
      sounds.push_back(AmbientSoundRecord{sound.s_type, sound.volume, sound.base_chance,
                                          sound.min_rate, sound.max_rate,
                                          sound.base_chance == 0.0F});
    }
    std::vector<std::uint32_t> positions;
    positions.reserve(std::min(codes_left, kFirstPositions));
    result.push_back(AmbientTrigger{terrain_type, scene_type, scene_info_idx,
                                    static_cast<std::uint32_t>(stb_index), table.stb_id,
                                    std::move(positions), std::move(sounds)});
    return static_cast<std::uint16_t>(result.size() - 1);
  };

  // The map of groups, flat: for each of the 1024 keys (terrain type in the upper five bits, scene
  // type in the lower five), kUnmet, kSkipped or the position of its trigger in `result`.
  std::array<std::uint16_t, 1024> slot_of;
  slot_of.fill(kUnmet);
  std::uint32_t position = 0;
  for (const std::uint16_t code : terrain) {
    const std::uint32_t terrain_type = quillmarsh_dat::landblock::terrain_type_of(code);
    const std::uint32_t scene_type = quillmarsh_dat::landblock::scene_type_of(code);
    std::uint16_t& slot = slot_of[(terrain_type << 5U) | scene_type];
    if (slot == kUnmet) {
      slot = open_group(terrain_type, scene_type, terrain.size() - position);
    }
    if (slot != kSkipped) {
      result[slot].vertex_indices.push_back(position);
    }
    ++position;
  }

  // The triggers were opened in the order in which their keys were first met; keys are distinct,
  // so this order is total.
  std::sort(result.begin(), result.end(), [](const AmbientTrigger& a, const AmbientTrigger& b) {
    return a.terrain_type != b.terrain_type ? a.terrain_type < b.terrain_type
                                            : a.scene_type < b.scene_type;
  });
  return result;
}
#else   // the module's checks, built into the self-check programs only, never the library
namespace tests {
namespace {

using check::at;
using quillmarsh_dat::landblock::CellLandblock;

region::Region synth_region(const std::vector<std::int32_t>& stb_indices) {
  region::Region r;
  r.name = "TestRegion";
  r.aux_words.assign(256, 0);
  r.sound_info = std::vector<region::AmbientSTBDesc>{
      {.sounds = {{.s_type = 0x100,
                   .volume = 0.8F,
                   .base_chance = 0.0F,
                   .min_rate = 0.0F,
                   .max_rate = 0.0F}},
       .stb_id = 0x20000001},
      {.sounds = {{.s_type = 0x200,
                   .volume = 0.4F,
                   .base_chance = 0.05F,
                   .min_rate = 5.0F,
                   .max_rate = 15.0F}},
       .stb_id = 0x20000002},
  };
  std::vector<region::SceneType> scenes;
  region::TerrainType terrain_type{.name = "T0", .scene_types = {}, .aux_value = 0};
  for (std::size_t i = 0; i < stb_indices.size(); ++i) {
    scenes.push_back(region::SceneType{.aux_objects = {}, .stb_index = stb_indices[i]});
    terrain_type.scene_types.push_back(static_cast<std::uint32_t>(i));
  }
  r.scene_info = std::move(scenes);
  r.terrain_info.terrain_types.push_back(std::move(terrain_type));
  r.id = 0x13000000;
  r.aux_scalars = {1, 1, 24.0F, 8, 9, 200.0F, 1000.0F, 5.0F};
  r.aux_wide = 0;
  r.aux_triple = {0, 1.0F, 1};
  r.aux_tail = {1, 0, 0};
  return r;
}

CellLandblock synth_landblock_uniform() {
  return CellLandblock{.terrain = std::vector<std::uint16_t>(81, 0),
                       .aux_height = std::vector<std::uint8_t>(81, 0),
                       .aux_value = 0};
}

// Positions 40 to 80 on scene type 1, the rest left on scene type 0.
CellLandblock split_landblock() {
  CellLandblock lb = synth_landblock_uniform();
  for (std::size_t i = 40; i <= 80; ++i) {
    lb.terrain[i] = 0x0800;
  }
  return lb;
}

}  // namespace

void returns_empty_when_region_lacks_scene_info() {
  region::Region r = synth_region({-1});
  r.scene_info.reset();
  const CellLandblock lb = synth_landblock_uniform();
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT(trigs.empty());
}

void returns_empty_when_region_lacks_sound_info() {
  region::Region r = synth_region({0});
  r.sound_info.reset();
  const CellLandblock lb = synth_landblock_uniform();
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT(trigs.empty());
}

void stb_index_minus_one_emits_no_trigger() {
  const region::Region r = synth_region({-1});
  const CellLandblock lb = synth_landblock_uniform();
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT(trigs.empty());
}

void uniform_lb_emits_one_trigger_with_all_81_verts() {
  const region::Region r = synth_region({0});
  const CellLandblock lb = synth_landblock_uniform();
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT_EQ(trigs.size(), std::size_t{1});
  const AmbientTrigger& t = at(trigs, 0);
  QM_ASSERT_EQ(t.terrain_type, 0U);
  QM_ASSERT_EQ(t.scene_type, 0U);
  QM_ASSERT_EQ(t.stb_index, 0U);
  QM_ASSERT_EQ(t.stb_id, 0x20000001U);
  QM_ASSERT_EQ(t.vertex_indices.size(), std::size_t{81});
  QM_ASSERT_EQ(at(t.vertex_indices, 0), 0U);
  QM_ASSERT_EQ(at(t.vertex_indices, 80), 80U);
  QM_ASSERT_EQ(t.ambient_sounds.size(), std::size_t{1});
  QM_ASSERT_EQ(at(t.ambient_sounds, 0).s_type, 0x100U);
  QM_ASSERT(at(t.ambient_sounds, 0).continuous);
}

void two_terrain_codes_emit_two_triggers_sorted_ascending() {
  const region::Region r = synth_region({0, 1});
  const CellLandblock lb = split_landblock();
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT_EQ(trigs.size(), std::size_t{2});
  QM_ASSERT_EQ(at(trigs, 0).terrain_type, 0U);
  QM_ASSERT_EQ(at(trigs, 0).scene_type, 0U);
  QM_ASSERT_EQ(at(trigs, 0).vertex_indices.size(), std::size_t{40});
  QM_ASSERT_EQ(at(trigs, 1).terrain_type, 0U);
  QM_ASSERT_EQ(at(trigs, 1).scene_type, 1U);
  QM_ASSERT_EQ(at(trigs, 1).vertex_indices.size(), std::size_t{41});
  QM_ASSERT_EQ(at(trigs, 0).stb_id, 0x20000001U);
  QM_ASSERT_EQ(at(trigs, 1).stb_id, 0x20000002U);
}

void continuous_flag_tracks_base_chance() {
  const region::Region r = synth_region({0, 1});
  const CellLandblock lb = split_landblock();
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT_EQ(trigs.size(), std::size_t{2});
  QM_ASSERT(at(at(trigs, 0).ambient_sounds, 0).continuous);
  QM_ASSERT(!at(at(trigs, 1).ambient_sounds, 0).continuous);
}

void out_of_bounds_terrain_type_skipped() {
  const region::Region r = synth_region({0});
  CellLandblock lb = synth_landblock_uniform();
  for (std::size_t i = 0; i <= 80; ++i) {
    lb.terrain[i] = 0x007C;
  }
  const auto trigs = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT(trigs.empty());
}

void determinism_repeated_call_returns_equal() {
  const region::Region r = synth_region({0, 1});
  const CellLandblock lb = split_landblock();
  const auto a = bake_ambient_manifest(r, lb.terrain);
  const auto b = bake_ambient_manifest(r, lb.terrain);
  QM_ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    QM_ASSERT_EQ(at(a, i), at(b, i));
  }
}

}  // namespace tests
#endif  // QUILLMARSH_EVENT_BAKE_BUILD_CHECKS
}  // namespace quillmarsh_event_bake::ambient
