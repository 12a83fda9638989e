// The extractor's flat table of the 1024 (terrain type, scene type) keys, checked against a plain
// ordered-map grouping on landblocks whose keys a wrong packing of the two fields would merge.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"

namespace quillmarsh_event_bake::ambient {
namespace {

namespace region = quillmarsh_dat::file_type::region;
using Codes = std::vector<std::uint16_t>;

constexpr std::uint32_t kKeys = 32 * 32;

// The bits of a terrain code that belong to neither field.
constexpr std::uint16_t kUnusedBits = 0x0783;

// The terrain code of a key, with `unused` in the bits that take no part.
constexpr std::uint16_t code_of(std::uint32_t terrain_type, std::uint32_t scene_type,
                                std::uint16_t unused = 0) {
  return static_cast<std::uint16_t>((scene_type << 11U) | (terrain_type << 2U) |
                                    (unused & kUnusedBits));
}

// A region in which every key leads somewhere of its own, so that a trigger shows which key it
// came from: key k = 32 * terrain type + scene type is scene info 1023 - k, whose sound table is
// table k, of stb_id 0x20000000 + k and k % 3 sounds. Every fifth key (k % 5 == 4) has no sound
// table, so that keys that are skipped stand among keys that resolve; the four corner keys resolve.
region::Region keyed_region() {
  region::Region r;
  std::vector<region::SceneType> scenes(kKeys);
  std::vector<region::AmbientSTBDesc> tables(kKeys);
  for (std::uint32_t k = 0; k < kKeys; ++k) {
    scenes[kKeys - 1 - k].stb_index = k % 5 == 4 ? -1 : static_cast<std::int32_t>(k);
    tables[k].stb_id = 0x20000000U + k;
    for (std::uint32_t s = 0; s < k % 3; ++s) {
      tables[k].sounds.push_back({.s_type = k,
                                  .volume = static_cast<float>(s),
                                  .base_chance = 0.0F,
                                  .min_rate = 1.0F,
                                  .max_rate = 2.0F});
    }
  }
  r.scene_info = std::move(scenes);
  r.sound_info = std::move(tables);
  for (std::uint32_t t = 0; t < 32; ++t) {
    region::TerrainType type;
    for (std::uint32_t s = 0; s < 32; ++s) {
      type.scene_types.push_back(kKeys - 1 - (32 * t + s));
    }
    r.terrain_info.terrain_types.push_back(std::move(type));
  }
  return r;
}

// The triggers as the extractor's rules state them: positions grouped in an ordered map of keys,
// each group resolved with every range test, in key order.
std::vector<AmbientTrigger> reference_manifest(const region::Region& r, const Codes& codes) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> groups;
  for (std::uint32_t i = 0; i < codes.size(); ++i) {
    groups[{(codes[i] >> 2U) & 0x1FU, static_cast<std::uint32_t>(codes[i] >> 11U)}].push_back(i);
  }
  std::vector<AmbientTrigger> triggers;
  for (const auto& [key, positions] : groups) {
    const auto& types = r.terrain_info.terrain_types;
    if (key.first >= types.size() || key.second >= types[key.first].scene_types.size()) {
      continue;
    }
    const std::uint32_t scene_idx = types[key.first].scene_types[key.second];
    if (scene_idx >= r.scene_info->size()) {
      continue;
    }
    const std::int32_t stb = (*r.scene_info)[scene_idx].stb_index;
    if (stb < 0 || static_cast<std::size_t>(stb) >= r.sound_info->size()) {
      continue;
    }
    const region::AmbientSTBDesc& table = (*r.sound_info)[static_cast<std::size_t>(stb)];
    AmbientTrigger t{.terrain_type = key.first,
                     .scene_type = key.second,
                     .scene_info_idx = scene_idx,
                     .stb_index = static_cast<std::uint32_t>(stb),
                     .stb_id = table.stb_id,
                     .vertex_indices = positions,
                     .ambient_sounds = {}};
    for (const region::AmbientSoundDesc& s : table.sounds) {
      t.ambient_sounds.push_back(
          {s.s_type, s.volume, s.base_chance, s.min_rate, s.max_rate, s.base_chance == 0.0F});
    }
    triggers.push_back(std::move(t));
  }
  return triggers;
}

// `codes` with each code followed by its key's code with every unused bit set.
Codes with_unused_bits(const Codes& codes) {
  Codes out;
  for (const std::uint16_t c : codes) {
    out.push_back(c);
    out.push_back(static_cast<std::uint16_t>(c | kUnusedBits));
  }
  return out;
}

TEST(AmbientKeys, EveryKeyKeepsASlotOfItsOwn) {
  struct Case {
    const char* what;
    Codes codes;
  };
  // Every key, each met twice, in an order that jumps about the table, the unused bits varying.
  Codes all_keys;
  for (std::uint32_t i = 0; i < 2 * kKeys; ++i) {
    const std::uint32_t k = (i * 769U + 5U) % kKeys;
    all_keys.push_back(code_of(k / 32, k % 32, static_cast<std::uint16_t>(i * 0x0181U)));
  }
  // A landblock's 81 codes on 81 keys, starting on the last key and ending on the first.
  Codes landblock{code_of(31, 31)};
  for (std::uint32_t i = 1; i < 80; ++i) {
    const std::uint32_t k = (i * 397U) % kKeys;
    landblock.push_back(code_of(k / 32, k % 32));
  }
  landblock.push_back(code_of(0, 0));

  const std::vector<Case> cases = {
      {"every extreme of both fields, bare and with the unused bits set",
       with_unused_bits({code_of(31, 31), code_of(0, 31), code_of(31, 0), code_of(0, 0),
                         code_of(0, 31), code_of(31, 31)})},
      // t + s, t ^ s, t * 31 + s and a sum of the two fields' bits all merge these.
      {"fields swapped",
       {code_of(1, 2), code_of(2, 1), code_of(0, 31), code_of(31, 0), code_of(5, 17),
        code_of(17, 5), code_of(1, 0), code_of(0, 1)}},
      // A four-bit field, (t << 4) | s or t + 16 * s, merges each pair.
      {"one field read as four bits",
       {code_of(1, 0), code_of(0, 16), code_of(16, 0), code_of(0, 1), code_of(1, 1),
        code_of(0, 17)}},
      // A nine-bit key, or either field cut to four bits, merges each pair.
      {"the top bit of a field dropped",
       {code_of(16, 5), code_of(0, 5), code_of(3, 16), code_of(3, 0), code_of(31, 31),
        code_of(15, 31), code_of(31, 15)}},
      // (1, 2) and (0, 4) are skipped; a four-bit field merges the first with (0, 18), a nine-bit
      // key the second with (16, 4), and a slip by one slot reaches (0, 3) or (0, 5).
      {"skipped keys beside keys that resolve",
       {code_of(1, 2), code_of(0, 18), code_of(0, 4), code_of(16, 4), code_of(0, 3), code_of(0, 5),
        code_of(1, 2)}},
      {"a landblock of 81 keys", landblock},
      {"all 1024 keys", all_keys},
  };
  const region::Region r = keyed_region();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<AmbientTrigger> triggers = bake_ambient_manifest(r, c.codes);
    const std::vector<AmbientTrigger> expected = reference_manifest(r, c.codes);
    EXPECT_EQ(triggers.size(), expected.size());
    for (std::size_t i = 0; i < triggers.size() && i < expected.size(); ++i) {
      if (!(triggers[i] == expected[i])) {
        ADD_FAILURE() << "trigger " << i << " is\n  " << triggers[i] << "\nnot\n  " << expected[i];
        break;
      }
    }
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake::ambient
