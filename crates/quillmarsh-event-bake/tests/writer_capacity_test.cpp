// The buffer that the JSON Lines writer returns holds little spare capacity whatever the record's
// shape: at most an eighth of the text plus 1 KiB, and for the records of single landblocks at
// most 15% of the text. Records of unusually long values or names outgrow the writer's first
// estimate and take its exact path; the text of such records is checked in landblock_test.cpp.
// The exact path is taken at most once, and a count that fell short of the text would end the
// process rather than loop; the source word is written for every value of its type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/json_text.hpp"
#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

namespace quillmarsh_event_bake::landblock {
namespace {

// A small linear congruential generator: the shapes only need varied, repeatable values.
class Lcg {
 public:
  std::uint32_t below(std::uint32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((state_ >> 33U) % n);
  }
  // A float of ordinary size: below `whole`, in steps of 1/20.
  float ordinary(std::uint32_t whole) { return static_cast<float>(below(20 * whole)) / 20.0F; }

 private:
  std::uint64_t state_ = 0x5EED;
};

// Values of ordinary length, or, with `long_values`, as long as their forms allow: ten-digit
// decimals, floats near 1e30 and doubles near 1e300.
class Values {
 public:
  Values(Lcg& rng, bool long_values) : rng_(rng), long_(long_values) {}
  std::uint32_t dec(std::uint32_t ordinary) {
    return long_ ? 4'000'000'000U + rng_.below(1000) : rng_.below(ordinary);
  }
  float f32(std::uint32_t whole) {
    return long_ ? 1.0e30F * (1.0F + rng_.ordinary(1)) : rng_.ordinary(whole);
  }
  double f64(std::uint32_t whole) { return long_ ? 1.0e300 : rng_.ordinary(whole); }
  bool coin() { return rng_.below(2) == 0; }

 private:
  Lcg& rng_;
  bool long_;
};

// An ambient trigger on `vertices` (made ten-digit with long values) with one to five sounds.
ambient::AmbientTrigger ambient_trigger(Values& v, std::vector<std::uint32_t> vertices,
                                        bool long_values) {
  if (long_values) {
    for (std::uint32_t& vertex : vertices) {
      vertex += 4'000'000'000U;
    }
  }
  ambient::AmbientTrigger t{.terrain_type = v.dec(32),
                            .scene_type = v.dec(32),
                            .scene_info_idx = v.dec(96),
                            .stb_index = v.dec(48),
                            .stb_id = 0x20000000U + v.dec(48),
                            .vertex_indices = std::move(vertices),
                            .ambient_sounds = {}};
  for (std::uint32_t s = v.dec(5) % 5 + 1; s > 0; --s) {
    const float chance = v.coin() ? 0.0F : v.f32(1);
    t.ambient_sounds.push_back({.s_type = 0x100U + v.dec(0x100),
                                .volume = v.f32(1),
                                .base_chance = chance,
                                .min_rate = 1.0F + v.f32(60),
                                .max_rate = 60.0F + v.f32(60),
                                .continuous = chance == 0.0F});
  }
  return t;
}

// `count` triggers of each kind.
LandblockEventBake many_triggers(std::size_t count, bool long_values) {
  Lcg rng;
  Values v(rng, long_values);
  LandblockEventBake bake;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::uint32_t> vertices;
    for (std::uint32_t vertex = rng.below(8); vertex < 81; vertex += 1 + rng.below(12)) {
      vertices.push_back(vertex);
    }
    bake.ambient_triggers.push_back(ambient_trigger(v, std::move(vertices), long_values));
    const bool link = rng.below(5) == 0;
    bake.anim_sound_triggers.push_back(
        {.csetup_id = 0x02000000U + rng.below(0x10000),
         .motion_table_id = 0x09000000U + rng.below(0x1000),
         .motion_key = 0x00400000U + rng.below(0x10000),
         .motion_kind = static_cast<std::uint8_t>(link ? 2 : 0),
         .link_outer_key = link ? std::optional(0x41000000U + rng.below(8)) : std::nullopt,
         .is_default_stance = v.coin(),
         .animation_did = 0x03000000U + rng.below(0x10000),
         .hook_frame = v.dec(40),
         .hook_type = 1 + rng.below(2),
         .sound_id = 0x0A000000U + v.dec(0x1000),
         .priority = v.f32(1),
         .probability = v.f32(1),
         .volume = v.f32(1)});
    bake.particle_triggers.push_back({.default_script_id = 0x33000000U + rng.below(0x10000),
                                      .start_time_s = v.f64(10),
                                      .emitter_id = 0x32000000U + rng.below(0x10000),
                                      .part_index = v.dec(32),
                                      .blocking = v.coin()});
    bake.sky_chain_triggers.push_back({.day_group_idx = v.dec(6),
                                       .day_group_name = v.coin() ? "Sunny" : "Cloudy",
                                       .day_group_chance = v.f32(1),
                                       .active_fraction_start = v.f32(1),
                                       .active_fraction_end = v.f32(1),
                                       .sky_object_idx = v.dec(12),
                                       .sky_object_id = 0x02000000U + rng.below(0x10000),
                                       .physics_script_id = 0x33000000U + rng.below(0x10000),
                                       .physics_script_source = sky_chain::ScriptSource::SkyObject,
                                       .hook_idx = v.dec(8),
                                       .start_time_s = -v.f64(4),
                                       .emitter_id = 0x32000000U + rng.below(0x10000),
                                       .blocking = v.coin()});
  }
  return bake;
}

// The record of one landblock, as the ambient extractor gives it: the 81 vertex positions in one
// to twelve groups of 3 by 3 patches, each group a trigger of one to five sounds.
LandblockEventBake landblock_record(Lcg& rng) {
  Values v(rng, false);
  const std::uint32_t groups = 1 + rng.below(12);
  std::vector<std::vector<std::uint32_t>> positions(groups);
  for (std::uint32_t vertex = 0; vertex < 81; ++vertex) {
    const std::uint32_t patch = vertex % 9 / 3 + 3 * (vertex / 27);
    positions[(patch + rng.below(2)) % groups].push_back(vertex);
  }
  LandblockEventBake bake;
  for (std::vector<std::uint32_t>& group : positions) {
    if (!group.empty()) {
      bake.ambient_triggers.push_back(ambient_trigger(v, std::move(group), false));
    }
  }
  return bake;
}

TEST(WriterCapacity, SpareIsAtMostAnEighthPlusOneKibibyteForEveryShape) {
  const LandblockEventBake one_each = many_triggers(1, false);
  LandblockEventBake one_ambient;
  one_ambient.ambient_triggers = one_each.ambient_triggers;
  LandblockEventBake one_sky;
  one_sky.sky_chain_triggers = one_each.sky_chain_triggers;

  // Long values in the last lines only: the estimate falls short near the end.
  LandblockEventBake long_tail = many_triggers(2000, false);
  const LandblockEventBake long_lines = many_triggers(400, true);
  long_tail.sky_chain_triggers.insert(long_tail.sky_chain_triggers.end(),
                                      long_lines.sky_chain_triggers.begin(),
                                      long_lines.sky_chain_triggers.end());

  // One very long ambient line: thousands of ten-digit vertex indices.
  LandblockEventBake long_list = one_ambient;
  long_list.ambient_triggers[0].vertex_indices.assign(5000, 4'294'967'295U);

  // Names long and plain, long and full of escapes, and long and ill-formed.
  const auto named = [](std::size_t triggers, const std::string& name) {
    LandblockEventBake bake = many_triggers(triggers, false);
    for (auto& t : bake.sky_chain_triggers) {
      t.day_group_name = name;
    }
    return bake;
  };
  std::string escapes;
  std::string ill_formed;
  for (int i = 0; i < 2000; ++i) {
    escapes += "\"\\\x01\n";
    ill_formed += "\xC3\xE2\x82\xFF";
  }

  struct Case {
    const char* shape;
    LandblockEventBake bake;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one trigger", one_ambient},
      {"one sky trigger", one_sky},
      {"one trigger of each kind", one_each},
      {"4096 triggers of each kind", many_triggers(4096, false)},
      {"long numbers, one trigger of each kind", many_triggers(1, true)},
      {"long numbers, 2000 triggers of each kind", many_triggers(2000, true)},
      {"long numbers in the last lines", long_tail},
      {"a long list of long numbers", long_list},
      {"long plain names", named(50, std::string(20'000, 'n'))},
      {"long names of escapes", named(50, escapes)},
      {"long ill-formed names", named(50, ill_formed)},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> text = to_jsonl_bytes(c.bake);
    EXPECT_LE(text.capacity() - text.size(), text.size() / 8 + 1024)
        << c.shape << ": " << text.size() << " bytes in a buffer of " << text.capacity();
  }
}

TEST(WriterCapacity, LandblockRecordsHoldAtMostFifteenPercentSpare) {
  Lcg rng;
  for (int landblock = 0; landblock < 500; ++landblock) {
    const std::vector<std::uint8_t> text = to_jsonl_bytes(landblock_record(rng));
    EXPECT_LE(static_cast<double>(text.capacity()), 1.15 * static_cast<double>(text.size()))
        << "landblock " << landblock << ": " << text.size() << " bytes in a buffer of "
        << text.capacity();
  }
}

// Lines of given texts, written by the same calls into either sink, as the record's writer is.
// With `counted_short`, each line as the counting sink sees it is that many bytes shorter: a
// counter that disagrees with the writer.
struct FakeLines {
  std::vector<std::string> lines;
  std::size_t counted_short = 0;
  int passes = 0;  // passes into the buffer's sink

  template <class Sink>
  internal::LinesWritten operator()(Sink& sink, std::size_t first) {
    constexpr bool kCounting = std::is_same_v<Sink, internal::CountingSink>;
    passes += kCounting ? 0 : 1;
    for (std::size_t i = first; i < lines.size(); ++i) {
      const std::size_t start = sink.size();
      std::string_view text = lines[i];
      text.remove_suffix(kCounting ? std::min(counted_short, text.size()) : 0);
      while (!text.empty()) {
        const std::size_t n = std::min(text.size(), Sink::kMaxRoom);
        char* p = sink.room(n);
        std::memcpy(p, text.data(), n);
        sink.commit(p + n);
        text.remove_prefix(n);
      }
      if (!sink.end_line()) {
        return {false, i, start};
      }
    }
    return {true, lines.size(), sink.size()};
  }
};

// Lines of 1 byte, of a room's size and of more than two rooms, so that the first pass stops in
// the buffer's own storage or in the stage.
FakeLines fake_lines() {
  FakeLines fake;
  for (const std::size_t length : {300U, 1U, 1024U, 2500U, 700U}) {
    fake.lines.push_back(std::string(length - 1, static_cast<char>('a' + length % 26)) + "\n");
  }
  return fake;
}

TEST(WriterExactPass, IsTakenAtMostOnceWhereverTheEstimateFallsShort) {
  std::string expected;
  for (const std::string& line : fake_lines().lines) {
    expected += line;
  }
  const std::size_t total = expected.size();
  for (const std::size_t estimate :
       {std::size_t{0}, std::size_t{1}, std::size_t{299}, std::size_t{300}, std::size_t{1500},
        std::size_t{4000}, total - 1, total, total + 1000}) {
    FakeLines fake = fake_lines();
    const std::vector<std::uint8_t> out = internal::write_lines(estimate, fake);
    EXPECT_EQ(std::string(out.begin(), out.end()), expected) << "estimate " << estimate;
    EXPECT_EQ(fake.passes, estimate >= total ? 1 : 2) << "estimate " << estimate;
    if (estimate < total) {
      EXPECT_EQ(out.capacity(), total) << "estimate " << estimate;
    }
  }
}

TEST(WriterExactPassDeathTest, CountThatFallsShortEndsTheProcessWithAMessage) {
  for (const std::size_t estimate : {std::size_t{0}, std::size_t{2000}}) {
    FakeLines fake = fake_lines();
    fake.counted_short = 1;
    EXPECT_DEATH((void)internal::write_lines(estimate, fake),
                 "internal defect: the text from line [0-9]+ on is longer than its exact count")
        << "estimate " << estimate;
  }
}

// The enumeration's two words, and nothing for values from outside it, whose word is empty.
TEST(WriterSourceWord, EveryValueOfTheTypeWritesItsWord) {
  using sky_chain::ScriptSource;
  LandblockEventBake bake;
  bake.sky_chain_triggers = many_triggers(1, false).sky_chain_triggers;
  for (const unsigned value : {0U, 1U, 2U, 10U, 255U}) {
    const auto source = static_cast<ScriptSource>(value);
    bake.sky_chain_triggers[0].physics_script_source = source;
    const std::vector<std::uint8_t> out = to_jsonl_bytes(bake);
    const std::string member = R"("physics_script_source":")" +
                               std::string(sky_chain::as_str(source)) + R"(","hook_idx":)";
    EXPECT_NE(std::string(out.begin(), out.end()).find(member), std::string::npos)
        << "value " << value << ": " << std::string(out.begin(), out.end());
  }
  EXPECT_EQ(sky_chain::as_str(ScriptSource::SkyObject), "sky_object");
  EXPECT_EQ(sky_chain::as_str(ScriptSource::SetupModel), "setup_model");
  EXPECT_EQ(sky_chain::as_str(static_cast<ScriptSource>(2)), "");
}

}  // namespace
}  // namespace quillmarsh_event_bake::landblock
