// Links the bake as a pipeline would: bakes one uniform landblock with every extractor, writes the
// record, and checks the one ambient trigger that comes out.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

// Returns 0 when the record is as expected and 1 otherwise, so the exit status alone carries the
// result.
int main() {
  namespace qeb = quillmarsh_event_bake;
  namespace region = quillmarsh_dat::file_type::region;
  using quillmarsh_dat::file_type::animation::Animation;
  using quillmarsh_dat::file_type::physics_script::PhysicsScript;
  using quillmarsh_dat::file_type::setup_model::SetupModel;

  region::Region r;
  // The chain has one link at each step: terrain type 0 lists scene 0, which points at sound table
  // 0. That table has no sounds, yet one trigger is still expected from it.
  r.scene_info = std::vector<region::SceneType>{{.aux_objects = {}, .stb_index = 0}};
  r.sound_info = std::vector<region::AmbientSTBDesc>{{.sounds = {}, .stb_id = 0x20000001}};
  r.terrain_info.terrain_types.push_back({.name = "T0", .scene_types = {0}, .aux_value = 0});
  // Code 0 selects terrain type 0 and scene type 0 at all 81 vertices, so they fall into a single
  // trigger.
  const std::vector<std::uint16_t> terrain(81, 0);

  qeb::landblock::LandblockEventBake bake;
  bake.ambient_triggers = qeb::ambient::bake_ambient_manifest(r, terrain);
  // Empty inputs and lookups that find nothing still call every extractor, so each one has to
  // link.
  bake.anim_sound_triggers = qeb::anim_sound::bake_anim_sound_manifest(
      0x02000001, SetupModel{}, {},
      [](std::uint32_t) -> std::optional<Animation> { return std::nullopt; });
  bake.particle_triggers = qeb::particle::extract_particle_triggers(PhysicsScript{});
  bake.sky_chain_triggers = qeb::sky_chain::enumerate_sky_particle_chain(
      r, [](std::uint32_t) -> std::optional<PhysicsScript> { return std::nullopt; },
      [](std::uint32_t) -> std::optional<SetupModel> { return std::nullopt; });
  const std::vector<std::uint8_t> bytes = qeb::landblock::to_jsonl_bytes(bake);

  // The order matters: the size is tested before element 0 is read, and emptiness before back(). A
  // total of 1 also shows that the other three lists add no events.
  if (bake.ambient_triggers.size() != 1 || bake.ambient_triggers[0].vertex_indices.size() != 81 ||
      qeb::landblock::total_events(bake) != 1 || bytes.empty() || bytes.back() != '\n') {
    std::puts("unexpected bake");
    return 1;
  }
  return 0;
}
