// Edge cases of the animation sound extractor: frame ranges, payload lengths, the final stable
// sort, the default-stance flag, the callback's calls and independence of hash-map order.
#include "quillmarsh_event_bake/anim_sound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::anim_sound {
namespace {

namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
using animation::Animation;
using setup_model::AnimationHook;
using HookLists = std::vector<std::vector<AnimationHook>>;
using test_support::animation_from_hooks;
using test_support::hook_of;
using test_support::sound_hook;
using test_support::sound_tweaked_hook;

// Builds small motion tables and animations in memory, runs the extractor over them and compares
// the triggers that come back. A test puts references to animations into the cycles, modifiers or
// links map of a table; bake hands the table and a Library to the extractor, which asks the
// Library for the animation of each reference. The Library also notes the ids asked for, so a test
// can check the calls as well as the result; that list only grows, so each run gets a new Library.
// The key 0x400005, used throughout, carries stance 0x40 in its high 16 bits.
constexpr std::uint32_t kSetupId = 0x02000123;

// The defaults select the whole animation: from frame 0 to a high of -1, which counts as the last
// frame.
motion_table::AnimationRef ref_of(std::uint32_t animation_id, std::int32_t low = 0,
                                  std::int32_t high = -1) {
  return {.animation_id = animation_id, .low_frame = low, .high_frame = high, .aux_rate = 30.0F};
}

motion_table::MotionData data_of(std::vector<motion_table::AnimationRef> refs) {
  motion_table::MotionData data;
  data.anims = std::move(refs);
  return data;
}

// The three maps start empty, and the id is the same for every table, so a test varies just the
// stance and the entries it adds.
motion_table::MotionTable table_of(std::uint32_t default_stance) {
  motion_table::MotionTable table;
  table.id = 0x09000001;
  table.default_stance = default_stance;
  return table;
}

// A library of fixture animations that hands out copies and records every id it is asked for.
struct Library {
  std::vector<Animation> animations;
  // Ids in the order asked for, repeats and unknown ids included, since the call is noted before
  // the search.
  std::vector<std::uint32_t> requested;

  // Not const, because it records. The first animation with the id wins, and an unknown id gives
  // nullopt, which the extractor has to take as nothing to read.
  std::optional<Animation> operator()(std::uint32_t id) {
    requested.push_back(id);
    for (const Animation& anim : animations) {
      if (anim.id == id) {
        return anim;
      }
    }
    return std::nullopt;
  }
};

// The caller's Library goes in by reference and its list is read after the run, so the calls have
// to reach that very object and not a copy. The setup carries nothing but its id.
std::vector<AnimSoundTrigger> bake(const motion_table::MotionTable& table, Library& library) {
  setup_model::SetupModel setup;
  setup.id = kSetupId;
  return bake_anim_sound_manifest(kSetupId, setup, table, library);
}

// (hook_frame, sound_id) of every trigger, in result order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> frames_and_sounds(
    const std::vector<AnimSoundTrigger>& triggers) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  out.reserve(triggers.size());
  for (const AnimSoundTrigger& t : triggers) {
    out.emplace_back(t.hook_frame, t.sound_id);
  }
  return out;
}

std::vector<std::uint32_t> sound_ids(const std::vector<AnimSoundTrigger>& triggers) {
  std::vector<std::uint32_t> out;
  out.reserve(triggers.size());
  for (const AnimSoundTrigger& t : triggers) {
    out.push_back(t.sound_id);
  }
  return out;
}

TEST(AnimSoundFrames, RangeIsClampedToTheFramesTheAnimationHas) {
  // The two ends of the 32-bit range are here because frame arithmetic done before clamping, such
  // as high + 1 on the largest value, would overflow.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    std::int32_t low;
    std::int32_t high;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
  };
  // Frame f holds sound 10 + f; frame indices count from the animation's first frame.
  const std::vector<Case> cases = {
      {"whole animation", 0, -1, {{0, 10}, {1, 11}, {2, 12}}},
      {"low -5 counts as 0", -5, 1, {{0, 10}, {1, 11}}},
      {"lowest low", kMin, 0, {{0, 10}}},
      {"high equal to the frame count is the last frame", 1, 3, {{1, 11}, {2, 12}}},
      {"high far past the end", 2, kMax, {{2, 12}}},
      {"high -2 is the last frame", 1, -2, {{1, 11}, {2, 12}}},
      {"low 1 reports frame 1", 1, 1, {{1, 11}}},
      {"last frame only", 2, 2, {{2, 12}}},
      {"high below low", 2, 1, {}},
      {"low at the frame count", 3, -1, {}},
      {"low far past the end", kMax, kMax, {}},
  };
  // With three frames the last index is 2. Low -5 becomes 0, high 3 and any negative high become
  // 2, and a range whose low then lies above its high is empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One inner list per frame, so the sound id in a trigger tells which frame it was read from,
    // independently of hook_frame.
    Library library{
        {animation_from_hooks(0x03000010, {{sound_hook(10)}, {sound_hook(11)}, {sound_hook(12)}})},
        {}};
    motion_table::MotionTable table = table_of(0x40);
    table.cycles.emplace(0x400005, data_of({ref_of(0x03000010, c.low, c.high)}));
    EXPECT_EQ(frames_and_sounds(bake(table, library)), c.expected);
    // One request even where the range turns out empty: the number of frames is known only once
    // the animation has been fetched.
    EXPECT_EQ(library.requested, std::vector<std::uint32_t>{0x03000010});
  }
}

TEST(AnimSoundFrames, AnimationWithoutFramesYieldsNothingWhateverNumFramesSays) {
  Library library{{animation_from_hooks(0x03000010, {})}, {}};
  // Sets the stored count against the frame list, which stays empty. The extractor must go by the
  // list; trusting the 5 would read frames that do not exist.
  library.animations[0].num_frames = 5;
  motion_table::MotionTable table = table_of(0x40);
  // One range inside the claimed five frames, and one whose negative low and high would become 0
  // and the last frame, of which there is none.
  table.cycles.emplace(0x400005, data_of({ref_of(0x03000010, 0, 4), ref_of(0x03000010, -1, -1)}));
  EXPECT_TRUE(bake(table, library).empty());
  EXPECT_EQ(library.requested.size(), 2U);
}

TEST(AnimSoundHooks, PayloadsShorterThanTheirCodesMinimumAreSkipped) {
  struct Case {
    const char* name;
    AnimationHook hook;
    std::size_t expected;
  };
  std::vector<Case> cases;
  // Lengths 0 to 17 run past both limits by at least one byte. A Sound needs its 4-byte id; a
  // SoundTweaked needs the id and three 4-byte floats, 16 bytes together.
  for (std::size_t len = 0; len <= 17; ++len) {
    std::vector<std::uint8_t> payload(len, 0x01);
    cases.push_back({"Sound", hook_of(setup_model::kSoundHook, payload), len >= 4 ? 1U : 0U});
    // A SoundTweaked of 4 to 15 bytes is not read as a Sound.
    cases.push_back(
        {"SoundTweaked", hook_of(setup_model::kSoundTweakedHook, payload), len >= 16 ? 1U : 0U});
  }
  // The 40-byte payload is long enough for either kind, so only the code can cause the skip. 0x101
  // and 0x115 have 1 and 21 in their low byte, the codes of the two sound hooks, and would be
  // taken if the code were cut to a byte.
  for (const std::uint32_t code :
       {0U, 2U, 12U, 13U, 14U, 20U, 22U, 25U, 26U, 27U, 0x101U, 0x115U}) {
    cases.push_back({"other code", hook_of(code, std::vector<std::uint8_t>(40, 0x01)), 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.hook.hook_type) + ", " +
                 std::to_string(c.hook.hook_payload.size()) + " bytes");
    Library library{{animation_from_hooks(0x03000010, {{c.hook}})}, {}};
    motion_table::MotionTable table = table_of(0x40);
    table.cycles.emplace(0x400005, data_of({ref_of(0x03000010)}));
    const auto triggers = bake(table, library);
    // Must stop on a mismatch, because the lines below index the first trigger.
    ASSERT_EQ(triggers.size(), c.expected);
    if (c.expected == 1) {
      EXPECT_EQ(triggers[0].hook_type, c.hook.hook_type);
      // Four payload bytes of 0x01 read the same in either byte order, so this check says nothing
      // about the order.
      EXPECT_EQ(triggers[0].sound_id, 0x01010101U);
    }
  }
}

TEST(AnimSoundHooks, SoundFieldsAreDecodedAndFloatsCopiedBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  AnimationHook long_sound = sound_hook(0xA1B2C3D4);
  long_sound.hook_payload.push_back(0xFF);  // bytes past the fourth are ignored
  Library library{
      {animation_from_hooks(0x03000010, {{long_sound, sound_tweaked_hook(0x200, -0.0F, nan, -inf)},
                                         {sound_tweaked_hook(7, -2.5F, inf, 0.8F)}})},
      {}};
  motion_table::MotionTable table = table_of(0x40);
  table.cycles.emplace(0x400005, data_of({ref_of(0x03000010)}));
  const auto triggers = bake(table, library);
  ASSERT_EQ(triggers.size(), 3U);

  EXPECT_EQ(triggers[0].hook_type, 1U);
  EXPECT_EQ(triggers[0].sound_id, 0xA1B2C3D4U);
  // A plain Sound carries an id alone, so the other three fields get fixed values: priority 0,
  // probability 1 and volume 1.
  EXPECT_EQ(triggers[0].priority, 0.0F);
  // Needed besides the comparison above, since -0.0F would also equal 0.0F.
  EXPECT_FALSE(std::signbit(triggers[0].priority));
  EXPECT_EQ(triggers[0].probability, 1.0F);
  EXPECT_EQ(triggers[0].volume, 1.0F);

  EXPECT_EQ(triggers[1].hook_type, 21U);
  EXPECT_EQ(triggers[1].sound_id, 0x200U);
  // The bits of -0.0F: the sign bit alone.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(triggers[1].priority), 0x80000000U);
  // Compared as bits because a NaN is not equal to itself.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(triggers[1].probability),
            std::bit_cast<std::uint32_t>(nan));
  EXPECT_EQ(triggers[1].volume, -inf);

  EXPECT_EQ(triggers[2].sound_id, 7U);
  EXPECT_EQ(triggers[2].hook_frame, 1U);
  EXPECT_EQ(triggers[2].priority, -2.5F);
  EXPECT_EQ(triggers[2].probability, inf);
  // The bits of 0.8F, the float nearest to 0.8.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(triggers[2].volume), 0x3F4CCCCDU);
}

// Within one animation the triggers sort by frame and then by hook type, so a Sound (1) comes
// before a SoundTweaked (21). The sound id is no part of the key: sounds 5 and 3 on one frame stay
// in that order.
TEST(AnimSoundOrder, SortedByKeyAndStableWithinEqualKeys) {
  struct Case {
    const char* name;
    HookLists frames;
    std::vector<std::uint32_t> expected_sounds;
  };
  std::vector<Case> cases = {
      {"SoundTweaked before Sound on one frame comes after it",
       {{sound_tweaked_hook(1, 0.5F, 0.5F, 0.5F), sound_hook(2)}},
       {2, 1}},
      {"two Sounds on one frame keep their stored order", {{sound_hook(5), sound_hook(3)}}, {5, 3}},
      {"two SoundTweaked keep their stored order",
       {{sound_tweaked_hook(9, 0.0F, 1.0F, 1.0F), sound_hook(4),
         sound_tweaked_hook(8, 0.0F, 1.0F, 1.0F)}},
       {4, 9, 8}},
      {"frames ascending", {{sound_tweaked_hook(1, 0.0F, 1.0F, 1.0F)}, {sound_hook(2)}}, {1, 2}},
  };
  // Enough ties that a sort which is not stable would reorder them.
  Case many{"forty ties on one frame", {{}}, {}};
  // Fills the single empty frame that the initializer made, alternating the kinds: 1000, 0, 1001,
  // 1 and so on. The sort has to separate the kinds and keep each run of forty in order.
  for (std::uint32_t i = 0; i < 40; ++i) {
    many.frames[0].push_back(sound_tweaked_hook(1000 + i, 0.0F, 1.0F, 1.0F));
    many.frames[0].push_back(sound_hook(i));
  }
  for (std::uint32_t i = 0; i < 80; ++i) {
    // The Sounds 0 to 39 come first, then the SoundTweaked: i = 40 gives 1000 and i = 79 gives
    // 1039.
    many.expected_sounds.push_back(i < 40 ? i : 1000 + i - 40);
  }
  cases.push_back(many);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library library{{animation_from_hooks(0x03000010, c.frames)}, {}};
    motion_table::MotionTable table = table_of(0x40);
    table.cycles.emplace(0x400005, data_of({ref_of(0x03000010)}));
    EXPECT_EQ(sound_ids(bake(table, library)), c.expected_sounds);
  }
}

TEST(AnimSoundOrder, EqualKeysKeepTheOrderCyclesModifiersLinks) {
  // The same key in every map, each reaching the same hook: equal sort keys, append order kept.
  Library library{{animation_from_hooks(0x03000010, {{sound_hook(1)}})}, {}};
  motion_table::MotionTable table = table_of(0x40);
  // The entries go in against the expected order: links before modifiers before cycles, and outer
  // key 0x90 before 0x10. An extractor that followed insertion order would fail.
  table.links[0x90].emplace(0x400005, data_of({ref_of(0x03000010)}));
  table.links[0x10].emplace(0x400005, data_of({ref_of(0x03000010)}));
  table.modifiers.emplace(0x400005, data_of({ref_of(0x03000010)}));
  table.cycles.emplace(0x400005, data_of({ref_of(0x03000010)}));
  const auto triggers = bake(table, library);
  ASSERT_EQ(triggers.size(), 4U);
  std::vector<std::pair<int, std::optional<std::uint32_t>>> seen;
  seen.reserve(triggers.size());
  for (const AnimSoundTrigger& t : triggers) {
    // The kind is 0 for cycles, 1 for modifiers and 2 for links; only a link has an outer key.
    // Together they tell apart four triggers whose sort keys are equal.
    seen.emplace_back(t.motion_kind, t.link_outer_key);
  }
  // Outer key 0x10 comes before 0x90, so the links are walked by ascending outer key.
  const std::vector<std::pair<int, std::optional<std::uint32_t>>> expected = {
      {0, std::nullopt}, {1, std::nullopt}, {2, 0x10U}, {2, 0x90U}};
  EXPECT_EQ(seen, expected);
}

TEST(AnimSoundOrder, MotionKeyThenAnimationDecideAcrossMapsAndReferences) {
  Library library{{animation_from_hooks(0x03000010, {{sound_hook(1)}}),
                   animation_from_hooks(0x03000020, {{sound_hook(2)}})},
                  {}};
  motion_table::MotionTable table = table_of(0x40);
  // A lower key in modifiers sorts before the cycles entry; references sort by animation id.
  table.cycles.emplace(0x400009, data_of({ref_of(0x03000020), ref_of(0x03000010)}));
  table.modifiers.emplace(0x400001, data_of({ref_of(0x03000020)}));
  // The key ranks above the kind of map: 0x400001 from modifiers comes before 0x400009 from
  // cycles, and within the latter the animation ids decide.
  const auto triggers = bake(table, library);
  ASSERT_EQ(triggers.size(), 3U);
  EXPECT_EQ(triggers[0].motion_key, 0x400001U);
  EXPECT_EQ(triggers[0].motion_kind, std::uint8_t{1});
  EXPECT_EQ(triggers[1].motion_key, 0x400009U);
  EXPECT_EQ(triggers[1].animation_did, 0x03000010U);
  EXPECT_EQ(triggers[2].animation_did, 0x03000020U);
  // The callback still saw the references in stored order.
  EXPECT_EQ(library.requested, (std::vector<std::uint32_t>{0x03000020, 0x03000010, 0x03000020}));
}

// A trigger is in the default stance when its motion key shifted right by 16 equals the table's
// default stance. For a link that is the inner key; the outer key takes no part.
TEST(AnimSoundStance, FollowsTheMotionKeysHighBitsOnly) {
  enum class Map { Cycles, Modifiers, Links };
  struct Case {
    const char* name;
    std::uint32_t default_stance;
    Map map;
    std::uint32_t outer_key;
    std::uint32_t motion_key;
    bool expected;
  };
  // The stance is compared at its full 32 bits: 0x10040 cut to 16 bits would be 0x40 and match key
  // 0x400005. The shift has to be unsigned: a signed one would turn key 0xFFFFFFFF into 0xFFFFFFFF
  // instead of 0xFFFF and match the largest stance.
  const std::vector<Case> cases = {
      {"cycles key in stance", 0x40, Map::Cycles, 0, 0x400005, true},
      {"modifiers key in stance, any low bits", 0x40, Map::Modifiers, 0, 0x40FFFF, true},
      {"stance 0x41", 0x40, Map::Cycles, 0, 0x410005, false},
      {"key 0x40 has stance 0", 0x40, Map::Cycles, 0, 0x40, false},
      {"link: inner key decides", 0x40, Map::Links, 0x40, 0x400007, true},
      {"link: outer key in stance is not enough", 0x40, Map::Links, 0x40, 0x410007, false},
      {"link: outer key out of stance does not matter", 0x40, Map::Links, 0x123, 0x400007, true},
      {"default stance above 0xFFFF", 0x10040, Map::Cycles, 0, 0x400005, false},
      {"default stance 0x10000, key 0", 0x10000, Map::Cycles, 0, 0, false},
      {"largest stance and key", 0xFFFFFFFF, Map::Links, 0xFFFFFFFF, 0xFFFFFFFF, false},
      {"stance 0xFFFF", 0xFFFF, Map::Links, 0, 0xFFFF0000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library library{{animation_from_hooks(0x03000010, {{sound_hook(1)}})}, {}};
    motion_table::MotionTable table = table_of(c.default_stance);
    const motion_table::MotionData data = data_of({ref_of(0x03000010)});
    // The outer key of a case is used for links alone; indexing the map creates the inner map that
    // the entry goes into.
    switch (c.map) {
      case Map::Cycles:
        table.cycles.emplace(c.motion_key, data);
        break;
      case Map::Modifiers:
        table.modifiers.emplace(c.motion_key, data);
        break;
      case Map::Links:
        table.links[c.outer_key].emplace(c.motion_key, data);
        break;
    }
    const auto triggers = bake(table, library);
    ASSERT_EQ(triggers.size(), 1U);
    EXPECT_EQ(triggers[0].is_default_stance, c.expected);
    EXPECT_EQ(triggers[0].motion_key, c.motion_key);
    // Says which map the trigger came from: an outer key is present for links and absent for the
    // other two.
    EXPECT_EQ(triggers[0].link_outer_key.has_value(), c.map == Map::Links);
  }
}

TEST(AnimSoundCallback, CalledOncePerReferenceWithNoCache) {
  Library library{{animation_from_hooks(0x03000010, {{sound_hook(1)}, {sound_hook(2)}})}, {}};
  motion_table::MotionTable table = table_of(0x40);
  // Two identical references in one entry. Neither may be dropped as a duplicate, so two frames
  // read twice give four triggers.
  table.cycles.emplace(0x400005, data_of({ref_of(0x03000010), ref_of(0x03000010)}));
  const auto triggers = bake(table, library);
  EXPECT_EQ(library.requested, (std::vector<std::uint32_t>{0x03000010, 0x03000010}));
  // Every trigger twice, the two references' copies adjacent after the sort.
  EXPECT_EQ(frames_and_sounds(triggers),
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {0, 1}, {1, 2}, {1, 2}}));
}

// Covers the ways to end with no triggers, and tells those where nothing is referenced, with no
// call, from the one where the call is made and finds nothing.
TEST(AnimSoundCallback, NothingToVisitMeansNoCall) {
  struct Case {
    const char* name;
    motion_table::MotionTable table;
    std::size_t expected_calls;
  };
  std::vector<Case> cases;
  cases.push_back({"empty table", table_of(0), 0});
  cases.push_back({"outer key with an empty inner map", table_of(0x40), 0});
  // Indexing alone creates the entry, which leaves an outer key whose inner map is empty.
  cases.back().table.links[0x40];
  cases.push_back({"entry without references", table_of(0x40), 0});
  cases.back().table.cycles.emplace(0x400005, data_of({}));
  cases.push_back({"unknown animation", table_of(0x40), 1});
  // The Library below holds 0x03000010 only, so this id is asked for once and comes back as
  // nullopt.
  cases.back().table.modifiers.emplace(0x400005, data_of({ref_of(0x03000099)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library library{{animation_from_hooks(0x03000010, {{sound_hook(1)}})}, {}};
    EXPECT_TRUE(bake(c.table, library).empty());
    EXPECT_EQ(library.requested.size(), c.expected_calls);
  }
}

// A table with many keys in every map, built by inserting `keys` in the given order into maps
// prepared with `buckets` buckets. Several outer keys share inner keys, so their triggers tie on
// the sort key and only the walk order tells them apart.
motion_table::MotionTable scrambled_table(const std::vector<std::uint32_t>& keys,
                                          std::size_t buckets) {
  motion_table::MotionTable table = table_of(0x40);
  // The iteration order of a hash map can depend on the bucket count as well as on insertion, so
  // the count is set before the first key goes in.
  table.cycles.rehash(buckets);
  table.modifiers.reserve(buckets);
  table.links.rehash(buckets);
  for (const std::uint32_t k : keys) {
    // Spreads the keys over three animations: k = 1 gives 0x03000020 and k = 14 gives 0x03000030.
    const std::uint32_t anim = 0x03000010 + (k % 3) * 0x10;
    table.cycles.emplace(0x400000 + k, data_of({ref_of(anim)}));
    // The start at frame 1 makes these references yield fewer triggers than a whole animation
    // would if frame 0 has hooks.
    table.modifiers.emplace(0x410000 + k * 7, data_of({ref_of(anim, 1)}));
    motion_table::MotionMap& inner = table.links[0x30 + (k % 5)];
    inner.rehash(buckets);
    // The value depends on the two keys alone, whichever k inserts it first.
    const std::uint32_t link_anim = 0x03000010 + ((k % 5 + k % 4) % 3) * 0x10;
    // Many k meet on the same pair of keys, and emplace leaves an existing entry alone, so the
    // first one stays. For k = 1 the pair is outer 0x31 and inner 0x400001, with link animation
    // 0x03000030, as (1 + 1) % 3 is 2.
    inner.emplace(0x400000 + (k % 4), data_of({ref_of(link_anim), ref_of(0x03000010)}));
  }
  return table;
}

TEST(AnimSoundDeterminism, ResultIndependentOfHashMapOrder) {
  std::vector<std::uint32_t> ascending;
  for (std::uint32_t k = 0; k < 40; ++k) {
    // The keys 1, 14, 27 up to 508. The step 13 has no factor in common with 5 or 4, so forty keys
    // reach all 20 pairs of outer and inner link key, each twice.
    ascending.push_back(k * 13 + 1);
  }
  std::vector<std::uint32_t> descending(ascending.rbegin(), ascending.rend());
  std::vector<std::uint32_t> shuffled = ascending;
  // The fixed seed makes the order repeatable with one standard library. Another may shuffle
  // differently, which does no harm, since the test asks only that the order not matter.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));

  const auto animations = std::vector<Animation>{
      animation_from_hooks(
          0x03000010, {{sound_hook(1), sound_tweaked_hook(2, 0.0F, 1.0F, 1.0F)}, {sound_hook(3)}}),
      animation_from_hooks(
          0x03000020, {{sound_tweaked_hook(4, 0.0F, 1.0F, 1.0F)}, {sound_hook(5), sound_hook(6)}}),
      animation_from_hooks(0x03000030, {{}, {sound_hook(7)}, {sound_hook(8)}}),
  };
  Library reference_library{animations, {}};
  const auto reference = bake(scrambled_table(ascending, 1), reference_library);
  // Without this, two empty results would compare equal and the test would pass having shown
  // nothing.
  ASSERT_FALSE(reference.empty());

  struct Case {
    const char* name;
    // Points at the three vectors above, which outlive the loop.
    const std::vector<std::uint32_t>* keys;
    std::size_t buckets;
  };
  for (const Case& c : std::vector<Case>{{"ascending, many buckets", &ascending, 1024},
                                         {"descending, one bucket", &descending, 1},
                                         {"descending, 97 buckets", &descending, 97},
                                         {"shuffled, 7 buckets", &shuffled, 7},
                                         {"shuffled, 4096 buckets", &shuffled, 4096}}) {
    SCOPED_TRACE(c.name);
    Library library{animations, {}};
    EXPECT_EQ(bake(scrambled_table(*c.keys, c.buckets), library), reference);
    // The requests must match in order too. The final sort could hide a walk that followed the
    // hash map, but the list of calls would show it.
    EXPECT_EQ(library.requested, reference_library.requested);
  }
}

// The kind is a std::uint8_t, which a stream writes as a character; 2 would come out as a control
// byte, so the printing has to turn it into a number.
TEST(AnimSoundDebugText, NamesEveryFieldWithTheKindAsANumber) {
  AnimSoundTrigger t{.csetup_id = 1,
                     .motion_table_id = 2,
                     .motion_key = 3,
                     .motion_kind = 2,
                     .link_outer_key = 64,
                     .is_default_stance = true,
                     .animation_did = 4,
                     .hook_frame = 5,
                     .hook_type = 21,
                     .sound_id = 512,
                     .priority = 0.5F,
                     .probability = 0.75F,
                     .volume = 1.0F};
  std::ostringstream os;
  os << t;
  EXPECT_EQ(os.str(),
            "AnimSoundTrigger { csetup_id: 1, motion_table_id: 2, motion_key: 3, motion_kind: 2, "
            "link_outer_key: Some(64), is_default_stance: true, animation_did: 4, hook_frame: 5, "
            "hook_type: 21, sound_id: 512, priority: 0.5, probability: 0.75, volume: 1.0 }");
  // The second half covers the other form of the optional: Some(64) with a value, None without.
  // Kind 0 is tried along with it, as written raw it would be a NUL character.
  t.link_outer_key.reset();
  t.motion_kind = 0;
  std::ostringstream none;
  none << t;
  EXPECT_NE(none.str().find("motion_kind: 0, link_outer_key: None,"), std::string::npos);
}

}  // namespace
}  // namespace quillmarsh_event_bake::anim_sound
