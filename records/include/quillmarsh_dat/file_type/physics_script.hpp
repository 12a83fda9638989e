// Physics script record (class 0x33): timed hooks.
#ifndef QUILLMARSH_DAT_FILE_TYPE_PHYSICS_SCRIPT_HPP_
#define QUILLMARSH_DAT_FILE_TYPE_PHYSICS_SCRIPT_HPP_

#include <cstdint>
#include <vector>

#include "quillmarsh_dat/file_type/setup_model.hpp"

namespace quillmarsh_dat::file_type::physics_script {

using setup_model::AnimationHook;

// One timed hook of a script.
struct ScriptHookEntry {
  AnimationHook hook;
  double start_time = 0.0;  // seconds
};

struct PhysicsScript {
  std::vector<ScriptHookEntry> hooks;  // stored order; readers walk it from the front
  std::uint32_t id = 0;                // the script's own data-file identifier
};

}  // namespace quillmarsh_dat::file_type::physics_script

#endif  // QUILLMARSH_DAT_FILE_TYPE_PHYSICS_SCRIPT_HPP_
