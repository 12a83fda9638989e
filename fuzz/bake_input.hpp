// The fuzz target's input: what its bytes decode to, and the one byte layout of it.
//
// `walk` describes the layout once. The decoder (`Reader`) and the seed writer (`Writer`) both walk
// it, so a seed written from a `BakeInput` decodes to that same input. Each field is read by a
// primitive whose inverse the writer knows; a list or a map is a count and then its elements.
//
// Decoding never fails: past the end every byte reads as zero. Counts take any value up to their
// list's maximum, but all counts together draw on one budget, so one input stays small however its
// counts are set. Long texts, payloads and terrain lists cost few bytes: a sequence is written as
// its length and one period, which is repeated to that length.
#ifndef QUILLMARSH_FUZZ_BAKE_INPUT_HPP_
#define QUILLMARSH_FUZZ_BAKE_INPUT_HPP_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "quillmarsh_dat/file_type/animation.hpp"
#include "quillmarsh_dat/file_type/motion_table.hpp"
#include "quillmarsh_dat/file_type/physics_script.hpp"
#include "quillmarsh_dat/file_type/region.hpp"
#include "quillmarsh_dat/file_type/setup_model.hpp"

namespace bake_fuzz {

namespace region = quillmarsh_dat::file_type::region;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace physics_script = quillmarsh_dat::file_type::physics_script;

constexpr std::uint32_t kClassMask = 0xFF000000U;
constexpr std::uint32_t kSetupClass = 0x02000000U;
constexpr std::uint32_t kAnimationClass = 0x03000000U;
constexpr std::uint32_t kSoundTableClass = 0x20000000U;
constexpr std::uint32_t kScriptClass = 0x33000000U;

// Longest sequences: names and terrain lists cross the writer's internal slices and rooms.
constexpr std::size_t kMaxName = 8192;
constexpr std::size_t kMaxPayload = 320;
constexpr std::size_t kMaxTerrain = 4096;
// Elements of all lists, maps and sequences of one input together.
constexpr std::size_t kBudget = 1U << 16U;

// How a lookup callback answers. Most inputs get honest callbacks.
enum class Serve : std::uint8_t {
  Honest,     // the record under the id asked for, or nothing
  OtherId,    // that record, but carrying another id
  OneRecord,  // the record of the lowest id, whatever id was asked for
  Throws,     // honest, but the call numbered `throw_at` (from 0) throws
};

struct Service {
  std::uint8_t mode = 0;
  std::uint8_t throw_at = 0;

  [[nodiscard]] Serve serve() const noexcept {
    switch (mode % 8U) {
      case 5:
        return Serve::OtherId;
      case 6:
        return Serve::OneRecord;
      case 7:
        return Serve::Throws;
      default:
        return Serve::Honest;
    }
  }
};

// A motion table's entries in key order. The target builds the hash maps of a table from it in
// more than one way.
struct MotionDesc {
  std::uint32_t id = 0;
  std::uint32_t default_stance = 0;
  std::map<std::uint32_t, motion_table::MotionData> cycles;
  std::map<std::uint32_t, motion_table::MotionData> modifiers;
  std::map<std::uint32_t, std::map<std::uint32_t, motion_table::MotionData>> links;
};

struct BakeInput {
  region::Region region;  // terrain types, scene and sound tables, sky
  std::vector<std::uint16_t> terrain;
  std::map<std::uint32_t, physics_script::PhysicsScript> scripts;  // by id, the record's own
  std::map<std::uint32_t, setup_model::SetupModel> setups;         // by id, the record's own
  std::map<std::uint32_t, animation::Animation> animations;        // by id, the record's own
  std::uint32_t csetup_id = 0;
  MotionDesc motion;
  Service animation_service;
  Service script_service;
  Service setup_service;
  std::uint8_t rebuild = 0;  // how the second copy of the motion table is built
};

// The shortest p with s[i] == s[i + p] throughout (0 for an empty sequence).
template <class Seq>
std::size_t smallest_period(const Seq& s) {
  if (s.empty()) {
    return 0;
  }
  std::vector<std::size_t> border(s.size(), 0);  // longest proper border of each prefix
  for (std::size_t i = 1; i < s.size(); ++i) {
    std::size_t k = border[i - 1];
    while (k > 0 && s[i] != s[k]) {
      k = border[k - 1];
    }
    border[i] = s[i] == s[k] ? k + 1 : 0;
  }
  return s.size() - border.back();
}

// The composite parts of the layout, written once in terms of an Io's primitives.

template <class Io, class T, class Each>
void list(Io& io, std::vector<T>& items, std::size_t max, Each&& each) {
  std::size_t n = items.size();
  io.size(n, max);
  items.resize(n);
  for (T& item : items) {
    each(item);
  }
}

// A map's entries in key order; when decoding, a repeated key keeps its last entry.
template <class Io, class V, class Each>
void map(Io& io, std::map<std::uint32_t, V>& m, std::size_t max, Each&& each) {
  std::vector<std::pair<std::uint32_t, V>> entries(m.begin(), m.end());
  list(io, entries, max,
       [&](std::pair<std::uint32_t, V>& entry) { each(entry.first, entry.second); });
  m.clear();
  for (auto& [key, value] : entries) {
    m.insert_or_assign(key, std::move(value));
  }
}

template <class Io, class T, class Each>
void optional(Io& io, std::optional<T>& value, Each&& each) {
  std::uint8_t present = value.has_value() ? 1 : 0;
  io.u8(present);
  if ((present & 1U) == 0) {
    value.reset();
    return;
  }
  if (!value.has_value()) {
    value.emplace();
  }
  each(*value);
}

// A length and one period, repeated to that length. With no period, the elements are zero.
template <class Io, class Seq>
void sequence(Io& io, Seq& s, std::size_t max) {
  std::size_t length = s.size();
  std::size_t period = smallest_period(s);
  io.size(length, max);
  io.size(period, max);
  Seq piece(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min(period, s.size())));
  piece.resize(period);
  for (auto& element : piece) {
    io.element(element);
  }
  s.resize(length);
  for (std::size_t i = 0; i < length && period > 0; ++i) {
    s[i] = piece[i % period];
  }
}

template <class Io>
void hook(Io& io, setup_model::AnimationHook& h) {
  io.hook_type(h.hook_type);
  sequence(io, h.hook_payload, kMaxPayload);
}

template <class Io>
void service(Io& io, Service& s) {
  io.u8(s.mode);
  io.u8(s.throw_at);
}

template <class Io>
void walk(Io& io, BakeInput& w) {
  list(io, w.region.terrain_info.terrain_types, 40, [&](region::TerrainType& type) {
    list(io, type.scene_types, 40, [&](std::uint32_t& idx) { io.number(idx); });
  });
  optional(io, w.region.scene_info, [&](std::vector<region::SceneType>& scenes) {
    list(io, scenes, 64, [&](region::SceneType& scene) { io.number(scene.stb_index); });
  });
  optional(io, w.region.sound_info, [&](std::vector<region::AmbientSTBDesc>& tables) {
    list(io, tables, 64, [&](region::AmbientSTBDesc& table) {
      io.id(table.stb_id, kSoundTableClass);
      list(io, table.sounds, 8, [&](region::AmbientSoundDesc& s) {
        io.number(s.s_type);
        io.f32(s.volume);
        io.f32(s.base_chance);
        io.f32(s.min_rate);
        io.f32(s.max_rate);
      });
    });
  });
  sequence(io, w.terrain, kMaxTerrain);

  optional(io, w.region.sky_info, [&](region::SkyDesc& sky) {
    list(io, sky.day_groups, 16, [&](region::DayGroup& group) {
      sequence(io, group.name, kMaxName);
      io.f32(group.chance);
      list(io, group.sky_objects, 8, [&](region::SkyObjectRecord& object) {
        io.f32(object.active_fraction_start);
        io.f32(object.active_fraction_end);
        io.id(object.gfx_object_id, kSetupClass);
        io.id(object.default_pes_object_id, kScriptClass);
      });
    });
  });
  map(io, w.scripts, 8, [&](std::uint32_t& id, physics_script::PhysicsScript& script) {
    io.id(id, kScriptClass);
    script.id = id;
    list(io, script.hooks, 16, [&](physics_script::ScriptHookEntry& entry) {
      hook(io, entry.hook);
      io.f64(entry.start_time);
    });
  });
  map(io, w.setups, 8, [&](std::uint32_t& id, setup_model::SetupModel& model) {
    io.id(id, kSetupClass);
    model.id = id;
    optional(io, model.default_script, [&](std::uint32_t& script) { io.id(script, kScriptClass); });
  });

  map(io, w.animations, 16, [&](std::uint32_t& id, animation::Animation& anim) {
    io.id(id, kAnimationClass);
    anim.id = id;
    io.number(anim.num_frames);  // not read by the bake; any value
    list(io, anim.frames, 64, [&](setup_model::AnimationFrame& frame) {
      list(io, frame.hooks, 32, [&](setup_model::AnimationHook& h) { hook(io, h); });
    });
  });
  io.u32(w.csetup_id);
  io.u32(w.motion.id);
  io.number(w.motion.default_stance);
  const auto entry = [&](std::uint32_t& key, motion_table::MotionData& data) {
    io.motion_key(key, w.motion.default_stance);
    list(io, data.anims, 8, [&](motion_table::AnimationRef& ref) {
      io.id(ref.animation_id, kAnimationClass);
      io.number(ref.low_frame);
      io.number(ref.high_frame);
    });
  };
  map(io, w.motion.cycles, 64, entry);
  map(io, w.motion.modifiers, 64, entry);
  map(io, w.motion.links, 8,
      [&](std::uint32_t& outer, std::map<std::uint32_t, motion_table::MotionData>& inner) {
        io.number(outer);
        map(io, inner, 16, entry);
      });

  service(io, w.animation_service);
  service(io, w.script_service);
  service(io, w.setup_service);
  io.u8(w.rebuild);
}

// The hook codes that the bake reads, chosen by one byte; other codes take five.
inline constexpr std::uint32_t kHookTypes[] = {
    setup_model::kSoundHook, setup_model::kSoundTweakedHook, setup_model::kCreateParticleHook,
    setup_model::kCreateBlockingParticleHook};
constexpr std::uint8_t kOtherHookType = 240;

// Reads the layout's primitives from the front of a byte string.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}

  void u8(std::uint8_t& v) noexcept { v = next(); }
  void u32(std::uint32_t& v) noexcept {
    v = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
      v |= static_cast<std::uint32_t>(next()) << shift;
    }
  }
  void f32(float& v) noexcept {
    std::uint32_t bits = 0;
    u32(bits);
    v = std::bit_cast<float>(bits);
  }
  void f64(double& v) noexcept {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    u32(low);
    u32(high);
    v = std::bit_cast<double>(low | (static_cast<std::uint64_t>(high) << 32U));
  }
  // One byte below 255, else 255 and two more; taken modulo max + 1 and cut to the budget left.
  void size(std::size_t& n, std::size_t max) noexcept {
    std::size_t raw = next();
    if (raw == 255) {
      raw = next();
      raw |= static_cast<std::size_t>(next()) << 8U;
    }
    n = std::min(raw % (max + 1), budget_);
    budget_ -= n;
  }
  // An even byte is a small number (0 to 127, or -64 to 63), an odd one is followed by any value.
  void number(std::uint32_t& v) noexcept {
    const std::uint8_t b = next();
    if ((b & 1U) == 0) {
      v = b >> 1U;
    } else {
      u32(v);
    }
  }
  void number(std::int32_t& v) noexcept {
    const std::uint8_t b = next();
    if ((b & 1U) == 0) {
      v = static_cast<std::int8_t>(b) / 2;
    } else {
      std::uint32_t bits = 0;
      u32(bits);
      v = static_cast<std::int32_t>(bits);
    }
  }
  // An identifier: mostly of the class usual at its place with a small low byte, so that
  // references resolve; or 0, another class, or any value at all.
  void id(std::uint32_t& v, std::uint32_t usual_class) noexcept {
    const std::uint8_t pick = next();
    const std::uint32_t low = pick >> 3U;
    switch (pick % 8U) {
      case 0:
        v = 0;
        break;
      case 1:
        u32(v);
        break;
      case 2:
        v = (static_cast<std::uint32_t>(next()) << 24U) | low;
        break;
      default:
        v = usual_class | low;
        break;
    }
  }
  // A motion key, mostly in the table's default stance (its high 16 bits, cut to 16).
  void motion_key(std::uint32_t& v, std::uint32_t default_stance) noexcept {
    if ((next() & 1U) != 0) {
      u32(v);
      return;
    }
    const std::uint32_t low = next();
    v = (default_stance << 16U) | low | (static_cast<std::uint32_t>(next()) << 8U);
  }
  void hook_type(std::uint32_t& v) noexcept {
    const std::uint8_t pick = next();
    if (pick < kOtherHookType) {
      v = kHookTypes[pick % 4];
    } else {
      u32(v);
    }
  }
  void element(std::uint8_t& v) noexcept { u8(v); }
  void element(char& v) noexcept { v = static_cast<char>(next()); }
  void element(std::uint16_t& v) noexcept {
    const std::uint8_t low = next();
    v = static_cast<std::uint16_t>(low | (next() << 8U));
  }

 private:
  std::uint8_t next() noexcept { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::size_t budget_ = kBudget;
};

// Writes the bytes that `Reader` reads back as the values given.
class Writer {
 public:
  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const noexcept { return out_; }

  void u8(std::uint8_t& v) { out_.push_back(v); }
  void u32(std::uint32_t& v) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
      out_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  void f32(float& v) {
    auto bits = std::bit_cast<std::uint32_t>(v);
    u32(bits);
  }
  void f64(double& v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    auto low = static_cast<std::uint32_t>(bits);
    auto high = static_cast<std::uint32_t>(bits >> 32U);
    u32(low);
    u32(high);
  }
  void size(std::size_t& n, std::size_t /*max*/) {
    if (n < 255) {
      byte(n);
    } else {
      byte(255);
      byte(n);
      byte(n >> 8U);
    }
  }
  void number(std::uint32_t& v) {
    if (v < 128) {
      byte(v << 1U);
    } else {
      byte(1);
      u32(v);
    }
  }
  void number(std::int32_t& v) {
    if (v >= -64 && v < 64) {
      byte(static_cast<std::uint32_t>(v * 2));
    } else {
      byte(1);
      auto bits = static_cast<std::uint32_t>(v);
      u32(bits);
    }
  }
  void id(std::uint32_t& v, std::uint32_t usual_class) {
    const std::uint32_t low = v & 0xFFU;
    if (v == 0) {
      byte(0);
    } else if ((v & 0x00FFFF00U) == 0 && low < 32 && (v & kClassMask) == usual_class) {
      byte((low << 3U) | 3U);
    } else if ((v & 0x00FFFF00U) == 0 && low < 32) {
      byte((low << 3U) | 2U);
      byte(v >> 24U);
    } else {
      byte(1);
      u32(v);
    }
  }
  void motion_key(std::uint32_t& v, std::uint32_t default_stance) {
    if ((v & 0xFFFF0000U) == (default_stance << 16U)) {
      byte(0);
      byte(v);
      byte(v >> 8U);
    } else {
      byte(1);
      u32(v);
    }
  }
  void hook_type(std::uint32_t& v) {
    const auto* const known = std::find(std::begin(kHookTypes), std::end(kHookTypes), v);
    if (known != std::end(kHookTypes)) {
      byte(static_cast<std::size_t>(known - std::begin(kHookTypes)));
    } else {
      byte(kOtherHookType);
      u32(v);
    }
  }
  void element(std::uint8_t& v) { u8(v); }
  void element(char& v) { byte(static_cast<unsigned char>(v)); }
  void element(std::uint16_t& v) {
    byte(v);
    byte(v >> 8U);
  }

 private:
  void byte(std::uint64_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }

  std::vector<std::uint8_t> out_;
};

[[nodiscard]] inline BakeInput decode(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  BakeInput w;
  walk(reader, w);
  return w;
}

// The bytes that decode to `w`, provided that its lists keep within their maxima and the budget.
[[nodiscard]] inline std::vector<std::uint8_t> encode(BakeInput w) {
  Writer writer;
  walk(writer, w);
  return writer.bytes();
}

}  // namespace bake_fuzz

#endif  // QUILLMARSH_FUZZ_BAKE_INPUT_HPP_
