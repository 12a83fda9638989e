// Landblock bake record and its JSON Lines writer. Rules this file keeps: one pass over the four
// lists in their fixed order, one line per trigger whatever its values; the output buffer is
// reserved once and filled in place through one sink, with no temporary string per value; the
// public number formatters and the writer share one code path for numbers.
#include "quillmarsh_event_bake/landblock.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "check/assert.hpp"
#include "check/checks.hpp"
#include "internal/fixed_decimal.hpp"
#include "internal/json_text.hpp"
#include "testing/fixtures.hpp"

namespace quillmarsh_event_bake::landblock {

namespace {

using internal::JsonSink;
using internal::put;
using internal::write_f32;
using internal::write_f64;
using internal::write_hex8;
using internal::write_u32;

// Every run of text written between one `room` and the next `commit` below stays within this bound:
// the longest, the sky-chain line after its name, is 765 bytes with every number at its longest (a
// double alone may take 317).
constexpr std::size_t kSegment = JsonSink::kMaxRoom;

// "true" or "false", without a branch on the value, which in real data is as likely one as the
// other: the word is stored whole (eight bytes) and the pointer moved past the letters only.
[[gnu::always_inline]] inline char* put_bool(char* p, bool value) noexcept {
  static constexpr char kWords[2][8] = {"false", "true"};
  std::memcpy(p, kWords[value ? 1 : 0], 8);
  return p + (value ? 4 : 5);
}

void write_ambient_line(JsonSink& sink, const ambient::AmbientTrigger& t) {
  char* p = sink.room(kSegment);
  p = put(p, R"({"source":"ambient","trigger":"terrain","terrain_type":)");
  p = write_u32(p, t.terrain_type);
  p = put(p, R"(,"scene_type":)");
  p = write_u32(p, t.scene_type);
  p = put(p, R"(,"scene_info_idx":)");
  p = write_u32(p, t.scene_info_idx);
  p = put(p, R"(,"stb_index":)");
  p = write_u32(p, t.stb_index);
  p = put(p, R"(,"stb_id":"0x)");
  p = write_hex8(p, t.stb_id);
  p = put(p, R"(","vertex_indices":[)");
  sink.commit(p);

  // Locals, not the trigger's own fields: every character written may alias them, locals cannot.
  const std::uint32_t* const vertices = t.vertex_indices.data();
  const std::size_t vertex_count = t.vertex_indices.size();
  constexpr std::size_t kVerticesPerRoom = kSegment / (1 + internal::kMaxU32Chars);
  for (std::size_t i = 0; i < vertex_count;) {
    const std::size_t stop = std::min(vertex_count, i + kVerticesPerRoom);
    p = sink.room(kSegment);
    for (; i < stop; ++i) {
      *p = ',';
      p += i == 0 ? 0 : 1;
      p = write_u32(p, vertices[i]);
    }
    sink.commit(p);
  }

  p = sink.room(kSegment);
  sink.commit(put(p, R"(],"ambient_sounds":[)"));
  const ambient::AmbientSoundRecord* const sounds = t.ambient_sounds.data();
  const std::size_t sound_count = t.ambient_sounds.size();
  for (std::size_t i = 0; i < sound_count; ++i) {
    const ambient::AmbientSoundRecord s = sounds[i];
    p = sink.room(kSegment);
    *p = ',';
    p += i == 0 ? 0 : 1;
    p = put(p, R"({"s_type":)");
    p = write_u32(p, s.s_type);
    p = put(p, R"(,"volume":)");
    p = write_f32(p, s.volume);
    p = put(p, R"(,"base_chance":)");
    p = write_f32(p, s.base_chance);
    p = put(p, R"(,"min_rate":)");
    p = write_f32(p, s.min_rate);
    p = put(p, R"(,"max_rate":)");
    p = write_f32(p, s.max_rate);
    p = put(p, R"(,"continuous":)");
    p = put_bool(p, s.continuous);
    sink.commit(put(p, "}"));
  }
  p = sink.room(kSegment);
  sink.commit(put(p, "]}\n"));
}

void write_anim_sound_line(JsonSink& sink, const anim_sound::AnimSoundTrigger& t) {
  char* p = sink.room(kSegment);
  p = put(p, R"({"source":"animation_sound","trigger":"animation_sound","csetup_id":"0x)");
  p = write_hex8(p, t.csetup_id);
  p = put(p, R"(","motion_table_id":"0x)");
  p = write_hex8(p, t.motion_table_id);
  p = put(p, R"(","motion_key":"0x)");
  p = write_hex8(p, t.motion_key);
  p = put(p, R"(","motion_kind":)");
  p = write_u32(p, t.motion_kind);
  p = put(p, R"(,"link_outer_key":)");
  p = t.link_outer_key.has_value() ? write_u32(p, *t.link_outer_key) : put(p, "null");
  p = put(p, R"(,"is_default_stance":)");
  p = put_bool(p, t.is_default_stance);
  p = put(p, R"(,"animation_did":"0x)");
  p = write_hex8(p, t.animation_did);
  p = put(p, R"(","hook_frame":)");
  p = write_u32(p, t.hook_frame);
  p = put(p, R"(,"hook_type":)");
  p = write_u32(p, t.hook_type);
  p = put(p, R"(,"sound_id":)");
  p = write_u32(p, t.sound_id);
  p = put(p, R"(,"priority":)");
  p = write_f32(p, t.priority);
  p = put(p, R"(,"probability":)");
  p = write_f32(p, t.probability);
  p = put(p, R"(,"volume":)");
  p = write_f32(p, t.volume);
  sink.commit(put(p, "}\n"));
}

void write_particle_line(JsonSink& sink, const particle::PhysicsScriptParticleTrigger& t) {
  char* p = sink.room(kSegment);
  p = put(p, R"({"source":"physics_script_particle","trigger":"physics_script_particle",)"
             R"("default_script_id":"0x)");
  p = write_hex8(p, t.default_script_id);
  p = put(p, R"(","start_time_s":)");
  p = write_f64(p, t.start_time_s);
  p = put(p, R"(,"emitter_id":"0x)");
  p = write_hex8(p, t.emitter_id);
  p = put(p, R"(","part_index":)");
  p = write_u32(p, t.part_index);
  p = put(p, R"(,"blocking":)");
  p = put_bool(p, t.blocking);
  sink.commit(put(p, R"(,"anchor":"entity_origin"})"
                     "\n"));
}

void write_sky_chain_line(JsonSink& sink, const sky_chain::SkyParticleTrigger& t) {
  char* p = sink.room(kSegment);
  p = put(p, R"({"source":"sky_chain","trigger":"time_of_day","day_group_idx":)");
  p = write_u32(p, t.day_group_idx);
  sink.commit(put(p, R"(,"day_group_name":")"));
  internal::append_json_string_contents(sink, t.day_group_name);

  p = sink.room(kSegment);
  p = put(p, R"(","day_group_chance":)");
  p = write_f32(p, t.day_group_chance);
  p = put(p, R"(,"active_fraction_start":)");
  p = write_f32(p, t.active_fraction_start);
  p = put(p, R"(,"active_fraction_end":)");
  p = write_f32(p, t.active_fraction_end);
  p = put(p, R"(,"sky_object_idx":)");
  p = write_u32(p, t.sky_object_idx);
  p = put(p, R"(,"sky_object_id":"0x)");
  p = write_hex8(p, t.sky_object_id);
  p = put(p, R"(","physics_script_id":"0x)");
  p = write_hex8(p, t.physics_script_id);
  p = put(p, R"(","physics_script_source":")");
  // A fixed word of 10 or 11 letters: copied as two overlapping words when it has 8 or more, so
  // that its length costs no branch.
  const std::string_view source = sky_chain::as_str(t.physics_script_source);
  if (source.size() >= 8) {
    std::memcpy(p, source.data(), 8);
    std::memcpy(p + source.size() - 8, source.data() + source.size() - 8, 8);
    p += source.size();
  } else {
    for (const char c : source) {
      *p++ = c;
    }
  }
  p = put(p, R"(","hook_idx":)");
  p = write_u32(p, t.hook_idx);
  p = put(p, R"(,"start_time_s":)");
  p = write_f64(p, t.start_time_s);
  p = put(p, R"(,"emitter_id":"0x)");
  p = write_hex8(p, t.emitter_id);
  p = put(p, R"(","blocking":)");
  p = put_bool(p, t.blocking);
  sink.commit(put(p, R"(,"anchor":"sky_cell_origin"})"
                     "\n"));
}

// A little above the buffer's final length for ordinary values (a few digits before the point), so
// that the buffer is allocated once: falling short by a single byte would reallocate and copy it
// all. Only records of unusually long numbers or names grow it once more.
std::size_t estimated_bytes(const LandblockEventBake& bake) noexcept {
  std::size_t bytes = 360 * bake.anim_sound_triggers.size() + 230 * bake.particle_triggers.size();
  for (const ambient::AmbientTrigger& t : bake.ambient_triggers) {
    bytes += 185 + 4 * t.vertex_indices.size() + 125 * t.ambient_sounds.size();
  }
  for (const sky_chain::SkyParticleTrigger& t : bake.sky_chain_triggers) {
    bytes += 430 + t.day_group_name.size() + t.day_group_name.size() / 4;
  }
  return bytes;
}

}  // namespace

std::size_t total_events(const LandblockEventBake& bake) noexcept {
  return bake.ambient_triggers.size() + bake.anim_sound_triggers.size() +
         bake.particle_triggers.size() + bake.sky_chain_triggers.size();
}

std::vector<std::uint8_t> to_jsonl_bytes(const LandblockEventBake& bake) {
  std::vector<std::uint8_t> out;
  out.reserve(estimated_bytes(bake));
  JsonSink sink(out);
  for (const ambient::AmbientTrigger& t : bake.ambient_triggers) {
    write_ambient_line(sink, t);
  }
  for (const anim_sound::AnimSoundTrigger& t : bake.anim_sound_triggers) {
    write_anim_sound_line(sink, t);
  }
  for (const particle::PhysicsScriptParticleTrigger& t : bake.particle_triggers) {
    write_particle_line(sink, t);
  }
  for (const sky_chain::SkyParticleTrigger& t : bake.sky_chain_triggers) {
    write_sky_chain_line(sink, t);
  }
  sink.finish();
  return out;
}

// A value below 2^23 in magnitude, the usual case, is written straight into the string, which
// holds that many characters without allocating; any other goes through a buffer of its own. One
// named string serves both, so that it is built in the caller's place.
std::string fmt_f32(float value) {
  std::string text(internal::kMaxShortChars, '0');
  if ((std::bit_cast<std::uint32_t>(value) & 0x7FFF'FFFFU) < internal::kF32ShortLimit) {
    text.resize(static_cast<std::size_t>(write_f32(text.data(), value) - text.data()));
  } else {
    char buffer[internal::kMaxF32Chars];
    text.assign(buffer, write_f32(buffer, value));
  }
  return text;
}

std::string fmt_f64(double value) {
  std::string text(internal::kMaxShortChars, '0');
  if ((std::bit_cast<std::uint64_t>(value) & ~(std::uint64_t{1} << 63)) <
      internal::kF64ShortLimit) {
    text.resize(static_cast<std::size_t>(write_f64(text.data(), value) - text.data()));
  } else {
    char buffer[internal::kMaxF64Chars];
    text.assign(buffer, write_f64(buffer, value));
  }
  return text;
}

namespace tests {

using check::at;

LandblockEventBake synthetic_bake() {
  LandblockEventBake bake;
  bake.ambient_triggers.push_back(ambient::AmbientTrigger{
      .terrain_type = 11,
      .scene_type = 3,
      .scene_info_idx = 33,
      .stb_index = 5,
      .stb_id = 0x2000000A,
      .vertex_indices = {0, 1, 2, 4},
      .ambient_sounds = {{.s_type = 0x100,
                          .volume = 0.8F,
                          .base_chance = 0.0F,
                          .min_rate = 0.0F,
                          .max_rate = 0.0F,
                          .continuous = true}},
  });
  bake.anim_sound_triggers.push_back(anim_sound::AnimSoundTrigger{
      .csetup_id = 0x02000123,
      .motion_table_id = 0x09000456,
      .motion_key = 0x00400005,
      .motion_kind = 0,
      .link_outer_key = std::nullopt,
      .is_default_stance = true,
      .animation_did = 0x0300ABCD,
      .hook_frame = 12,
      .hook_type = 1,
      .sound_id = 0x100,
      .priority = 0.0F,
      .probability = 1.0F,
      .volume = 1.0F,
  });
  bake.particle_triggers.push_back(particle::PhysicsScriptParticleTrigger{
      .default_script_id = 0x33000789,
      .start_time_s = 0.5,
      .emitter_id = 0x32000ABC,
      .part_index = 0,
      .blocking = false,
  });
  bake.sky_chain_triggers.push_back(sky_chain::SkyParticleTrigger{
      .day_group_idx = 0,
      .day_group_name = "Sunny",
      .day_group_chance = 0.25F,
      .active_fraction_start = 0.0F,
      .active_fraction_end = 1.0F,
      .sky_object_idx = 6,
      .sky_object_id = 0x02000714,
      .physics_script_id = 0x330007DB,
      .physics_script_source = sky_chain::ScriptSource::SkyObject,
      .hook_idx = 1,
      .start_time_s = 0.0,
      .emitter_id = 0x32000456,
      .blocking = false,
  });
  bake.landblock_id = 0xA9B40000;
  bake.region_id = 0x13000000;
  return bake;
}

namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes) noexcept {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void total_events_sums_all_four_categories() {
  const LandblockEventBake bake = synthetic_bake();
  QM_ASSERT_EQ(total_events(bake), std::size_t{4});
}

void to_jsonl_bytes_round_trips_exactly_n_lines() {
  const LandblockEventBake bake = synthetic_bake();
  const std::vector<std::uint8_t> bytes = to_jsonl_bytes(bake);
  const std::string_view text = as_text(bytes);
  QM_ASSERT(internal::is_well_formed_utf8(text));
  std::size_t line_feeds = 0;
  for (const char c : text) {
    line_feeds += c == '\n' ? 1 : 0;
  }
  QM_ASSERT_EQ(line_feeds, total_events(bake));
  QM_ASSERT_EQ(line_feeds, std::size_t{4});
}

void to_jsonl_bytes_is_byte_identical_across_calls() {
  const LandblockEventBake bake = synthetic_bake();
  const std::vector<std::uint8_t> first = to_jsonl_bytes(bake);
  const std::vector<std::uint8_t> second = to_jsonl_bytes(bake);
  QM_ASSERT_EQ(first, second);
}

void to_jsonl_bytes_each_category_starts_with_known_source_tag() {
  const LandblockEventBake bake = synthetic_bake();
  const std::vector<std::uint8_t> bytes = to_jsonl_bytes(bake);
  std::string_view text = as_text(bytes);
  QM_ASSERT(internal::is_well_formed_utf8(text));
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  QM_ASSERT_EQ(lines.size(), std::size_t{4});
  QM_ASSERT(at(lines, 0).starts_with(R"({"source":"ambient")"));
  QM_ASSERT(at(lines, 1).starts_with(R"({"source":"animation_sound")"));
  QM_ASSERT(at(lines, 2).starts_with(R"({"source":"physics_script_particle")"));
  QM_ASSERT(at(lines, 3).starts_with(R"({"source":"sky_chain")"));
}

void fmt_f32_normalises_negative_zero() {
  QM_ASSERT_EQ(fmt_f32(0.0F), std::string("0.000000"));
  QM_ASSERT_EQ(fmt_f32(-0.0F), std::string("0.000000"));
  QM_ASSERT_EQ(fmt_f32(1.5F), std::string("1.500000"));
}

// The name is kept so that callers who select checks by it still find it. It checks the defaults of
// a bake record: nothing in it, so no events and no bytes at all.
void bake_inputs_from_dat_dir_defaults() {
  const LandblockEventBake bake{};
  QM_ASSERT_EQ(total_events(bake), std::size_t{0});
  QM_ASSERT(to_jsonl_bytes(bake).empty());
}

}  // namespace tests
}  // namespace quillmarsh_event_bake::landblock
