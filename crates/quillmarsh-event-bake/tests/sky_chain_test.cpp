// Edge cases of the sky particle chain: which lookups it makes, in which order and with which ids,
// and how positions count when entries, objects or groups yield nothing.
#include "quillmarsh_event_bake/sky_chain.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::sky_chain {
namespace {

namespace region = quillmarsh_dat::file_type::region;
namespace ps = quillmarsh_dat::file_type::physics_script;
namespace sm = quillmarsh_dat::file_type::setup_model;
using test_support::hook_of;
using test_support::script_entry;

// One call of a lookup callback.
struct Call {
  enum class Kind : std::uint8_t { SetupModel, PhysicsScript };
  Kind kind;
  std::uint32_t id;
  // Lets whole call logs be compared as vectors, so a missing, extra or reordered lookup fails the
  // test.
  friend bool operator==(const Call&, const Call&) = default;
};

Call setup_call(std::uint32_t id) { return {Call::Kind::SetupModel, id}; }
Call script_call(std::uint32_t id) { return {Call::Kind::PhysicsScript, id}; }

// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages.
// script_call(0x33000ABC) prints as fetch_physics_script(0x33000ABC), which can be compared
// directly with the ids in the tests. The stream is set back to decimal for whatever is printed
// next.
void PrintTo(const Call& call, std::ostream* os) {
  *os << (call.kind == Call::Kind::SetupModel ? "fetch_setup_model(0x" : "fetch_physics_script(0x")
      << std::hex << std::uppercase << call.id << std::dec << ")";
}

// The records behind the two callbacks. Every call is logged in order and answered with a fresh
// copy of the stored record, or nothing when no record is stored under the id.
struct Library {
  // The key is the id a lookup asks for; the id inside the record may differ, and one test below
  // relies on that.
  std::map<std::uint32_t, ps::PhysicsScript> scripts;
  std::map<std::uint32_t, sm::SetupModel> setup_models;
  // The log grows over successive enumerate calls and is not cleared, so the tests build a new
  // Library for each walk they check.
  std::vector<Call> calls;

  // Both lambdas capture this and write to the log, so the Library must outlive the walk.
  std::vector<SkyParticleTrigger> enumerate(const region::Region& r) {
    return enumerate_sky_particle_chain(
        r,
        [this](std::uint32_t id) -> std::optional<ps::PhysicsScript> {
          // Logged before the search, so a lookup that finds nothing is recorded too.
          calls.push_back(script_call(id));
          const auto it = scripts.find(id);
          if (it == scripts.end()) {
            return std::nullopt;
          }
          return it->second;
        },
        [this](std::uint32_t id) -> std::optional<sm::SetupModel> {
          calls.push_back(setup_call(id));
          const auto it = setup_models.find(id);
          if (it == setup_models.end()) {
            return std::nullopt;
          }
          return it->second;
        });
  }
};

// The activity window spans the whole range from 0 to 1 by default; a test that checks the window
// sets its own values afterwards. A default_pes_object_id of 0 means that the object names no
// script of its own.
region::SkyObjectRecord sky_object(std::uint32_t gfx_object_id,
                                   std::uint32_t default_pes_object_id) {
  region::SkyObjectRecord object;
  object.active_fraction_start = 0.0F;
  object.active_fraction_end = 1.0F;
  object.gfx_object_id = gfx_object_id;
  object.default_pes_object_id = default_pes_object_id;
  return object;
}

// The chance is fixed at 0.5, a value the expected trigger of the "Night" group below depends on.
region::DayGroup day_group(std::string name, std::vector<region::SkyObjectRecord> objects) {
  return region::DayGroup{
      .name = std::move(name), .sky_objects = std::move(objects), .sky_times = {}, .chance = 0.5F};
}

// The sky description is present even when the list of groups is empty; a region without one needs
// sky_info reset by the caller.
region::Region region_of(std::vector<region::DayGroup> groups) {
  region::Region r;
  r.sky_info =
      region::SkyDesc{.day_groups = std::move(groups), .aux_real_a = 0.0, .aux_real_b = 0.0};
  return r;
}

// `length` payload bytes: the emitter id little-endian, a part index of 7, then 0xFF filler, so a
// reader that takes the wrong bytes or the wrong byte order shows.
std::vector<std::uint8_t> particle_payload(std::uint32_t emitter_id, std::size_t length) {
  // le_bytes gives eight bytes here, so the resize cuts as well as pads: a length of 4 leaves just
  // the emitter id, 7 leaves the part index one byte short, and 40 appends 32 bytes of 0xFF.
  std::vector<std::uint8_t> payload = test_support::le_bytes({emitter_id, 7});
  payload.resize(length, 0xFF);
  return payload;
}

// The script holds one non-blocking particle hook with a payload long enough to count, so a
// successful fetch gives exactly one trigger. The number of triggers then tells how many fetches
// succeeded.
ps::PhysicsScript one_particle_script(std::uint32_t id, std::uint32_t emitter_id) {
  std::vector<ps::ScriptHookEntry> hooks;
  hooks.push_back(script_entry(hook_of(sm::kCreateParticleHook, particle_payload(emitter_id, 40))));
  return ps::PhysicsScript{.hooks = std::move(hooks), .id = id};
}

// An empty default_script stands for a model that names no script, which the tests keep apart from
// one whose script is of the wrong class or missing.
sm::SetupModel setup_model(std::uint32_t id, std::optional<std::uint32_t> default_script) {
  sm::SetupModel model;
  model.id = id;
  model.default_script = default_script;
  return model;
}

using ScriptOf = std::pair<std::uint32_t, ScriptSource>;

// Reduces triggers to the script id and where it came from, so the resolution tests need not spell
// out the other fields.
std::vector<ScriptOf> scripts_of(const std::vector<SkyParticleTrigger>& triggers) {
  std::vector<ScriptOf> scripts;
  scripts.reserve(triggers.size());
  for (const SkyParticleTrigger& t : triggers) {
    scripts.emplace_back(t.physics_script_id, t.physics_script_source);
  }
  return scripts;
}

// Covers two kinds of absence: no sky description at all, and a description whose list of groups
// is empty. Both must leave the call log empty.
TEST(SkyChainResolution, NoSkyOrNoDayGroupsMakesNoLookup) {
  for (const bool sky_present : {false, true}) {
    SCOPED_TRACE(sky_present ? "no day groups" : "no sky description");
    region::Region r = region_of({});
    if (!sky_present) {
      r.sky_info.reset();
    }
    Library library;
    EXPECT_TRUE(library.enumerate(r).empty());
    EXPECT_TRUE(library.calls.empty());
  }
}

// The class of an id is its top byte: 0x33 for scripts, 0x02 for setup models. An object's own
// nonzero id decides alone, and a wrong class there ends the matter. With an own id of 0, a
// graphics object of class 0x02 leads to the setup model, whose default_script must again be of
// class 0x33 before it is fetched.
TEST(SkyChainResolution, EveryClassTestComesBeforeTheLookupItGuards) {
  constexpr std::uint32_t kSetupId = 0x02000714;
  struct Case {
    const char* name;
    std::uint32_t gfx_object_id;
    std::uint32_t default_pes_object_id;
    // When false, no model is stored and default_script plays no part.
    bool setup_model_exists;
    std::optional<std::uint32_t> default_script;
    // The calls are checked beside the result, because a needless lookup whose answer is thrown
    // away would not show in the triggers.
    std::vector<Call> expected_calls;
    std::vector<ScriptOf> expected_scripts;
  };
  // Ids such as 0x00000033 and 0x00000002 carry the class value in the low byte, so a test of the
  // wrong byte would let them through. 0x33000000 has the right class with zeros below it, so it
  // must be asked for although nothing is stored there.
  const std::vector<Case> cases = {
      {"own script id",
       kSetupId,
       0x33000001,
       true,
       0x33000ABC,
       {script_call(0x33000001)},
       {{0x33000001, ScriptSource::SkyObject}}},
      {"own id of class 0x34 never falls back to the setup model",
       kSetupId,
       0x34000001,
       true,
       0x33000ABC,
       {},
       {}},
      {"own id of class 0x01", kSetupId, 0x01000001, true, 0x33000ABC, {}, {}},
      {"own id whose low byte is 0x33 is of class 0x00",
       kSetupId,
       0x00000033,
       true,
       0x33000ABC,
       {},
       {}},
      {"own id 0x33000000 is of class 0x33, and missing",
       kSetupId,
       0x33000000,
       true,
       0x33000ABC,
       {script_call(0x33000000)},
       {}},
      {"no own id, graphics object of class 0x01", 0x01000714, 0, true, 0x33000ABC, {}, {}},
      {"no own id, model id whose low byte is 0x02", 0x00000002, 0, true, 0x33000ABC, {}, {}},
      {"setup model missing", kSetupId, 0, false, std::nullopt, {setup_call(kSetupId)}, {}},
      {"setup model without default_script",
       kSetupId,
       0,
       true,
       std::nullopt,
       {setup_call(kSetupId)},
       {}},
      {"default_script of class 0x34", kSetupId, 0, true, 0x34000123, {setup_call(kSetupId)}, {}},
      {"default_script of class 0x33",
       kSetupId,
       0,
       true,
       0x33000ABC,
       {setup_call(kSetupId), script_call(0x33000ABC)},
       {{0x33000ABC, ScriptSource::SetupModel}}},
      {"default_script of class 0x33, script missing",
       kSetupId,
       0,
       true,
       0x33000BAD,
       {setup_call(kSetupId), script_call(0x33000BAD)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library library;
    // Both scripts are stored in each case, so a result without triggers comes from a class test,
    // a missing model or script id, or an absent default_script, and not from a gap in the setup.
    library.scripts.emplace(0x33000001, one_particle_script(0x33000001, 0x32000001));
    library.scripts.emplace(0x33000ABC, one_particle_script(0x33000ABC, 0x32000ABC));
    // Stored under every model id of the table, so only the class tests keep it from being used.
    for (const std::uint32_t id : {kSetupId, 0x01000714U, 0x00000002U}) {
      if (c.setup_model_exists) {
        library.setup_models.emplace(id, setup_model(id, c.default_script));
      }
    }
    // One group with one object keeps the log down to the lookups of that object.
    const region::Region r =
        region_of({day_group("G", {sky_object(c.gfx_object_id, c.default_pes_object_id)})});
    const auto triggers = library.enumerate(r);
    EXPECT_EQ(library.calls, c.expected_calls);
    EXPECT_EQ(scripts_of(triggers), c.expected_scripts);
  }
}

// The id reported is the one used for the fetch, on both paths: through the object's own id and
// through the setup model. The records claim 0x33999999 and 0, so taking the id from the record
// would show at once.
TEST(SkyChainResolution, TriggersCarryTheRequestedIdNotTheFetchedScriptsOwn) {
  Library library;
  // Each script claims an id other than the one it is stored under.
  library.scripts.emplace(0x330007DB, one_particle_script(0x33999999, 0x32000001));
  library.scripts.emplace(0x33000ABC, one_particle_script(0, 0x32000002));
  library.setup_models.emplace(0x02000714, setup_model(0x02000714, 0x33000ABC));
  const region::Region r =
      region_of({day_group("G", {sky_object(0x02000714, 0x330007DB), sky_object(0x02000714, 0)})});
  EXPECT_EQ(scripts_of(library.enumerate(r)),
            (std::vector<ScriptOf>{{0x330007DB, ScriptSource::SkyObject},
                                   {0x33000ABC, ScriptSource::SetupModel}}));
}

// The two groups are identical, so a cache by script id, model id or object would shorten the log.
// Each group costs three lookups: the first object's script, the second object's model, then that
// model's script. That makes six calls for four triggers.
TEST(SkyChainLookups, NothingIsCachedAndLookupsFollowDataOrder) {
  Library library;
  library.scripts.emplace(0x33000001, one_particle_script(0x33000001, 0x32000001));
  library.setup_models.emplace(0x02000714, setup_model(0x02000714, 0x33000001));
  // Two groups of the same two objects: one with its own id, one through the setup model, both
  // needing script 0x33000001.
  const std::vector<region::SkyObjectRecord> objects = {sky_object(0x01000100, 0x33000001),
                                                        sky_object(0x02000714, 0)};
  // The same vector is copied into both groups, so the second group repeats the first one's ids
  // exactly.
  const region::Region r = region_of({day_group("A", objects), day_group("B", objects)});
  const auto triggers = library.enumerate(r);
  EXPECT_EQ(library.calls, (std::vector<Call>{script_call(0x33000001), setup_call(0x02000714),
                                              script_call(0x33000001), script_call(0x33000001),
                                              setup_call(0x02000714), script_call(0x33000001)}));
  EXPECT_EQ(triggers.size(), 4U);
}

// Six objects in three groups make five lookups and three triggers. Two objects are dropped before
// any lookup, one after its setup model is not found, and the one that goes through a model needs
// two lookups. None of the drops may end the walk or shift the later positions.
TEST(SkyChainLookups, ASkippedObjectLeavesTheWalkGoing) {
  Library library;
  library.scripts.emplace(0x33000002, one_particle_script(0x33000002, 0x32000002));
  library.scripts.emplace(0x33000004, one_particle_script(0x33000004, 0x32000004));
  library.scripts.emplace(0x33000006, one_particle_script(0x33000006, 0x32000006));
  library.setup_models.emplace(0x02000003, setup_model(0x02000003, 0x33000004));
  const region::Region r = region_of({
      day_group("G0",
                {
                    sky_object(0x01000000, 0),           // graphics object: no lookup
                    sky_object(0x02000001, 0),           // setup model missing
                    sky_object(0x01000000, 0x33000002),  // own script
                }),
      day_group("G1", {}),
      day_group("G2",
                {
                    sky_object(0x02000003, 0),           // through the setup model
                    sky_object(0x01000000, 0x34000005),  // own id of another class
                    sky_object(0x01000000, 0x33000006),  // own script
                }),
  });
  const auto triggers = library.enumerate(r);
  // A model lookup is followed at once by that model's script, before the next object is looked
  // at; fetching all models first would give another order.
  EXPECT_EQ(library.calls, (std::vector<Call>{setup_call(0x02000001), script_call(0x33000002),
                                              setup_call(0x02000003), script_call(0x33000004),
                                              script_call(0x33000006)}));
  // The loop below indexes triggers by the expected positions, so a wrong count must stop the test
  // here.
  ASSERT_EQ(triggers.size(), 3U);
  // Groups and objects that yield nothing still hold their positions.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{0, 2}, {2, 0}, {2, 2}};
  // The pair {0, 2} is the third object of G0, behind two that yield nothing; {2, 0} and {2, 2}
  // count past the empty G1 and past the object with the id of class 0x34.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(triggers[i].day_group_idx, expected[i].first);
    EXPECT_EQ(triggers[i].sky_object_idx, expected[i].second);
  }
}

// The values differ from the helpers' defaults, so a field left at a default or taken from the
// wrong group or object shows. The fractions, chances and start time are exact in binary, so
// comparing with equality is sound.
TEST(SkyChainTriggers, EachTriggerCopiesItsGroupObjectAndEntry) {
  Library library;
  std::vector<ps::ScriptHookEntry> hooks;
  hooks.push_back(script_entry(
      hook_of(sm::kCreateBlockingParticleHook, particle_payload(0x32000ABC, 40)), 1.25));
  // The record's own id is 0, while both expected triggers carry the requested 0x33000001.
  library.scripts.emplace(0x33000001, ps::PhysicsScript{.hooks = std::move(hooks), .id = 0});
  region::SkyObjectRecord object = sky_object(0x01000123, 0x33000001);
  object.active_fraction_start = 0.125F;
  object.active_fraction_end = 0.75F;
  std::vector<region::DayGroup> groups;
  // An empty group in front moves the other two to positions 1 and 2, so an index that counts only
  // groups with triggers would be wrong.
  groups.push_back(day_group("", {}));
  // The quotes in the name must be copied as they are; escaping belongs to printing. The first
  // object has no script, so the yielding one sits at position 1 here and at position 0 in the
  // next group.
  groups.push_back(region::DayGroup{.name = "Dusk \"late\"",
                                    .sky_objects = {sky_object(0x01000000, 0), object},
                                    .sky_times = {},
                                    .chance = 0.375F});
  groups.push_back(day_group("Night", {object}));
  const region::Region r = region_of(std::move(groups));
  const std::vector<SkyParticleTrigger> expected = {
      {.day_group_idx = 1,
       .day_group_name = "Dusk \"late\"",
       .day_group_chance = 0.375F,
       .active_fraction_start = 0.125F,
       .active_fraction_end = 0.75F,
       .sky_object_idx = 1,
       .sky_object_id = 0x01000123,
       .physics_script_id = 0x33000001,
       .physics_script_source = ScriptSource::SkyObject,
       .hook_idx = 0,
       .start_time_s = 1.25,
       .emitter_id = 0x32000ABC,
       .blocking = true},
      {.day_group_idx = 2,
       .day_group_name = "Night",
       .day_group_chance = 0.5F,
       .active_fraction_start = 0.125F,
       .active_fraction_end = 0.75F,
       .sky_object_idx = 0,
       .sky_object_id = 0x01000123,
       .physics_script_id = 0x33000001,
       .physics_script_source = ScriptSource::SkyObject,
       .hook_idx = 0,
       .start_time_s = 1.25,
       .emitter_id = 0x32000ABC,
       .blocking = true},
  };
  EXPECT_EQ(library.enumerate(r), expected);
}

// hook_idx is the position in the script's full hook list, not a count of the accepted hooks.
// Entries with short payloads or other codes take up a number without giving a trigger.
TEST(SkyChainHooks, EveryEntryCountsForHookIdxWhetherOrNotItYields) {
  struct Hook {
    std::uint32_t type;
    std::size_t payload_length;
  };
  struct Yield {
    std::uint32_t hook_idx;
    bool blocking;
  };
  struct Case {
    const char* name;
    std::vector<Hook> hooks;
    std::vector<Yield> expected;
  };
  constexpr std::uint32_t kParticle = sm::kCreateParticleHook;
  constexpr std::uint32_t kBlocking = sm::kCreateBlockingParticleHook;
  // In the first case the payloads of 4 to 7 bytes are rejected under both codes, so the sole
  // trigger has hook_idx 4, not 0. In the last case seven entries with other codes push the
  // particle hook to 7, although most of their payloads would be long enough.
  const std::vector<Case> cases = {
      {"particle payloads of 4 to 7 bytes",
       {{kParticle, 4}, {kBlocking, 5}, {kParticle, 6}, {kBlocking, 7}, {kParticle, 8}},
       {{4, false}}},
      {"empty payloads", {{kParticle, 0}, {kBlocking, 0}, {kBlocking, 8}}, {{2, true}}},
      {"exactly 8 bytes and longer", {{kBlocking, 8}, {kParticle, 9}}, {{0, true}, {1, false}}},
      {"other codes",
       {{sm::kSoundHook, 4},
        {sm::kSoundTweakedHook, 16},
        {0, 8},
        {12, 8},
        {14, 8},
        {25, 8},
        {27, 8},
        {kParticle, 40}},
       {{7, false}}},
  };
  // Each entry's emitter id names its position, with four distinct bytes.
  const auto emitter_of = [](std::uint32_t pos) { return 0x32A1B2C0U + pos; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ps::ScriptHookEntry> hooks;
    // The position goes into the emitter id, so each payload can be told apart: position 4 gives
    // 0x32A1B2C4, stored as C4 B2 A1 32.
    for (std::uint32_t pos = 0; pos < c.hooks.size(); ++pos) {
      hooks.push_back(script_entry(hook_of(
          c.hooks[pos].type, particle_payload(emitter_of(pos), c.hooks[pos].payload_length))));
    }
    Library library;
    library.scripts.emplace(0x33000001,
                            ps::PhysicsScript{.hooks = std::move(hooks), .id = 0x33000001});
    const auto triggers =
        library.enumerate(region_of({day_group("G", {sky_object(0x01000000, 0x33000001)})}));
    // Equal sizes make the indexing of both lists in the loop valid.
    ASSERT_EQ(triggers.size(), c.expected.size());
    for (std::size_t i = 0; i < triggers.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(triggers[i].hook_idx, c.expected[i].hook_idx);
      EXPECT_EQ(triggers[i].blocking, c.expected[i].blocking);
      // Ties the reported position to the payload that was read: the right hook_idx with another
      // entry's emitter id would fail here.
      EXPECT_EQ(triggers[i].emitter_id, emitter_of(c.expected[i].hook_idx));
    }
  }
}

TEST(SkyChainDebugText, NamesTheTypeAndEveryFieldInOrder) {
  // The small ids 1 to 6 are all different, so two swapped fields would change the text.
  const SkyParticleTrigger t{.day_group_idx = 1,
                             .day_group_name = "Sunny",
                             .day_group_chance = 0.25F,
                             .active_fraction_start = 0.0F,
                             .active_fraction_end = 1.0F,
                             .sky_object_idx = 2,
                             .sky_object_id = 3,
                             .physics_script_id = 4,
                             .physics_script_source = ScriptSource::SetupModel,
                             .hook_idx = 5,
                             .start_time_s = 0.5,
                             .emitter_id = 6,
                             .blocking = true};
  std::ostringstream os;
  // A ScriptSource streamed by itself prints as its bare name, the same form it takes inside the
  // trigger.
  os << t << ' ' << ScriptSource::SkyObject;
  // Whole floating-point values keep a decimal part, as in 0.0 and 1.0, where a plain stream would
  // print 0 and 1. The group name is printed in quotes.
  EXPECT_EQ(os.str(),
            "SkyParticleTrigger { day_group_idx: 1, day_group_name: \"Sunny\", day_group_chance: "
            "0.25, active_fraction_start: 0.0, active_fraction_end: 1.0, sky_object_idx: 2, "
            "sky_object_id: 3, physics_script_id: 4, physics_script_source: SetupModel, "
            "hook_idx: 5, start_time_s: 0.5, emitter_id: 6, blocking: true } SkyObject");
}

}  // namespace
}  // namespace quillmarsh_event_bake::sky_chain
