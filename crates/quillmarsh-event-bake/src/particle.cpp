// Physics-script particle extractor. Rules this file keeps: one pass over the script's hooks in
// stored order, one trigger per accepted hook, nothing sorted, merged or dropped; which hooks count
// and how their payloads decode is the shared hook reader's alone.
#include "quillmarsh_event_bake/particle.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "check/assert.hpp"
#include "check/checks.hpp"
#include "internal/debug_text.hpp"
#include "internal/hook_payload.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::particle {  // NOLINT(modernize-concat-nested-namespaces)

namespace physics_script = quillmarsh_dat::file_type::physics_script;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
#ifndef QUILLMARSH_EVENT_BAKE_BUILD_CHECKS  // the module; its checks below are built apart
// The fields are named by hand in the struct's declaration order, so a member added to the trigger
// stays out of this text until a `field` call is added for it.
std::ostream& operator<<(std::ostream& os, const PhysicsScriptParticleTrigger& trigger) {
  return internal::DebugStruct(os, "PhysicsScriptParticleTrigger")
      .field("default_script_id", trigger.default_script_id)
      .field("start_time_s", trigger.start_time_s)
      .field("emitter_id", trigger.emitter_id)
      .field("part_index", trigger.part_index)
      .field("blocking", trigger.blocking)
      .finish();
}

// A script without hooks, or with none that the hook reader accepts, gives an empty vector, not an
// error. No hook position is recorded, so a trigger's index in the result says nothing about where
// its hook stood in the script; the sky chain, which does need that position, counts hooks itself.
std::vector<PhysicsScriptParticleTrigger> extract_particle_triggers(
    const physics_script::PhysicsScript& script) {
  std::vector<PhysicsScriptParticleTrigger> out;
  for (const physics_script::ScriptHookEntry& entry : script.hooks) {
    const std::optional<internal::ParticlePayload> particle =
        internal::read_particle_hook(entry.hook);
    // An empty payload means that the hook is of another kind, such as a sound. It is passed over
    // and the walk goes on, since particle hooks may follow it.
    if (!particle.has_value()) {
      continue;
    }
    // The script's own id is repeated in every trigger, so that each one can be written as a line
    // by itself. The start time belongs to the entry around the hook, while the emitter, part and
    // blocking flag come from the decoded payload. Designated initialisers must keep the struct's
    // declaration order.
    out.push_back(PhysicsScriptParticleTrigger{.default_script_id = script.id,
                                               .start_time_s = entry.start_time,
                                               .emitter_id = particle->emitter_id,
                                               .part_index = particle->part_index,
                                               .blocking = particle->blocking});
  }
  return out;
}
#else   // the module's checks, built into the self-check programs only, never the library
namespace tests {
namespace {

using check::at;
using test_support::particle_entry;
using test_support::script_entry;
using test_support::sound_hook;

// Sets just the two members that the extractor reads.
physics_script::PhysicsScript script_of(std::uint32_t id,
                                        std::vector<physics_script::ScriptHookEntry> hooks) {
  physics_script::PhysicsScript script;
  script.hooks = std::move(hooks);
  script.id = id;
  return script;
}

}  // namespace

void empty_physics_script_yields_no_triggers() {
  const physics_script::PhysicsScript script = script_of(0x33000001, {});
  const auto triggers = extract_particle_triggers(script);
  QM_ASSERT(triggers.empty());
}

// All three entries start at 0.0, so the emitter ids alone tell them apart: a swapped or merged
// trigger shows up as a wrong id or a wrong count.
void three_create_particles_extracted_in_order() {
  const physics_script::PhysicsScript script =
      script_of(0x330007DB, {particle_entry(setup_model::kCreateParticleHook, 0x32000455, 0.0),
                             particle_entry(setup_model::kCreateParticleHook, 0x32000456, 0.0),
                             particle_entry(setup_model::kCreateParticleHook, 0x32000457, 0.0)});
  const auto triggers = extract_particle_triggers(script);
  QM_ASSERT_EQ(triggers.size(), std::size_t{3});
  QM_ASSERT_EQ(at(triggers, 0).emitter_id, 0x32000455U);
  QM_ASSERT_EQ(at(triggers, 1).emitter_id, 0x32000456U);
  QM_ASSERT_EQ(at(triggers, 2).emitter_id, 0x32000457U);
  for (const PhysicsScriptParticleTrigger& t : triggers) {
    QM_ASSERT_EQ(t.default_script_id, 0x330007DBU);
    QM_ASSERT_EQ(t.start_time_s, 0.0);
    QM_ASSERT(!t.blocking);
  }
}

// The hook kind is what sets the flag here, as `particle_entry` is given no flag of its own. The
// start time 1.5 has an exact binary form and is only copied, so it can be compared with plain
// equality.
void blocking_particle_flag_propagates() {
  const physics_script::PhysicsScript script = script_of(
      0x33000001, {particle_entry(setup_model::kCreateBlockingParticleHook, 0x32000123, 1.5)});
  const auto triggers = extract_particle_triggers(script);
  QM_ASSERT_EQ(triggers.size(), std::size_t{1});
  const PhysicsScriptParticleTrigger& t = at(triggers, 0);
  QM_ASSERT(t.blocking);
  QM_ASSERT_EQ(t.default_script_id, 0x33000001U);
  QM_ASSERT_EQ(t.start_time_s, 1.5);
  QM_ASSERT_EQ(t.emitter_id, 0x32000123U);
  QM_ASSERT_EQ(t.part_index, 0U);
}

// The particle hook stands between two sound hooks: leaving the loop at the first rejected hook
// would give no trigger, and accepting sounds would give three.
void non_particle_hooks_are_skipped() {
  const physics_script::PhysicsScript script =
      script_of(0x33000001, {script_entry(sound_hook(0x100), 0.0),
                             particle_entry(setup_model::kCreateParticleHook, 0x32000ABC, 0.1),
                             script_entry(sound_hook(0x100), 0.2)});
  const auto triggers = extract_particle_triggers(script);
  QM_ASSERT_EQ(triggers.size(), std::size_t{1});
  QM_ASSERT_EQ(at(triggers, 0).emitter_id, 0x32000ABCU);
}

// The two results are compared whole, field by field and in order, with one plain and one blocking
// hook so that the triggers differ in flag, emitter and time.
void determinism_repeated_call() {
  const physics_script::PhysicsScript script = script_of(
      0x33000001, {particle_entry(setup_model::kCreateParticleHook, 0x32000001, 0.0),
                   particle_entry(setup_model::kCreateBlockingParticleHook, 0x32000002, 0.5)});
  const auto a = extract_particle_triggers(script);
  const auto b = extract_particle_triggers(script);
  QM_ASSERT_EQ(a, b);
}

}  // namespace tests
#endif  // QUILLMARSH_EVENT_BAKE_BUILD_CHECKS
}  // namespace quillmarsh_event_bake::particle
