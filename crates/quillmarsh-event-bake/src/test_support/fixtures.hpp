// Test support: the builders of records that the checks, the tests, the benchmarks and the fuzz
// seeds share, so that each is written once. Payloads are little-endian words, as the hook readers
// decode them; every hook's carried value is 0.
//
//   const Animation anim =
//       animation_from_hooks(0x03000010, {{sound_hook(1)}, {}, {sound_hook(2)}});
//   const ScriptHookEntry entry = particle_entry(kCreateParticleHook, 0x32000455, 0.5);
#ifndef QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_FIXTURES_HPP_
#define QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_FIXTURES_HPP_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "quillmarsh_dat/file_type/animation.hpp"
#include "quillmarsh_dat/file_type/physics_script.hpp"
#include "quillmarsh_dat/file_type/setup_model.hpp"
#include "quillmarsh_event_bake/landblock.hpp"

namespace quillmarsh_event_bake::test_support {

// The words in order, each as four little-endian bytes.
[[nodiscard]] inline std::vector<std::uint8_t> le_bytes(
    std::initializer_list<std::uint32_t> words) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 4);
  for (const std::uint32_t word : words) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
  }
  return bytes;
}

// A hook of any type code with the payload as given.
[[nodiscard]] inline quillmarsh_dat::file_type::setup_model::AnimationHook hook_of(
    std::uint32_t hook_type, std::vector<std::uint8_t> payload) {
  return {.hook_type = hook_type, .hook_payload = std::move(payload), .aux_direction = 0};
}

// A Sound hook: the sound id, 4 bytes.
[[nodiscard]] inline quillmarsh_dat::file_type::setup_model::AnimationHook sound_hook(
    std::uint32_t sound_id) {
  return hook_of(quillmarsh_dat::file_type::setup_model::kSoundHook, le_bytes({sound_id}));
}

// A SoundTweaked hook: the sound id, then priority, probability and volume as float bits, 16 bytes.
[[nodiscard]] inline quillmarsh_dat::file_type::setup_model::AnimationHook sound_tweaked_hook(
    std::uint32_t sound_id, float priority, float probability, float volume) {
  return hook_of(
      quillmarsh_dat::file_type::setup_model::kSoundTweakedHook,
      le_bytes({sound_id, std::bit_cast<std::uint32_t>(priority),
                std::bit_cast<std::uint32_t>(probability), std::bit_cast<std::uint32_t>(volume)}));
}

// A particle hook of `hook_type` (CreateParticle or CreateBlockingParticle): the emitter id, the
// part index, then zeros, cut or filled to `payload_size` bytes (40 in the data; a reader needs 8).
[[nodiscard]] inline quillmarsh_dat::file_type::setup_model::AnimationHook particle_hook(
    std::uint32_t hook_type, std::uint32_t emitter_id, std::uint32_t part_index = 0,
    std::size_t payload_size = 40) {
  std::vector<std::uint8_t> payload = le_bytes({emitter_id, part_index});
  payload.resize(payload_size, 0);
  return hook_of(hook_type, std::move(payload));
}

// A physics-script entry: `hook`, started at `start_time` seconds.
[[nodiscard]] inline quillmarsh_dat::file_type::physics_script::ScriptHookEntry script_entry(
    quillmarsh_dat::file_type::setup_model::AnimationHook hook, double start_time = 0.0) {
  return {.hook = std::move(hook), .start_time = start_time};
}

// A physics-script entry of a particle hook with part index 0 (see `particle_hook`).
[[nodiscard]] inline quillmarsh_dat::file_type::physics_script::ScriptHookEntry particle_entry(
    std::uint32_t hook_type, std::uint32_t emitter_id, double start_time) {
  return script_entry(particle_hook(hook_type, emitter_id), start_time);
}

// An animation with one frame per hook list, in list order, and `num_frames` their count; a list
// without hooks still occupies its frame.
[[nodiscard]] inline quillmarsh_dat::file_type::animation::Animation animation_from_hooks(
    std::uint32_t id,
    std::vector<std::vector<quillmarsh_dat::file_type::setup_model::AnimationHook>> hook_lists) {
  quillmarsh_dat::file_type::animation::Animation anim;
  anim.id = id;
  anim.frames.reserve(hook_lists.size());
  for (auto& hooks : hook_lists) {
    quillmarsh_dat::file_type::setup_model::AnimationFrame frame;
    frame.hooks = std::move(hooks);
    anim.frames.push_back(std::move(frame));
  }
  anim.num_frames = static_cast<std::uint32_t>(anim.frames.size());
  return anim;
}

// Calls `each` with a record that holds one trigger of `bake` alone, for every trigger, in the
// writer's order of the lists: the lines of a record written one at a time.
template <class Each>
void for_each_trigger_alone(const landblock::LandblockEventBake& bake, Each&& each) {
  using landblock::LandblockEventBake;
  const auto alone = [&each](auto list, const auto& trigger) {
    LandblockEventBake one;
    (one.*list).push_back(trigger);
    each(std::move(one));
  };
  for (const auto& t : bake.ambient_triggers) {
    alone(&LandblockEventBake::ambient_triggers, t);
  }
  for (const auto& t : bake.anim_sound_triggers) {
    alone(&LandblockEventBake::anim_sound_triggers, t);
  }
  for (const auto& t : bake.particle_triggers) {
    alone(&LandblockEventBake::particle_triggers, t);
  }
  for (const auto& t : bake.sky_chain_triggers) {
    alone(&LandblockEventBake::sky_chain_triggers, t);
  }
}

}  // namespace quillmarsh_event_bake::test_support

namespace quillmarsh_event_bake::landblock::tests {

// The bake record of the landblock checks, one trigger of each kind, whose four lines the writer's
// tests know byte for byte; defined beside those checks.
[[nodiscard]] LandblockEventBake synthetic_bake();

}  // namespace quillmarsh_event_bake::landblock::tests

#endif  // QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_FIXTURES_HPP_
