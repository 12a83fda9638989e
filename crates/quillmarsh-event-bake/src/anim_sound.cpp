// Animation sound extractor. Rules this file keeps: the maps are walked cycles, modifiers, links,
// each by ascending key, never in the hash maps' own order; the callback is called once per visited
// reference and each animation it returns is released before the next fetch; frame ranges are
// clamped to the frames the animation really has, so no index can leave the list; hook payloads
// are read only through the shared hook reader.
#include "quillmarsh_event_bake/anim_sound.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "check/assert.hpp"
#include "check/checks.hpp"
#include "internal/debug_text.hpp"
#include "internal/hook_payload.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::anim_sound {  // NOLINT(modernize-concat-nested-namespaces)

namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
#ifndef QUILLMARSH_EVENT_BAKE_BUILD_CHECKS  // the module; its checks below are built apart
namespace {

// These three values go unchanged into each trigger's `motion_kind`. They follow the order in
// which the maps are walked, but the final sort does not look at them.
constexpr std::uint8_t kCycleKind = 0;
constexpr std::uint8_t kModifierKind = 1;
constexpr std::uint8_t kLinkKind = 2;

// The keys of a hash map in ascending order: the map's own order is not defined.
template <class Map>
std::vector<std::uint32_t> sorted_keys(const Map& map) {
  std::vector<std::uint32_t> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) {
    keys.push_back(entry.first);
  }
  // Ascending keys fix the order of the fetches, and also the final order of triggers that tie in
  // the closing sort, so the result cannot depend on how the hash map was filled.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A key lies in the default stance when its high 16 bits equal it: never in a stance > 0xFFFF.
bool in_default_stance(std::uint32_t motion_key, std::uint32_t default_stance) {
  // Key 0x400005 shifted right by 16 gives 0x40, so it matches a default stance of 0x40; the low
  // half, here 0x0005, plays no part.
  return (motion_key >> 16U) == default_stance;
}

// Walks one motion map and appends to `out` without clearing it, so successive calls build up one
// list. `link_outer_key` is the same for the whole map: empty for cycles and modifiers, the outer
// key for a map of links.
void enumerate_map(std::uint32_t csetup_id, const motion_table::MotionTable& table,
                   const motion_table::MotionMap& map, std::uint8_t motion_kind,
                   std::optional<std::uint32_t> link_outer_key,
                   internal::LookupRef<animation::Animation> fetch_animation,
                   std::vector<AnimSoundTrigger>& out) {
  for (const std::uint32_t key : sorted_keys(map)) {
    // `at` cannot miss, since the keys were just taken from this same map. The `anims` list is
    // passed by reference, so the map must stay unchanged while the callback runs. For links the
    // stance is judged by the inner key, not by the outer one.
    enumerate_motion_data_by_ref(csetup_id, table.id, key, motion_kind, link_outer_key,
                                 in_default_stance(key, table.default_stance), map.at(key).anims,
                                 fetch_animation, out);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const AnimSoundTrigger& trigger) {
  return internal::DebugStruct(os, "AnimSoundTrigger")
      .field("csetup_id", trigger.csetup_id)
      .field("motion_table_id", trigger.motion_table_id)
      .field("motion_key", trigger.motion_key)
      .field("motion_kind", trigger.motion_kind)
      .field("link_outer_key", trigger.link_outer_key)
      .field("is_default_stance", trigger.is_default_stance)
      .field("animation_did", trigger.animation_did)
      .field("hook_frame", trigger.hook_frame)
      .field("hook_type", trigger.hook_type)
      .field("sound_id", trigger.sound_id)
      .field("priority", trigger.priority)
      .field("probability", trigger.probability)
      .field("volume", trigger.volume)
      .finish();
}

// Appends the triggers of one motion's references, in stored order and unsorted; the caller does
// the sorting. The identifying arguments are copied into each trigger as given and are not checked
// against one another. An animation that is referenced twice is fetched twice, and gives its
// triggers twice when both ranges cover them.
void enumerate_motion_data_by_ref(std::uint32_t csetup_id, std::uint32_t motion_table_id,
                                  std::uint32_t motion_key, std::uint8_t motion_kind,
                                  std::optional<std::uint32_t> link_outer_key,
                                  bool is_default_stance,
                                  const std::vector<motion_table::AnimationRef>& anims,
                                  internal::LookupRef<animation::Animation> fetch_animation,
                                  std::vector<AnimSoundTrigger>& out) {
  for (const motion_table::AnimationRef& ref : anims) {
    // Scoped to this reference: the animation is released before the next one is fetched.
    const std::optional<animation::Animation> fetched = fetch_animation(ref.animation_id);
    // A missing animation drops this reference alone; the later ones in the list are still walked.
    if (!fetched.has_value()) {
      continue;
    }
    const std::vector<setup_model::AnimationFrame>& frames = fetched->frames;
    const std::size_t n = frames.size();
    // This test has to come before `n - 1` below: with no frames the unsigned subtraction would
    // wrap to a huge index and the loop would read past the list.
    if (n == 0) {
      continue;
    }
    // A negative start becomes 0. A start past the end is not clamped here; the `high < low` test
    // catches it.
    const std::size_t low = ref.low_frame > 0 ? static_cast<std::size_t>(ref.low_frame) : 0;
    // The end is inclusive, and a negative or too large one means the last frame. With 3 frames, a
    // `high_frame` of -1 or 7 gives 2, while 1 stays 1.
    const std::size_t high = (ref.high_frame >= 0 && static_cast<std::size_t>(ref.high_frame) < n)
                                 ? static_cast<std::size_t>(ref.high_frame)
                                 : n - 1;
    // Covers a reversed range, such as 2 to 1, and a start past the last frame: with 3 frames and
    // a `low_frame` of 5, `high` is at most 2, so the reference gives nothing.
    if (high < low) {
      continue;
    }
    for (std::size_t f = low; f <= high; ++f) {
      for (const setup_model::AnimationHook& hook : frames[f].hooks) {
        // The reader decides what counts as a sound hook; an empty result passes over this hook,
        // and the rest of the frame is still read.
        const std::optional<internal::SoundPayload> sound = internal::read_sound_hook(hook);
        if (!sound.has_value()) {
          continue;
        }
        // `hook_frame` is the index in the animation's whole frame list, not an offset from `low`:
        // a range that starts at frame 2 reports 2 first. `animation_did` is the id that was asked
        // for, not the id stored in the fetched record.
        out.push_back(AnimSoundTrigger{
            .csetup_id = csetup_id,
            .motion_table_id = motion_table_id,
            .motion_key = motion_key,
            .motion_kind = motion_kind,
            .link_outer_key = link_outer_key,
            .is_default_stance = is_default_stance,
            .animation_did = ref.animation_id,
            .hook_frame = static_cast<std::uint32_t>(f),
            .hook_type = hook.hook_type,
            .sound_id = sound->sound_id,
            .priority = sound->priority,
            .probability = sound->probability,
            .volume = sound->volume,
        });
      }
    }
  }
}

// Gathers everything into one list in three passes, then sorts it once. The callback therefore
// sees ids in walking order, which can differ from the order of the returned triggers. Each pass
// gets its own copy of the reference wrapper, and all of them reach the same callable.
std::vector<AnimSoundTrigger> bake_anim_sound_manifest_by_ref(
    std::uint32_t csetup_id, const setup_model::SetupModel& /*setup*/,
    const motion_table::MotionTable& motion_table,
    internal::LookupRef<animation::Animation> fetch_animation) {
  std::vector<AnimSoundTrigger> out;
  enumerate_map(csetup_id, motion_table, motion_table.cycles, kCycleKind, std::nullopt,
                fetch_animation, out);
  enumerate_map(csetup_id, motion_table, motion_table.modifiers, kModifierKind, std::nullopt,
                fetch_animation, out);
  // Links are nested one level deeper: each outer key holds a motion map of its own. Outer key
  // 0x40 with inner key 0x400007 gives `motion_key` 0x400007 and `link_outer_key` 0x40.
  for (const std::uint32_t outer : sorted_keys(motion_table.links)) {
    enumerate_map(csetup_id, motion_table, motion_table.links.at(outer), kLinkKind, outer,
                  fetch_animation, out);
  }
  // Stable: triggers of equal key keep their append order (cycles, modifiers, links; references,
  // frames and hooks in stored order).
  std::stable_sort(out.begin(), out.end(),
                   [](const AnimSoundTrigger& a, const AnimSoundTrigger& b) {
                     // Compares field by field, the first difference deciding. Kind and outer key
                     // are left out, so a cycle and a modifier that agree in all four fields stay
                     // in that order. Two references under one key to the same animation
                     // interleave by frame: if each gives a sound on frames 0 and 1, the order is
                     // 0, 0, 1, 1, with the first reference ahead in each pair.
                     return std::tie(a.motion_key, a.animation_did, a.hook_frame, a.hook_type) <
                            std::tie(b.motion_key, b.animation_did, b.hook_frame, b.hook_type);
                   });
  return out;
}
#else   // the module's checks, built into the self-check programs only, never the library
namespace tests {
namespace {

using check::at;
using test_support::animation_from_hooks;
using test_support::particle_hook;
using test_support::sound_hook;
using test_support::sound_tweaked_hook;

constexpr std::uint32_t kSetupId = 0x02000123;
constexpr std::uint32_t kTableId = 0x09000001;

setup_model::SetupModel check_setup_model() {
  setup_model::SetupModel setup;
  // The same constant is also passed as the `csetup_id` argument, so a check can compare a trigger
  // with either.
  setup.id = kSetupId;
  return setup;
}

// A CreateParticle hook of 40 zero bytes.
setup_model::AnimationHook create_particle_hook() {
  return particle_hook(setup_model::kCreateParticleHook, 0);
}

// One reference to `animation_id`, through its last frame.
motion_table::MotionData motion_data_for(std::uint32_t animation_id) {
  motion_table::MotionData data;
  data.anims.push_back(motion_table::AnimationRef{
      .animation_id = animation_id, .low_frame = 0, .high_frame = -1, .aux_rate = 30.0F});
  return data;
}

// The copy-on-match callback: a deep copy of `anim` for its own id, nothing for any other.
auto copy_on_match(const animation::Animation& anim) {
  // The lambda holds a reference to `anim`, so the animation must outlive it; the checks pass a
  // named local.
  return [&anim](std::uint32_t id) -> std::optional<animation::Animation> {
    if (id == anim.id) {
      return anim;
    }
    return std::nullopt;
  };
}

motion_table::MotionTable motion_table_with_cycle(std::uint32_t animation_id) {
  motion_table::MotionTable table;
  table.id = kTableId;
  // 0x40 is the high half of the cycle key 0x400005 below, so triggers from this table count as
  // default stance.
  table.default_stance = 0x40;
  table.cycles.emplace(0x400005, motion_data_for(animation_id));
  return table;
}

}  // namespace

void determinism_repeated_call() {
  const setup_model::SetupModel setup = check_setup_model();
  const animation::Animation anim =
      animation_from_hooks(0x03000010, {{sound_hook(1)}, {}, {sound_hook(2), sound_hook(3)}});
  const motion_table::MotionTable table = motion_table_with_cycle(0x03000010);
  const auto first = bake_anim_sound_manifest(kSetupId, setup, table, copy_on_match(anim));
  const auto second = bake_anim_sound_manifest(kSetupId, setup, table, copy_on_match(anim));
  QM_ASSERT_EQ(first, second);
  QM_ASSERT_EQ(first.size(), std::size_t{3});
  QM_ASSERT_EQ(at(first, 0).hook_frame, 0U);
  QM_ASSERT_EQ(at(first, 0).sound_id, 1U);
  // The middle frame has no hooks but still counts, so the second sound is on frame 2, not 1.
  QM_ASSERT_EQ(at(first, 1).hook_frame, 2U);
  QM_ASSERT_EQ(at(first, 1).sound_id, 2U);
  QM_ASSERT_EQ(at(first, 2).hook_frame, 2U);
  // Sounds 2 and 3 tie in all four sort fields, so their order here rests on the sort being
  // stable.
  QM_ASSERT_EQ(at(first, 2).sound_id, 3U);
}

void one_sound_hook_on_one_frame() {
  const setup_model::SetupModel setup = check_setup_model();
  const animation::Animation anim = animation_from_hooks(0x03000010, {{sound_hook(0x100)}});
  const motion_table::MotionTable table = motion_table_with_cycle(0x03000010);
  // Set only when the requested id matches, which shows that the walk asks for the id held in the
  // reference.
  bool fetched = false;
  const auto triggers = bake_anim_sound_manifest(
      kSetupId, setup, table, [&](std::uint32_t id) -> std::optional<animation::Animation> {
        if (id == anim.id) {
          fetched = true;
          return anim;
        }
        return std::nullopt;
      });
  QM_ASSERT(fetched);
  QM_ASSERT_EQ(triggers.size(), std::size_t{1});
  const AnimSoundTrigger& t = at(triggers, 0);
  QM_ASSERT_EQ(t.csetup_id, setup.id);
  QM_ASSERT_EQ(t.animation_did, anim.id);
  QM_ASSERT_EQ(t.hook_type, 1U);
  QM_ASSERT_EQ(t.sound_id, 0x100U);
  QM_ASSERT_EQ(t.hook_frame, 0U);
  QM_ASSERT(t.is_default_stance);
}

void non_sound_hooks_are_filtered_out() {
  const setup_model::SetupModel setup = check_setup_model();
  // Particle hooks stand on both sides of the sound hook, so the check fails if the walk stops at
  // the first hook it cannot use.
  const animation::Animation anim = animation_from_hooks(
      0x03000010, {{create_particle_hook(), sound_hook(123), create_particle_hook()}});
  const motion_table::MotionTable table = motion_table_with_cycle(0x03000010);
  const auto triggers = bake_anim_sound_manifest(kSetupId, setup, table, copy_on_match(anim));
  QM_ASSERT_EQ(triggers.size(), std::size_t{1});
  QM_ASSERT_EQ(at(triggers, 0).sound_id, 123U);
}

void sound_tweaked_payload_is_decoded() {
  const setup_model::SetupModel setup = check_setup_model();
  // Volume 0.8 is the float of bit pattern 0x3F4CCCCD.
  const animation::Animation anim =
      animation_from_hooks(0x03000010, {{sound_tweaked_hook(0x200, 0.5F, 0.75F, 0.8F)}});
  const motion_table::MotionTable table = motion_table_with_cycle(0x03000010);
  const auto triggers = bake_anim_sound_manifest(kSetupId, setup, table, copy_on_match(anim));
  QM_ASSERT_EQ(triggers.size(), std::size_t{1});
  const AnimSoundTrigger& t = at(triggers, 0);
  QM_ASSERT_EQ(t.hook_type, 21U);
  QM_ASSERT_EQ(t.sound_id, 0x200U);
  QM_ASSERT_NEAR(t.priority, 0.5F, 1e-6F);
  QM_ASSERT_NEAR(t.probability, 0.75F, 1e-6F);
  QM_ASSERT_NEAR(t.volume, 0.8F, 1e-6F);
}

void modifiers_and_links_buckets_walked() {
  const setup_model::SetupModel setup = check_setup_model();
  const animation::Animation a = animation_from_hooks(0x03000010, {{sound_hook(100)}});
  const animation::Animation b = animation_from_hooks(0x03000020, {{sound_hook(200)}});
  const animation::Animation c = animation_from_hooks(0x03000030, {{sound_hook(300)}});
  motion_table::MotionTable table;
  table.id = kTableId;
  table.default_stance = 0x40;
  table.cycles.emplace(0x400005, motion_data_for(a.id));
  table.modifiers.emplace(0x400006, motion_data_for(b.id));
  motion_table::MotionMap inner;
  inner.emplace(0x400007, motion_data_for(c.id));
  table.links.emplace(0x40, std::move(inner));

  const auto triggers = bake_anim_sound_manifest(
      kSetupId, setup, table, [&](std::uint32_t id) -> std::optional<animation::Animation> {
        // The list holds pointers, so looping over it copies no animation; the copy is made only
        // on a match, at the return.
        for (const animation::Animation* anim : {&a, &b, &c}) {
          if (id == anim->id) {
            return *anim;
          }
        }
        return std::nullopt;
      });
  QM_ASSERT_EQ(triggers.size(), std::size_t{3});
  std::vector<std::uint8_t> kinds;
  kinds.reserve(triggers.size());
  for (const AnimSoundTrigger& t : triggers) {
    kinds.push_back(t.motion_kind);
  }
  // Sorted first, so that the comparison asks only for one trigger of each kind and does not
  // depend on the order of the output.
  std::sort(kinds.begin(), kinds.end());
  QM_ASSERT_EQ(kinds, (std::vector<std::uint8_t>{0, 1, 2}));
  const auto link = std::find_if(triggers.begin(), triggers.end(),
                                 [](const AnimSoundTrigger& t) { return t.motion_kind == 2; });
  // The end iterator must not be dereferenced, so absence is tested before `link` is read.
  if (link == triggers.end()) {
    check::fail("expected value was absent: no trigger with motion_kind 2");
  }
  QM_ASSERT_EQ(link->link_outer_key, std::optional<std::uint32_t>(0x40));
}

void empty_motion_table_emits_no_triggers() {
  const setup_model::SetupModel setup = check_setup_model();
  motion_table::MotionTable table;
  table.id = kTableId;
  table.default_stance = 0;
  // With no keys in any of the maps there is no reference to follow, so the callback is not
  // reached and the sort gets an empty list.
  const auto triggers = bake_anim_sound_manifest(
      kSetupId, setup, table,
      [](std::uint32_t /*id*/) -> std::optional<animation::Animation> { return std::nullopt; });
  QM_ASSERT(triggers.empty());
}

void missing_animation_skipped_not_panicked() {
  const setup_model::SetupModel setup = check_setup_model();
  // Unlike the empty table, this one has a reference, so the walk does reach the callback and must
  // cope with the empty answer.
  const motion_table::MotionTable table = motion_table_with_cycle(0x03000099);
  const auto triggers = bake_anim_sound_manifest(
      kSetupId, setup, table,
      [](std::uint32_t /*id*/) -> std::optional<animation::Animation> { return std::nullopt; });
  QM_ASSERT(triggers.empty());
}

}  // namespace tests
#endif  // QUILLMARSH_EVENT_BAKE_BUILD_CHECKS
}  // namespace quillmarsh_event_bake::anim_sound
