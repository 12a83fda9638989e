// Proves the self-check table against the committed sources: names unique and in ascending byte
// order, every row a plain unit check, and every row's line and column those of its check
// function's name in its module's source file.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.hpp"

namespace quillmarsh_event_bake {
namespace {

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Where `void name()` is defined in `lines`, as "line:column", to say what a stale row should hold.
std::string definition_of(const std::vector<std::string>& lines, std::string_view name) {
  const std::string needle = "void " + std::string(name) + "() {";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto pos = lines[i].find(needle);
    if (pos != std::string::npos) {
      return std::to_string(i + 1) + ":" + std::to_string(pos + 6);
    }
  }
  return "nowhere";
}

// The table's rows, in the order the runner receives them: 38 checks, 8 ambient, 7 animation
// sound, 6 landblock, 5 particle and 12 sky chain.
constexpr std::string_view kExpectedNames[] = {
    "ambient::tests::continuous_flag_tracks_base_chance",
    "ambient::tests::determinism_repeated_call_returns_equal",
    "ambient::tests::out_of_bounds_terrain_type_skipped",
    "ambient::tests::returns_empty_when_region_lacks_scene_info",
    "ambient::tests::returns_empty_when_region_lacks_sound_info",
    "ambient::tests::stb_index_minus_one_emits_no_trigger",
    "ambient::tests::two_terrain_codes_emit_two_triggers_sorted_ascending",
    "ambient::tests::uniform_lb_emits_one_trigger_with_all_81_verts",
    "anim_sound::tests::determinism_repeated_call",
    "anim_sound::tests::empty_motion_table_emits_no_triggers",
    "anim_sound::tests::missing_animation_skipped_not_panicked",
    "anim_sound::tests::modifiers_and_links_buckets_walked",
    "anim_sound::tests::non_sound_hooks_are_filtered_out",
    "anim_sound::tests::one_sound_hook_on_one_frame",
    "anim_sound::tests::sound_tweaked_payload_is_decoded",
    "landblock::tests::bake_inputs_from_dat_dir_defaults",
    "landblock::tests::fmt_f32_normalises_negative_zero",
    "landblock::tests::to_jsonl_bytes_each_category_starts_with_known_source_tag",
    "landblock::tests::to_jsonl_bytes_is_byte_identical_across_calls",
    "landblock::tests::to_jsonl_bytes_round_trips_exactly_n_lines",
    "landblock::tests::total_events_sums_all_four_categories",
    "particle::tests::blocking_particle_flag_propagates",
    "particle::tests::determinism_repeated_call",
    "particle::tests::empty_physics_script_yields_no_triggers",
    "particle::tests::non_particle_hooks_are_skipped",
    "particle::tests::three_create_particles_extracted_in_order",
    "sky_chain::tests::dat_order_preserved_across_day_groups_sky_objects_hooks",
    "sky_chain::tests::determinism_repeated_call",
    "sky_chain::tests::missing_physics_script_skipped_not_panicked",
    "sky_chain::tests::multiple_day_groups_each_walk_independently",
    "sky_chain::tests::non_particle_hooks_are_skipped",
    "sky_chain::tests::rejects_non_physics_script_did_in_default_script_fallback",
    "sky_chain::tests::retail_moon_chain_resolves_via_default_pes_object_id",
    "sky_chain::tests::returns_empty_when_no_day_groups",
    "sky_chain::tests::returns_empty_when_region_lacks_sky_info",
    "sky_chain::tests::script_source_as_str",
    "sky_chain::tests::setup_model_fallback_resolves_when_pes_object_id_zero",
    "sky_chain::tests::skips_sky_objects_with_no_chain",
};

TEST(CheckTable, HoldsExactlyTheThirtyEightChecksInTableOrder) {
  std::vector<std::string_view> names;
  for (const check::CheckRegistration& row : check_table()) {
    names.push_back(row.name);
  }
  EXPECT_EQ(names,
            std::vector<std::string_view>(std::begin(kExpectedNames), std::end(kExpectedNames)));
}

TEST(CheckTable, NamesAreUniqueAndInAscendingByteOrder) {
  const auto table = check_table();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 1; i < table.size(); ++i) {
    // std::string_view compares bytes as unsigned char, which is byte order.
    EXPECT_LT(table[i - 1].name, table[i].name) << "row " << i;
  }
}

TEST(CheckTable, EveryRowIsAPlainUnitCheckOfItsModule) {
  for (const check::CheckRegistration& row : check_table()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_FALSE(row.ignored);
    EXPECT_FALSE(row.ignore_reason.has_value());
    EXPECT_EQ(row.expected_failure.kind, check::ExpectedFailure::Kind::None);
    EXPECT_EQ(row.kind, check::CheckKind::Unit);
    EXPECT_NE(row.check_fn, nullptr);
    const std::string_view name = row.name;
    const auto sep = name.find("::tests::");
    ASSERT_NE(sep, std::string_view::npos);
    const std::string module(name.substr(0, sep));
    EXPECT_EQ(row.source_file, "crates/quillmarsh-event-bake/src/" + module + ".cpp");
  }
}

TEST(CheckTable, EveryRowPointsAtItsCheckFunctionsName) {
  for (const check::CheckRegistration& row : check_table()) {
    SCOPED_TRACE(std::string(row.name));
    const std::string_view function = check::function_name_of(row.name);
    const auto lines =
        read_lines(std::string(QUILLMARSH_SOURCE_ROOT) + "/" + std::string(row.source_file));
    ASSERT_FALSE(lines.empty()) << "cannot read " << row.source_file;
    const std::string where = "; the name stands at " + definition_of(lines, function);
    EXPECT_EQ(row.end_line, row.start_line);
    EXPECT_EQ(row.end_column - row.start_column, function.size());
    ASSERT_GE(row.start_line, 1U);
    ASSERT_LE(row.start_line, lines.size()) << where;
    ASSERT_GE(row.start_column, 1U);
    const std::string& line = lines[row.start_line - 1];
    const std::size_t begin = row.start_column - 1;
    const std::size_t end = row.end_column - 1;
    ASSERT_LE(end, line.size()) << where;
    EXPECT_EQ(line.substr(begin, end - begin), function) << where;
    EXPECT_TRUE(begin == 0 || !is_ident_char(line[begin - 1])) << where;
    EXPECT_TRUE(end == line.size() || !is_ident_char(line[end])) << where;
    // The name is a definition, not a mention.
    EXPECT_EQ(line.substr(end, 4), "() {") << where;
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake
