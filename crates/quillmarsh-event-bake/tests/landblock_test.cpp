// The JSON Lines writer: the synthetic record byte for byte, the forms of lists, optional keys,
// identifiers and names, and every line read back by the strict JSON reader.
#include "quillmarsh_event_bake/landblock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_support/fixtures.hpp"
#include "test_support/strict_json.hpp"

namespace quillmarsh_event_bake::landblock {
namespace {

using namespace std::string_view_literals;
using test_support::Json;
using test_support::JsonMember;
using test_support::StrictJson;
using tests::synthetic_bake;

// The four lines of the synthetic record, each with its line feed.
const std::string kAmbientLine =
    R"({"source":"ambient","trigger":"terrain","terrain_type":11,"scene_type":3,"scene_info_idx":33,"stb_index":5,"stb_id":"0x2000000A","vertex_indices":[0,1,2,4],"ambient_sounds":[{"s_type":256,"volume":0.800000,"base_chance":0.000000,"min_rate":0.000000,"max_rate":0.000000,"continuous":true}]})"
    "\n";
// The link key is null here and the identifiers are quoted hexadecimal, but sound_id is a plain
// decimal number, 256.
const std::string kAnimSoundLine =
    R"({"source":"animation_sound","trigger":"animation_sound","csetup_id":"0x02000123","motion_table_id":"0x09000456","motion_key":"0x00400005","motion_kind":0,"link_outer_key":null,"is_default_stance":true,"animation_did":"0x0300ABCD","hook_frame":12,"hook_type":1,"sound_id":256,"priority":0.000000,"probability":1.000000,"volume":1.000000})"
    "\n";
const std::string kParticleLine =
    R"({"source":"physics_script_particle","trigger":"physics_script_particle","default_script_id":"0x33000789","start_time_s":0.500000,"emitter_id":"0x32000ABC","part_index":0,"blocking":false,"anchor":"entity_origin"})"
    "\n";
// The name Sunny matters beyond this line: sky_line_named cuts that word out of the constant and
// puts another name in its place, so a change of the name here must be made there too.
const std::string kSkyChainLine =
    R"({"source":"sky_chain","trigger":"time_of_day","day_group_idx":0,"day_group_name":"Sunny","day_group_chance":0.250000,"active_fraction_start":0.000000,"active_fraction_end":1.000000,"sky_object_idx":6,"sky_object_id":"0x02000714","physics_script_id":"0x330007DB","physics_script_source":"sky_object","hook_idx":1,"start_time_s":0.000000,"emitter_id":"0x32000456","blocking":false,"anchor":"sky_cell_origin"})"
    "\n";

// The iterator pair copies byte for byte, so a zero byte in the output would be kept and not end
// the string early.
std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string jsonl(const LandblockEventBake& bake) { return text_of(to_jsonl_bytes(bake)); }

// The lines of `text`, each without its line feed; fails when the last line has none.
std::vector<std::string> lines_of(const std::string& text) {
  // The split is on raw line feeds. A line feed inside a name is written as a backslash and an n,
  // so it does not split a line. Empty text gives an empty list without a failure.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      // The failure is recorded but the test goes on, without the unfinished last piece. The break
      // is needed: npos + 1 wraps to 0, and the loop would start again from the beginning of the
      // text for ever.
      ADD_FAILURE() << "the text does not end with a line feed";
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(LandblockJsonl, SyntheticRecordIsTheKnownTextByteForByte) {
  const std::string text = jsonl(synthetic_bake());
  EXPECT_EQ(text, kAmbientLine + kAnimSoundLine + kParticleLine + kSkyChainLine);
  // The sizes tie together: 290 + 337 + 213 + 407 = 1247. They also catch an edit made to a
  // constant and to the writer alike, which the comparison above would let through.
  EXPECT_EQ(text.size(), std::size_t{1247});
  EXPECT_EQ(kAmbientLine.size(), std::size_t{290});
  EXPECT_EQ(kAnimSoundLine.size(), std::size_t{337});
  EXPECT_EQ(kParticleLine.size(), std::size_t{213});
  EXPECT_EQ(kSkyChainLine.size(), std::size_t{407});
}

// The README shows callers the output through the lines of the synthetic record: they must be the
// writer's, byte for byte.
TEST(LandblockJsonl, ReadmeExampleIsTheWritersOutput) {
  // Binary mode keeps the line feeds as they are on every platform; a translated line end would
  // spoil the byte comparison.
  std::ifstream in(std::string(QUILLMARSH_SOURCE_ROOT) + "/README.md", std::ios::binary);
  ASSERT_TRUE(in) << "README.md not found";
  const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The line feeds on both sides make the match a whole heading line, not a mention of the words
  // in running text.
  const std::size_t section = readme.find("\n## The output\n");
  ASSERT_NE(section, std::string::npos);
  const std::string_view opening = "\n```json\n";
  // The search starts at the heading, so a JSON block earlier in the README is not picked up. The
  // opening includes the line feed after the fence, which puts the first byte of the record right
  // at its end.
  const std::size_t begin = readme.find(opening, section);
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = readme.find("```", begin + opening.size());
  ASSERT_NE(end, std::string::npos);
  // The slice runs up to the closing fence and so keeps the line feed of the last line, which the
  // writer's output also ends with.
  EXPECT_EQ(readme.substr(begin + opening.size(), end - begin - opening.size()),
            jsonl(synthetic_bake()));
}

TEST(LandblockJsonl, EmptyRecordWritesNoBytes) {
  const LandblockEventBake bake;
  EXPECT_EQ(total_events(bake), std::size_t{0});
  // No record means no text at all: not an empty array, and not a lone line feed.
  EXPECT_TRUE(to_jsonl_bytes(bake).empty());
}

TEST(LandblockJsonl, OneNonEmptyKindGivesLinesOfThatKindOnly) {
  const LandblockEventBake full = synthetic_bake();
  struct Case {
    const char* kind;
    LandblockEventBake bake;
    // A reference to one of the constants at the top, which outlive the array. The bake beside it
    // starts empty, and the assignments below fill just one list in each case.
    const std::string& line;
  };
  Case cases[] = {{"ambient", {}, kAmbientLine},
                  {"animation sound", {}, kAnimSoundLine},
                  {"particle", {}, kParticleLine},
                  {"sky chain", {}, kSkyChainLine}};
  // Two equal triggers instead of one show that duplicates are both written, and that nothing but
  // the line feed already in the line stands between them.
  cases[0].bake.ambient_triggers.assign(2, full.ambient_triggers[0]);
  cases[1].bake.anim_sound_triggers.assign(2, full.anim_sound_triggers[0]);
  cases[2].bake.particle_triggers.assign(2, full.particle_triggers[0]);
  cases[3].bake.sky_chain_triggers.assign(2, full.sky_chain_triggers[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(total_events(c.bake), std::size_t{2});
    EXPECT_EQ(jsonl(c.bake), c.line + c.line);
  }
}

TEST(LandblockJsonl, KindsComeInFixedOrderWhateverTheListSizes) {
  // Starts with one trigger of each kind and ends with 0 ambient, 1 animation sound, 2 particle
  // and 2 sky chain, five in all. The edits are made out of kind order, so the output order can't
  // come from the order of insertion.
  LandblockEventBake bake = synthetic_bake();
  bake.sky_chain_triggers.push_back(bake.sky_chain_triggers[0]);
  bake.ambient_triggers.clear();
  bake.particle_triggers.push_back(bake.particle_triggers[0]);
  EXPECT_EQ(jsonl(bake),
            kAnimSoundLine + kParticleLine + kParticleLine + kSkyChainLine + kSkyChainLine);
  EXPECT_EQ(total_events(bake), std::size_t{5});
}

TEST(AmbientLine, ListsAreBracketedCommaSeparatedAndInStoredOrder) {
  LandblockEventBake bake;
  // All lists are empty and the numbers sit at their edges: 4294967295 must come out unsigned, and
  // an stb_id of 0 still takes all eight hexadecimal digits.
  ambient::AmbientTrigger bare{.terrain_type = 0,
                               .scene_type = 31,
                               .scene_info_idx = 4294967295U,
                               .stb_index = 0,
                               .stb_id = 0,
                               .vertex_indices = {},
                               .ambient_sounds = {}};
  ambient::AmbientTrigger two = bare;
  // The indices are unsorted on purpose of the check: sorting them in the writer would give
  // 0,3,40,80 and fail.
  two.vertex_indices = {80, 3, 0, 40};
  // Two sounds show the comma between objects and both values of the flag. The second volume is
  // negative zero, which is expected as 0.000000 without a minus sign.
  two.ambient_sounds = {{.s_type = 1,
                         .volume = 0.5F,
                         .base_chance = 0.25F,
                         .min_rate = 5.0F,
                         .max_rate = 15.0F,
                         .continuous = false},
                        {.s_type = 2,
                         .volume = -0.0F,
                         .base_chance = 0.0F,
                         .min_rate = 0.0F,
                         .max_rate = 0.0F,
                         .continuous = true}};
  bake.ambient_triggers = {bare, two};
  // Both triggers share these leading fields, because the second is a copy of the first with only
  // its lists replaced.
  const std::string head =
      R"({"source":"ambient","trigger":"terrain","terrain_type":0,"scene_type":31,)"
      R"("scene_info_idx":4294967295,"stb_index":0,"stb_id":"0x00000000",)";
  EXPECT_EQ(jsonl(bake),
            head + R"("vertex_indices":[],"ambient_sounds":[]})" + "\n" + head +
                R"("vertex_indices":[80,3,0,40],"ambient_sounds":[)"
                R"({"s_type":1,"volume":0.500000,"base_chance":0.250000,"min_rate":5.000000,)"
                R"("max_rate":15.000000,"continuous":false},)"
                R"({"s_type":2,"volume":0.000000,"base_chance":0.000000,"min_rate":0.000000,)"
                R"("max_rate":0.000000,"continuous":true}]})"
                "\n");
}

TEST(AnimSoundLine, LinkKeyIsDecimalOrNullAndIdentifiersArePaddedUpperCaseHex) {
  LandblockEventBake bake;
  anim_sound::AnimSoundTrigger t = synthetic_bake().anim_sound_triggers[0];
  // A short value shows the padding: 0xABC becomes 0x00000ABC. The zero and the 0xFFFFFFFF below
  // are the two ends of the same form.
  t.csetup_id = 0xABC;
  t.motion_table_id = 0;
  t.motion_key = 0xDEADBEEF;
  t.motion_kind = 2;
  // Unlike the identifiers around it, this key is expected in decimal and without quotes: 0x40 is
  // written as 64.
  t.link_outer_key = 0x40;
  t.is_default_stance = false;
  t.animation_did = 0xFFFFFFFF;
  t.hook_frame = 4294967295U;
  t.hook_type = 21;
  t.sound_id = 0x100;
  t.priority = 0.5F;
  // This is exactly 1/128, halfway between 0.007812 and 0.007813. The expected text is 0.007812,
  // so a tie goes to the even last digit; rounding halves up would fail here.
  t.probability = 0.0078125F;
  // Values that are not finite are written as bare tokens, NaN here and -inf in the second line,
  // without quotes and without being turned into null.
  t.volume = std::numeric_limits<float>::quiet_NaN();
  bake.anim_sound_triggers.push_back(t);
  // The list already holds its own copy of the first trigger, so changing t from here on affects
  // only the second line.
  t.link_outer_key = std::nullopt;
  t.motion_kind = 1;
  t.volume = -std::numeric_limits<float>::infinity();
  bake.anim_sound_triggers.push_back(t);
  const std::string head =
      R"({"source":"animation_sound","trigger":"animation_sound","csetup_id":"0x00000ABC",)"
      R"("motion_table_id":"0x00000000","motion_key":"0xDEADBEEF",)";
  const std::string tail =
      R"(,"is_default_stance":false,"animation_did":"0xFFFFFFFF","hook_frame":4294967295,)"
      R"("hook_type":21,"sound_id":256,"priority":0.500000,"probability":0.007812,"volume":)";
  EXPECT_EQ(jsonl(bake), head + R"("motion_kind":2,"link_outer_key":64)" + tail + "NaN}\n" + head +
                             R"("motion_kind":1,"link_outer_key":null)" + tail + "-inf}\n");
}

TEST(SkyChainLine, SetupModelSourceAndWideStartTime) {
  LandblockEventBake bake;
  sky_chain::SkyParticleTrigger t = synthetic_bake().sky_chain_triggers[0];
  t.physics_script_source = sky_chain::ScriptSource::SetupModel;
  t.start_time_s = 0.1;
  t.blocking = true;
  // The sky-chain trigger is added first but is looked for in lines[2], since both particle lines
  // come before it in the output.
  bake.sky_chain_triggers.push_back(t);
  particle::PhysicsScriptParticleTrigger p = synthetic_bake().particle_triggers[0];
  // The double field follows the same rule as the float fields: negative zero loses its sign.
  p.start_time_s = -0.0;
  bake.particle_triggers.push_back(p);
  p.start_time_s = 16777217.5;  // not a float: a narrowing would show as 16777218.000000
  bake.particle_triggers.push_back(p);
  const std::vector<std::string> lines = lines_of(jsonl(bake));
  // A fatal check, because the lines are indexed below and a shorter list would be read past its
  // end.
  ASSERT_EQ(lines.size(), std::size_t{3});
  EXPECT_NE(lines[0].find(R"("start_time_s":0.000000,)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("start_time_s":16777217.500000,)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(R"("physics_script_source":"setup_model","hook_idx":1,)"
                          R"("start_time_s":0.100000,"emitter_id":"0x32000456","blocking":true,)"),
            std::string::npos)
      << lines[2];
}

// ---- Names ----

struct NameCase {
  // Labels the failure messages through SCOPED_TRACE; it takes no part in the comparison.
  const char* what;
  std::string_view name;
  std::string_view written;  // between the quotes of "day_group_name"
  std::string_view decoded;  // what a JSON reader gives back
};

// Sky-chain trigger i of awkward_bake carries name i, so the read-back test relies on this order.
// Ill-formed bytes become U+FFFD while writing, so decoded then differs from name. F0 9F 98 could
// begin a valid character and gives one U+FFFD, but E0 80 could not, so each byte gives its own.
// The sv suffix keeps the zero byte inside the view. Literals are split before A, b, c and d
// because a hexadecimal escape would swallow those letters as further digits.
const NameCase kNames[] = {
    {"plain", "Sunny", "Sunny", "Sunny"},
    {"empty", "", "", ""},
    {"quotes", R"(Say "hi")", R"(Say \"hi\")", R"(Say "hi")"},
    {"backslash", R"(C:\sky)", R"(C:\\sky)", R"(C:\sky)"},
    {"backslash then quote", R"(\")", R"(\\\")", R"(\")"},
    {"line feed", "a\nb", R"(a\nb)", "a\nb"},
    {"a forged line", "x\"}\n{\"source\":\"ambient\"", R"(x\"}\n{\"source\":\"ambient\")",
     "x\"}\n{\"source\":\"ambient\""},
    {"short escapes", "\r\t\b\f", R"(\r\t\b\f)", "\r\t\b\f"},
    {"other controls", "\x01\x1f\x00z"sv, R"(\u0001\u001f\u0000z)", "\x01\x1f\x00z"sv},
    {"delete is not a control", "\x7f", "\x7f", "\x7f"},
    {"well-formed non-ASCII", "Ünïcødé 日本 🌙", "Ünïcødé 日本 🌙", "Ünïcødé 日本 🌙"},
    {"lone continuation byte", "a\x80z", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
    {"truncated at the end", "ab\xC3", "ab\xEF\xBF\xBD", "ab\xEF\xBF\xBD"},
    {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong three bytes",
     "\xE0\x80"
     "A",
     "\xEF\xBF\xBD\xEF\xBF\xBD"
     "A",
     "\xEF\xBF\xBD\xEF\xBF\xBD"
     "A"},
    {"truncated four bytes",
     "\xF0\x9F\x98"
     "X",
     "\xEF\xBF\xBD"
     "X",
     "\xEF\xBF\xBD"
     "X"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"never a lead", "\xF5\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    // Maximal subparts: F1 80 80 and E1 80 are prefixes of well-formed sequences, one U+FFFD
    // each; C2 and the stray continuations are one each.
    {"maximal subparts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
     "b\xEF\xBF\xBD"
     "c\xEF\xBF\xBD\xEF\xBF\xBD"
     "d",
     "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
     "b\xEF\xBF\xBD"
     "c\xEF\xBF\xBD\xEF\xBF\xBD"
     "d"},
    {"control inside ill-formed", "\xC3\n", "\xEF\xBF\xBD\\n", "\xEF\xBF\xBD\n"},
};

std::string sky_line_named(std::string_view written) {
  const std::string_view before = R"("day_group_name":")";
  // Points just past the opening quote of the name's value. The key is part of the constant, so
  // the search finds it.
  const std::size_t at = kSkyChainLine.find(before) + before.size();
  // Skips the five bytes of Sunny and keeps the rest, starting with the closing quote. The
  // argument must already be escaped, as it is pasted in unchanged.
  return kSkyChainLine.substr(0, at) + std::string(written) +
         kSkyChainLine.substr(at + std::string_view("Sunny").size());
}

TEST(SkyChainLine, NamesAreEscapedAndMadeWellFormed) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    LandblockEventBake bake;
    bake.sky_chain_triggers.push_back(synthetic_bake().sky_chain_triggers[0]);
    // Built from the view, not from a C string, so the name with a zero byte in it arrives at its
    // full length.
    bake.sky_chain_triggers[0].day_group_name = std::string(c.name);
    // The whole line is compared, so a name that disturbed the fields after it would fail too, not
    // only one that was escaped wrongly.
    EXPECT_EQ(jsonl(bake), sky_line_named(c.written));
  }
}

// ---- Every line read back ----

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  // The keys are kept in member order, so one comparison with a literal list checks that no key is
  // missing, extra or out of place.
  for (const JsonMember& m : object.members) {
    keys.push_back(m.key);
  }
  return keys;
}

// Returns a reference into the object, which must outlive its use.
const Json& member(const Json& object, std::string_view key) {
  for (const JsonMember& m : object.members) {
    if (m.key == key) {
      return m.value;
    }
  }
  // A static value, so the reference returned for a missing key stays valid. The failure is not
  // fatal: the caller goes on with an empty value and its own checks then fail as well.
  static const Json missing;
  ADD_FAILURE() << "no member " << key;
  return missing;
}

void expect_decimal(const Json& value, std::uint64_t expected) {
  ASSERT_EQ(value.kind, Json::Kind::Number);
  // Comparing text instead of a parsed number also rejects a fraction, an exponent or leading
  // zeros. The 64-bit parameter lets one helper serve all the integer fields.
  EXPECT_EQ(value.text, std::to_string(expected));
}

void expect_id(const Json& value, std::uint32_t expected) {
  ASSERT_EQ(value.kind, Json::Kind::String);
  // Ten characters are the prefix 0x and eight digits. The check is fatal because the steps below
  // skip the first two characters.
  ASSERT_EQ(value.text.size(), std::size_t{10}) << value.text;
  EXPECT_EQ(value.text.substr(0, 2), "0x");
  // Lower-case digits fail here; strtoul in the next check would accept them.
  EXPECT_EQ(value.text.find_first_not_of("0123456789ABCDEF", 2), std::string::npos) << value.text;
  EXPECT_EQ(std::strtoul(value.text.c_str() + 2, nullptr, 16), expected) << value.text;
}

void expect_bool(const Json& value, bool expected) {
  ASSERT_EQ(value.kind, Json::Kind::Bool);
  EXPECT_EQ(value.boolean, expected);
}

// A number read back lies within half a millionth of the value; NaN and the infinities come back as
// their tokens.
void expect_number(const Json& value, double expected) {
  ASSERT_EQ(value.kind, Json::Kind::Number);
  // NaN and the infinities must leave before the checks below, which expect a decimal point and a
  // finite difference.
  if (std::isnan(expected)) {
    EXPECT_EQ(value.text, "NaN");
    return;
  }
  if (std::isinf(expected)) {
    EXPECT_EQ(value.text, expected > 0 ? "inf" : "-inf");
    return;
  }
  EXPECT_EQ(value.text.find_first_of("eE"), std::string::npos) << value.text;
  // The point and six digits after it make seven characters, whatever the size of the number.
  EXPECT_EQ(value.text.size() - value.text.find('.'), std::size_t{7}) << value.text;
  const double read = std::strtod(value.text.c_str(), nullptr);
  // The first term is half a unit of the sixth decimal. The second leaves room for the rounding of
  // the doubles themselves: 3/128 = 0.0234375 is a tie, so its written form is off by the full
  // 5e-7 and the computed difference may land just above it.
  EXPECT_LE(std::fabs(read - expected), 5e-7 + std::fabs(expected) * 1e-15) << value.text;
  // A minus sign is required for each negative value, even one that rounds to zero: -0.0000001
  // must read -0.000000. Negative zero itself must have no sign.
  EXPECT_EQ(value.text[0] == '-', std::signbit(expected) && expected != 0.0) << value.text;
}

// Every kind with awkward values, and one sky-chain line per name of the table above.
LandblockEventBake awkward_bake() {
  LandblockEventBake bake = synthetic_bake();
  bake.ambient_triggers[0].ambient_sounds.push_back(
      {.s_type = 4294967295U,
       .volume = -std::numeric_limits<float>::max(),
       .base_chance = std::numeric_limits<float>::quiet_NaN(),
       .min_rate = -0.0000001F,
       .max_rate = std::numeric_limits<float>::infinity(),
       .continuous = false});
  // The copy is taken before its lists are emptied, so the first trigger keeps its full lists and
  // the second covers the empty ones.
  bake.ambient_triggers.push_back(bake.ambient_triggers[0]);
  bake.ambient_triggers[1].vertex_indices.clear();
  bake.ambient_triggers[1].ambient_sounds.clear();
  // The synthetic trigger has no link key. The read-back test requires one in every animation
  // trigger, so it is set before the copy further down is made.
  bake.anim_sound_triggers[0].link_outer_key = 0x40;
  bake.anim_sound_triggers[0].priority = -std::numeric_limits<float>::infinity();
  // The largest double has 309 digits before the point. With the sign, the point and six decimals
  // that makes 317 characters.
  bake.particle_triggers[0].start_time_s = -std::numeric_limits<double>::max();

  // Every number at its longest once per kind, so that the writer's own bounds are exercised.
  constexpr float kLongF32 = -std::numeric_limits<float>::max();
  constexpr std::uint32_t kLongU32 = std::numeric_limits<std::uint32_t>::max();
  bake.ambient_triggers[0].ambient_sounds.push_back({.s_type = kLongU32,
                                                     .volume = kLongF32,
                                                     .base_chance = kLongF32,
                                                     .min_rate = kLongF32,
                                                     .max_rate = kLongF32,
                                                     .continuous = false});
  // A copy, so it inherits the link key and the priority set above; the lines below then replace
  // both.
  anim_sound::AnimSoundTrigger longest = bake.anim_sound_triggers[0];
  longest.motion_kind = 255;
  longest.link_outer_key = kLongU32;
  longest.hook_frame = kLongU32;
  longest.hook_type = kLongU32;
  longest.sound_id = kLongU32;
  longest.priority = kLongF32;
  longest.probability = kLongF32;
  longest.volume = kLongF32;
  bake.anim_sound_triggers.push_back(longest);
  // The start time is not set again, since the copy already has the longest one from above.
  particle::PhysicsScriptParticleTrigger longest_particle = bake.particle_triggers[0];
  longest_particle.part_index = kLongU32;
  bake.particle_triggers.push_back(longest_particle);
  // Held by value, because the list it comes from is emptied on the next line.
  const sky_chain::SkyParticleTrigger sky = bake.sky_chain_triggers[0];
  bake.sky_chain_triggers.clear();
  std::uint32_t index = 0;
  for (const NameCase& c : kNames) {
    sky_chain::SkyParticleTrigger t = sky;
    t.day_group_name = std::string(c.name);
    // The old value is stored and the counter then moves on, so the lines below see a number one
    // higher. The second name gets index 1, but a start time of 1e-300, a chance of 2/128 and the
    // source SkyObject.
    t.day_group_idx = index++;
    // Far too small for six decimals, so the text is 0.000000 or -0.000000 and only the sign tells
    // the entries apart.
    t.start_time_s = 1e-300 * (index % 2 == 0 ? 1 : -1);
    t.day_group_chance = static_cast<float>(index) / 128.0F;
    t.physics_script_source =
        index % 2 == 0 ? sky_chain::ScriptSource::SkyObject : sky_chain::ScriptSource::SetupModel;
    bake.sky_chain_triggers.push_back(std::move(t));
  }
  // The reference is taken after the last push_back; growth of the list would have left it
  // dangling. The name of this entry stays as it was, so it still matches the first row of the
  // table.
  sky_chain::SkyParticleTrigger& longest_sky = bake.sky_chain_triggers[0];
  longest_sky.day_group_idx = kLongU32;
  longest_sky.day_group_chance = kLongF32;
  longest_sky.active_fraction_start = kLongF32;
  longest_sky.active_fraction_end = kLongF32;
  longest_sky.sky_object_idx = kLongU32;
  longest_sky.hook_idx = kLongU32;
  longest_sky.start_time_s = -std::numeric_limits<double>::max();
  return bake;
}

TEST(LandblockJsonl, EveryLineReadsBackAsOneJsonObjectWithTheRecordsValues) {
  const LandblockEventBake bake = awkward_bake();
  const std::vector<std::string> lines = lines_of(jsonl(bake));
  // One object per trigger is what keeps the indexing in the loops below within range.
  ASSERT_EQ(lines.size(), total_events(bake));
  std::vector<Json> objects;
  for (const std::string& line : lines) {
    std::optional<Json> object = StrictJson::parse(line);
    ASSERT_TRUE(object.has_value()) << line;
    ASSERT_EQ(object->kind, Json::Kind::Object) << line;
    objects.push_back(std::move(*object));
  }

  // One counter runs through all four loops and is not reset. The loops must therefore stay in the
  // order in which the writer puts the kinds.
  std::size_t n = 0;
  for (const ambient::AmbientTrigger& t : bake.ambient_triggers) {
    const Json& o = objects[n++];
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_EQ(keys_of(o), (std::vector<std::string>{"source", "trigger", "terrain_type",
                                                    "scene_type", "scene_info_idx", "stb_index",
                                                    "stb_id", "vertex_indices", "ambient_sounds"}));
    EXPECT_EQ(member(o, "source").text, "ambient");
    EXPECT_EQ(member(o, "trigger").text, "terrain");
    expect_decimal(member(o, "terrain_type"), t.terrain_type);
    expect_decimal(member(o, "scene_type"), t.scene_type);
    expect_decimal(member(o, "scene_info_idx"), t.scene_info_idx);
    expect_decimal(member(o, "stb_index"), t.stb_index);
    expect_id(member(o, "stb_id"), t.stb_id);
    const Json& vertices = member(o, "vertex_indices");
    ASSERT_EQ(vertices.kind, Json::Kind::Array);
    // Fatal, since the loop below indexes the parsed items by the length of the trigger's own
    // list.
    ASSERT_EQ(vertices.items.size(), t.vertex_indices.size());
    for (std::size_t i = 0; i < t.vertex_indices.size(); ++i) {
      expect_decimal(vertices.items[i], t.vertex_indices[i]);
    }
    const Json& sounds = member(o, "ambient_sounds");
    ASSERT_EQ(sounds.kind, Json::Kind::Array);
    ASSERT_EQ(sounds.items.size(), t.ambient_sounds.size());
    for (std::size_t i = 0; i < t.ambient_sounds.size(); ++i) {
      const Json& s = sounds.items[i];
      const ambient::AmbientSoundRecord& r = t.ambient_sounds[i];
      EXPECT_EQ(keys_of(s), (std::vector<std::string>{"s_type", "volume", "base_chance", "min_rate",
                                                      "max_rate", "continuous"}));
      expect_decimal(member(s, "s_type"), r.s_type);
      expect_number(member(s, "volume"), r.volume);
      expect_number(member(s, "base_chance"), r.base_chance);
      expect_number(member(s, "min_rate"), r.min_rate);
      expect_number(member(s, "max_rate"), r.max_rate);
      expect_bool(member(s, "continuous"), r.continuous);
    }
  }
  for (const anim_sound::AnimSoundTrigger& t : bake.anim_sound_triggers) {
    const Json& o = objects[n++];
    EXPECT_EQ(keys_of(o),
              (std::vector<std::string>{
                  "source", "trigger", "csetup_id", "motion_table_id", "motion_key", "motion_kind",
                  "link_outer_key", "is_default_stance", "animation_did", "hook_frame", "hook_type",
                  "sound_id", "priority", "probability", "volume"}));
    EXPECT_EQ(member(o, "source").text, "animation_sound");
    EXPECT_EQ(member(o, "trigger").text, "animation_sound");
    expect_id(member(o, "csetup_id"), t.csetup_id);
    expect_id(member(o, "motion_table_id"), t.motion_table_id);
    expect_id(member(o, "motion_key"), t.motion_key);
    expect_decimal(member(o, "motion_kind"), t.motion_kind);
    // Guards the dereference on the next line. The null form of the key is checked by the byte
    // comparisons of the earlier tests instead.
    ASSERT_TRUE(t.link_outer_key.has_value());
    expect_decimal(member(o, "link_outer_key"), *t.link_outer_key);
    expect_bool(member(o, "is_default_stance"), t.is_default_stance);
    expect_id(member(o, "animation_did"), t.animation_did);
    expect_decimal(member(o, "hook_frame"), t.hook_frame);
    expect_decimal(member(o, "hook_type"), t.hook_type);
    expect_decimal(member(o, "sound_id"), t.sound_id);
    expect_number(member(o, "priority"), t.priority);
    expect_number(member(o, "probability"), t.probability);
    expect_number(member(o, "volume"), t.volume);
  }
  for (const particle::PhysicsScriptParticleTrigger& t : bake.particle_triggers) {
    const Json& o = objects[n++];
    EXPECT_EQ(keys_of(o),
              (std::vector<std::string>{"source", "trigger", "default_script_id", "start_time_s",
                                        "emitter_id", "part_index", "blocking", "anchor"}));
    EXPECT_EQ(member(o, "source").text, "physics_script_particle");
    EXPECT_EQ(member(o, "trigger").text, "physics_script_particle");
    expect_id(member(o, "default_script_id"), t.default_script_id);
    expect_number(member(o, "start_time_s"), t.start_time_s);
    expect_id(member(o, "emitter_id"), t.emitter_id);
    expect_decimal(member(o, "part_index"), t.part_index);
    expect_bool(member(o, "blocking"), t.blocking);
    EXPECT_EQ(member(o, "anchor").text, "entity_origin");
  }
  // An index instead of a range loop, because the same number picks the row of kNames.
  for (std::size_t i = 0; i < bake.sky_chain_triggers.size(); ++i) {
    const sky_chain::SkyParticleTrigger& t = bake.sky_chain_triggers[i];
    SCOPED_TRACE(kNames[i].what);
    const Json& o = objects[n++];
    EXPECT_EQ(keys_of(o),
              (std::vector<std::string>{"source", "trigger", "day_group_idx", "day_group_name",
                                        "day_group_chance", "active_fraction_start",
                                        "active_fraction_end", "sky_object_idx", "sky_object_id",
                                        "physics_script_id", "physics_script_source", "hook_idx",
                                        "start_time_s", "emitter_id", "blocking", "anchor"}));
    EXPECT_EQ(member(o, "source").text, "sky_chain");
    EXPECT_EQ(member(o, "trigger").text, "time_of_day");
    expect_decimal(member(o, "day_group_idx"), t.day_group_idx);
    // Compared with the decoded column, not with the trigger's own name: ill-formed bytes were
    // replaced on writing and can't come back.
    EXPECT_EQ(member(o, "day_group_name").text, kNames[i].decoded);
    expect_number(member(o, "day_group_chance"), t.day_group_chance);
    expect_number(member(o, "active_fraction_start"), t.active_fraction_start);
    expect_number(member(o, "active_fraction_end"), t.active_fraction_end);
    expect_decimal(member(o, "sky_object_idx"), t.sky_object_idx);
    expect_id(member(o, "sky_object_id"), t.sky_object_id);
    expect_id(member(o, "physics_script_id"), t.physics_script_id);
    EXPECT_EQ(member(o, "physics_script_source").text,
              t.physics_script_source == sky_chain::ScriptSource::SkyObject ? "sky_object"
                                                                            : "setup_model");
    expect_decimal(member(o, "hook_idx"), t.hook_idx);
    expect_number(member(o, "start_time_s"), t.start_time_s);
    expect_id(member(o, "emitter_id"), t.emitter_id);
    expect_bool(member(o, "blocking"), t.blocking);
    EXPECT_EQ(member(o, "anchor").text, "sky_cell_origin");
  }
}

// A large record is the lines of its triggers written one at a time, in kind order: nothing is
// lost or doubled where the writer's staging fills up, however long a line or a name is.
TEST(LandblockJsonl, LargeRecordIsTheConcatenationOfItsLines) {
  const LandblockEventBake awkward = awkward_bake();
  LandblockEventBake bake;
  std::string name;
  for (int i = 0; i < 3000; ++i) {
    // Each repeat is 18 bytes, so the name has 54000. It mixes characters that need escapes with a
    // well-formed two-byte character, and ends in a cut-off three-byte one that becomes a single
    // U+FFFD. Written out, a repeat takes 28 bytes.
    name += "long \"name\"\n\\\x01\xC3\xA9\xE2\x82";
  }
  // Each round adds two triggers of each of the first three kinds and one sky-chain trigger per
  // name.
  for (std::uint32_t i = 0; i < 400; ++i) {
    for (const auto& t : awkward.ambient_triggers) {
      bake.ambient_triggers.push_back(t);
    }
    for (const auto& t : awkward.anim_sound_triggers) {
      bake.anim_sound_triggers.push_back(t);
    }
    for (const auto& t : awkward.particle_triggers) {
      bake.particle_triggers.push_back(t);
    }
    for (const auto& t : awkward.sky_chain_triggers) {
      bake.sky_chain_triggers.push_back(t);
    }
  }
  // An odd index is a copy of the trigger with empty lists, so the 9000 indices are all this
  // line's list holds. At ten digits and a comma each they take about 99000 characters.
  bake.ambient_triggers[7].vertex_indices.assign(9000, 4294967295U);
  bake.sky_chain_triggers[11].day_group_name = name;
  bake.particle_triggers[5].start_time_s = -std::numeric_limits<double>::max();

  std::string expected;
  // The expected text is built by the same writer, one trigger per call, so this test compares the
  // writer with itself. That the single lines are right is left to the tests above.
  test_support::for_each_trigger_alone(
      bake, [&expected](const LandblockEventBake& one) { expected += jsonl(one); });
  const std::string text = jsonl(bake);
  EXPECT_EQ(text.size(), expected.size());
  // A plain boolean, so a mismatch does not print both large texts; the size check before it gives
  // a short first hint.
  EXPECT_TRUE(text == expected);
  EXPECT_EQ(lines_of(text).size(), total_events(bake));
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), total_events(bake));
  EXPECT_TRUE(StrictJson::parse(lines[7]).has_value());
  // The sky-chain lines start after the three other kinds, so the trigger at index 11 is that many
  // lines further on.
  const std::size_t long_name_line = bake.ambient_triggers.size() +
                                     bake.anim_sound_triggers.size() +
                                     bake.particle_triggers.size() + 11;
  const std::optional<Json> named = StrictJson::parse(lines[long_name_line]);
  ASSERT_TRUE(named.has_value());
  std::string decoded;
  for (int i = 0; i < 3000; ++i) {
    // The same repeat as it should come back: everything is restored except the cut-off E2 82,
    // which is now the three bytes of U+FFFD.
    decoded += "long \"name\"\n\\\x01\xC3\xA9\xEF\xBF\xBD";
  }
  EXPECT_TRUE(member(*named, "day_group_name").text == decoded);
}

}  // namespace
}  // namespace quillmarsh_event_bake::landblock
