// Edge cases of the physics-script particle extractor: payload lengths and byte order, the codes
// that count, start times copied unchanged and hook order kept.
#include "quillmarsh_event_bake/particle.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::particle {
namespace {

namespace physics_script = quillmarsh_dat::file_type::physics_script;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
using Bytes = std::vector<std::uint8_t>;
using test_support::hook_of;
using test_support::script_entry;

// The fixed id 0x33000001 is the first field of each expected trigger in the tests below.
physics_script::PhysicsScript script_of(std::vector<physics_script::ScriptHookEntry> hooks) {
  physics_script::PhysicsScript script;
  script.hooks = std::move(hooks);
  script.id = 0x33000001;
  return script;
}

// Two little-endian words: 55 04 00 32 is emitter 0x32000455, and 02 00 00 00 is part index 2.
const Bytes kEmitter455Part2 = {0x55, 0x04, 0x00, 0x32, 0x02, 0x00, 0x00, 0x00};

// Each payload is tried under both particle codes. The expected triggers are written for code 13,
// and a copy with the flag set serves for code 26.
TEST(ParticlePayload, EightBytesAreNeededAndMoreAreIgnored) {
  struct Case {
    const char* name;
    Bytes payload;
    std::vector<PhysicsScriptParticleTrigger> expected_for_13;
  };
  // The 0xFF filler would show up in the emitter id or part index if the words were read from the
  // end of the payload.
  Bytes longer = kEmitter455Part2;
  longer.insert(longer.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  // Seven bytes complete the emitter word but not the part index, and the hook then yields nothing
  // instead of a partial trigger. In the last case all the bytes differ, so a swapped or dropped
  // byte changes the result: EF CD AB 89 must read as 0x89ABCDEF.
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"emitter word only", {0x55, 0x04, 0x00, 0x32}, {}},
      {"7 bytes", Bytes(kEmitter455Part2.begin(), kEmitter455Part2.end() - 1), {}},
      {"exactly 8 bytes", kEmitter455Part2, {{0x33000001, 0.0, 0x32000455, 2, false}}},
      {"bytes past the eighth", longer, {{0x33000001, 0.0, 0x32000455, 2, false}}},
      {"high bytes of both words",
       {0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89},
       {{0x33000001, 0.0, 0x12345678, 0x89ABCDEF, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.payload.size()) + " bytes");
    EXPECT_EQ(extract_particle_triggers(
                  script_of({script_entry(hook_of(setup_model::kCreateParticleHook, c.payload))})),
              c.expected_for_13);
    // A blocking hook follows the same length rule and differs only in its flag.
    std::vector<PhysicsScriptParticleTrigger> expected_for_26 = c.expected_for_13;
    for (auto& t : expected_for_26) {
      t.blocking = true;
    }
    EXPECT_EQ(extract_particle_triggers(script_of(
                  {script_entry(hook_of(setup_model::kCreateBlockingParticleHook, c.payload))})),
              expected_for_26);
  }
}

// The list holds the direct neighbours of 13 and 26, and codes that match only after truncation:
// 13 + 0x100 has the low byte 13, and 26 + 0x10000 has the low 16 bits 26. The code must therefore
// be compared at full width.
TEST(ParticlePayload, OnlyCodes13And26Count) {
  for (const std::uint32_t code :
       {0U, 1U, 2U, 12U, 14U, 21U, 25U, 27U, 13U + 0x100U, 26U + 0x10000U, 0xFFFFFFFFU}) {
    SCOPED_TRACE(code);
    // The payload starts with a valid emitter and part index and is long enough, so the code alone
    // can cause the rejection.
    Bytes payload = kEmitter455Part2;
    payload.resize(40, 0);
    EXPECT_TRUE(
        extract_particle_triggers(script_of({script_entry(hook_of(code, payload))})).empty());
  }
}

// Six hooks give four triggers. The sound hook and the seven-byte payload leave no placeholder,
// and the start times 2.0, 1.0, 1.0, 0.25 are out of order, so sorting by time or merging
// duplicates would fail the comparison.
TEST(ParticleOrder, OneTriggerPerAcceptedHookInHookOrder) {
  const Bytes a = {0x01, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00};
  const Bytes b = {0x02, 0x00, 0x00, 0x32, 0x05, 0x00, 0x00, 0x00};
  const auto script = script_of({
      script_entry(hook_of(setup_model::kCreateBlockingParticleHook, b), 2.0),
      script_entry(test_support::sound_hook(0x100), 0.5),
      script_entry(hook_of(setup_model::kCreateParticleHook, a), 1.0),
      script_entry(hook_of(setup_model::kCreateParticleHook, Bytes(a.begin(), a.end() - 1)), 1.5),
      script_entry(hook_of(setup_model::kCreateParticleHook, a), 1.0),  // an identical hook is kept
      script_entry(hook_of(setup_model::kCreateParticleHook, b), 0.25),
  });
  const std::vector<PhysicsScriptParticleTrigger> expected = {
      {0x33000001, 2.0, 0x32000002, 5, true},
      {0x33000001, 1.0, 0x32000001, 0, false},
      {0x33000001, 1.0, 0x32000001, 0, false},
      {0x33000001, 0.25, 0x32000002, 5, false},
  };
  EXPECT_EQ(extract_particle_triggers(script), expected);
  // A second extraction from the same script must give the same list, so nothing may carry over
  // between calls.
  EXPECT_EQ(extract_particle_triggers(script), extract_particle_triggers(script));
}

TEST(ParticleStartTime, CopiedBitForBit) {
  const double values[] = {-0.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1e300};
  for (const double start : values) {
    SCOPED_TRACE(start);
    const auto triggers = extract_particle_triggers(script_of(
        {script_entry(hook_of(setup_model::kCreateParticleHook, kEmitter455Part2), start)}));
    // Stops this test before triggers[0] is read from an empty list.
    ASSERT_EQ(triggers.size(), 1U);
    // Comparing bits is needed because -0.0 == 0.0 would hide a lost sign, and a NaN never equals
    // itself.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(triggers[0].start_time_s),
              std::bit_cast<std::uint64_t>(start));
  }
}

TEST(ParticleDebugText, NamesTheTypeAndEveryFieldInOrder) {
  std::ostringstream os;
  // The ids print in decimal: 0x33000001 is 855638017 and 0x32000455 is 838861909.
  os << PhysicsScriptParticleTrigger{0x33000001, 1.5, 0x32000455, 2, true};
  EXPECT_EQ(os.str(),
            "PhysicsScriptParticleTrigger { default_script_id: 855638017, start_time_s: 1.5, "
            "emitter_id: 838861909, part_index: 2, blocking: true }");
}

}  // namespace
}  // namespace quillmarsh_event_bake::particle
