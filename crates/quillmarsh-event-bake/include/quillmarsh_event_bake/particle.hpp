// Physics-script particles: the particle emitters that one physics script starts.
//
//   for (const auto& t : particle::extract_particle_triggers(script)) { /* t.emitter_id at
//   t.start_time_s */ }
#ifndef QUILLMARSH_EVENT_BAKE_PARTICLE_HPP_
#define QUILLMARSH_EVENT_BAKE_PARTICLE_HPP_

#include <cstdint>
#include <ostream>
#include <vector>

#include "quillmarsh_dat/file_type/physics_script.hpp"

namespace quillmarsh_event_bake::particle {

// One particle hook of a physics script.
struct PhysicsScriptParticleTrigger {
  std::uint32_t default_script_id = 0;  // the script's id
  double start_time_s = 0.0;            // the entry's start time, unchanged
  std::uint32_t emitter_id = 0;         // payload bytes 0-3
  std::uint32_t part_index = 0;         // payload bytes 4-7
  bool blocking = false;                // a CreateBlockingParticle hook

  friend bool operator==(const PhysicsScriptParticleTrigger&,
                         const PhysicsScriptParticleTrigger&) = default;
};

std::ostream& operator<<(std::ostream& os, const PhysicsScriptParticleTrigger& trigger);

// One trigger per `CreateParticle` or `CreateBlockingParticle` hook with at least 8 payload bytes,
// in hook order; every other entry is skipped.
[[nodiscard]] std::vector<PhysicsScriptParticleTrigger> extract_particle_triggers(
    const quillmarsh_dat::file_type::physics_script::PhysicsScript& script);

}  // namespace quillmarsh_event_bake::particle

#endif  // QUILLMARSH_EVENT_BAKE_PARTICLE_HPP_
