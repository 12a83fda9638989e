// Edge cases of the ambient sound extractor, one table of landblocks per rule.
#include "quillmarsh_event_bake/ambient.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace quillmarsh_event_bake::ambient {
namespace {

namespace region = quillmarsh_dat::file_type::region;
using Codes = std::vector<std::uint16_t>;

// A region with `terrain_type_count` terrain types, each mapping scene type n to scene info n, and
// one scene info entry per element of `stb_indices`; sound table i has stb_id 0x20000001 + i and
// one sound per element of `base_chances`.
region::Region make_region(std::size_t terrain_type_count,
                           const std::vector<std::int32_t>& stb_indices, std::size_t table_count,
                           const std::vector<float>& base_chances) {
  region::Region r;
  std::vector<region::SceneType> scenes;
  std::vector<std::uint32_t> scene_types;
  // Entry i of scene_types is i itself, so the scene type in a code is also its scene info index,
  // and stb_indices alone decides which table it leads to.
  for (std::size_t i = 0; i < stb_indices.size(); ++i) {
    scenes.push_back({.aux_objects = {}, .stb_index = stb_indices[i]});
    scene_types.push_back(static_cast<std::uint32_t>(i));
  }
  // Assigning makes the optional hold a list even when that list is empty; a test that wants the
  // table absent has to reset it afterwards.
  r.scene_info = scenes;
  std::vector<region::AmbientSTBDesc> tables;
  for (std::size_t i = 0; i < table_count; ++i) {
    region::AmbientSTBDesc table{.sounds = {},
                                 .stb_id = 0x20000001U + static_cast<std::uint32_t>(i)};
    for (const float chance : base_chances) {
      table.sounds.push_back({.s_type = 0x100,
                              .volume = 0.5F,
                              .base_chance = chance,
                              .min_rate = 1.0F,
                              .max_rate = 2.0F});
    }
    tables.push_back(table);
  }
  r.sound_info = tables;
  for (std::size_t t = 0; t < terrain_type_count; ++t) {
    r.terrain_info.terrain_types.push_back(
        {.name = "T" + std::to_string(t), .scene_types = scene_types, .aux_value = 0});
  }
  return r;
}

// The part of a trigger that the grouping and skipping tests compare. Table ids and sounds are
// left out, so those tests do not depend on them.
struct Group {
  std::uint32_t terrain_type;
  std::uint32_t scene_type;
  std::vector<std::uint32_t> vertex_indices;
};

std::vector<Group> groups_of(const std::vector<AmbientTrigger>& triggers) {
  std::vector<Group> groups;
  for (const AmbientTrigger& t : triggers) {
    groups.push_back({t.terrain_type, t.scene_type, t.vertex_indices});
  }
  return groups;
}

// Lets GoogleTest compare whole vectors of groups. The order of vertex_indices counts, so
// positions out of order are a mismatch.
bool operator==(const Group& a, const Group& b) {
  return a.terrain_type == b.terrain_type && a.scene_type == b.scene_type &&
         a.vertex_indices == b.vertex_indices;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Group;
// without it a failed comparison would print the raw bytes of the object.
void PrintTo(const Group& g, std::ostream* os) {
  *os << "(" << g.terrain_type << ", " << g.scene_type << ", " << g.vertex_indices.size()
      << " vertices)";
}

TEST(AmbientTables, AbsentTablesGiveNothingWhateverTheCodes) {
  struct Case {
    const char* name;
    bool scene_info;
    bool sound_info;
    std::size_t expected;
  };
  // The first case is the control: with both tables present the same codes give one trigger, so
  // the zeros below come from the missing tables and not from the codes.
  for (const Case& c : std::vector<Case>{{"both", true, true, 1},
                                         {"no scene_info", false, true, 0},
                                         {"no sound_info", true, false, 0},
                                         {"neither", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    region::Region r = make_region(1, {0}, 1, {0.0F});
    if (!c.scene_info) r.scene_info.reset();
    if (!c.sound_info) r.sound_info.reset();
    // Code 0 is terrain type 0 and scene type 0, so all 81 vertices fall into one group.
    EXPECT_EQ(bake_ambient_manifest(r, std::vector<std::uint16_t>(81, 0)).size(), c.expected);
  }
  // Present but empty lists are used as they stand: nothing resolves, nothing fails.
  region::Region empty = make_region(1, {}, 0, {});
  // The one terrain type has an empty scene_types here, so scene type 0 is already past its end.
  EXPECT_TRUE(bake_ambient_manifest(empty, std::vector<std::uint16_t>(81, 0)).empty());
  // The other way round: the region would resolve, but with no codes there is no group to resolve.
  EXPECT_TRUE(bake_ambient_manifest(make_region(1, {0}, 1, {}), {}).empty());
}

TEST(AmbientGrouping, CodesGroupByTerrainAndSceneTypeOnly) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> codes;
    std::vector<Group> expected;
  };
  // All 32 scene types of all 32 terrain types lead to table 0, so every key resolves and the
  // cases test the grouping alone.
  const region::Region r = make_region(32, std::vector<std::int32_t>(32, 0), 1, {0.0F});
  const std::vector<Case> cases = {
      {"unused bits take no part", {0x0000, 0x0003, 0x0780, 0x0783}, {{0, 0, {0, 1, 2, 3}}}},
      {"terrain type 31, scene type 0", {0x007C}, {{31, 0, {0}}}},
      {"largest code", {0xFFFF}, {{31, 31, {0}}}},
      {"keys ascending, positions ascending",
       {0xFFFF, 0x0800, 0x0004, 0x0000, 0x0800},
       {{0, 0, {3}}, {0, 1, {1, 4}}, {1, 0, {2}}, {31, 31, {0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the last case 0x0800 is key (0, 1) and 0x0004 is key (1, 0). The terrain type ranks
    // first, so (0, 1) comes out ahead although its code is the larger number; sorting the raw
    // codes would swap the two.
    EXPECT_EQ(groups_of(bake_ambient_manifest(r, c.codes)), c.expected);
  }
}

TEST(AmbientResolution, UnresolvedGroupsAreSkippedAndLeaveNoTrace) {
  struct Case {
    const char* name;
    region::Region region;
    std::vector<std::uint16_t> codes;
    std::vector<Group> expected;
  };
  // Where a case pairs a failing code with one that resolves, the resolving code stands at
  // position 1 and must still report vertex 1: a skipped group does not renumber the others. The
  // tables have no sounds, which does not stop a trigger.
  const std::vector<Case> cases = {
      {"terrain type 31 on a table of one",
       make_region(1, {0}, 1, {}),
       {0x007C, 0x0000},
       {{0, 0, {1}}}},
      {"scene type past scene_types", make_region(1, {0}, 1, {}), {0x0800, 0x0000}, {{0, 0, {1}}}},
      {"stb_index -1", make_region(1, {-1, 0}, 1, {}), {0x0000, 0x0800}, {{0, 1, {1}}}},
      {"stb_index far negative",
       make_region(1, {std::numeric_limits<std::int32_t>::min()}, 1, {}),
       {0x0000},
       {}},
      {"stb_index equal to the table count",
       make_region(1, {1, 0}, 1, {}),
       {0x0000, 0x0800},
       {{0, 1, {1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(groups_of(bake_ambient_manifest(c.region, c.codes)), c.expected);
  }

  // A scene_types entry past the end of scene_info does not resolve either.
  region::Region r = make_region(1, {0}, 1, {});
  // Scene type 0 now leads to scene info 7 in a list of one and is skipped; scene type 1 leads to
  // entry 0 and resolves.
  r.terrain_info.terrain_types[0].scene_types = {7, 0};
  EXPECT_EQ(groups_of(bake_ambient_manifest(r, Codes{0x0000, 0x0800})),
            (std::vector<Group>{{0, 1, {1}}}));
}

TEST(AmbientSounds, ContinuousExactlyWhenBaseChanceEqualsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The four chances cover both zeros, which compare equal to 0, a small positive chance, and NaN,
  // which compares equal to nothing and so is not continuous.
  const region::Region r = make_region(1, {0}, 1, {0.0F, -0.0F, 0.05F, nan});
  const auto triggers = bake_ambient_manifest(r, Codes{0x0000});
  ASSERT_EQ(triggers.size(), 1U);
  const auto& sounds = triggers[0].ambient_sounds;
  // An assertion rather than an expectation, since the lines below index the four sounds.
  ASSERT_EQ(sounds.size(), 4U);
  EXPECT_TRUE(sounds[0].continuous);
  EXPECT_TRUE(sounds[1].continuous);
  EXPECT_FALSE(sounds[2].continuous);
  EXPECT_FALSE(sounds[3].continuous);
  // Copied bit for bit: the sign of zero and the NaN survive.
  EXPECT_TRUE(std::signbit(sounds[1].base_chance));
  // NaN differs even from itself, so an equality check could not confirm the copy.
  EXPECT_TRUE(std::isnan(sounds[3].base_chance));
}

TEST(AmbientSounds, AnEmptyTableStillGivesATrigger) {
  // Both codes have the same key, so the trigger also has to gather positions 0 and 1.
  const auto triggers = bake_ambient_manifest(make_region(1, {0}, 1, {}), Codes{0x0000, 0x0000});
  ASSERT_EQ(triggers.size(), 1U);
  EXPECT_TRUE(triggers[0].ambient_sounds.empty());
  EXPECT_EQ(triggers[0].vertex_indices, (std::vector<std::uint32_t>{0, 1}));
}

TEST(AmbientSounds, TwoGroupsOnOneTableGiveTwoTriggersWithTheirOwnCopies) {
  // Scene types 0 and 1 both lead to table 0.
  const region::Region r = make_region(1, {0, 0}, 1, {0.25F});
  auto triggers = bake_ambient_manifest(r, Codes{0x0000, 0x0800});
  ASSERT_EQ(triggers.size(), 2U);
  // Equal ids show that both triggers came from one table, which gives the check on separate
  // copies its meaning.
  EXPECT_EQ(triggers[0].stb_id, triggers[1].stb_id);
  EXPECT_EQ(triggers[0].ambient_sounds, triggers[1].ambient_sounds);
  // Writes through the first trigger only. If the sounds were shared, the 9.0 would show in the
  // second trigger or in the region's own table below.
  triggers[0].ambient_sounds[0].volume = 9.0F;
  EXPECT_EQ(triggers[1].ambient_sounds[0].volume, 0.5F);
  EXPECT_EQ((*r.sound_info)[0].sounds[0].volume, 0.5F);
}

// The integers run from 1 to 8 in field order, so two fields printed in each other's place would
// show.
TEST(AmbientDebugText, NamesTheTypeAndEveryFieldInOrder) {
  const AmbientTrigger t{.terrain_type = 1,
                         .scene_type = 2,
                         .scene_info_idx = 3,
                         .stb_index = 4,
                         .stb_id = 5,
                         .vertex_indices = {6, 7},
                         .ambient_sounds = {{.s_type = 8,
                                             .volume = 0.5F,
                                             .base_chance = 0.0F,
                                             .min_rate = 1.0F,
                                             .max_rate = 2.5F,
                                             .continuous = true}}};
  std::ostringstream os;
  os << t;
  // Whole floats keep a decimal point: a plain stream would print 0.0F as 0 and 1.0F as 1, and the
  // text would not match.
  EXPECT_EQ(os.str(),
            "AmbientTrigger { terrain_type: 1, scene_type: 2, scene_info_idx: 3, stb_index: 4, "
            "stb_id: 5, vertex_indices: [6, 7], ambient_sounds: [AmbientSoundRecord { s_type: 8, "
            "volume: 0.5, base_chance: 0.0, min_rate: 1.0, max_rate: 2.5, continuous: true }] }");
}

}  // namespace
}  // namespace quillmarsh_event_bake::ambient
