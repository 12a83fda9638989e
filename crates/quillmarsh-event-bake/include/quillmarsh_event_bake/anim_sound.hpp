// Animation sounds: the sound hooks that a setup's motion table reaches.
//
// Every `Sound` and `SoundTweaked` hook on a frame within a referenced frame range becomes one
// trigger, tagged with where it was reached. The animations are fetched one at a time through the
// caller's callback and released before the next one is fetched.
//
//   const auto triggers = anim_sound::bake_anim_sound_manifest(
//       setup_id, setup, motion_table,
//       [&](std::uint32_t id) -> std::optional<Animation> { return library.animation(id); });
//
// The callback, `fetch_animation`, is anything that can be called with an animation id and gives
// something that converts to `std::optional<Animation>`: a function (named with or without `&`), a
// function pointer, a lambda, a `FetchAnimation` or any object with a call operator. It must take
// the id as it is: as a `std::uint32_t`, a `const std::uint32_t&`, a wider integer type
// (`std::uint64_t`, `long long`) or `auto`. A parameter that cannot hold every 32-bit id (a
// narrower integer, `int`, `bool`, a floating-point type) would look up another animation, and is
// refused when the call compiles. The bake calls the very object that it is given, as a non-const
// lvalue (const when the object is const), never copies or moves it and never calls it after
// returning: a temporary is fine, and a mutable lambda or a stateful object keeps whatever its
// calls change.
#ifndef QUILLMARSH_EVENT_BAKE_ANIM_SOUND_HPP_
#define QUILLMARSH_EVENT_BAKE_ANIM_SOUND_HPP_

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "quillmarsh_dat/file_type/animation.hpp"
#include "quillmarsh_dat/file_type/motion_table.hpp"
#include "quillmarsh_dat/file_type/setup_model.hpp"
#include "quillmarsh_event_bake/internal/lookup_ref.hpp"

namespace quillmarsh_event_bake::anim_sound {

// An animation lookup that owns its callable, for a caller that keeps a callback in a variable
// before passing it; the bake takes it by reference. It must not be empty: an empty one throws
// std::bad_function_call when the bake calls it.
using FetchAnimation =
    std::function<std::optional<quillmarsh_dat::file_type::animation::Animation>(std::uint32_t)>;

// One sound hook reached through a motion table.
struct AnimSoundTrigger {
  std::uint32_t csetup_id = 0;                  // the setup identifier given to the bake
  std::uint32_t motion_table_id = 0;            // the motion table's id
  std::uint32_t motion_key = 0;                 // the entry's key; for links the inner key
  std::uint8_t motion_kind = 0;                 // 0 cycles, 1 modifiers, 2 links
  std::optional<std::uint32_t> link_outer_key;  // present for links only
  bool is_default_stance = false;               // (motion_key >> 16) == the table's default_stance
  std::uint32_t animation_did = 0;              // the reference's animation_id
  std::uint32_t hook_frame = 0;                 // frame index from the animation's first frame
  std::uint32_t hook_type = 0;                  // 1 Sound or 21 SoundTweaked
  std::uint32_t sound_id = 0;
  float priority = 0.0F;     // Sound: 0.0
  float probability = 0.0F;  // Sound: 1.0
  float volume = 0.0F;       // Sound: 1.0

  friend bool operator==(const AnimSoundTrigger&, const AnimSoundTrigger&) = default;
};

std::ostream& operator<<(std::ostream& os, const AnimSoundTrigger& trigger);

// The bakes themselves, through a non-owning reference to the caller's callback. Internal: call
// the templates below, which check the callback and make the reference. Named apart from them, so
// that a call with a callback that is refused is never offered these instead.
[[nodiscard]] std::vector<AnimSoundTrigger> bake_anim_sound_manifest_by_ref(
    std::uint32_t csetup_id, const quillmarsh_dat::file_type::setup_model::SetupModel& setup,
    const quillmarsh_dat::file_type::motion_table::MotionTable& motion_table,
    internal::LookupRef<quillmarsh_dat::file_type::animation::Animation> fetch_animation);
void enumerate_motion_data_by_ref(
    std::uint32_t csetup_id, std::uint32_t motion_table_id, std::uint32_t motion_key,
    std::uint8_t motion_kind, std::optional<std::uint32_t> link_outer_key, bool is_default_stance,
    const std::vector<quillmarsh_dat::file_type::motion_table::AnimationRef>& anims,
    internal::LookupRef<quillmarsh_dat::file_type::animation::Animation> fetch_animation,
    std::vector<AnimSoundTrigger>& out);

// Internal: whether `AnimationLookup` is an animation lookup (see above). When it is not, the
// compile stops here, with a message that says why as its first error.
template <class AnimationLookup>
consteval bool is_animation_lookup() {
  constexpr internal::LookupFault fault =
      internal::lookup_fault<AnimationLookup, quillmarsh_dat::file_type::animation::Animation>;
  static_assert(fault != internal::LookupFault::not_callable,
                "the lookup must be callable as an lvalue with a std::uint32_t id");
  static_assert(fault != internal::LookupFault::narrows_id,
                "the lookup must take a std::uint32_t id (or a wider integer, or auto): its "
                "parameter cannot hold every id");
  static_assert(fault != internal::LookupFault::wrong_result,
                "the lookup must return std::optional<Animation>");
  return fault == internal::LookupFault::none;
}

// The sound triggers of every entry of `motion_table`: maps walked cycles, modifiers, links (links
// by outer key, then inner key), keys ascending, then sorted stably by (motion_key, animation_did,
// hook_frame, hook_type). `setup` is not consulted.
//
// `fetch_animation` is called once for every animation reference visited, in that walk order and
// within an entry in stored order, also when an id repeats: nothing is cached. `std::nullopt`
// skips the reference: it yields no trigger and the walk goes on. A returned animation's own `id`
// is not read: its triggers carry the id that was asked for, the reference's `animation_id`, as
// `animation_did`. A callback that is no animation lookup (see above) stops the compile with a
// message that says why.
template <class AnimationLookup>
[[nodiscard]] std::vector<AnimSoundTrigger> bake_anim_sound_manifest(
    std::uint32_t csetup_id, const quillmarsh_dat::file_type::setup_model::SetupModel& setup,
    const quillmarsh_dat::file_type::motion_table::MotionTable& motion_table,
    AnimationLookup&& fetch_animation) {
  // Only a lookup reaches the bake: a refused one stops at its own message alone.
  if constexpr (is_animation_lookup<AnimationLookup>()) {
    return bake_anim_sound_manifest_by_ref(
        csetup_id, setup, motion_table,
        internal::LookupRef<quillmarsh_dat::file_type::animation::Animation>(fetch_animation));
  } else {
    return {};
  }
}

// Appends to `out` the triggers of one map entry's references, in emission order (references in
// stored order, frames ascending, hooks in stored order), unsorted. `fetch_animation` is called and
// checked as for `bake_anim_sound_manifest`.
template <class AnimationLookup>
void enumerate_motion_data(
    std::uint32_t csetup_id, std::uint32_t motion_table_id, std::uint32_t motion_key,
    std::uint8_t motion_kind, std::optional<std::uint32_t> link_outer_key, bool is_default_stance,
    const std::vector<quillmarsh_dat::file_type::motion_table::AnimationRef>& anims,
    AnimationLookup&& fetch_animation, std::vector<AnimSoundTrigger>& out) {
  if constexpr (is_animation_lookup<AnimationLookup>()) {
    enumerate_motion_data_by_ref(
        csetup_id, motion_table_id, motion_key, motion_kind, link_outer_key, is_default_stance,
        anims,
        internal::LookupRef<quillmarsh_dat::file_type::animation::Animation>(fetch_animation), out);
  }
}

}  // namespace quillmarsh_event_bake::anim_sound

#endif  // QUILLMARSH_EVENT_BAKE_ANIM_SOUND_HPP_
