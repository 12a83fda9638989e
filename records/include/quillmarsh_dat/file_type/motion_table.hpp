// Motion table record: which animations play for each motion of a kind of setup.
//
// A motion key's high 16 bits are its stance. The maps' iteration order is unspecified; every
// reader walks them in ascending key order.
#ifndef QUILLMARSH_DAT_FILE_TYPE_MOTION_TABLE_HPP_
#define QUILLMARSH_DAT_FILE_TYPE_MOTION_TABLE_HPP_

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillmarsh_dat::file_type::motion_table {

// One animation of a motion with its frame range.
struct AnimationRef {
  std::uint32_t animation_id = 0;  // data-file identifier (class 0x03)
  std::int32_t low_frame = 0;      // first frame; negative counts as 0
  std::int32_t high_frame = -1;  // last frame, inclusive; negative or past the end: the last frame
  float aux_rate = 0.0F;         // carried, not read
};

// One motion's entry.
struct MotionData {
  std::vector<AnimationRef> anims;                           // stored order
  std::optional<std::array<std::uint32_t, 3>> aux_vector_a;  // carried, not read
  std::optional<std::array<std::uint32_t, 3>> aux_vector_b;  // carried, not read
  std::uint16_t aux_bits = 0;                                // carried, not read
};

using MotionMap = std::unordered_map<std::uint32_t, MotionData>;

struct MotionTable {
  std::unordered_map<std::uint32_t, std::uint32_t> aux_style_defaults;  // carried, never filled
  MotionMap cycles;                                                     // motion kind 0
  MotionMap modifiers;                                                  // motion kind 1
  std::unordered_map<std::uint32_t, MotionMap> links;  // outer key -> inner motion key; kind 2
  std::uint32_t id = 0;                                // data-file identifier
  std::uint32_t default_stance = 0;                    // compared with a key's high 16 bits
};

}  // namespace quillmarsh_dat::file_type::motion_table

#endif  // QUILLMARSH_DAT_FILE_TYPE_MOTION_TABLE_HPP_
