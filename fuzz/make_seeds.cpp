// Writes the fuzz target's seed corpus: inputs built as records and encoded in the layout that the
// target decodes (bake_input.hpp), so that fuzzing starts from records whose references resolve
// and whose values sit on the boundaries of the bake: lengths at each minimum, frame ranges at
// their ends, indices one past a table, 32-bit extremes, names that cross the writer's slices,
// triggers with equal sort keys, callbacks that misbehave, and floats and doubles at every edge of
// the number form's paths (seed_float_edges, seed_double_edges_*).
//
//   quillmarsh_bake_seeds DIR           writes DIR/seed_*, and removes those it does not write
//   quillmarsh_bake_seeds --check DIR   fails unless DIR/seed_* are exactly these seeds
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bake_input.hpp"
#include "test_support/fixtures.hpp"

namespace bake_fuzz {
namespace {

using quillmarsh_event_bake::test_support::animation_from_hooks;
using quillmarsh_event_bake::test_support::hook_of;
using quillmarsh_event_bake::test_support::le_bytes;
using quillmarsh_event_bake::test_support::particle_hook;
using quillmarsh_event_bake::test_support::script_entry;
using quillmarsh_event_bake::test_support::sound_hook;
using quillmarsh_event_bake::test_support::sound_tweaked_hook;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kMinI32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxI32 = std::numeric_limits<std::int32_t>::max();

// A hook with its payload cut to `size` bytes: a payload that ends short of a field.
setup_model::AnimationHook cut(setup_model::AnimationHook h, std::size_t size) {
  h.hook_payload.resize(size);
  return h;
}

// A hook with further words after its payload, which no reader looks at.
setup_model::AnimationHook padded(setup_model::AnimationHook h,
                                  std::initializer_list<std::uint32_t> extra) {
  const std::vector<std::uint8_t> bytes = le_bytes(extra);
  h.hook_payload.insert(h.hook_payload.end(), bytes.begin(), bytes.end());
  return h;
}

// Particle hooks whose payload is the emitter and the part and no more, the least a reader takes.
setup_model::AnimationHook particle(std::uint32_t emitter, std::uint32_t part = 0) {
  return particle_hook(setup_model::kCreateParticleHook, emitter, part, 8);
}
setup_model::AnimationHook blocking(std::uint32_t emitter, std::uint32_t part = 0) {
  return particle_hook(setup_model::kCreateBlockingParticleHook, emitter, part, 8);
}

// `piece` repeated to `size` bytes.
std::vector<std::uint8_t> cycled(const std::vector<std::uint8_t>& piece, std::size_t size) {
  std::vector<std::uint8_t> out(size);
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = piece[i % piece.size()];
  }
  return out;
}

motion_table::MotionData refs(std::vector<motion_table::AnimationRef> anims) {
  motion_table::MotionData data;
  data.anims = std::move(anims);
  return data;
}

motion_table::AnimationRef ref(std::uint32_t id, std::int32_t low = 0, std::int32_t high = -1) {
  return {.animation_id = id, .low_frame = low, .high_frame = high, .aux_rate = 0.0F};
}

physics_script::PhysicsScript script(
    std::uint32_t id, const std::vector<std::pair<setup_model::AnimationHook, double>>& hooks) {
  physics_script::PhysicsScript s;
  s.id = id;
  for (const auto& [h, start] : hooks) {
    s.hooks.push_back(script_entry(h, start));
  }
  return s;
}

void add(std::map<std::uint32_t, physics_script::PhysicsScript>& store,
         physics_script::PhysicsScript s) {
  store.insert_or_assign(s.id, std::move(s));
}
void add(std::map<std::uint32_t, animation::Animation>& store, animation::Animation a) {
  store.insert_or_assign(a.id, std::move(a));
}
void add(std::map<std::uint32_t, setup_model::SetupModel>& store, std::uint32_t id,
         std::optional<std::uint32_t> default_script) {
  setup_model::SetupModel m;
  m.id = id;
  m.default_script = default_script;
  store.insert_or_assign(id, std::move(m));
}

// `piece` repeated to `length` bytes.
std::string repeated(std::string_view piece, std::size_t length) {
  std::string out;
  while (out.size() < length) {
    out += piece;
  }
  out.resize(length);
  return out;
}

// Quotes, backslashes, control bytes, well-formed sequences of each length and ill-formed ones
// (a lone lead, a cut sequence, a surrogate, one above U+10FFFF, an overlong form, bytes that
// start nothing), 131 bytes, so that repeats move them across every offset of a 128-byte slice.
std::string awkward_piece() {
  std::string piece =
      "say \"hi\" \\ tab\t nl\n cr\r ff\f bs\b \x01\x1F\x7F caf\xC3\xA9 \xE2\x82\xAC ";
  piece += "\xF0\x9F\x98\x80 lone\xC3 cut\xE2\x82 sur\xED\xA0\x80 big\xF4\x90\x80\x80 ";
  piece += "long\xC0\xAF ff\xFF cont\x80 end";
  return repeated(piece, 131);
}

region::SkyObjectRecord sky_object(float start, float end, std::uint32_t gfx, std::uint32_t pes) {
  region::SkyObjectRecord o;
  o.active_fraction_start = start;
  o.active_fraction_end = end;
  o.gfx_object_id = gfx;
  o.default_pes_object_id = pes;
  return o;
}

region::DayGroup day_group(std::string name, float chance,
                           std::vector<region::SkyObjectRecord> objects) {
  region::DayGroup g;
  g.name = std::move(name);
  g.chance = chance;
  g.sky_objects = std::move(objects);
  return g;
}

// Terrain types with the scene types they map, scene types with their sound-table indices, sound
// tables, and codes that fall into many groups, resolving and not.
BakeInput ambient_seed() {
  BakeInput w;
  auto& types = w.region.terrain_info.terrain_types;
  types.resize(31);  // terrain type 30 resolves, 31 does not
  for (std::uint32_t t = 0; t < types.size(); ++t) {
    types[t].scene_types = {t % 9, (t + 1) % 9, 8, 9, 0x80000000U, t % 5};
  }
  types[0].scene_types = {0, 1, 2, 3};
  types[3].scene_types = {};
  // Scene info indices 0 to 8; 9 is one past the end. Sound-table indices: 4 is one past the end.
  w.region.scene_info = std::vector<region::SceneType>{};
  for (const std::int32_t stb : {0, 1, 2, 3, -1, kMinI32, 4, kMaxI32, 3}) {
    w.region.scene_info->push_back({.aux_objects = {}, .stb_index = stb});
  }
  w.region.sound_info = std::vector<region::AmbientSTBDesc>{
      {.sounds = {{.s_type = 256,
                   .volume = 0.8F,
                   .base_chance = 0.0F,
                   .min_rate = 0.0F,
                   .max_rate = 0.0F}},
       .stb_id = 0x2000000A},
      {.sounds = {{.s_type = 257,
                   .volume = 0.0078125F,
                   .base_chance = 0.05F,
                   .min_rate = 0.0234375F,
                   .max_rate = 7.25F},
                  {.s_type = 0xFFFFFFFFU,
                   .volume = 1.0F,
                   .base_chance = -0.0F,
                   .min_rate = -0.0000001F,
                   .max_rate = 1234567.875F}},
       .stb_id = 0x2000000B},
      {.sounds = {}, .stb_id = 0},
      {.sounds = {{.s_type = 259,
                   .volume = kNaN,
                   .base_chance = kNaN,
                   .min_rate = kInf,
                   .max_rate = -kInf},
                  {.s_type = 260,
                   .volume = std::numeric_limits<float>::max(),
                   .base_chance = std::numeric_limits<float>::denorm_min(),
                   .min_rate = -std::numeric_limits<float>::max(),
                   .max_rate = 8388607.5F}},
       .stb_id = 0xFFFFFFFFU},
  };
  // Every terrain type, scene types 0 to 5 and 31, junk in the bits that take no part.
  for (std::uint32_t i = 0; i < 81; ++i) {
    const std::uint32_t type = (i * 7) % 32;
    const std::uint32_t scene = i % 11 == 10 ? 31 : i % 6;
    const std::uint32_t junk = (i % 4) | ((i % 16) << 7);
    w.terrain.push_back(static_cast<std::uint16_t>((scene << 11) | (type << 2) | junk));
  }
  return w;
}

// A long terrain list of a few groups, each of hundreds of vertices.
BakeInput long_terrain_seed() {
  BakeInput w = ambient_seed();
  const std::uint16_t piece[] = {0x0000, 0x0804, 0x1003, 0xFFFF, 0x0780, 0x0008, 0x1808};
  w.terrain.clear();
  for (std::size_t i = 0; i < 3000; ++i) {
    w.terrain.push_back(piece[i % std::size(piece)]);
  }
  return w;
}

// Sky objects resolved every way and skipped every way; scripts whose entries sit on the payload
// boundary; names short, long, empty and awkward; start times that are ties, subnormals, NaN.
BakeInput sky_seed() {
  BakeInput w;
  w.region.sky_info = region::SkyDesc{};
  auto& groups = w.region.sky_info->day_groups;
  groups.push_back(
      day_group("Sunny", 0.25F,
                {sky_object(0.0F, 1.0F, 0x02000014, 0x33000001),  // its own script
                 sky_object(0.1F, 0.6F, 0x02000015, 0),           // its setup model's script
                 sky_object(0.2F, 0.3F, 0x02000016, 0),           // a setup model without one
                 sky_object(0.2F, 0.3F, 0x01000016, 0),           // a graphics object: no chain
                 sky_object(0.5F, 0.5F, 0x02000017, 0),  // a setup model whose script is no script
                 sky_object(0.5F, 0.5F, 0x02000014, 0x34000123),   // a script id of another class
                 sky_object(0.5F, 0.5F, 0x02000014, 0x3300001F),   // a script that is missing
                 sky_object(0.0078125F, -0.0F, 0x0200001E, 0)}));  // a setup model that is missing
  groups.push_back(day_group(awkward_piece() + awkward_piece() + "tail", 0.0234375F,
                             {sky_object(kNaN, kInf, 0x02000014, 0x33000002)}));
  groups.push_back(day_group("", -0.0F, {}));
  groups.push_back(day_group(repeated(awkward_piece() + "plain text, some of it", 5000), 1.0F,
                             {sky_object(1e-7F, 0.9999999F, 0x01000001, 0x33000003)}));
  groups.push_back(day_group(
      "sixteen bytes ok", 0.5F,
      {sky_object(0.5F, 0.75F, 0x02000015, 0), sky_object(0.5F, 0.75F, 0x02000014, 0x33000003)}));
  groups.push_back(day_group("4444", 3e38F, {sky_object(0, 0, 0x02000014, 0x33000003)}));
  groups.push_back(day_group(R"("\")", 1.5F, {sky_object(0, 0, 0x02000014, 0x33000003)}));
  // Plain names of the lengths at which the writer changes how it copies, and a name that ends
  // inside a sequence.
  for (const std::size_t length :
       {std::size_t{3}, std::size_t{7}, std::size_t{8}, std::size_t{17}}) {
    groups.push_back(
        day_group(repeated("Overcast", length), 0.5F, {sky_object(0, 0, 0x02000014, 0x33000003)}));
  }
  groups.push_back(
      day_group("cut at the end \xF0\x9F\x98", 0.5F, {sky_object(0, 0, 0x02000014, 0x33000003)}));

  add(w.scripts, script(0x33000001, {{sound_hook(0x100), 0.0},
                                     {particle(0x32000455, 2), 0.1},
                                     {cut(blocking(0x32000456), 7), 0.2},
                                     {blocking(0x32000457, 0xFFFFFFFFU), -0.0},
                                     {hook_of(setup_model::kCreateParticleHook,
                                              cycled(le_bytes({0x32000458}), kMaxPayload - 20)),
                                      1e300},
                                     {hook_of(0x7FFFFFFFU, le_bytes({0x32000459, 0})), 0.5},
                                     {hook_of(setup_model::kCreateParticleHook, {}), 0.5},
                                     {particle(0xFFFFFFFFU, 0x80000000U),
                                      std::numeric_limits<double>::quiet_NaN()},
                                     {blocking(0, 0), 0.0234375},
                                     {particle(0x0000ABCD, 3), -0.0000001},
                                     {particle(0x32000460, 4), 5e-324},
                                     {particle(0x32000461, 5), -1e300}}));
  add(w.scripts,
      script(0x33000002, {{blocking(0x32000ABC, 1), 0.5}, {particle(0x32000ABD, 9), 2.5}}));
  add(w.scripts, script(0x33000003, {{particle(0x32000010, 0), 0.25}}));
  add(w.setups, 0x02000015, 0x33000002);
  add(w.setups, 0x02000016, std::nullopt);
  add(w.setups, 0x02000017, 0x34000123);
  return w;
}

// A motion table whose walk reaches every frame-range case, short and long sound payloads, and
// many triggers with equal sort keys from different maps.
BakeInput anim_seed() {
  BakeInput w;
  w.csetup_id = 0x02000123;
  w.motion.id = 0x09000001;
  w.motion.default_stance = 0x40;
  add(w.animations,
      animation_from_hooks(0x03000010, {{sound_hook(1)}, {}, {sound_hook(2), sound_hook(3)}}));
  add(w.animations,
      animation_from_hooks(
          0x03000011, {{particle(1, 2), sound_hook(123), particle(3, 4),
                        sound_tweaked_hook(0x200, 0.5F, 0.75F, 0.8F),
                        cut(sound_tweaked_hook(0x201, 0.5F, 0.75F, 0.8F), 15),
                        cut(sound_hook(0x202), 3), padded(sound_hook(0x203), {0xFFFFFFFFU}),
                        padded(sound_tweaked_hook(0xFFFFFFFFU, kNaN, -kInf, -0.0F), {7}),
                        sound_tweaked_hook(7, 0.0078125F, 0.0234375F, 1e-7F), sound_hook(4)}}));
  std::vector<std::vector<setup_model::AnimationHook>> ten;
  for (std::uint32_t frame = 0; frame < 10; ++frame) {
    ten.push_back({sound_hook(0x1000 + frame)});
  }
  add(w.animations, animation_from_hooks(0x03000012, ten));
  add(w.animations, animation_from_hooks(0x03000013, {}));
  std::vector<setup_model::AnimationHook> many;
  many.push_back(sound_tweaked_hook(9, 1.0F, 0.5F, 0.25F));
  for (std::uint32_t i = 0; i < 20; ++i) {
    many.push_back(sound_hook(i % 3));
  }
  add(w.animations, animation_from_hooks(0x03000014, {many}));

  const auto tied = refs({ref(0x03000010), ref(0x03000014)});
  w.motion.cycles = {
      {0x00400005, tied},
      {0x00410005, refs({ref(0x03000012, 2, 1)})},
      {0x00400001,
       refs({ref(0x03000012, -5, 10), ref(0x03000012, 3, 3), ref(0x03000012, kMinI32, kMaxI32),
             ref(0x03000012, 9, -1), ref(0x03000012, 10, -1), ref(0x03000012, kMaxI32, kMinI32),
             ref(0x03000013), ref(0x0300001F)})},
      {0x00000040, refs({ref(0x03000011, 0, 0), ref(0x03000011, 0, 0)})},
      {0xFFFFFFFFU, refs({ref(0x03000012, 1, 9)})},
  };
  w.motion.modifiers = {{0x00400005, tied}, {0x00400002, refs({ref(0x03000011)})}};
  w.motion.links = {
      {0x40, {{0x00400005, tied}, {0x00400007, refs({ref(0x03000010, 1, 2)})}}},
      {0x3D, {{0x00400005, tied}}},
      {0, {}},
      {0xFFFFFFFFU, {{0x00400005, refs({ref(0x03000012, 0, 0)})}}},
  };
  w.rebuild = 7;
  return w;
}

// The same table with a default stance above 0xFFFF whose low 16 bits are the keys' stance.
BakeInput high_stance_seed() {
  BakeInput w = anim_seed();
  w.motion.default_stance = 0x10040;
  return w;
}

// Records of every kind together, as one landblock would see them.
BakeInput everything_seed() {
  BakeInput w;
  auto& types = w.region.terrain_info.terrain_types;
  types.resize(2);
  types[0].scene_types = {0, 1, 2};
  types[1].scene_types = {1, 0};
  w.region.scene_info = std::vector<region::SceneType>{{.aux_objects = {}, .stb_index = 0},
                                                       {.aux_objects = {}, .stb_index = 1},
                                                       {.aux_objects = {}, .stb_index = 2}};
  w.region.sound_info = std::vector<region::AmbientSTBDesc>{{.sounds = {{.s_type = 256,
                                                                         .volume = 0.8F,
                                                                         .base_chance = 0.0F,
                                                                         .min_rate = 0.0F,
                                                                         .max_rate = 0.0F}},
                                                             .stb_id = 0x20000001},
                                                            {.sounds = {{.s_type = 300,
                                                                         .volume = 0.25F,
                                                                         .base_chance = 0.5F,
                                                                         .min_rate = 1.0F,
                                                                         .max_rate = 2.0F}},
                                                             .stb_id = 0x20000002},
                                                            {.sounds = {}, .stb_id = 0x20000003}};
  for (std::uint32_t v = 0; v < 81; ++v) {
    w.terrain.push_back(static_cast<std::uint16_t>(((v % 3) << 11) | ((v % 2) << 2)));
  }
  w.region.sky_info = region::SkyDesc{};
  w.region.sky_info->day_groups.push_back(day_group(
      "Rainy", 0.125F,
      {sky_object(0.0F, 1.0F, 0x02000015, 0), sky_object(0.25F, 0.5F, 0x01000002, 0x33000003),
       sky_object(0.5F, 1.0F, 0x02000016, 0)}));
  add(w.scripts,
      script(0x33000003, {{particle(0x32000010, 0), 0.25}, {blocking(0x32000011, 1), 0.5}}));
  add(w.scripts, script(0x33000004, {{particle(0x32000012, 7), 0.0078125}}));
  add(w.setups, 0x02000015, 0x33000003);
  add(w.setups, 0x02000016, 0x33000004);
  add(w.animations,
      animation_from_hooks(0x03000010,
                           {{sound_hook(0x100)}, {sound_tweaked_hook(0x200, 0.0F, 1.0F, 0.5F)}}));
  add(w.animations, animation_from_hooks(0x03000011, {{sound_hook(0x101), sound_hook(0x102)}}));
  w.csetup_id = 0x02000123;
  w.motion.id = 0x09000456;
  w.motion.default_stance = 0x3D;
  w.motion.cycles = {{0x003D0005, refs({ref(0x03000010)})}, {0x003D0009, refs({ref(0x03000011)})}};
  w.motion.modifiers = {{0x003D0006, refs({ref(0x03000010, 1, 1)})}};
  w.motion.links = {{0x40, {{0x003D0007, refs({ref(0x03000010, 0, 0), ref(0x03000011)})}}}};
  return w;
}

// The number form's edges: the magnitudes at which the writer changes how it works, each with its
// neighbours, so that a slip at any of them shows on a value the seeds hold rather than on one that
// mutation may take minutes to reach. The seeds carry each magnitude with both signs.

template <class Float>
Float toward_zero(Float v) {
  return std::nextafter(v, Float{0});
}
template <class Float>
Float away_from_zero(Float v) {
  return std::nextafter(v, std::numeric_limits<Float>::infinity());
}

// Both sides of a threshold `t` of the integer part: the values next to it, and those a millionth
// and less than half a millionth below it, which round to six decimals below t and up to it.
template <class Float>
void around(std::vector<Float>& out, double t) {
  const auto at = static_cast<Float>(t);
  for (const Float v : {static_cast<Float>(t - 1e-6), static_cast<Float>(t - 4e-7), toward_zero(at),
                        at, away_from_zero(at)}) {
    out.push_back(v);
  }
}

// Each magnitude once, in order, followed by its negative.
template <class Float, class Bits>
std::vector<Float> with_both_signs(const std::vector<Float>& magnitudes) {
  std::vector<Float> out;
  std::vector<Bits> seen;
  for (const Float v : magnitudes) {
    const auto bits = std::bit_cast<Bits>(v);
    if (std::find(seen.begin(), seen.end(), bits) == seen.end()) {
      seen.push_back(bits);
      out.push_back(v);
      out.push_back(-v);
    }
  }
  return out;
}

std::vector<float> float_edges() {
  using Limits = std::numeric_limits<float>;
  std::vector<float> v = {
      0.0F,
      // Subnormals, which the rare path writes as zero, and the smallest normal value, which takes
      // the inline path with its longest shift.
      Limits::denorm_min(), toward_zero(Limits::min()), Limits::min(),
      // Exact ties, k + odd/128: to the even digit down and up, and the largest float that is one.
      0.0078125F, 0.0234375F, 131071.9765625F, 131071.9921875F,
      // Millionths at the ends of a pair of digits.
      1e-6F, 1e-4F, 0.01F, 0.25F, 0.999999F,
      // 128-bit integers whose lower or middle 19 digits start with a zero.
      2.05e19F, 2.05e38F,
      // The largest value, the infinities, and NaN: quiet, and with the smallest and the largest
      // payload.
      Limits::max(), Limits::infinity(), Limits::quiet_NaN(), std::bit_cast<float>(0x7F80'0001U),
      std::bit_cast<float>(0x7FFF'FFFFU)};
  // Where the millionths stop rounding to zero: half a millionth, and 2^-21, below which they
  // always do (the inline path cuts its shift short beyond), and 2^-20.
  for (const double t : {5e-7, 0x1p-21, 0x1p-20}) {
    around(v, t);
  }
  // The integer part's lengths: on the inline path, and as the integers of the rare path, which
  // takes over at 2^23 and needs 128 bits from 2^64 on. From 2^64 * 10^19 such an integer is
  // written in three parts of up to 19 digits; around 2^63 * 10^19 and 10^38 the quotient by 10^19
  // gains its top bit and the first part its first digit.
  for (double t = 1; t <= 1e19; t *= 10) {
    around(v, t);
  }
  for (const double t : {0x1p23, 0x1p64, 0x1p63 * 1e19, 1e38, 0x1p64 * 1e19}) {
    around(v, t);
  }
  return with_both_signs<float, std::uint32_t>(v);
}

std::vector<double> double_edges() {
  using Limits = std::numeric_limits<double>;
  std::vector<double> v = {
      0.0,
      // Subnormals and the smallest normal value, as for floats.
      Limits::denorm_min(), toward_zero(Limits::min()), Limits::min(),
      // Exact ties, down and up, where the integer part is small, near 2^32 and near 2^46, which
      // is the largest double that is one.
      0.0078125, 0.0234375, 0x1p32 - 3.0 / 128, 0x1p32 - 1.0 / 128, 0x1p46 - 3.0 / 128,
      0x1p46 - 1.0 / 128,
      // The largest double whose millionths fit 64 bits, and the next, a tie that rounds past them.
      18446744073709.55078125, 18446744073709.5546875,
      // Millionths at the ends of a pair of digits.
      1e-6, 1e-4, 0.01, 0.25, 0.999999,
      // 128-bit integers whose lower or middle 19 digits start with a zero.
      2.05e19, 1e22, 2.05e38,
      // Beyond 128 bits, where the standard library writes the digits.
      1e300, Limits::max(), Limits::infinity(), Limits::quiet_NaN(),
      std::bit_cast<double>(0x7FF0'0000'0000'0001ULL),
      std::bit_cast<double>(0x7FFF'FFFF'FFFF'FFFFULL)};
  for (const double t : {5e-7, 0x1p-21, 0x1p-20}) {
    around(v, t);
  }
  // The integer part's lengths, from millionths of 32, 64 and more bits and as the integers of the
  // rare path; 2^23, below which the public formatter writes into its string's own room; 2^32, from
  // where the integer part needs 64 bits; 2^52, where the rare path takes over; 2^64 and 2^65,
  // between which a value is written from 128 bits; the three parts' edges as for floats; and
  // 2^128, from where the standard library writes the digits.
  for (double t = 1; t <= 1e22; t *= 10) {
    around(v, t);
  }
  for (const double t :
       {0x1p23, 0x1p32, 0x1p52, 0x1p64, 0x1p65, 0x1p63 * 1e19, 1e38, 0x1p64 * 1e19, 0x1p128}) {
    around(v, t);
  }
  return with_both_signs<double, std::uint64_t>(v);
}

// One sound table of eight sounds for every 32 of `values` (up to 1024), in order, and a terrain
// code for each table, so that each value is written once.
BakeInput float_seed(const std::vector<float>& values) {
  BakeInput w;
  w.region.terrain_info.terrain_types.resize(1);
  w.region.scene_info = std::vector<region::SceneType>{};
  w.region.sound_info = std::vector<region::AmbientSTBDesc>{};
  for (std::size_t i = 0; i < values.size(); i += 4) {
    const auto value = [&](std::size_t k) { return k < values.size() ? values[k] : 0.0F; };
    if (i % 32 == 0) {
      const auto table = static_cast<std::uint32_t>(i / 32);
      w.region.terrain_info.terrain_types[0].scene_types.push_back(table);
      w.region.scene_info->push_back(
          {.aux_objects = {}, .stb_index = static_cast<std::int32_t>(table)});
      w.region.sound_info->push_back({.sounds = {}, .stb_id = kSoundTableClass | table});
      w.terrain.push_back(static_cast<std::uint16_t>(table << 11));
    }
    w.region.sound_info->back().sounds.push_back({.s_type = static_cast<std::uint32_t>(i / 4),
                                                  .volume = value(i),
                                                  .base_chance = value(i + 1),
                                                  .min_rate = value(i + 2),
                                                  .max_rate = value(i + 3)});
  }
  return w;
}

// Scripts of sixteen particle hooks, whose start times are `values` in order.
BakeInput double_seed(std::span<const double> values) {
  BakeInput w;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto script_id = static_cast<std::uint32_t>(kScriptClass | (i / 16));
    physics_script::PhysicsScript& s = w.scripts[script_id];
    s.id = script_id;
    s.hooks.push_back(
        script_entry(particle(0x32000000U | static_cast<std::uint32_t>(i)), values[i]));
  }
  return w;
}

BakeInput with_services(BakeInput w, Service animations, Service scripts, Service setups) {
  w.animation_service = animations;
  w.script_service = scripts;
  w.setup_service = setups;
  return w;
}

constexpr Service kOtherId{.mode = 5, .throw_at = 0};
constexpr Service kOneRecord{.mode = 6, .throw_at = 0};
constexpr Service kHonest{.mode = 0, .throw_at = 0};
constexpr Service throws_at(std::uint8_t call) { return {.mode = 7, .throw_at = call}; }

std::vector<std::pair<std::string, BakeInput>> seeds() {
  std::vector<std::pair<std::string, BakeInput>> out = {
      {"seed_ambient", ambient_seed()},
      {"seed_long_terrain", long_terrain_seed()},
      {"seed_sky", sky_seed()},
      {"seed_anim_sound", anim_seed()},
      {"seed_high_stance", high_stance_seed()},
      {"seed_everything", everything_seed()},
      {"seed_other_id", with_services(everything_seed(), kOtherId, kOtherId, kOtherId)},
      {"seed_one_record", with_services(everything_seed(), kOneRecord, kOneRecord, kOneRecord)},
      {"seed_throws", with_services(everything_seed(), throws_at(2), throws_at(1), kHonest)},
      {"seed_setup_throws", with_services(sky_seed(), kHonest, kHonest, throws_at(1))},
      {"seed_float_edges", float_seed(float_edges())},
  };
  // As many inputs as the doubles need, at most eight scripts of sixteen hooks each.
  const std::vector<double> doubles = double_edges();
  const std::span<const double> all(doubles);
  for (std::size_t first = 0, part = 1; first < all.size(); first += 128, ++part) {
    out.emplace_back(
        "seed_double_edges_" + std::to_string(part),
        double_seed(all.subspan(first, std::min<std::size_t>(128, all.size() - first))));
  }
  return out;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace
}  // namespace bake_fuzz

int main(int argc, char** argv) {
  using bake_fuzz::decode;
  using bake_fuzz::encode;
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: %s [--check] DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  const auto seeds = bake_fuzz::seeds();
  int status = 0;
  // A seed that the current list no longer holds (one of a former split of the doubles, say) is
  // removed when writing, and fails the check.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    const bool listed = std::any_of(seeds.begin(), seeds.end(),
                                    [&](const auto& seed) { return seed.first == file; });
    if (listed || !file.starts_with("seed_")) {
      continue;
    }
    if (check) {
      std::fprintf(stderr, "%s: is no longer a seed\n", entry.path().c_str());
      status = 1;
    } else {
      std::filesystem::remove(entry.path());
      std::printf("%s: removed\n", file.c_str());
    }
  }
  for (const auto& [name, input] : seeds) {
    const std::vector<std::uint8_t> bytes = encode(input);
    // Decoding must give back what was encoded: every list within its maximum and the budget.
    if (encode(decode(bytes)) != bytes) {
      std::fprintf(stderr, "%s: does not decode to itself; a list is too long\n", name.c_str());
      return 1;
    }
    const std::filesystem::path path = dir / name;
    if (check) {
      if (bake_fuzz::read_file(path) != bytes) {
        std::fprintf(stderr, "%s: differs from the seed it should hold\n", path.c_str());
        status = 1;
      }
      continue;
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
  }
  return status;
}
