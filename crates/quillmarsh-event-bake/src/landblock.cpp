// Landblock bake record and its JSON Lines writer. Rules this file keeps: the four lists in their
// fixed order, one line per trigger whatever its values; the output buffer is reserved once, at
// an estimate, and filled in place through one sink, with no temporary string per value; every
// segment's room is worked out at compile time from the pieces that write it; the public number
// formatters and the writer share one code path for numbers.
#include "quillmarsh_event_bake/landblock.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "check/assert.hpp"
#include "check/checks.hpp"
#include "internal/fixed_decimal.hpp"
#include "internal/json_text.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::landblock {  // NOLINT(modernize-concat-nested-namespaces)
#ifndef QUILLMARSH_EVENT_BAKE_BUILD_CHECKS    // the module; its checks below are built apart
namespace {

using internal::Literal;
using internal::put;
using internal::write_f32;
using internal::write_f64;
using internal::write_hex8;
using internal::write_segment;
using internal::write_u32;

// The pieces of the lines' segments (see internal::write_segment), one per form of value. Each
// kMaxBytes is worked out at compile time from all the values that the piece can write, and is
// never less than the bytes its writer may touch, which for some is more than it keeps. A piece
// refers to its value, so that each value is read as it is written, as a hand-written sequence
// would, rather than all of them held at once before the first.

// The largest value has the most digits.
struct Dec {
  static constexpr std::size_t kMaxBytes = std::max<std::size_t>(
      std::numeric_limits<std::uint32_t>::digits10 + 1, internal::kMaxU32Chars);
  [[gnu::always_inline]] char* write(char* p) const noexcept { return write_u32(p, value); }
  const std::uint32_t& value;
};

struct OptionalDec {
  static constexpr std::size_t kMaxBytes = std::max(Dec::kMaxBytes, sizeof "null" - 1);
  [[gnu::always_inline]] char* write(char* p) const noexcept {
    return value.has_value() ? write_u32(p, *value) : put(p, "null");
  }
  const std::optional<std::uint32_t>& value;
};

// Two digits per byte of an identifier; the quotes and "0x" belong to the literals around it.
struct Hex {
  static constexpr std::size_t kMaxBytes = 2 * sizeof(std::uint32_t);
  [[gnu::always_inline]] char* write(char* p) const noexcept { return write_hex8(p, value); }
  const std::uint32_t& value;
};

// The longest number form of a floating-point type: a minus sign, the integer digits of its largest
// finite value, the point and six decimals; "NaN" and "-inf" are shorter.
template <class Float>
constexpr std::size_t kLongestForm = std::size_t{1} +
                                     (std::numeric_limits<Float>::max_exponent10 + 1) + 1 + 6;

struct F32 {
  static constexpr std::size_t kMaxBytes = std::max(kLongestForm<float>, internal::kMaxF32Chars);
  [[gnu::always_inline]] char* write(char* p) const noexcept { return write_f32(p, value); }
  const float& value;
};

struct F64 {
  static constexpr std::size_t kMaxBytes = std::max(kLongestForm<double>, internal::kMaxF64Chars);
  [[gnu::always_inline]] char* write(char* p) const noexcept { return write_f64(p, value); }
  const double& value;
};

// "true" or "false", without a branch on the value, which in real data is as likely one as the
// other: the word is stored whole, from a row wide enough for the longer one, and the pointer moved
// past the letters only.
struct Bool {
  static constexpr char kWords[2][8] = {"false", "true"};
  static constexpr std::size_t kMaxBytes = sizeof kWords[0];
  [[gnu::always_inline]] char* write(char* p) const noexcept {
    std::memcpy(p, kWords[value ? 1 : 0], kMaxBytes);
    return p + (value ? 4 : 5);
  }
  const bool& value;
};

// A comma before every element of a list but the first.
struct CommaUnlessFirst {
  static constexpr std::size_t kMaxBytes = sizeof ',';
  [[gnu::always_inline]] char* write(char* p) const noexcept {
    *p = ',';
    return p + (first ? 0 : 1);
  }
  bool first;
};

// The text of a physics-script source: one of `as_str`'s fixed words, or none for a value from
// outside the enumeration. kMaxBytes is the longest text of every value of the underlying type, so
// that a new word is covered without being named here. A word of 8 letters or more is copied as two
// overlapping words, so that its length costs no branch, a shorter one by a call; either way no
// byte past the word is touched.
struct SourceWord {
  static constexpr std::size_t kMaxBytes = [] {
    using Value = std::underlying_type_t<sky_chain::ScriptSource>;
    std::size_t longest = 0;
    for (std::size_t v = 0; v <= std::numeric_limits<Value>::max(); ++v) {
      const auto source = static_cast<sky_chain::ScriptSource>(static_cast<Value>(v));
      longest = std::max(longest, sky_chain::as_str(source).size());
    }
    return longest;
  }();
  [[gnu::always_inline]] char* write(char* p) const noexcept {
    const std::size_t size = word.size();
    if (size >= 8) {
      std::memcpy(p, word.data(), 8);
      std::memcpy(p + size - 8, word.data() + size - 8, 8);
    } else if (size != 0) {
      std::memcpy(p, word.data(), size);
    }
    return p + size;
  }
  std::string_view word;
};

template <class Sink>
void write_ambient_line(Sink& sink, const ambient::AmbientTrigger& t) {
  write_segment(sink, Literal(R"({"source":"ambient","trigger":"terrain","terrain_type":)"),
                Dec{t.terrain_type}, Literal(R"(,"scene_type":)"), Dec{t.scene_type},
                Literal(R"(,"scene_info_idx":)"), Dec{t.scene_info_idx},
                Literal(R"(,"stb_index":)"), Dec{t.stb_index}, Literal(R"(,"stb_id":"0x)"),
                Hex{t.stb_id}, Literal(R"(","vertex_indices":[)"));

  // Locals, not the trigger's own fields: every character written may alias them, locals cannot.
  const std::uint32_t* const vertices = t.vertex_indices.data();
  const std::size_t vertex_count = t.vertex_indices.size();
  constexpr std::size_t kVertexBytes = CommaUnlessFirst::kMaxBytes + Dec::kMaxBytes;
  constexpr std::size_t kVerticesPerRoom = Sink::kMaxRoom / kVertexBytes;
  for (std::size_t i = 0; i < vertex_count;) {
    const std::size_t stop = std::min(vertex_count, i + kVerticesPerRoom);
    char* p = sink.room(kVerticesPerRoom * kVertexBytes);
    for (; i < stop; ++i) {
      p = CommaUnlessFirst{i == 0}.write(p);
      p = Dec{vertices[i]}.write(p);
    }
    sink.commit(p);
  }

  write_segment(sink, Literal(R"(],"ambient_sounds":[)"));
  const ambient::AmbientSoundRecord* const sounds = t.ambient_sounds.data();
  const std::size_t sound_count = t.ambient_sounds.size();
  for (std::size_t i = 0; i < sound_count; ++i) {
    const ambient::AmbientSoundRecord s = sounds[i];
    write_segment(sink, CommaUnlessFirst{i == 0}, Literal(R"({"s_type":)"), Dec{s.s_type},
                  Literal(R"(,"volume":)"), F32{s.volume}, Literal(R"(,"base_chance":)"),
                  F32{s.base_chance}, Literal(R"(,"min_rate":)"), F32{s.min_rate},
                  Literal(R"(,"max_rate":)"), F32{s.max_rate}, Literal(R"(,"continuous":)"),
                  Bool{s.continuous}, Literal("}"));
  }
  write_segment(sink, Literal("]}\n"));
}

template <class Sink>
void write_anim_sound_line(Sink& sink, const anim_sound::AnimSoundTrigger& t) {
  write_segment(
      sink, Literal(R"({"source":"animation_sound","trigger":"animation_sound","csetup_id":"0x)"),
      Hex{t.csetup_id}, Literal(R"(","motion_table_id":"0x)"), Hex{t.motion_table_id},
      Literal(R"(","motion_key":"0x)"), Hex{t.motion_key}, Literal(R"(","motion_kind":)"),
      Dec{t.motion_kind}, Literal(R"(,"link_outer_key":)"), OptionalDec{t.link_outer_key},
      Literal(R"(,"is_default_stance":)"), Bool{t.is_default_stance},
      Literal(R"(,"animation_did":"0x)"), Hex{t.animation_did}, Literal(R"(","hook_frame":)"),
      Dec{t.hook_frame}, Literal(R"(,"hook_type":)"), Dec{t.hook_type}, Literal(R"(,"sound_id":)"),
      Dec{t.sound_id}, Literal(R"(,"priority":)"), F32{t.priority}, Literal(R"(,"probability":)"),
      F32{t.probability}, Literal(R"(,"volume":)"), F32{t.volume}, Literal("}\n"));
}

template <class Sink>
void write_particle_line(Sink& sink, const particle::PhysicsScriptParticleTrigger& t) {
  write_segment(
      sink,
      Literal(R"({"source":"physics_script_particle","trigger":"physics_script_particle",)"
              R"("default_script_id":"0x)"),
      Hex{t.default_script_id}, Literal(R"(","start_time_s":)"), F64{t.start_time_s},
      Literal(R"(,"emitter_id":"0x)"), Hex{t.emitter_id}, Literal(R"(","part_index":)"),
      Dec{t.part_index}, Literal(R"(,"blocking":)"), Bool{t.blocking},
      Literal(R"(,"anchor":"entity_origin"})"
              "\n"));
}

template <class Sink>
void write_sky_chain_line(Sink& sink, const sky_chain::SkyParticleTrigger& t) {
  write_segment(sink, Literal(R"({"source":"sky_chain","trigger":"time_of_day","day_group_idx":)"),
                Dec{t.day_group_idx}, Literal(R"(,"day_group_name":")"));
  internal::append_json_string_contents(sink, t.day_group_name);
  write_segment(sink, Literal(R"(","day_group_chance":)"), F32{t.day_group_chance},
                Literal(R"(,"active_fraction_start":)"), F32{t.active_fraction_start},
                Literal(R"(,"active_fraction_end":)"), F32{t.active_fraction_end},
                Literal(R"(,"sky_object_idx":)"), Dec{t.sky_object_idx},
                Literal(R"(,"sky_object_id":"0x)"), Hex{t.sky_object_id},
                Literal(R"(","physics_script_id":"0x)"), Hex{t.physics_script_id},
                Literal(R"(","physics_script_source":")"),
                SourceWord{sky_chain::as_str(t.physics_script_source)}, Literal(R"(","hook_idx":)"),
                Dec{t.hook_idx}, Literal(R"(,"start_time_s":)"), F64{t.start_time_s},
                Literal(R"(,"emitter_id":"0x)"), Hex{t.emitter_id}, Literal(R"(","blocking":)"),
                Bool{t.blocking},
                Literal(R"(,"anchor":"sky_cell_origin"})"
                        "\n"));
}

// Writes the record's lines, counted across the four lists in their order, from line `first` on,
// ending each with `end_line`. Stops at the first line that the sink refuses; `line` is then its
// number and `start` the bytes written before it.
template <class Sink>
class LineWriter {
 public:
  LineWriter(Sink& sink, std::size_t first) noexcept : sink_(sink), skip_(first) {}

  // Whether every line of the four lists got into the sink.
  bool write(const LandblockEventBake& bake) {
    return list<&write_ambient_line<Sink>>(bake.ambient_triggers) &&
           list<&write_anim_sound_line<Sink>>(bake.anim_sound_triggers) &&
           list<&write_particle_line<Sink>>(bake.particle_triggers) &&
           list<&write_sky_chain_line<Sink>>(bake.sky_chain_triggers);
  }

  std::size_t line = 0;
  std::size_t start = 0;

 private:
  template <auto WriteLine, class Trigger>
  bool list(const std::vector<Trigger>& triggers) {
    const std::size_t count = triggers.size();
    if (skip_ >= count) {
      skip_ -= count;
      line += count;
      return true;
    }
    for (std::size_t i = std::exchange(skip_, 0); i < count; ++i) {
      start = sink_.size();
      WriteLine(sink_, triggers[i]);
      if (!sink_.end_line()) {
        line += i;
        return false;
      }
    }
    line += count;
    return true;
  }

  Sink& sink_;
  std::size_t skip_;
};

// The length of the text when every number has an ordinary length: a few digits before the point,
// positions below 100. Per line that is its fixed text and its values at those lengths, at most a
// tenth above the line's shortest text with finite numbers and two-digit positions, so that the
// estimate neither falls short for ordinary records nor leaves them much spare. Longer numbers or
// names make it fall short, and the writer then counts the rest exactly; records of unusually short
// values (NaN throughout, long runs of one-digit positions) are left more spare.
std::size_t estimated_bytes(const LandblockEventBake& bake) noexcept {
  std::size_t bytes = 360 * bake.anim_sound_triggers.size() + 222 * bake.particle_triggers.size();
  for (const ambient::AmbientTrigger& t : bake.ambient_triggers) {
    bytes += 180 + 3 * t.vertex_indices.size() + 122 * t.ambient_sounds.size();
  }
  for (const sky_chain::SkyParticleTrigger& t : bake.sky_chain_triggers) {
    bytes += 412 + t.day_group_name.size();
  }
  return bytes;
}

}  // namespace

std::size_t total_events(const LandblockEventBake& bake) noexcept {
  return bake.ambient_triggers.size() + bake.anim_sound_triggers.size() +
         bake.particle_triggers.size() + bake.sky_chain_triggers.size();
}

// The buffer is reserved at the estimate and never grows in the sink; a record that outgrows it is
// finished at its exact length (internal::write_lines). One writer serves the buffer and the count,
// so that what is counted is what is written. The old buffer is always smaller than the final
// length, so the two together hold less than twice the output.
std::vector<std::uint8_t> to_jsonl_bytes(const LandblockEventBake& bake) {
  return internal::write_lines(estimated_bytes(bake), [&](auto& sink, std::size_t first) {
    LineWriter writer(sink, first);
    const bool complete = writer.write(bake);
    return internal::LinesWritten{complete, writer.line, writer.start};
  });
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
#else   // the module's checks, built into the self-check programs only, never the library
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
#endif  // QUILLMARSH_EVENT_BAKE_BUILD_CHECKS
}  // namespace quillmarsh_event_bake::landblock
