// Plain models of the four extractors, written from their contracts rather than from their code,
// for the fuzz target to compare with what the bake returns. Each model gives the triggers in
// their promised order and, for the two that take lookup callbacks, the calls that the bake must
// make: which callback, with which id, in which order, and whether one of them throws.
//
// The models read the records that the callbacks serve in place; the bake gets copies.
#ifndef QUILLMARSH_FUZZ_BAKE_MODEL_HPP_
#define QUILLMARSH_FUZZ_BAKE_MODEL_HPP_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "bake_input.hpp"
#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

namespace bake_fuzz {

namespace qeb = quillmarsh_event_bake;

// Most hooks that the animation walk may visit, and most bytes that the sky lines may take, in one
// input; beyond them an input is not run, so that every input stays fast.
constexpr std::size_t kMaxWalkedHooks = 4096;
constexpr std::size_t kMaxSkyBytes = std::size_t{256} * 1024;

// A served record differs from the stored one in its id alone under Serve::OtherId.
constexpr std::uint32_t kOtherIdBits = 0x00A5A500U;

template <class Record>
const Record* find_in(const std::map<std::uint32_t, Record>& store, std::uint32_t id) {
  const auto it = store.find(id);
  return it == store.end() ? nullptr : &it->second;
}

template <class Record>
const Record* lowest_in(const std::map<std::uint32_t, Record>& store) {
  return store.empty() ? nullptr : &store.begin()->second;
}

// The record that a callback serves, given the one it found for the id asked for and the one of
// the lowest id in its store; nullptr for nothing.
template <class Record>
const Record* pick(Service service, const Record* found, const Record* lowest) {
  return service.serve() == Serve::OneRecord ? lowest : found;
}

template <class Record>
const Record* served(const std::map<std::uint32_t, Record>& store, Service service,
                     std::uint32_t id) {
  return pick(service, find_in(store, id), lowest_in(store));
}

// What a callback returns when it serves `record` for `id`: a copy, which under Serve::OtherId
// carries another id.
template <class Record>
std::optional<Record> answer(Service service, std::uint32_t id, const Record* record) {
  if (record == nullptr) {
    return std::nullopt;
  }
  Record copy = *record;
  if (service.serve() == Serve::OtherId) {
    copy.id = id ^ kOtherIdBits;
  }
  return copy;
}

// Whether the call numbered `call` (from 0) of a callback with this service throws.
inline bool throws(Service service, std::size_t call) {
  return service.serve() == Serve::Throws && call == service.throw_at;
}

enum class Callback : char { Animation = 'A', SetupModel = 'S', PhysicsScript = 'P' };

struct Call {
  Callback callback = Callback::Animation;
  std::uint32_t id = 0;
  friend bool operator==(const Call&, const Call&) = default;
};

template <class Trigger>
struct Outcome {
  std::vector<Trigger> triggers;  // empty when a call throws
  std::vector<Call> calls;        // up to and with the call that throws
  bool thrown = false;
  bool over_budget = false;  // too much work for one input: not run
};

// Little-endian word of a payload that holds at least offset + 4 bytes.
inline std::uint32_t payload_word(const std::vector<std::uint8_t>& payload, std::size_t offset) {
  std::uint32_t word = 0;
  for (std::size_t i = 4; i-- > 0;) {
    word = word * 256 + payload[offset + i];
  }
  return word;
}

inline float payload_float(const std::vector<std::uint8_t>& payload, std::size_t offset) {
  return std::bit_cast<float>(payload_word(payload, offset));
}

// Groups by (terrain type, scene type), resolved through the region's tables in key order.
inline std::vector<qeb::ambient::AmbientTrigger> model_ambient(
    const region::Region& region, std::span<const std::uint16_t> terrain) {
  std::vector<qeb::ambient::AmbientTrigger> out;
  if (!region.scene_info || !region.sound_info) {
    return out;
  }
  std::vector<std::vector<std::uint32_t>> groups(std::size_t{32} * 32);
  for (std::size_t i = 0; i < terrain.size(); ++i) {
    const unsigned terrain_type = (terrain[i] / 4U) % 32U;
    const unsigned scene_type = terrain[i] / 2048U;
    groups[terrain_type * 32 + scene_type].push_back(static_cast<std::uint32_t>(i));
  }
  const auto& types = region.terrain_info.terrain_types;
  const auto& scenes = *region.scene_info;
  const auto& tables = *region.sound_info;
  for (std::uint32_t key = 0; key < 32 * 32; ++key) {
    const std::uint32_t terrain_type = key / 32;
    const std::uint32_t scene_type = key % 32;
    if (groups[key].empty() || terrain_type >= types.size() ||
        scene_type >= types[terrain_type].scene_types.size()) {
      continue;
    }
    const std::uint32_t scene_info_idx = types[terrain_type].scene_types[scene_type];
    if (scene_info_idx >= scenes.size()) {
      continue;
    }
    const std::int64_t stb_index = scenes[scene_info_idx].stb_index;
    if (stb_index < 0 || stb_index >= static_cast<std::int64_t>(tables.size())) {
      continue;
    }
    const region::AmbientSTBDesc& table = tables[static_cast<std::size_t>(stb_index)];
    qeb::ambient::AmbientTrigger t;
    t.terrain_type = terrain_type;
    t.scene_type = scene_type;
    t.scene_info_idx = scene_info_idx;
    t.stb_index = static_cast<std::uint32_t>(stb_index);
    t.stb_id = table.stb_id;
    t.vertex_indices = groups[key];
    for (const region::AmbientSoundDesc& s : table.sounds) {
      t.ambient_sounds.push_back({.s_type = s.s_type,
                                  .volume = s.volume,
                                  .base_chance = s.base_chance,
                                  .min_rate = s.min_rate,
                                  .max_rate = s.max_rate,
                                  .continuous = s.base_chance == 0.0F});
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Walks cycles, modifiers and links by ascending keys, each reference's frame range and each
// frame's sound hooks, then orders the triggers by (motion key, animation id, frame, hook type),
// ties in walk order.
inline Outcome<qeb::anim_sound::AnimSoundTrigger> model_anim_sound(const BakeInput& w) {
  using qeb::anim_sound::AnimSoundTrigger;
  Outcome<AnimSoundTrigger> out;
  std::vector<AnimSoundTrigger> walked;
  std::size_t hooks_visited = 0;
  const auto visit = [&](std::uint32_t key, std::uint8_t kind, std::optional<std::uint32_t> outer,
                         const motion_table::MotionData& data) {
    for (const motion_table::AnimationRef& ref : data.anims) {
      out.calls.push_back({Callback::Animation, ref.animation_id});
      if (throws(w.animation_service, out.calls.size() - 1)) {
        out.thrown = true;
        return false;
      }
      const animation::Animation* anim =
          served(w.animations, w.animation_service, ref.animation_id);
      if (anim == nullptr || anim->frames.empty()) {
        continue;
      }
      const auto frame_count = static_cast<std::int64_t>(anim->frames.size());
      const std::int64_t low = std::max<std::int64_t>(ref.low_frame, 0);
      const std::int64_t high =
          ref.high_frame < 0 || ref.high_frame >= frame_count ? frame_count - 1 : ref.high_frame;
      for (std::int64_t f = low; f <= high; ++f) {
        for (const setup_model::AnimationHook& h :
             anim->frames[static_cast<std::size_t>(f)].hooks) {
          ++hooks_visited;
          AnimSoundTrigger t{.csetup_id = w.csetup_id,
                             .motion_table_id = w.motion.id,
                             .motion_key = key,
                             .motion_kind = kind,
                             .link_outer_key = outer,
                             .is_default_stance = key / 65536 == w.motion.default_stance,
                             .animation_did = ref.animation_id,
                             .hook_frame = static_cast<std::uint32_t>(f),
                             .hook_type = h.hook_type,
                             .sound_id = 0,
                             .priority = 0.0F,
                             .probability = 1.0F,
                             .volume = 1.0F};
          if (h.hook_type == setup_model::kSoundTweakedHook && h.hook_payload.size() >= 16) {
            t.sound_id = payload_word(h.hook_payload, 0);
            t.priority = payload_float(h.hook_payload, 4);
            t.probability = payload_float(h.hook_payload, 8);
            t.volume = payload_float(h.hook_payload, 12);
          } else if (h.hook_type == setup_model::kSoundHook && h.hook_payload.size() >= 4) {
            t.sound_id = payload_word(h.hook_payload, 0);
          } else {
            continue;
          }
          walked.push_back(t);
        }
      }
      if (hooks_visited > kMaxWalkedHooks) {
        out.over_budget = true;
        return false;
      }
    }
    return true;
  };
  for (const auto& [key, data] : w.motion.cycles) {
    if (!visit(key, 0, std::nullopt, data)) {
      return out;
    }
  }
  for (const auto& [key, data] : w.motion.modifiers) {
    if (!visit(key, 1, std::nullopt, data)) {
      return out;
    }
  }
  for (const auto& [outer, inner] : w.motion.links) {
    for (const auto& [key, data] : inner) {
      if (!visit(key, 2, outer, data)) {
        return out;
      }
    }
  }
  std::vector<std::size_t> order(walked.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const AnimSoundTrigger& x = walked[a];
    const AnimSoundTrigger& y = walked[b];
    return std::tie(x.motion_key, x.animation_did, x.hook_frame, x.hook_type, a) <
           std::tie(y.motion_key, y.animation_did, y.hook_frame, y.hook_type, b);
  });
  for (const std::size_t i : order) {
    out.triggers.push_back(walked[i]);
  }
  return out;
}

// Every script's particle hooks with 8 payload bytes or more, in hook order, scripts by id.
inline std::vector<qeb::particle::PhysicsScriptParticleTrigger> model_particles(
    const BakeInput& w) {
  std::vector<qeb::particle::PhysicsScriptParticleTrigger> out;
  for (const auto& [id, script] : w.scripts) {
    for (const physics_script::ScriptHookEntry& entry : script.hooks) {
      const std::uint32_t type = entry.hook.hook_type;
      if ((type != setup_model::kCreateParticleHook &&
           type != setup_model::kCreateBlockingParticleHook) ||
          entry.hook.hook_payload.size() < 8) {
        continue;
      }
      out.push_back({.default_script_id = script.id,
                     .start_time_s = entry.start_time,
                     .emitter_id = payload_word(entry.hook.hook_payload, 0),
                     .part_index = payload_word(entry.hook.hook_payload, 4),
                     .blocking = type == setup_model::kCreateBlockingParticleHook});
    }
  }
  return out;
}

// Day groups, sky objects and script entries in stored order; a sky object's script is its own
// or, lacking one, its setup model's default script.
inline Outcome<qeb::sky_chain::SkyParticleTrigger> model_sky_chain(const BakeInput& w) {
  using qeb::sky_chain::ScriptSource;
  Outcome<qeb::sky_chain::SkyParticleTrigger> out;
  if (!w.region.sky_info) {
    return out;
  }
  std::size_t setup_calls = 0;
  std::size_t script_calls = 0;
  std::size_t bytes = 0;
  const auto& groups = w.region.sky_info->day_groups;
  for (std::size_t d = 0; d < groups.size(); ++d) {
    for (std::size_t s = 0; s < groups[d].sky_objects.size(); ++s) {
      const region::SkyObjectRecord& object = groups[d].sky_objects[s];
      std::uint32_t script_id = object.default_pes_object_id;
      ScriptSource source = ScriptSource::SkyObject;
      if (script_id == 0) {
        if ((object.gfx_object_id & kClassMask) != kSetupClass) {
          continue;
        }
        out.calls.push_back({Callback::SetupModel, object.gfx_object_id});
        if (throws(w.setup_service, setup_calls++)) {
          out.thrown = true;
          out.triggers.clear();
          return out;
        }
        const setup_model::SetupModel* model =
            served(w.setups, w.setup_service, object.gfx_object_id);
        if (model == nullptr || !model->default_script) {
          continue;
        }
        script_id = *model->default_script;
        source = ScriptSource::SetupModel;
      }
      if ((script_id & kClassMask) != kScriptClass) {
        continue;
      }
      out.calls.push_back({Callback::PhysicsScript, script_id});
      if (throws(w.script_service, script_calls++)) {
        out.thrown = true;
        out.triggers.clear();
        return out;
      }
      const physics_script::PhysicsScript* script = served(w.scripts, w.script_service, script_id);
      if (script == nullptr) {
        continue;
      }
      for (std::size_t h = 0; h < script->hooks.size(); ++h) {
        const setup_model::AnimationHook& hook = script->hooks[h].hook;
        if ((hook.hook_type != setup_model::kCreateParticleHook &&
             hook.hook_type != setup_model::kCreateBlockingParticleHook) ||
            hook.hook_payload.size() < 8) {
          continue;
        }
        out.triggers.push_back(
            {.day_group_idx = static_cast<std::uint32_t>(d),
             .day_group_name = groups[d].name,
             .day_group_chance = groups[d].chance,
             .active_fraction_start = object.active_fraction_start,
             .active_fraction_end = object.active_fraction_end,
             .sky_object_idx = static_cast<std::uint32_t>(s),
             .sky_object_id = object.gfx_object_id,
             .physics_script_id = script_id,
             .physics_script_source = source,
             .hook_idx = static_cast<std::uint32_t>(h),
             .start_time_s = script->hooks[h].start_time,
             .emitter_id = payload_word(hook.hook_payload, 0),
             .blocking = hook.hook_type == setup_model::kCreateBlockingParticleHook});
        bytes += 512 + groups[d].name.size();
      }
      if (bytes > kMaxSkyBytes) {
        out.over_budget = true;
        return out;
      }
    }
  }
  return out;
}

}  // namespace bake_fuzz

#endif  // QUILLMARSH_FUZZ_BAKE_MODEL_HPP_
