// Animation record: an ordered list of frames, each with its hooks.
#ifndef QUILLMARSH_DAT_FILE_TYPE_ANIMATION_HPP_
#define QUILLMARSH_DAT_FILE_TYPE_ANIMATION_HPP_

#include <array>
#include <cstdint>
#include <vector>

#include "quillmarsh_dat/file_type/setup_model.hpp"

namespace quillmarsh_dat::file_type::animation {

using setup_model::AnimationFrame;
using setup_model::AnimationHook;

// Readers take the frame count from `frames.size()`, never from `num_frames`.
struct Animation {
  std::vector<std::array<std::uint32_t, 7>> aux_part_frames;  // carried, not read
  std::vector<AnimationFrame> frames;  // a frame's position (from 0) is its frame index
  std::uint32_t id = 0;                // data-file identifier (class 0x03)
  std::uint32_t aux_flags = 0;         // carried, not read
  std::uint32_t aux_num_parts = 0;     // carried, not read
  std::uint32_t num_frames = 0;        // the stated frame count; not read
};

}  // namespace quillmarsh_dat::file_type::animation

#endif  // QUILLMARSH_DAT_FILE_TYPE_ANIMATION_HPP_
