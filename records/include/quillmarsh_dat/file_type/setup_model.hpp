// Setup model record, and the hook records that animations and physics scripts share.
//
// Hook payloads are little-endian. Each hook type code has a fixed layout and a minimum payload
// length:
//   kSoundHook (1)                    bytes 0-3 sound id                                  4 bytes
//   kCreateParticleHook (13)          bytes 0-3 emitter id, bytes 4-7 part index          8 bytes
//   kSoundTweakedHook (21)            bytes 0-3 sound id, then priority, probability,
//                                     volume as 32-bit floats                             16 bytes
//   kCreateBlockingParticleHook (26)  as kCreateParticleHook, marked blocking             8 bytes
// A hook shorter than its code's minimum is never read, not even as another code; bytes past the
// minimum are ignored. Every other code is ignored by every reader.
#ifndef QUILLMARSH_DAT_FILE_TYPE_SETUP_MODEL_HPP_
#define QUILLMARSH_DAT_FILE_TYPE_SETUP_MODEL_HPP_

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillmarsh_dat::file_type::setup_model {

inline constexpr std::uint32_t kSoundHook = 1;
inline constexpr std::uint32_t kCreateParticleHook = 13;
inline constexpr std::uint32_t kSoundTweakedHook = 21;
inline constexpr std::uint32_t kCreateBlockingParticleHook = 26;

// One event attached to an animation frame or a physics-script entry.
struct AnimationHook {
  std::uint32_t hook_type = 0;             // the type code
  std::vector<std::uint8_t> hook_payload;  // arguments, laid out per code (see above)
  std::uint32_t aux_direction = 0;         // carried, not read
};

// One frame of an animation.
struct AnimationFrame {
  std::vector<std::array<std::uint32_t, 7>> aux_frames;  // carried, not read
  std::vector<AnimationHook> hooks;                      // stored order
};

// An element of a setup model's carried lists that owns a byte buffer; no operation reads it.
struct AuxSetupBlob {
  std::vector<std::uint8_t> bytes;
  std::uint32_t value = 0;
};

// A value of a setup model's carried map that owns two lists; no operation reads it.
struct AuxSetupGroup {
  std::vector<std::array<std::uint32_t, 2>> entries;
  std::vector<AuxSetupBlob> blobs;
};

// A setup model: the model that may draw a sky object. The bake reads only `default_script`.
struct SetupModel {
  std::uint32_t id = 0;                         // data-file identifier (class 0x02); not read
  std::optional<std::uint32_t> default_script;  // default physics script; any class, unchecked here
  std::vector<std::uint32_t> aux_parts;         // carried, not read
  std::vector<std::uint32_t> aux_parents;       // carried, not read
  std::vector<std::array<float, 3>> aux_scales;                     // carried, not read
  std::unordered_map<std::uint32_t, std::uint32_t> aux_holding;     // carried, not read
  std::unordered_map<std::uint32_t, std::uint32_t> aux_connection;  // carried, not read
  std::unordered_map<std::uint32_t, AuxSetupGroup> aux_placements;  // carried, not read
  std::vector<std::array<float, 4>> aux_cylinders;                  // carried, not read
  std::vector<std::array<float, 4>> aux_spheres;                    // carried, not read
  std::unordered_map<std::uint32_t, std::uint32_t> aux_lights;      // carried, not read
  std::optional<std::uint32_t> aux_option_a;                        // carried, not read
  std::optional<std::uint32_t> aux_option_b;                        // carried, not read
  std::optional<std::uint32_t> aux_option_c;                        // carried, not read
  std::optional<std::uint32_t> aux_option_d;                        // carried, not read
  std::uint32_t aux_flags = 0;                                      // carried, not read
  float aux_height = 0.0F;                                          // carried, not read
  float aux_radius = 0.0F;                                          // carried, not read
};

}  // namespace quillmarsh_dat::file_type::setup_model

#endif  // QUILLMARSH_DAT_FILE_TYPE_SETUP_MODEL_HPP_
