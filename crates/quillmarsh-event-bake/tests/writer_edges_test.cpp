// The writer's buffer at its edges: records whose text ends one byte before, at and one byte past
// the reserved estimate, at their last line or their first, compared with their lines written one
// at a time; and the sink's own limits (its stage, its blocks, the capacity's last byte) taken
// room by room against a plain count of the bytes written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "internal/json_text.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake::landblock {
namespace {

using internal::JsonSink;
using tests::synthetic_bake;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Reports the first byte at which two texts part, rather than both texts whole.
void expect_same_text(const std::string& got, const std::string& expected) {
  const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  if (got != expected) {
    const auto offset = static_cast<std::size_t>(at - got.begin());
    ADD_FAILURE() << got.size() << " bytes, not " << expected.size() << "; they part at byte "
                  << offset << ": \"" << got.substr(offset, 40) << "\" where \""
                  << expected.substr(offset, 40) << "\" was expected";
  }
}

// ---- Records at the estimate ----

// An ambient line of thousands of one-digit positions, whose estimate leaves thousands of bytes
// spare (three bytes reckoned for each two written).
ambient::AmbientTrigger roomy_ambient() {
  ambient::AmbientTrigger t = synthetic_bake().ambient_triggers[0];
  t.vertex_indices.clear();
  for (std::uint32_t i = 0; i < 4000; ++i) {
    t.vertex_indices.push_back(i % 10);
  }
  return t;
}

// The text of the one trigger of `one`, written behind the roomy ambient line and cut from it:
// the line is then written far inside the buffer, where no room is staged and the estimate holds,
// so that the reference never meets the edges under test.
std::string line_alone(LandblockEventBake one) {
  one.ambient_triggers.insert(one.ambient_triggers.begin(), roomy_ambient());
  const std::vector<std::uint8_t> bytes = to_jsonl_bytes(one);
  EXPECT_GE(bytes.capacity() - bytes.size(), JsonSink::kMaxRoom) << "the reference met an edge";
  const std::string text = text_of(bytes);
  return text.substr(text.find('\n') + 1);
}

// The record's lines, each written on its own, joined in the writer's order of the lists.
std::string lines_joined(const LandblockEventBake& bake) {
  std::string text;
  test_support::for_each_trigger_alone(
      bake, [&text](LandblockEventBake one) { text += line_alone(std::move(one)); });
  return text;
}

sky_chain::SkyParticleTrigger sky_named(std::size_t name_bytes) {
  sky_chain::SkyParticleTrigger t = synthetic_bake().sky_chain_triggers[0];
  t.day_group_name.assign(name_bytes, 'n');
  return t;
}

// An ambient line of one position and no sounds: short, yet it asks for a room of a whole list.
ambient::AmbientTrigger one_vertex_ambient(std::uint32_t vertex) {
  ambient::AmbientTrigger t = synthetic_bake().ambient_triggers[0];
  t.vertex_indices = {vertex};
  t.ambient_sounds.clear();
  return t;
}

// Puts `quotes` double quotes, spread evenly, in place of as many plain bytes of `name`: the
// estimate, which counts the name's bytes, stays as it was, and the text grows by one byte each.
void quote(std::string& name, std::size_t quotes) {
  for (std::size_t i = 0; i < quotes; ++i) {
    name[i * name.size() / quotes] = '"';
  }
}

TEST(WriterEdges, TextEndingAroundTheEstimateIsItsLinesJoined) {
  struct Case {
    const char* what;
    LandblockEventBake bake;  // every name plain
    bool at_first_line;       // the quotes bring the first line to the edge, not the whole text
  };
  const LandblockEventBake synthetic = synthetic_bake();
  LandblockEventBake one_sky;
  one_sky.sky_chain_triggers = {sky_named(24)};
  LandblockEventBake each_kind = synthetic;
  each_kind.sky_chain_triggers = {sky_named(100)};
  // The short ambient lines ask for rooms the size of a whole list of positions, so that the text
  // is staged from a line or two before the end and the last line, or the last two, begin in the
  // stage.
  LandblockEventBake begins_staged;
  LandblockEventBake ends_staged;
  for (std::uint32_t i = 0; i < 8; ++i) {
    begins_staged.ambient_triggers.push_back(one_vertex_ambient(i));
  }
  ends_staged = begins_staged;
  begins_staged.sky_chain_triggers = {sky_named(200)};
  ends_staged.sky_chain_triggers = {sky_named(200), sky_named(12), sky_named(12)};
  // A name of many slices, which the stage takes one by one, moving the last ones mid-line.
  LandblockEventBake long_name;
  long_name.particle_triggers.assign(3, synthetic.particle_triggers[0]);
  long_name.sky_chain_triggers = {sky_named(3000)};
  LandblockEventBake first_of_three;
  first_of_three.sky_chain_triggers = {sky_named(2000), sky_named(5), sky_named(5)};

  const Case cases[] = {
      {"a single line", one_sky, false},
      {"the last line, after a line of each kind", each_kind, false},
      {"the last two lines begin in the stage", begins_staged, false},
      {"a short last line begins in the stage", ends_staged, false},
      {"a long last name, staged slice by slice", long_name, false},
      {"the first of three lines", first_of_three, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The estimate is the capacity reserved for the plain record, whose text fits it.
    const std::vector<std::uint8_t> plain = to_jsonl_bytes(c.bake);
    const std::size_t estimate = plain.capacity();
    ASSERT_GT(estimate, plain.size());
    expect_same_text(text_of(plain), lines_joined(c.bake));
    LandblockEventBake first_only;
    first_only.sky_chain_triggers = {c.bake.sky_chain_triggers[0]};
    // The text that the quotes lengthen: the whole record's, or its first line's.
    const std::size_t edge_from =
        c.at_first_line ? line_alone(std::move(first_only)).size() : plain.size();

    for (const std::size_t edge : {estimate - 1, estimate, estimate + 1}) {
      SCOPED_TRACE(edge < estimate    ? "one byte before the estimate"
                   : edge == estimate ? "at the estimate"
                                      : "one byte past the estimate");
      LandblockEventBake bake = c.bake;
      std::string& name = bake.sky_chain_triggers[0].day_group_name;
      ASSERT_LE(edge - edge_from, name.size());
      quote(name, edge - edge_from);

      const std::vector<std::uint8_t> bytes = to_jsonl_bytes(bake);
      expect_same_text(text_of(bytes), lines_joined(bake));
      if (!c.at_first_line) {
        EXPECT_EQ(bytes.size(), edge);
      }
      // Text that fits keeps the one buffer reserved at the estimate; text that does not is
      // copied into a buffer of exactly its length.
      EXPECT_EQ(bytes.capacity(), bytes.size() <= estimate ? estimate : bytes.size());
    }
  }
}

// ---- The sink's limits ----

// A room asked of the sink and the bytes then written into it (every byte of the room is touched
// first, as pieces that write a whole word and keep part of it do).
struct Room {
  std::size_t asked;
  std::size_t written;
};
using Line = std::vector<Room>;

// The byte of the text at `position`: neighbours differ, so that text moved by any small offset
// shows.
char text_byte(std::size_t position) { return static_cast<char>('!' + position % 89); }

bool within(const void* p, const std::uint8_t* storage, std::size_t bytes) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto begin = reinterpret_cast<std::uintptr_t>(storage);
  return storage != nullptr && at >= begin && at < begin + bytes;
}

struct SinkCase {
  const char* what;
  std::size_t capacity;
  std::size_t prefix;  // bytes already in the buffer when the sink takes it
  std::vector<Line> lines;
};

// Takes the rooms of `c` in turn. The plain count: a line is accepted exactly when all text up to
// its end is within the capacity; a room is in the buffer whenever it and the text before it fit,
// unless an earlier room did not; the accepted text ends up in the buffer, which is never
// reallocated.
void run(const SinkCase& c) {
  std::vector<std::uint8_t> out;
  out.reserve(c.capacity);
  ASSERT_EQ(out.capacity(), c.capacity);
  std::string accepted;
  for (std::size_t i = 0; i < c.prefix; ++i) {
    out.push_back(static_cast<std::uint8_t>(text_byte(i)));
    accepted += text_byte(i);
  }
  const std::uint8_t* const storage = out.data();
  JsonSink sink(out);
  bool overflowed = false;
  for (std::size_t n = 0; n < c.lines.size(); ++n) {
    SCOPED_TRACE("line " + std::to_string(n));
    EXPECT_EQ(sink.size(), accepted.size());
    std::string line;
    for (const Room& room : c.lines[n]) {
      ASSERT_LE(room.written, room.asked) << "a row writes past its own room";
      const std::size_t at = accepted.size() + line.size();
      const bool fits = at + room.asked <= c.capacity;
      char* const p = sink.room(room.asked);
      if (!overflowed && fits) {
        EXPECT_TRUE(within(p, storage, c.capacity)) << "a room that fits was staged at " << at;
      }
      overflowed = overflowed || !fits;
      if (within(p, storage, c.capacity)) {
        ASSERT_LE(at + room.asked, c.capacity) << "a room reaches past the capacity";
      }
      std::memset(p, '#', room.asked);
      for (std::size_t i = 0; i < room.written; ++i) {
        p[i] = text_byte(at + i);
        line += text_byte(at + i);
      }
      sink.commit(p + room.written);
    }
    const bool expected = accepted.size() + line.size() <= c.capacity;
    const bool ended = sink.end_line();
    EXPECT_EQ(ended, expected);
    if (!ended || !expected) {
      // The writer keeps the text before a refused line and writes the rest again.
      ASSERT_GE(out.size(), accepted.size());
      expect_same_text(
          std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(accepted.size())),
          accepted);
      EXPECT_EQ(out.data(), storage);
      return;
    }
    accepted += line;
  }
  sink.finish();
  expect_same_text(text_of(out), accepted);
  EXPECT_EQ(out.data(), storage);
  EXPECT_EQ(out.capacity(), c.capacity);
}

// `count` lines of one full room each.
std::vector<Line> full_rooms(std::size_t count) {
  return std::vector<Line>(count, Line{{JsonSink::kMaxRoom, JsonSink::kMaxRoom}});
}

std::vector<Line> joined(std::initializer_list<std::vector<Line>> parts) {
  std::vector<Line> lines;
  for (const std::vector<Line>& part : parts) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  return lines;
}

TEST(WriterEdges, SinkStagesAndBlocksToTheCapacitysLastByte) {
  constexpr std::size_t R = JsonSink::kMaxRoom;
  constexpr std::size_t B = JsonSink::kBlockBytes;
  static_assert(B % R == 0);
  constexpr std::size_t kRoomsPerBlock = B / R;
  const SinkCase cases[] = {
      {"empty lines, no capacity", 0, 0, {{}, {}}},
      {"one byte, no capacity", 0, 0, {{{1, 1}}}},
      {"a room ending at the capacity", 100, 0, {{{60, 50}}, {{50, 50}}}},
      {"text one byte short of the capacity", 100, 0, {{{60, 50}}, {{50, 49}}}},
      {"a room one byte past the capacity, its text fitting", 100, 0, {{{60, 50}}, {{51, 50}}}},
      {"text one byte past the capacity", 100, 0, {{{60, 50}}, {{51, 51}}}},
      {"lines that begin in the stage, to the last byte",
       300,
       0,
       {{{200, 100}}, {{250, 100}}, {{50, 50}}, {{50, 50}}}},
      {"lines that begin in the stage, one byte past",
       300,
       0,
       {{{200, 100}}, {{250, 100}}, {{50, 50}}, {{51, 51}}}},
      {"the stage moved mid-line, to the last byte",
       3000,
       0,
       {{{R, 1000}}, {{R, 1000}}, {{R, 600}, {R, 400}}}},
      {"the stage moved mid-line, one byte past at the line's end",
       3000,
       0,
       {{{R, 1000}}, {{R, 1000}}, {{R, 600}, {R, 401}}}},
      {"the stage moved mid-line, one byte past before the move",
       3000,
       0,
       {{{R, 1000}}, {{R, 1000}}, {{R, 1001}, {R, 10}}}},
      {"the stage full to its last byte", 1000 + R, 0, {{{R, 1000}}, {{R, R}}}},
      {"the stage full, one byte past", 999 + R, 0, {{{R, 1000}}, {{R, R}}}},
      {"a capacity below one room, to the last byte", 10, 0, {{{R, 10}}}},
      {"a capacity below one room, one byte past", 10, 0, {{{R, 11}}}},
      {"text already there, to the last byte", 150, 50, {{{100, 100}}}},
      {"text already there, one byte past", 150, 50, {{{101, 101}}}},
      {"a full buffer, an empty line", 50, 50, {{{1, 0}}}},
      {"a full buffer, one byte", 50, 50, {{{1, 1}}}},
      {"one block to its last byte", B, 0, full_rooms(kRoomsPerBlock)},
      {"one block, one byte past", B, 0, joined({full_rooms(kRoomsPerBlock), {{{1, 1}}}})},
      {"a room ending at a block's end, then rooms across two blocks", 2 * B + 2000, 0,
       joined({full_rooms(kRoomsPerBlock - 1),
               {{{R, R - 1}}, {{1, 1}}, {{R, R}}},
               full_rooms(kRoomsPerBlock - 1),
               {{{R, 1000}}, {{R, 1000}}}})},
      {"a room one byte past a block's end", 2 * B, 0,
       joined({full_rooms(kRoomsPerBlock - 1), {{{R, R - 1}}, {{2, 2}}}})},
  };
  for (const SinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    run(c);
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake::landblock
