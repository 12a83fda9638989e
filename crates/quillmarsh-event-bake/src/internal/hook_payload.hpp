// Internal: the one reader of hook payloads. It holds the minimum payload length of each hook code
// and decodes little-endian words byte by byte, so no extractor depends on the host's byte order or
// on the payload's alignment.
#ifndef QUILLMARSH_EVENT_BAKE_INTERNAL_HOOK_PAYLOAD_HPP_
#define QUILLMARSH_EVENT_BAKE_INTERNAL_HOOK_PAYLOAD_HPP_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "quillmarsh_dat/file_type/setup_model.hpp"

namespace quillmarsh_event_bake::internal {

// Little-endian 32-bit word at `offset`; the caller has checked the length.
[[nodiscard]] inline std::uint32_t le_word(std::span<const std::uint8_t> bytes,
                                           std::size_t offset) noexcept {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8U) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16U) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24U);
}

// A sound hook's arguments; a plain `Sound` hook plays at priority 0, probability 1, volume 1.
struct SoundPayload {
  std::uint32_t sound_id = 0;
  float priority = 0.0F;
  float probability = 1.0F;
  float volume = 1.0F;
};

// The arguments of a `Sound` (at least 4 bytes) or `SoundTweaked` (at least 16 bytes) hook; nothing
// for any other code or a shorter payload. A short `SoundTweaked` is never read as a `Sound`.
[[nodiscard]] inline std::optional<SoundPayload> read_sound_hook(
    const quillmarsh_dat::file_type::setup_model::AnimationHook& hook) noexcept {
  namespace sm = quillmarsh_dat::file_type::setup_model;
  const std::span<const std::uint8_t> bytes(hook.hook_payload);
  if (hook.hook_type == sm::kSoundTweakedHook && bytes.size() >= 16) {
    return SoundPayload{le_word(bytes, 0), std::bit_cast<float>(le_word(bytes, 4)),
                        std::bit_cast<float>(le_word(bytes, 8)),
                        std::bit_cast<float>(le_word(bytes, 12))};
  }
  if (hook.hook_type == sm::kSoundHook && bytes.size() >= 4) {
    return SoundPayload{le_word(bytes, 0)};
  }
  return std::nullopt;
}

// A particle hook's arguments.
struct ParticlePayload {
  std::uint32_t emitter_id = 0;
  std::uint32_t part_index = 0;
  bool blocking = false;  // a `CreateBlockingParticle` hook
};

// The arguments of a `CreateParticle` or `CreateBlockingParticle` hook with at least 8 payload
// bytes; nothing for any other code or a shorter payload.
[[nodiscard]] inline std::optional<ParticlePayload> read_particle_hook(
    const quillmarsh_dat::file_type::setup_model::AnimationHook& hook) noexcept {
  namespace sm = quillmarsh_dat::file_type::setup_model;
  const bool blocking = hook.hook_type == sm::kCreateBlockingParticleHook;
  if ((!blocking && hook.hook_type != sm::kCreateParticleHook) || hook.hook_payload.size() < 8) {
    return std::nullopt;
  }
  const std::span<const std::uint8_t> bytes(hook.hook_payload);
  return ParticlePayload{le_word(bytes, 0), le_word(bytes, 4), blocking};
}

}  // namespace quillmarsh_event_bake::internal

#endif  // QUILLMARSH_EVENT_BAKE_INTERNAL_HOOK_PAYLOAD_HPP_
