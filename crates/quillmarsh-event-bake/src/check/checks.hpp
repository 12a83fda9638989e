// The registered checks of the self-check executable: the one list of their names, and the table
// that the entry hands to the runner.
//
// Each check is declared here as `void name();` on a line of its own, inside the `tests` namespace
// of its module, in ascending byte order of the registered names (`module::tests::name`), and is
// defined at the end of the module's source as `void name() {` at the start of a line. The build
// reads this list and the module sources into the table's rows, with the line and column of each
// check's name (cmake/check_rows.cmake), and fails when a check is defined but not listed here,
// listed but not defined, listed twice or out of order, or when its `void name() {` begins more
// than one line of its module source, even in a comment or a disabled block.
#ifndef QUILLMARSH_EVENT_BAKE_CHECK_CHECKS_HPP_
#define QUILLMARSH_EVENT_BAKE_CHECK_CHECKS_HPP_

#include <span>

#include "check/check.hpp"

namespace quillmarsh_event_bake::ambient::tests {
void continuous_flag_tracks_base_chance();
void determinism_repeated_call_returns_equal();
void out_of_bounds_terrain_type_skipped();
void returns_empty_when_region_lacks_scene_info();
void returns_empty_when_region_lacks_sound_info();
void stb_index_minus_one_emits_no_trigger();
void two_terrain_codes_emit_two_triggers_sorted_ascending();
void uniform_lb_emits_one_trigger_with_all_81_verts();
}  // namespace quillmarsh_event_bake::ambient::tests

namespace quillmarsh_event_bake::anim_sound::tests {
void determinism_repeated_call();
void empty_motion_table_emits_no_triggers();
void missing_animation_skipped_not_panicked();
void modifiers_and_links_buckets_walked();
void non_sound_hooks_are_filtered_out();
void one_sound_hook_on_one_frame();
void sound_tweaked_payload_is_decoded();
}  // namespace quillmarsh_event_bake::anim_sound::tests

namespace quillmarsh_event_bake::landblock::tests {
void bake_inputs_from_dat_dir_defaults();
void fmt_f32_normalises_negative_zero();
void to_jsonl_bytes_each_category_starts_with_known_source_tag();
void to_jsonl_bytes_is_byte_identical_across_calls();
void to_jsonl_bytes_round_trips_exactly_n_lines();
void total_events_sums_all_four_categories();
}  // namespace quillmarsh_event_bake::landblock::tests

namespace quillmarsh_event_bake::particle::tests {
void blocking_particle_flag_propagates();
void determinism_repeated_call();
void empty_physics_script_yields_no_triggers();
void non_particle_hooks_are_skipped();
void three_create_particles_extracted_in_order();
}  // namespace quillmarsh_event_bake::particle::tests

namespace quillmarsh_event_bake::sky_chain::tests {
void dat_order_preserved_across_day_groups_sky_objects_hooks();
void determinism_repeated_call();
void missing_physics_script_skipped_not_panicked();
void multiple_day_groups_each_walk_independently();
void non_particle_hooks_are_skipped();
void rejects_non_physics_script_did_in_default_script_fallback();
void retail_moon_chain_resolves_via_default_pes_object_id();
void returns_empty_when_no_day_groups();
void returns_empty_when_region_lacks_sky_info();
void script_source_as_str();
void setup_model_fallback_resolves_when_pes_object_id_zero();
void skips_sky_objects_with_no_chain();
}  // namespace quillmarsh_event_bake::sky_chain::tests

namespace quillmarsh_event_bake {

// The table of the checks above, in their order; read by the entry and by the table's own test.
[[nodiscard]] std::span<const check::CheckRegistration> check_table() noexcept;

}  // namespace quillmarsh_event_bake

#endif  // QUILLMARSH_EVENT_BAKE_CHECK_CHECKS_HPP_
