// Fuzz target: arbitrary bytes become a region (terrain, scene and sound tables, sky), a terrain
// list, a motion table, and the animations, physics scripts and setup models that the callbacks
// serve. All four extractors and the writer run on them, and the properties that the bake promises
// for every input are checked; a broken one aborts with a message.
//
// The bytes are read from the front; counts are kept small so that one input runs quickly, while
// indices, identifiers, payloads, floats and names take any value. Past the end every read gives
// zero, so every input decodes.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

namespace {

namespace region = quillmarsh_dat::file_type::region;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace physics_script = quillmarsh_dat::file_type::physics_script;
namespace qeb = quillmarsh_event_bake;

[[noreturn]] void fail(const char* what, int line) {
  std::fprintf(stderr, "bake_fuzz:%d: property broken: %s\n", line, what);
  std::abort();
}
#define FUZZ_REQUIRE(cond) ((cond) ? static_cast<void>(0) : fail(#cond, __LINE__))

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}

  std::uint8_t u8() noexcept { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  // Little-endian; each byte read in its own statement, as operands of | have no order.
  std::uint16_t u16() noexcept {
    const unsigned lo = u8();
    return static_cast<std::uint16_t>(lo | static_cast<unsigned>(u8()) << 8U);
  }
  std::uint32_t u32() noexcept {
    const std::uint32_t lo = u16();
    return lo | static_cast<std::uint32_t>(u16()) << 16U;
  }
  std::uint64_t u64() noexcept {
    const std::uint64_t lo = u32();
    return lo | static_cast<std::uint64_t>(u32()) << 32U;
  }
  float f32() noexcept { return std::bit_cast<float>(u32()); }
  double f64() noexcept { return std::bit_cast<double>(u64()); }
  // A count of 0 to `max`.
  std::size_t count(std::size_t max) noexcept { return u8() % (max + 1); }
  std::vector<std::uint8_t> bytes(std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) {
      b = u8();
    }
    return out;
  }
  std::string text(std::size_t max) {
    const auto raw = bytes(count(max));
    return {raw.begin(), raw.end()};
  }
  // An identifier of a class the bake tests for, with a low byte from a small range so that
  // references often hit, or now and then any value at all.
  std::uint32_t id(std::uint32_t usual_class) noexcept {
    const std::uint8_t pick = u8();
    switch (pick % 8U) {
      case 0:
        return 0;
      case 1:
        return u32();
      case 2:
        return (static_cast<std::uint32_t>(u8()) << 24U) | (pick & 0x7U);
      default:
        return usual_class | (pick >> 3U);
    }
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

constexpr std::uint32_t kScriptClass = 0x33000000U;
constexpr std::uint32_t kSetupClass = 0x02000000U;
constexpr std::uint32_t kAnimationClass = 0x03000000U;

setup_model::AnimationHook read_hook(Reader& in) {
  static constexpr std::uint32_t kTypes[] = {
      setup_model::kSoundHook, setup_model::kSoundTweakedHook, setup_model::kCreateParticleHook,
      setup_model::kCreateBlockingParticleHook};
  setup_model::AnimationHook hook;
  const std::uint8_t pick = in.u8();
  hook.hook_type = pick < 240 ? kTypes[pick % 4] : in.u32();
  hook.hook_payload = in.bytes(in.count(20));
  return hook;
}

struct Inputs {
  region::Region region;
  std::vector<std::uint16_t> terrain;
  std::uint32_t csetup_id = 0;
  setup_model::SetupModel setup;
  motion_table::MotionTable table;
  std::map<std::uint32_t, animation::Animation> animations;
  std::map<std::uint32_t, physics_script::PhysicsScript> scripts;
  std::map<std::uint32_t, setup_model::SetupModel> setups;
};

motion_table::MotionData read_motion_data(Reader& in) {
  motion_table::MotionData data;
  for (std::size_t n = in.count(3); n > 0; --n) {
    data.anims.push_back({.animation_id = in.id(kAnimationClass),
                          .low_frame = static_cast<std::int8_t>(in.u8()),
                          .high_frame = static_cast<std::int8_t>(in.u8()),
                          .aux_rate = 0.0F});
  }
  return data;
}

// A motion key whose stance is often the table's default stance.
std::uint32_t read_motion_key(Reader& in, std::uint32_t default_stance) {
  const std::uint32_t raw = in.u32();
  return (raw & 0x80000000U) != 0 ? raw : (default_stance << 16U) | (raw & 0xFFFFU);
}

Inputs decode(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  Inputs w;
  const std::uint8_t present = in.u8();

  for (std::size_t n = in.count(33); n > 0; --n) {
    region::TerrainType type;
    for (std::size_t k = in.count(33); k > 0; --k) {
      type.scene_types.push_back(in.u8());
    }
    w.region.terrain_info.terrain_types.push_back(std::move(type));
  }
  if ((present & 1U) != 0) {
    std::vector<region::SceneType> scenes(in.count(40));
    for (auto& scene : scenes) {
      scene.stb_index = static_cast<std::int8_t>(in.u8());
    }
    w.region.scene_info = std::move(scenes);
  }
  if ((present & 2U) != 0) {
    std::vector<region::AmbientSTBDesc> tables(in.count(40));
    for (auto& table : tables) {
      table.stb_id = in.u32();
      for (std::size_t k = in.count(4); k > 0; --k) {
        table.sounds.push_back({.s_type = in.u32(),
                                .volume = in.f32(),
                                .base_chance = in.f32(),
                                .min_rate = in.f32(),
                                .max_rate = in.f32()});
      }
    }
    w.region.sound_info = std::move(tables);
  }
  w.terrain.resize(in.count(255));
  for (auto& code : w.terrain) {
    code = in.u16();
  }

  if ((present & 4U) != 0) {
    region::SkyDesc sky;
    for (std::size_t g = in.count(4); g > 0; --g) {
      region::DayGroup group;
      group.name = in.text(24);
      group.chance = in.f32();
      for (std::size_t o = in.count(6); o > 0; --o) {
        region::SkyObjectRecord object;
        object.active_fraction_start = in.f32();
        object.active_fraction_end = in.f32();
        object.gfx_object_id = in.id((in.u8() & 1U) != 0 ? kSetupClass : 0x01000000U);
        object.default_pes_object_id = in.id(kScriptClass);
        group.sky_objects.push_back(object);
      }
      sky.day_groups.push_back(std::move(group));
    }
    w.region.sky_info = std::move(sky);
  }
  for (std::size_t n = in.count(6); n > 0; --n) {
    physics_script::PhysicsScript script;
    script.id = in.id(kScriptClass);
    for (std::size_t h = in.count(8); h > 0; --h) {
      auto hook = read_hook(in);
      script.hooks.push_back({.hook = std::move(hook), .start_time = in.f64()});
    }
    w.scripts.insert_or_assign(script.id, std::move(script));
  }
  for (std::size_t n = in.count(6); n > 0; --n) {
    setup_model::SetupModel model;
    model.id = in.id(kSetupClass);
    if ((in.u8() & 1U) != 0) {
      model.default_script = in.id(kScriptClass);
    }
    w.setups.insert_or_assign(model.id, std::move(model));
  }
  for (std::size_t n = in.count(6); n > 0; --n) {
    animation::Animation anim;
    anim.id = in.id(kAnimationClass);
    anim.num_frames = in.u8();  // not read by the bake; any value
    for (std::size_t f = in.count(6); f > 0; --f) {
      setup_model::AnimationFrame frame;
      for (std::size_t h = in.count(4); h > 0; --h) {
        frame.hooks.push_back(read_hook(in));
      }
      anim.frames.push_back(std::move(frame));
    }
    w.animations.insert_or_assign(anim.id, std::move(anim));
  }
  w.csetup_id = in.u32();
  w.table.id = in.u32();
  w.table.default_stance = in.u8();
  for (std::size_t n = in.count(8); n > 0; --n) {
    const std::uint32_t key = read_motion_key(in, w.table.default_stance);
    w.table.cycles.insert_or_assign(key, read_motion_data(in));
  }
  for (std::size_t n = in.count(8); n > 0; --n) {
    const std::uint32_t key = read_motion_key(in, w.table.default_stance);
    w.table.modifiers.insert_or_assign(key, read_motion_data(in));
  }
  for (std::size_t n = in.count(3); n > 0; --n) {
    auto& inner = w.table.links[in.u32()];
    for (std::size_t k = in.count(4); k > 0; --k) {
      const std::uint32_t key = read_motion_key(in, w.table.default_stance);
      inner.insert_or_assign(key, read_motion_data(in));
    }
  }
  return w;
}

template <class Map>
std::optional<typename Map::mapped_type> lookup(const Map& map, std::uint32_t id) {
  const auto it = map.find(id);
  if (it == map.end()) {
    return std::nullopt;
  }
  return it->second;
}

void check_ambient(const Inputs& w, const std::vector<qeb::ambient::AmbientTrigger>& triggers) {
  if (!w.region.scene_info || !w.region.sound_info) {
    FUZZ_REQUIRE(triggers.empty());
    return;
  }
  std::vector<bool> seen(w.terrain.size(), false);
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    const auto& t = triggers[i];
    if (i > 0) {
      const auto& p = triggers[i - 1];
      FUZZ_REQUIRE(std::tie(p.terrain_type, p.scene_type) < std::tie(t.terrain_type, t.scene_type));
    }
    FUZZ_REQUIRE(!t.vertex_indices.empty());
    for (std::size_t k = 0; k < t.vertex_indices.size(); ++k) {
      const std::uint32_t v = t.vertex_indices[k];
      FUZZ_REQUIRE(v < w.terrain.size());
      FUZZ_REQUIRE(k == 0 || t.vertex_indices[k - 1] < v);
      FUZZ_REQUIRE(!seen[v]);  // disjoint across triggers
      seen[v] = true;
      FUZZ_REQUIRE(((w.terrain[v] >> 2U) & 0x1FU) == t.terrain_type);
      FUZZ_REQUIRE((w.terrain[v] >> 11U) == t.scene_type);
    }
    FUZZ_REQUIRE(t.stb_index < w.region.sound_info->size());
    const auto& table = (*w.region.sound_info)[t.stb_index];
    FUZZ_REQUIRE(t.stb_id == table.stb_id);
    FUZZ_REQUIRE(t.ambient_sounds.size() == table.sounds.size());
    for (const auto& s : t.ambient_sounds) {
      FUZZ_REQUIRE(s.continuous == (s.base_chance == 0.0F));
    }
  }
}

void check_anim_sound(const std::vector<qeb::anim_sound::AnimSoundTrigger>& triggers) {
  const auto key = [](const qeb::anim_sound::AnimSoundTrigger& t) {
    return std::tie(t.motion_key, t.animation_did, t.hook_frame, t.hook_type);
  };
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    const auto& t = triggers[i];
    FUZZ_REQUIRE(i == 0 || !(key(t) < key(triggers[i - 1])));
    FUZZ_REQUIRE(t.hook_type == setup_model::kSoundHook ||
                 t.hook_type == setup_model::kSoundTweakedHook);
    FUZZ_REQUIRE(t.link_outer_key.has_value() == (t.motion_kind == 2));
  }
}

void check_sky(const Inputs& w, const std::vector<qeb::sky_chain::SkyParticleTrigger>& triggers) {
  FUZZ_REQUIRE(triggers.empty() || w.region.sky_info.has_value());
  for (const auto& t : triggers) {
    FUZZ_REQUIRE((t.physics_script_id & 0xFF000000U) == kScriptClass);
    const auto script = w.scripts.find(t.physics_script_id);
    FUZZ_REQUIRE(script != w.scripts.end());
    FUZZ_REQUIRE(t.hook_idx < script->second.hooks.size());
    const auto& hook = script->second.hooks[t.hook_idx].hook;
    FUZZ_REQUIRE(hook.hook_payload.size() >= 8);
    FUZZ_REQUIRE(hook.hook_type == (t.blocking ? setup_model::kCreateBlockingParticleHook
                                               : setup_model::kCreateParticleHook));
    const auto& groups = w.region.sky_info->day_groups;
    FUZZ_REQUIRE(t.day_group_idx < groups.size());
    FUZZ_REQUIRE(t.sky_object_idx < groups[t.day_group_idx].sky_objects.size());
    FUZZ_REQUIRE(t.day_group_name == groups[t.day_group_idx].name);
  }
}

// Length of the well-formed UTF-8 sequence at the front of `s`, or 0 when it is ill-formed.
std::size_t utf8_sequence(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0U) == 0x80U; };
  const unsigned char c = b(0);
  if (c < 0x80) {
    return 1;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    return cont(1) ? 2 : 0;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) {
      return 0;
    }
    const bool overlong = c == 0xE0 && b(1) < 0xA0;
    const bool surrogate = c == 0xED && b(1) >= 0xA0;
    return overlong || surrogate ? 0 : 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) {
      return 0;
    }
    const bool overlong = c == 0xF0 && b(1) < 0x90;
    const bool too_big = c == 0xF4 && b(1) >= 0x90;
    return overlong || too_big ? 0 : 4;
  }
  return 0;
}

void check_jsonl(const qeb::landblock::LandblockEventBake& bake,
                 const std::vector<std::uint8_t>& bytes) {
  static constexpr std::string_view kTags[] = {
      R"({"source":"ambient",)", R"({"source":"animation_sound",)",
      R"({"source":"physics_script_particle",)", R"({"source":"sky_chain",)"};
  const std::size_t expected[] = {bake.ambient_triggers.size(), bake.anim_sound_triggers.size(),
                                  bake.particle_triggers.size(), bake.sky_chain_triggers.size()};
  std::size_t lines_of_kind[4] = {0, 0, 0, 0};

  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t line_feeds = 0;
  std::size_t kind = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    FUZZ_REQUIRE(end != std::string_view::npos);  // the last line has its line feed too
    ++line_feeds;
    const std::string_view line = text.substr(start, end - start);
    while (kind < 4 && !line.starts_with(kTags[kind])) {
      ++kind;  // kinds come in their fixed order, so a tag is only looked for from the last one on
    }
    FUZZ_REQUIRE(kind < 4);
    ++lines_of_kind[kind];
    FUZZ_REQUIRE(line.ends_with('}'));
    for (std::size_t i = 0; i < line.size();) {
      FUZZ_REQUIRE(static_cast<unsigned char>(line[i]) >= 0x20);
      const std::size_t n = utf8_sequence(line.substr(i));
      FUZZ_REQUIRE(n != 0);
      i += n;
    }
    start = end + 1;
  }
  FUZZ_REQUIRE(line_feeds == qeb::landblock::total_events(bake));
  for (std::size_t k = 0; k < 4; ++k) {
    FUZZ_REQUIRE(lines_of_kind[k] == expected[k]);
  }
}

// The exact decimal value rounded to six places, as glibc's printf gives it, in the bake's tokens.
std::string oracle(double v) {
  if (std::isnan(v)) {
    return "NaN";
  }
  if (std::isinf(v)) {
    return v > 0 ? "inf" : "-inf";
  }
  if (v == 0.0) {
    return "0.000000";
  }
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.6f", v);
  return {buf, static_cast<std::size_t>(n)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const Inputs w = decode(bytes);

  qeb::landblock::LandblockEventBake bake;
  bake.ambient_triggers = qeb::ambient::bake_ambient_manifest(w.region, w.terrain);
  check_ambient(w, bake.ambient_triggers);

  bake.anim_sound_triggers = qeb::anim_sound::bake_anim_sound_manifest(
      w.csetup_id, w.setup, w.table, [&](std::uint32_t id) { return lookup(w.animations, id); });
  check_anim_sound(bake.anim_sound_triggers);

  for (const auto& [id, script] : w.scripts) {
    for (const auto& t : qeb::particle::extract_particle_triggers(script)) {
      FUZZ_REQUIRE(t.default_script_id == script.id);
      bake.particle_triggers.push_back(t);
    }
  }

  bake.sky_chain_triggers = qeb::sky_chain::enumerate_sky_particle_chain(
      w.region,
      [&](std::uint32_t id) {
        FUZZ_REQUIRE((id & 0xFF000000U) == kScriptClass);
        return lookup(w.scripts, id);
      },
      [&](std::uint32_t id) {
        FUZZ_REQUIRE((id & 0xFF000000U) == kSetupClass);
        return lookup(w.setups, id);
      });
  check_sky(w, bake.sky_chain_triggers);

  const auto jsonl = qeb::landblock::to_jsonl_bytes(bake);
  check_jsonl(bake, jsonl);
  FUZZ_REQUIRE(qeb::landblock::to_jsonl_bytes(bake) == jsonl);

  // The number form against the exact oracle, on the input's first and last words.
  Reader tail(size >= 8 ? bytes.last(8) : bytes);
  const float f = std::bit_cast<float>(Reader(bytes).u32());
  FUZZ_REQUIRE(qeb::landblock::fmt_f32(f) == oracle(static_cast<double>(f)));
  const double d = tail.f64();
  FUZZ_REQUIRE(qeb::landblock::fmt_f64(d) == oracle(d));
  return 0;
}
