// Sky particle chain. Rules this file keeps: every class test comes before the callback it guards;
// each callback is called at most once per sky object and nothing fetched is cached; the setup
// model is gone before the script is fetched, and the script is gone before the next sky object,
// so at most one fetched record is alive at a time; every position (day group, sky object, hook
// entry) counts whether or not it yields a trigger.
#include "quillmarsh_event_bake/sky_chain.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/assert.hpp"
#include "check/checks.hpp"
#include "internal/debug_text.hpp"
#include "internal/hook_payload.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::sky_chain {  // NOLINT(modernize-concat-nested-namespaces)

namespace region = quillmarsh_dat::file_type::region;
namespace physics_script = quillmarsh_dat::file_type::physics_script;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
#ifndef QUILLMARSH_EVENT_BAKE_BUILD_CHECKS  // the module; its checks below are built apart
// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when a source is added. These are the enumerator names for debug text; the JSON output uses
// the words of `as_str` instead.
std::ostream& operator<<(std::ostream& os, ScriptSource source) {
  switch (source) {
    case ScriptSource::SkyObject:
      return os << "SkyObject";
    case ScriptSource::SetupModel:
      return os << "SetupModel";
  }
  // Reached for a value outside the enumeration, which a cast can produce. The number is widened
  // to unsigned first, because a byte-sized underlying type would be streamed as a character; the
  // value 7 prints as "ScriptSource(7)".
  return os << "ScriptSource(" << static_cast<unsigned>(source) << ')';
}

// Debug text, separate from the JSON line of the same trigger. As the fields are listed by hand, a
// new member has to be added here as well as where the trigger is built.
std::ostream& operator<<(std::ostream& os, const SkyParticleTrigger& trigger) {
  return internal::DebugStruct(os, "SkyParticleTrigger")
      .field("day_group_idx", trigger.day_group_idx)
      .field("day_group_name", trigger.day_group_name)
      .field("day_group_chance", trigger.day_group_chance)
      .field("active_fraction_start", trigger.active_fraction_start)
      .field("active_fraction_end", trigger.active_fraction_end)
      .field("sky_object_idx", trigger.sky_object_idx)
      .field("sky_object_id", trigger.sky_object_id)
      .field("physics_script_id", trigger.physics_script_id)
      .field("physics_script_source", trigger.physics_script_source)
      .field("hook_idx", trigger.hook_idx)
      .field("start_time_s", trigger.start_time_s)
      .field("emitter_id", trigger.emitter_id)
      .field("blocking", trigger.blocking)
      .finish();
}

namespace {

// The class of a data-file identifier is its top byte, compared in place.
constexpr std::uint32_t kClassMask = 0xFF000000U;
// Both classes are kept in place in the top byte, as `class_of` leaves them, and not as the small
// numbers 0x02 and 0x33; a shifted value would match neither.
constexpr std::uint32_t kSetupModelClass = 0x02000000U;
constexpr std::uint32_t kPhysicsScriptClass = 0x33000000U;

// Clears the low 24 bits without shifting: 0x02000714 gives 0x02000000, which equals the setup
// model class, and 0x330007DB gives 0x33000000.
[[nodiscard]] constexpr std::uint32_t class_of(std::uint32_t id) noexcept {
  return id & kClassMask;
}

// What `resolve_script` hands to the walk: an id that is not yet checked for its class, and the
// route by which it was found. It is built by position, so the order of the two members matters.
struct ResolvedScript {
  std::uint32_t id = 0;
  ScriptSource source = ScriptSource::SkyObject;
};

// The script id of a sky object and where it came from, or nothing when the object names none. An
// object with its own id never consults its setup model, even if that id is later rejected. The
// setup model, when one is fetched, is released when this returns: only its id is taken out.
[[nodiscard]] std::optional<ResolvedScript> resolve_script(
    const region::SkyObjectRecord& object,
    internal::LookupRef<setup_model::SetupModel> fetch_setup_model) {
  // Zero stands for no script. Any other value is returned as it is, with its class left for the
  // caller to test, so an object whose own id is of a wrong class yields nothing and does not fall
  // back to its setup model.
  if (object.default_pes_object_id != 0) {
    return ResolvedScript{object.default_pes_object_id, ScriptSource::SkyObject};
  }
  // Only an identifier of the setup model class may reach the lookup below. A graphics id such as
  // 0x01000123 has class 0x01000000 and ends here without a fetch.
  if (class_of(object.gfx_object_id) != kSetupModelClass) {
    return std::nullopt;
  }
  const std::optional<setup_model::SetupModel> model = fetch_setup_model(object.gfx_object_id);
  // Two cases end alike: the lookup found no record, or the record names no default script. The
  // first test must stay first, since the second reads through the optional.
  if (!model.has_value() || !model->default_script.has_value()) {
    return std::nullopt;
  }
  // The id is copied out of the model, so nothing returned refers to the record that is about to
  // be destroyed. A default script id of zero is not caught here; its class is zero, so the
  // caller's class test drops it.
  return ResolvedScript{*model->default_script, ScriptSource::SetupModel};
}

}  // namespace

// Three nested walks, so triggers come out ordered by day group, then sky object, then hook. Each
// object passes through the same steps: resolve an id, test its class, fetch the script, read its
// hooks. A step that finds nothing skips that object and leaves the others alone, so a missing
// record never ends the walk or raises an error here.
std::vector<SkyParticleTrigger> enumerate_sky_particle_chain_by_ref(
    const region::Region& region,
    internal::LookupRef<physics_script::PhysicsScript> fetch_physics_script,
    internal::LookupRef<setup_model::SetupModel> fetch_setup_model) {
  std::vector<SkyParticleTrigger> result;
  // A region without sky data is an ordinary case and gives an empty result before either callback
  // is used. The test also guards the dereference in the loop below.
  if (!region.sky_info.has_value()) {
    return result;
  }
  std::uint32_t day_group_idx = 0;
  for (const region::DayGroup& group : region.sky_info->day_groups) {
    // Restarts for each day group, so an object's position is meaningful only together with its
    // group's position.
    std::uint32_t sky_object_idx = 0;
    for (const region::SkyObjectRecord& object : group.sky_objects) {
      // The position is taken and the counter moved on before any `continue` can run. If the first
      // object has no chain and the second has one, the second still gets position 1; counting at
      // the end of the body would give it 0.
      const std::uint32_t this_object_idx = sky_object_idx++;
      const std::optional<ResolvedScript> resolved = resolve_script(object, fetch_setup_model);
      // One test serves both routes, the object's own id and the setup model's default. An id such
      // as 0x34000123 is dropped here, before the script callback sees it. The presence test comes
      // first because the class test dereferences the result.
      if (!resolved.has_value() || class_of(resolved->id) != kPhysicsScriptClass) {
        continue;
      }
      // Scoped to this object: the script is released before the next object is resolved.
      const std::optional<physics_script::PhysicsScript> script =
          fetch_physics_script(resolved->id);
      // An id of the right class may still have no record. The object is skipped, though its
      // position has been counted.
      if (!script.has_value()) {
        continue;
      }
      // Counts entries within this one script and starts again for the next object, even if that
      // object names the same script.
      std::uint32_t hook_idx = 0;
      for (const physics_script::ScriptHookEntry& entry : script->hooks) {
        // Advanced before the payload test, for the same reason as the object position: in a
        // script of one sound and two particle hooks, the triggers carry 1 and 2, not 0 and 1.
        const std::uint32_t this_hook_idx = hook_idx++;
        // The same reader as the particle extractor uses, so both agree on which hooks count. The
        // payload's part index is not carried into a sky trigger.
        const std::optional<internal::ParticlePayload> particle =
            internal::read_particle_hook(entry.hook);
        if (!particle.has_value()) {
          continue;
        }
        // Triggers name the id that was asked for; the fetched script's own id is not consulted.
        result.push_back(SkyParticleTrigger{
            .day_group_idx = day_group_idx,
            .day_group_name = group.name,
            .day_group_chance = group.chance,
            .active_fraction_start = object.active_fraction_start,
            .active_fraction_end = object.active_fraction_end,
            .sky_object_idx = this_object_idx,
            .sky_object_id = object.gfx_object_id,
            .physics_script_id = resolved->id,
            .physics_script_source = resolved->source,
            .hook_idx = this_hook_idx,
            .start_time_s = entry.start_time,
            .emitter_id = particle->emitter_id,
            .blocking = particle->blocking,
        });
      }
    }
    // This can stand at the end of the body because each `continue` above belongs to an inner
    // loop; one added to the day group loop itself would skip the increment and shift the later
    // groups' positions.
    ++day_group_idx;
  }
  return result;
}
#else   // the module's checks, built into the self-check programs only, never the library
namespace tests {
namespace {

using check::at;
using physics_script::PhysicsScript;
using physics_script::ScriptHookEntry;
using setup_model::SetupModel;
using test_support::particle_entry;

// 2 pi as a 32-bit float, carried in the moon's unread float field.
constexpr float kTwoPi = 6.2831855F;
// Pins the exact bits, so that an edit to the decimal literal that rounds to a neighbouring float
// fails at compile time.
static_assert(std::bit_cast<std::uint32_t>(kTwoPi) == 0x40C90FDBU);

// The sky description is always present here, even around an empty list of groups, so a check for
// a region without one must reset it afterwards. The enumeration reads nothing else of the region;
// the other members are filled merely to make a complete record.
region::Region synth_region(std::vector<region::DayGroup> day_groups) {
  region::Region r;
  r.name = "TestRegion";
  r.aux_words.assign(256, 0);
  r.sound_info = std::nullopt;
  r.scene_info = std::vector<region::SceneType>{};
  r.sky_info =
      region::SkyDesc{.day_groups = std::move(day_groups), .aux_real_a = 3.0, .aux_real_b = 20.0};
  r.id = 0x13000000;
  r.aux_scalars = {1, 1, 24.0F, 8, 9, 200.0F, 1000.0F, 5.0F};
  r.aux_wide = 0;
  r.aux_triple = {0, 7620.0F, 1};
  r.aux_extent = std::nullopt;
  r.aux_tail = {1, 0, 0};
  return r;
}

// The last two parameters have the same type, so swapping them compiles: the graphics or setup
// model id comes first, the script id second. A script id of zero makes the object depend on its
// setup model.
region::SkyObjectRecord sky_object(float aux_real, std::uint32_t gfx_object_id,
                                   std::uint32_t default_pes_object_id) {
  return region::SkyObjectRecord{.active_fraction_start = 0.0F,
                                 .active_fraction_end = 1.0F,
                                 .aux_word_a = 0,
                                 .aux_real = aux_real,
                                 .aux_word_b = 0,
                                 .aux_word_c = 0,
                                 .gfx_object_id = gfx_object_id,
                                 .default_pes_object_id = default_pes_object_id,
                                 .aux_word_d = 0};
}

// The object has both a script id of its own and a graphics id of the setup model class, so either
// route could resolve it. Checks of the fallback set the script id to zero and change nothing
// else.
region::DayGroup moon_day_group() {
  return region::DayGroup{.name = "Sunny",
                          .sky_objects = {sky_object(kTwoPi, 0x02000714, 0x330007DB)},
                          .sky_times = {},
                          .chance = 0.25F};
}

// An empty `default_script` makes a model that exists but names no script, which is distinct from
// a lookup that finds no model.
SetupModel synth_setup_model(std::uint32_t id, std::optional<std::uint32_t> default_script) {
  SetupModel model;
  model.id = id;
  model.default_script = default_script;
  return model;
}

// Both entries start at 0.0, so their emitter ids are what shows the order. The script's id equals
// the one that the moon object asks for.
PhysicsScript two_hook_moon_script() {
  std::vector<ScriptHookEntry> hooks;
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, 0x32000455, 0.0));
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, 0x32000456, 0.0));
  return PhysicsScript{.hooks = std::move(hooks), .id = 0x330007DB};
}

// Extends the two-hook script, so its first two entries stay the same and the new one takes
// position 2.
PhysicsScript three_hook_moon_script() {
  PhysicsScript script = two_hook_moon_script();
  script.hooks.push_back(particle_entry(setup_model::kCreateParticleHook, 0x32000457, 0.0));
  return script;
}

// The sound hook is put first on purpose: it moves the particle hooks to positions 1 and 2, which
// makes the stored position differ from the position among the triggers.
PhysicsScript mixed_script() {
  std::vector<ScriptHookEntry> hooks;
  hooks.push_back(test_support::script_entry(test_support::sound_hook(0x100), 0.0));
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, 0x32000ABC, 0.1));
  hooks.push_back(particle_entry(setup_model::kCreateBlockingParticleHook, 0x32000DEF, 0.2));
  return PhysicsScript{.hooks = std::move(hooks), .id = 0x330007DB};
}

// The emitter is chosen by the caller, so that a check with several scripts can tell which one a
// trigger came from.
PhysicsScript single_hook_script(std::uint32_t id, std::uint32_t emitter_id) {
  std::vector<ScriptHookEntry> hooks;
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, emitter_id, 0.0));
  return PhysicsScript{.hooks = std::move(hooks), .id = id};
}

// Its id differs from the moon object's own script id, and its start time is not zero, so a
// trigger made from it cannot be mistaken for one that came by the direct route or kept a default
// time.
PhysicsScript fallback_script() {
  std::vector<ScriptHookEntry> hooks;
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, 0x32000123, 0.5));
  return PhysicsScript{.hooks = std::move(hooks), .id = 0x33000ABC};
}

// Two particle entries whose emitters encode the script's low 16 bits, so each trigger names the
// sky object it came from.
PhysicsScript order_script(std::uint32_t id) {
  // The shift leaves the lowest four bits free for the second entry's + 1, so neighbouring scripts
  // do not collide: 0x33000002 gives 0x32000020 and 0x32000021, and 0x33000003 starts at
  // 0x32000030. The largest shifted value, 0xFFFF0, stays clear of the top byte.
  const std::uint32_t emitter = 0x32000000U + ((id & 0xFFFFU) << 4U);
  std::vector<ScriptHookEntry> hooks;
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, emitter, 0.0));
  hooks.push_back(particle_entry(setup_model::kCreateParticleHook, emitter + 1, 0.0));
  return PhysicsScript{.hooks = std::move(hooks), .id = id};
}

// Callbacks for the lookups that a check's region never makes, or whose records do not exist.
const auto no_script = [](std::uint32_t /*id*/) -> std::optional<PhysicsScript> {
  return std::nullopt;
};
const auto no_setup_model = [](std::uint32_t /*id*/) -> std::optional<SetupModel> {
  return std::nullopt;
};

}  // namespace

// Covers the absent optional, as opposed to the empty list of groups in the next check; the two
// leave the enumeration at different places.
void returns_empty_when_region_lacks_sky_info() {
  region::Region r = synth_region({});
  r.sky_info.reset();
  const auto triggers = enumerate_sky_particle_chain(r, no_script, no_setup_model);
  QM_ASSERT(triggers.empty());
}

void returns_empty_when_no_day_groups() {
  const region::Region r = synth_region({});
  const auto triggers = enumerate_sky_particle_chain(r, no_script, no_setup_model);
  QM_ASSERT(triggers.empty());
}

// The moon's graphics id would pass the setup model class test, so it is the nonzero script id
// alone that keeps the setup callback from being called. The flag has to be checked, because the
// callback's empty answer would leave no trace in the triggers.
void retail_moon_chain_resolves_via_default_pes_object_id() {
  std::vector<region::DayGroup> groups;
  groups.push_back(moon_day_group());
  const region::Region r = synth_region(std::move(groups));
  // Optional, so that a callback that was never called differs from one called with any id. It
  // holds the last id asked for.
  std::optional<std::uint32_t> requested_id;
  bool setup_called = false;
  const auto triggers = enumerate_sky_particle_chain(
      r,
      [&](std::uint32_t id) -> std::optional<PhysicsScript> {
        requested_id = id;
        // Answers to the expected id alone, so a request for a wrong one shows up as a missing
        // trigger.
        if (id == 0x330007DB) {
          return three_hook_moon_script();
        }
        return std::nullopt;
      },
      [&](std::uint32_t /*id*/) -> std::optional<SetupModel> {
        setup_called = true;
        return std::nullopt;
      });
  QM_ASSERT_MSG(!setup_called,
                "SetupModel fallback must NOT be invoked when default_pes_object_id is nonzero");
  QM_ASSERT_EQ(requested_id, std::optional<std::uint32_t>{0x330007DB});
  QM_ASSERT_EQ_MSG(triggers.size(), std::size_t{3}, "moon chain has 3 CreateParticle hooks");
  QM_ASSERT_EQ(at(triggers, 0).emitter_id, 0x32000455U);
  QM_ASSERT_EQ(at(triggers, 1).emitter_id, 0x32000456U);
  QM_ASSERT_EQ(at(triggers, 2).emitter_id, 0x32000457U);
  for (const SkyParticleTrigger& t : triggers) {
    QM_ASSERT_EQ(t.day_group_idx, 0U);
    QM_ASSERT_EQ(t.day_group_name, std::string("Sunny"));
    QM_ASSERT_EQ(t.sky_object_idx, 0U);
    QM_ASSERT_EQ(t.sky_object_id, 0x02000714U);
    QM_ASSERT_EQ(t.physics_script_id, 0x330007DBU);
    QM_ASSERT_EQ(t.physics_script_source, ScriptSource::SkyObject);
    QM_ASSERT(!t.blocking);
    QM_ASSERT(std::abs(t.start_time_s - 0.0) < 1e-9);
  }
  QM_ASSERT_EQ(at(triggers, 0).hook_idx, 0U);
  QM_ASSERT_EQ(at(triggers, 1).hook_idx, 1U);
  QM_ASSERT_EQ(at(triggers, 2).hook_idx, 2U);
}

// Follows the whole fallback: the zero script id leads to the setup model 0x02000714, that model
// names 0x33000ABC, and the script of that id holds one particle hook. Both callbacks reject other
// ids, so a wrong id at either step leaves the result empty.
void setup_model_fallback_resolves_when_pes_object_id_zero() {
  region::DayGroup group = moon_day_group();
  // Changed before the group is moved into the list, since `synth_region` then takes the whole
  // list over.
  group.sky_objects[0].default_pes_object_id = 0;
  std::vector<region::DayGroup> groups;
  groups.push_back(std::move(group));
  const region::Region r = synth_region(std::move(groups));
  const auto triggers = enumerate_sky_particle_chain(
      r,
      [](std::uint32_t id) -> std::optional<PhysicsScript> {
        if (id == 0x33000ABC) {
          return fallback_script();
        }
        return std::nullopt;
      },
      [](std::uint32_t id) -> std::optional<SetupModel> {
        if (id == 0x02000714) {
          return synth_setup_model(0x02000714, 0x33000ABC);
        }
        return std::nullopt;
      });
  QM_ASSERT_EQ(triggers.size(), std::size_t{1});
  QM_ASSERT_EQ(at(triggers, 0).physics_script_id, 0x33000ABCU);
  // The recorded source is what distinguishes this route in the output; the script id by itself
  // does not say where it was found.
  QM_ASSERT_EQ(at(triggers, 0).physics_script_source, ScriptSource::SetupModel);
  QM_ASSERT_EQ(at(triggers, 0).emitter_id, 0x32000123U);
  QM_ASSERT(std::abs(at(triggers, 0).start_time_s - 0.5) < 1e-9);
}

// With no script id and a graphics id of class 0x01000000, the object stops at the setup model
// class test. Both callbacks return nothing anyway, so the empty result would not reveal a
// needless call; the two flags do.
void skips_sky_objects_with_no_chain() {
  std::vector<region::DayGroup> groups;
  groups.push_back(region::DayGroup{.name = "Clear",
                                    .sky_objects = {sky_object(0.0F, 0x01000123, 0)},
                                    .sky_times = {},
                                    .chance = 1.0F});
  const region::Region r = synth_region(std::move(groups));
  bool script_called = false;
  bool setup_called = false;
  const auto triggers = enumerate_sky_particle_chain(
      r,
      [&](std::uint32_t /*id*/) -> std::optional<PhysicsScript> {
        script_called = true;
        return std::nullopt;
      },
      [&](std::uint32_t /*id*/) -> std::optional<SetupModel> {
        setup_called = true;
        return std::nullopt;
      });
  QM_ASSERT_MSG(!script_called, "0x01 GfxObj without PES should not invoke fetch_physics_script");
  QM_ASSERT_MSG(!setup_called, "0x01 GfxObj should not invoke fetch_setup_model fallback");
  QM_ASSERT(triggers.empty());
}

// The script callback ignores the id it is given, because what matters here is the handling of the
// mixed hooks. Positions 1 and 2 show that the leading sound was counted though it gave no
// trigger.
void non_particle_hooks_are_skipped() {
  std::vector<region::DayGroup> groups;
  groups.push_back(moon_day_group());
  const region::Region r = synth_region(std::move(groups));
  const auto triggers = enumerate_sky_particle_chain(
      r, [](std::uint32_t /*id*/) -> std::optional<PhysicsScript> { return mixed_script(); },
      no_setup_model);
  QM_ASSERT_EQ(triggers.size(), std::size_t{2});
  QM_ASSERT_EQ(at(triggers, 0).emitter_id, 0x32000ABCU);
  QM_ASSERT(!at(triggers, 0).blocking);
  QM_ASSERT_EQ_MSG(at(triggers, 0).hook_idx, 1U, "hook_idx is DAT index, not emit index");
  QM_ASSERT_EQ(at(triggers, 1).emitter_id, 0x32000DEFU);
  QM_ASSERT(at(triggers, 1).blocking);
  QM_ASSERT_EQ(at(triggers, 1).hook_idx, 2U);
}

// Both groups hold the same sky object id and differ in name and script id. The emitters
// 0x32000456 and 0x32009999 then show that each trigger's group name and group position go with
// the script of that same group.
void multiple_day_groups_each_walk_independently() {
  region::DayGroup partly_cloudy = moon_day_group();
  partly_cloudy.name = "PartlyCloudy";
  partly_cloudy.sky_objects[0].default_pes_object_id = 0x33001234;
  std::vector<region::DayGroup> groups;
  groups.push_back(moon_day_group());
  groups.push_back(std::move(partly_cloudy));
  const region::Region r = synth_region(std::move(groups));
  const auto triggers = enumerate_sky_particle_chain(
      r,
      [](std::uint32_t id) -> std::optional<PhysicsScript> {
        if (id == 0x330007DB) {
          return single_hook_script(0x330007DB, 0x32000456);
        }
        if (id == 0x33001234) {
          return single_hook_script(0x33001234, 0x32009999);
        }
        return std::nullopt;
      },
      no_setup_model);
  QM_ASSERT_EQ(triggers.size(), std::size_t{2});
  QM_ASSERT_EQ(at(triggers, 0).day_group_idx, 0U);
  QM_ASSERT_EQ(at(triggers, 0).day_group_name, std::string("Sunny"));
  QM_ASSERT_EQ(at(triggers, 0).emitter_id, 0x32000456U);
  QM_ASSERT_EQ(at(triggers, 1).day_group_idx, 1U);
  QM_ASSERT_EQ(at(triggers, 1).day_group_name, std::string("PartlyCloudy"));
  QM_ASSERT_EQ(at(triggers, 1).emitter_id, 0x32009999U);
}

// Every object carries its own script id, so the setup model route is not taken. The four scripts
// have two particle hooks each and no other kind, so no position is skipped and the expected
// values follow from the trigger's index.
void dat_order_preserved_across_day_groups_sky_objects_hooks() {
  std::vector<region::DayGroup> groups;
  groups.push_back(region::DayGroup{.name = "Sunny",
                                    .sky_objects = {sky_object(0.0F, 0x01000100, 0x33000001),
                                                    sky_object(0.0F, 0x01000200, 0x33000002)},
                                    .sky_times = {},
                                    .chance = 0.5F});
  groups.push_back(region::DayGroup{.name = "Cloudy",
                                    .sky_objects = {sky_object(0.0F, 0x01000100, 0x33000003),
                                                    sky_object(0.0F, 0x01000200, 0x33000004)},
                                    .sky_times = {},
                                    .chance = 0.5F});
  const region::Region r = synth_region(std::move(groups));
  const auto triggers = enumerate_sky_particle_chain(
      r, [](std::uint32_t id) -> std::optional<PhysicsScript> { return order_script(id); },
      no_setup_model);
  // Two groups of two objects with two hooks each.
  QM_ASSERT_EQ(triggers.size(), std::size_t{8});
  // The index is split into its three positions, with the hook changing fastest. For k = 5: 5 / 4
  // is group 1, (5 / 2) % 2 is object 0 and 5 % 2 is hook 1, so it is the second hook of the
  // second group's first object.
  for (std::uint32_t k = 0; k < 8; ++k) {
    QM_ASSERT_EQ_MSG(at(triggers, k).day_group_idx, k / 4, "i=" + std::to_string(k));
    QM_ASSERT_EQ_MSG(at(triggers, k).sky_object_idx, (k / 2) % 2, "i=" + std::to_string(k));
    QM_ASSERT_EQ_MSG(at(triggers, k).hook_idx, k % 2, "i=" + std::to_string(k));
  }
}

void determinism_repeated_call() {
  std::vector<region::DayGroup> groups;
  groups.push_back(moon_day_group());
  const region::Region r = synth_region(std::move(groups));
  const auto fetch_physics_script = [](std::uint32_t id) -> std::optional<PhysicsScript> {
    if (id == 0x330007DB) {
      return two_hook_moon_script();
    }
    return std::nullopt;
  };
  const auto a = enumerate_sky_particle_chain(r, fetch_physics_script, no_setup_model);
  const auto b = enumerate_sky_particle_chain(r, fetch_physics_script, no_setup_model);
  QM_ASSERT_EQ(a, b);
  // Without the count, two empty results would also compare equal and the check would pass on a
  // chain that resolved nothing.
  QM_ASSERT_EQ(a.size(), std::size_t{2});
}

// These words are written as they stand into the `physics_script_source` field of the sky lines,
// so changing one changes the output that readers of those lines see.
void script_source_as_str() {
  QM_ASSERT_EQ(as_str(ScriptSource::SkyObject), std::string_view("sky_object"));
  QM_ASSERT_EQ(as_str(ScriptSource::SetupModel), std::string_view("setup_model"));
}

// The id is valid in class, so the script callback is reached and answers with nothing; the object
// is then skipped without an error.
void missing_physics_script_skipped_not_panicked() {
  std::vector<region::DayGroup> groups;
  groups.push_back(moon_day_group());
  const region::Region r = synth_region(std::move(groups));
  const auto triggers = enumerate_sky_particle_chain(r, no_script, no_setup_model);
  QM_ASSERT(triggers.empty());
}

// The setup model is found and does name a script, but 0x34000123 has class 0x34000000. This shows
// that the class test applies to ids from the fallback as well as to an object's own.
void rejects_non_physics_script_did_in_default_script_fallback() {
  region::DayGroup group = moon_day_group();
  group.sky_objects[0].default_pes_object_id = 0;
  std::vector<region::DayGroup> groups;
  groups.push_back(std::move(group));
  const region::Region r = synth_region(std::move(groups));
  bool script_called = false;
  const auto triggers = enumerate_sky_particle_chain(
      r,
      [&](std::uint32_t /*id*/) -> std::optional<PhysicsScript> {
        script_called = true;
        return std::nullopt;
      },
      [](std::uint32_t id) -> std::optional<SetupModel> {
        if (id == 0x02000714) {
          return synth_setup_model(0x02000714, 0x34000123);
        }
        return std::nullopt;
      });
  QM_ASSERT(triggers.empty());
  // The script callback returns nothing in any case, so the empty result above cannot tell a
  // rejected id from a failed lookup; the flag shows that the rejection came before the call.
  QM_ASSERT_MSG(!script_called, "non-0x33 default_script should not trigger fetch_physics_script");
}

}  // namespace tests
#endif  // QUILLMARSH_EVENT_BAKE_BUILD_CHECKS
}  // namespace quillmarsh_event_bake::sky_chain
