// The self-check executable. Its entry hands the static check table to the runner and does nothing
// else: the runner reads the command line, selects, runs and reports the checks, and sets the exit
// status.
//
// The table is in ascending byte order of the registered names, and each row's line and column are
// those of the check function's name in its source file; a test proves both against the committed
// sources.
#include <span>
#include <string_view>

#include "check/check.hpp"
#include "check/gtest_runner.hpp"
#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

namespace quillmarsh_event_bake {
namespace {

using check::run_check;
using check::unit_check;

constexpr std::string_view kAmbient = "crates/quillmarsh-event-bake/src/ambient.cpp";
constexpr std::string_view kAnimSound = "crates/quillmarsh-event-bake/src/anim_sound.cpp";
constexpr std::string_view kLandblock = "crates/quillmarsh-event-bake/src/landblock.cpp";
constexpr std::string_view kParticle = "crates/quillmarsh-event-bake/src/particle.cpp";
constexpr std::string_view kSkyChain = "crates/quillmarsh-event-bake/src/sky_chain.cpp";

// clang-format off
constexpr check::CheckRegistration kCheckTable[] = {
    unit_check("ambient::tests::continuous_flag_tracks_base_chance", kAmbient, 209, 6, &run_check<&ambient::tests::continuous_flag_tracks_base_chance>),
    unit_check("ambient::tests::determinism_repeated_call_returns_equal", kAmbient, 228, 6, &run_check<&ambient::tests::determinism_repeated_call_returns_equal>),
    unit_check("ambient::tests::out_of_bounds_terrain_type_skipped", kAmbient, 218, 6, &run_check<&ambient::tests::out_of_bounds_terrain_type_skipped>),
    unit_check("ambient::tests::returns_empty_when_region_lacks_scene_info", kAmbient, 153, 6, &run_check<&ambient::tests::returns_empty_when_region_lacks_scene_info>),
    unit_check("ambient::tests::returns_empty_when_region_lacks_sound_info", kAmbient, 161, 6, &run_check<&ambient::tests::returns_empty_when_region_lacks_sound_info>),
    unit_check("ambient::tests::stb_index_minus_one_emits_no_trigger", kAmbient, 169, 6, &run_check<&ambient::tests::stb_index_minus_one_emits_no_trigger>),
    unit_check("ambient::tests::two_terrain_codes_emit_two_triggers_sorted_ascending", kAmbient, 194, 6, &run_check<&ambient::tests::two_terrain_codes_emit_two_triggers_sorted_ascending>),
    unit_check("ambient::tests::uniform_lb_emits_one_trigger_with_all_81_verts", kAmbient, 176, 6, &run_check<&ambient::tests::uniform_lb_emits_one_trigger_with_all_81_verts>),
    // -- anim_sound rows --
    unit_check("anim_sound::tests::determinism_repeated_call", kAnimSound, 204, 6, &run_check<&anim_sound::tests::determinism_repeated_call>),
    unit_check("anim_sound::tests::empty_motion_table_emits_no_triggers", kAnimSound, 310, 6, &run_check<&anim_sound::tests::empty_motion_table_emits_no_triggers>),
    unit_check("anim_sound::tests::missing_animation_skipped_not_panicked", kAnimSound, 321, 6, &run_check<&anim_sound::tests::missing_animation_skipped_not_panicked>),
    unit_check("anim_sound::tests::modifiers_and_links_buckets_walked", kAnimSound, 271, 6, &run_check<&anim_sound::tests::modifiers_and_links_buckets_walked>),
    unit_check("anim_sound::tests::non_sound_hooks_are_filtered_out", kAnimSound, 245, 6, &run_check<&anim_sound::tests::non_sound_hooks_are_filtered_out>),
    unit_check("anim_sound::tests::one_sound_hook_on_one_frame", kAnimSound, 221, 6, &run_check<&anim_sound::tests::one_sound_hook_on_one_frame>),
    unit_check("anim_sound::tests::sound_tweaked_payload_is_decoded", kAnimSound, 255, 6, &run_check<&anim_sound::tests::sound_tweaked_payload_is_decoded>),
    // -- landblock rows --
    unit_check("landblock::tests::bake_inputs_from_dat_dir_defaults", kLandblock, 382, 6, &run_check<&landblock::tests::bake_inputs_from_dat_dir_defaults>),
    unit_check("landblock::tests::fmt_f32_normalises_negative_zero", kLandblock, 374, 6, &run_check<&landblock::tests::fmt_f32_normalises_negative_zero>),
    unit_check("landblock::tests::to_jsonl_bytes_each_category_starts_with_known_source_tag", kLandblock, 356, 6, &run_check<&landblock::tests::to_jsonl_bytes_each_category_starts_with_known_source_tag>),
    unit_check("landblock::tests::to_jsonl_bytes_is_byte_identical_across_calls", kLandblock, 349, 6, &run_check<&landblock::tests::to_jsonl_bytes_is_byte_identical_across_calls>),
    unit_check("landblock::tests::to_jsonl_bytes_round_trips_exactly_n_lines", kLandblock, 336, 6, &run_check<&landblock::tests::to_jsonl_bytes_round_trips_exactly_n_lines>),
    unit_check("landblock::tests::total_events_sums_all_four_categories", kLandblock, 331, 6, &run_check<&landblock::tests::total_events_sums_all_four_categories>),
    // -- particle rows --
    unit_check("particle::tests::blocking_particle_flag_propagates", kParticle, 88, 6, &run_check<&particle::tests::blocking_particle_flag_propagates>),
    unit_check("particle::tests::determinism_repeated_call", kParticle, 111, 6, &run_check<&particle::tests::determinism_repeated_call>),
    unit_check("particle::tests::empty_physics_script_yields_no_triggers", kParticle, 65, 6, &run_check<&particle::tests::empty_physics_script_yields_no_triggers>),
    unit_check("particle::tests::non_particle_hooks_are_skipped", kParticle, 101, 6, &run_check<&particle::tests::non_particle_hooks_are_skipped>),
    unit_check("particle::tests::three_create_particles_extracted_in_order", kParticle, 71, 6, &run_check<&particle::tests::three_create_particles_extracted_in_order>),
    // -- sky_chain rows --
    unit_check("sky_chain::tests::dat_order_preserved_across_day_groups_sky_objects_hooks", kSkyChain, 415, 6, &run_check<&sky_chain::tests::dat_order_preserved_across_day_groups_sky_objects_hooks>),
    unit_check("sky_chain::tests::determinism_repeated_call", kSkyChain, 439, 6, &run_check<&sky_chain::tests::determinism_repeated_call>),
    unit_check("sky_chain::tests::missing_physics_script_skipped_not_panicked", kSkyChain, 460, 6, &run_check<&sky_chain::tests::missing_physics_script_skipped_not_panicked>),
    unit_check("sky_chain::tests::multiple_day_groups_each_walk_independently", kSkyChain, 386, 6, &run_check<&sky_chain::tests::multiple_day_groups_each_walk_independently>),
    unit_check("sky_chain::tests::non_particle_hooks_are_skipped", kSkyChain, 370, 6, &run_check<&sky_chain::tests::non_particle_hooks_are_skipped>),
    unit_check("sky_chain::tests::rejects_non_physics_script_did_in_default_script_fallback", kSkyChain, 468, 6, &run_check<&sky_chain::tests::rejects_non_physics_script_did_in_default_script_fallback>),
    unit_check("sky_chain::tests::retail_moon_chain_resolves_via_default_pes_object_id", kSkyChain, 278, 6, &run_check<&sky_chain::tests::retail_moon_chain_resolves_via_default_pes_object_id>),
    unit_check("sky_chain::tests::returns_empty_when_no_day_groups", kSkyChain, 272, 6, &run_check<&sky_chain::tests::returns_empty_when_no_day_groups>),
    unit_check("sky_chain::tests::returns_empty_when_region_lacks_sky_info", kSkyChain, 265, 6, &run_check<&sky_chain::tests::returns_empty_when_region_lacks_sky_info>),
    unit_check("sky_chain::tests::script_source_as_str", kSkyChain, 455, 6, &run_check<&sky_chain::tests::script_source_as_str>),
    unit_check("sky_chain::tests::setup_model_fallback_resolves_when_pes_object_id_zero", kSkyChain, 319, 6, &run_check<&sky_chain::tests::setup_model_fallback_resolves_when_pes_object_id_zero>),
    unit_check("sky_chain::tests::skips_sky_objects_with_no_chain", kSkyChain, 346, 6, &run_check<&sky_chain::tests::skips_sky_objects_with_no_chain>),
};
// clang-format on

}  // namespace

// The table as the runner receives it; also read by the test that proves it against the sources.
std::span<const check::CheckRegistration> check_table() noexcept { return kCheckTable; }

}  // namespace quillmarsh_event_bake

#ifndef QUILLMARSH_CHECK_TABLE_ONLY
int main(int argc, char** argv) {
  return quillmarsh_event_bake::check::run_check_table(quillmarsh_event_bake::check_table(), argc,
                                                       argv);
}
#endif
