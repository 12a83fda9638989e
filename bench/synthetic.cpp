/*
 * Builds the benchmarks' inputs from generators with fixed seeds, so that repeated runs time the
 * same data. The world joins one region with a terrain grid cut from continuous noise, while the
 * motion table and the large record are drawn field by field. The long-number and long-name
 * records start as the large record and have some fields rewritten. Within a builder all draws
 * come from one sequence, so adding or removing one changes the values drawn after it.
 */
#include "synthetic.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "test_support/fixtures.hpp"

namespace quillmarsh_bench {

namespace region = quillmarsh_dat::file_type::region;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace qeb = quillmarsh_event_bake;

namespace {

// Value noise on the world's vertex grid: a hashed lattice every `scale` vertices, interpolated.
double lattice(std::int64_t ix, std::int64_t iy, std::uint64_t salt) {
  // The value depends only on the corner and the salt, so neighbouring cells agree on the corners
  // they share and the noise has no seams. Separate multipliers keep (1, 2) and (2, 1) from
  // sharing a seed, and the salt gives each noise field a lattice of its own.
  Rng rng(static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ULL ^
          static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4FULL ^ salt);
  return rng.unit_f64();
}

// Blends the four lattice corners around the point, first along x and then along y. With gx = 30
// and scale = 24, fx is 1.25, so the corners at ix = 1 weigh 0.75 and those at ix = 2 weigh 0.25.
// The result stays between the lowest and the highest corner.
double noise(double gx, double gy, double scale, std::uint64_t salt) {
  const double fx = gx / scale;
  const double fy = gy / scale;
  const auto ix = static_cast<std::int64_t>(std::floor(fx));
  const auto iy = static_cast<std::int64_t>(std::floor(fy));
  const double tx = fx - static_cast<double>(ix);
  const double ty = fy - static_cast<double>(iy);
  const double top = lattice(ix, iy, salt) * (1 - tx) + lattice(ix + 1, iy, salt) * tx;
  const double bottom = lattice(ix, iy + 1, salt) * (1 - tx) + lattice(ix + 1, iy + 1, salt) * tx;
  return top * (1 - ty) + bottom * ty;
}

// A rate in seconds with a fractional part, as sound tables hold them.
float rate(Rng& rng) { return 1.0F + static_cast<float>(rng.below(2400)) / 40.0F; }

}  // namespace

std::vector<float> floats_of(Magnitude magnitude) {
  // The seed includes the class, so each class has its own sequence and repeated calls for one
  // class return equal values.
  Rng rng(0x51ED0000U + static_cast<unsigned>(magnitude));
  std::vector<float> values(4096);
  for (float& v : values) {
    switch (magnitude) {
      case Magnitude::kUnit:
        v = rng.unit();
        break;
      case Magnitude::kThousand:
        v = rng.unit() * 1000.0F;
        break;
      case Magnitude::kMillion:
        v = (rng.unit() * 2.0F - 1.0F) * 1.0e6F;
        break;
      case Magnitude::kEighths128:
        // Multiples of 1/128 from -1000 to 1000, all exact in a float. An odd multiple has seven
        // decimals ending in 5, so rounding to six is an exact tie: 1/128 is 0.0078125, halfway
        // between 0.007812 and 0.007813.
        v = static_cast<float>(static_cast<std::int32_t>(rng.below(256001)) - 128000) / 128.0F;
        break;
      case Magnitude::kLarge: {
        // The exponent stops at 38.5 because 10^38.5 is about 3.16e38, just under the largest
        // float (about 3.40e38), so the cast stays finite.
        const double exponent = 7.0 + rng.unit_f64() * 31.5;
        v = static_cast<float>(std::pow(10.0, exponent)) * ((rng.next() & 1U) != 0 ? -1.0F : 1.0F);
        break;
      }
    }
  }
  return values;
}

region::Region bench_region() {
  Rng rng(0xE6109);
  region::Region r;
  std::vector<region::SceneType> scenes(96);
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    // One scene in eight has no sound table. The others share tables in pairs: scenes 5 and 53
    // both use table 5.
    scenes[i].stb_index = i % 8 == 7 ? -1 : static_cast<std::int32_t>(i % 48);
  }
  r.scene_info = std::move(scenes);
  std::vector<region::AmbientSTBDesc> tables(48);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    tables[i].stb_id = 0x20000000U + static_cast<std::uint32_t>(i);
    for (std::uint32_t s = rng.below(5) + 1; s > 0; --s) {
      // Drawn first because the maximum is built on top of it, which keeps max_rate above
      // min_rate. About a third of the sounds get a chance of exactly zero, the value the map
      // baseline marks as continuous.
      const float lo = rate(rng);
      tables[i].sounds.push_back({.s_type = 0x100U + rng.below(0x100),
                                  .volume = 0.05F * static_cast<float>(rng.below(21)),
                                  .base_chance = rng.below(3) == 0 ? 0.0F : rng.unit() * 0.2F,
                                  .min_rate = lo,
                                  .max_rate = lo + rate(rng)});
    }
  }
  r.sound_info = std::move(tables);
  for (std::uint32_t t = 0; t < 32; ++t) {
    region::TerrainType type;
    type.name = "terrain " + std::to_string(t);
    for (std::uint32_t s = 0; s < 32; ++s) {
      // Terrain type 19 with scene type 1 gives 95 + 3 = 98, past the 96 scenes, so the extractors
      // also meet groups they must drop.
      type.scene_types.push_back((t * 5 + s * 3) % 100);  // 96 to 99 do not resolve
    }
    r.terrain_info.terrain_types.push_back(std::move(type));
  }
  return r;
}

// Returns the 9 by 9 vertices of one landblock, x running fastest, so vertex (vx, vy) is at index
// vy * 9 + vx.
std::vector<std::uint16_t> landblock_terrain(std::uint32_t x, std::uint32_t y) {
  std::vector<std::uint16_t> codes;
  codes.reserve(81);
  Rng bits(static_cast<std::uint64_t>(x) << 32U | y);
  for (std::uint32_t vy = 0; vy < 9; ++vy) {
    for (std::uint32_t vx = 0; vx < 9; ++vx) {
      // World coordinates advance by 8 per landblock though each has 9 vertices a side, so vx = 8
      // here is vx = 0 of the next landblock and both get the same terrain and scene type.
      const double gx = static_cast<double>(x * 8 + vx);
      const double gy = static_cast<double>(y * 8 + vy);
      const auto local = static_cast<std::uint32_t>(noise(gx, gy, 24.0, 1) * 10.0);
      const auto area = static_cast<std::uint32_t>(noise(gx, gy, 300.0, 2) * 4.0);
      // While the noise stays below 1, local is at most 9 and area at most 3, so the sum reaches
      // 30 and the modulo only guards against larger factors.
      const std::uint32_t terrain_type = (local + area * 7) % 32;
      const auto scene_type = static_cast<std::uint32_t>(noise(gx, gy, 6.0, 3) * 5.0);
      // The mask covers the bits outside the two fields, 0, 1 and 7 to 10. Filling them at random
      // means a reader must mask them off to group vertices correctly.
      const auto unused = static_cast<std::uint32_t>(bits.next()) & 0x0783U;
      // The terrain type takes bits 2 to 6 and the scene type bits 11 to 15: scene type 4 and
      // terrain type 19 give 8192 + 76 = 8268 before the random bits.
      codes.push_back(static_cast<std::uint16_t>(scene_type << 11U | terrain_type << 2U | unused));
    }
  }
  return codes;
}

const World& bench_world() {
  // Built once, on the first call, and then shared read-only, so callers should fetch it before
  // their timed loop. Landblock (x, y) is at index y * kWorldSide + x.
  static const World w = [] {
    World built{.region = bench_region(), .terrain = {}};
    built.terrain.reserve(std::size_t{kWorldSide} * kWorldSide);
    for (std::uint32_t y = 0; y < kWorldSide; ++y) {
      for (std::uint32_t x = 0; x < kWorldSide; ++x) {
        built.terrain.push_back(landblock_terrain(x, y));
      }
    }
    return built;
  }();
  return w;
}

MotionWorld bench_motion_world(std::size_t entries) {
  Rng rng(0xA0A0);
  MotionWorld w;
  for (std::uint32_t a = 0; a < 200; ++a) {
    animation::Animation anim;
    anim.id = 0x03000000U + a;
    anim.num_frames = 10 + a % 31;
    for (std::uint32_t f = 0; f < anim.num_frames; ++f) {
      setup_model::AnimationFrame frame;
      frame.aux_frames.resize(8);  // per-part frames, carried with the record
      // Of 16 equally likely rolls, four give a plain sound hook, one a tweaked sound hook, two a
      // particle hook and nine leave the frame without hooks.
      const std::uint32_t roll = rng.below(16);
      if (roll < 4) {
        frame.hooks.push_back(qeb::test_support::sound_hook(0x0A000000U + rng.below(4096)));
      } else if (roll == 4) {
        // Named locals fix the order of the draws; as function arguments their order of evaluation
        // would be up to the compiler.
        const std::uint32_t sound_id = 0x0A000000U + rng.below(4096);
        const float probability = rng.unit();
        frame.hooks.push_back(
            qeb::test_support::sound_tweaked_hook(sound_id, 0.5F, probability, 0.8F));
      } else if (roll < 7) {
        const std::uint32_t emitter_id = 0x32000000U + rng.below(4096);
        const std::uint32_t part_index = rng.below(20);
        frame.hooks.push_back(qeb::test_support::particle_hook(setup_model::kCreateParticleHook,
                                                               emitter_id, part_index));
      }
      anim.frames.push_back(std::move(frame));
    }
    w.animations.emplace(anim.id, std::move(anim));
  }

  w.table.id = 0x09000001U;
  w.table.default_stance = 0x3D;
  const auto data = [&] {
    motion_table::MotionData d;
    for (std::uint32_t n = rng.below(3) + 1; n > 0; --n) {
      const bool whole = rng.below(2) == 0;
      // Half the entries take the range 0 to -1. The rest start at 0 to 7 and end at 8 to 37, so
      // low stays below high, but the end may lie past the last frame of a short animation.
      d.anims.push_back({.animation_id = 0x03000000U + rng.below(204),  // a few are missing
                         .low_frame = whole ? 0 : static_cast<std::int32_t>(rng.below(8)),
                         .high_frame = whole ? -1 : static_cast<std::int32_t>(8 + rng.below(30)),
                         .aux_rate = 30.0F});
    }
    return d;
  };
  const auto key = [&] { return (0x3CU + rng.below(6)) << 16U | rng.below(0x10000); };
  // Counts the map's size rather than the attempts, because emplace ignores a key already present.
  // The shares round down: 500 entries give 300 cycles, 100 modifiers and 100 links.
  while (w.table.cycles.size() < entries * 6 / 10) {
    w.table.cycles.emplace(key(), data());
  }
  while (w.table.modifiers.size() < entries * 2 / 10) {
    w.table.modifiers.emplace(key(), data());
  }
  for (std::size_t n = 0; n < entries * 2 / 10;) {
    // The links are spread over eight outer keys, so only an insertion that succeeds in its inner
    // map counts.
    if (w.table.links[0x41000000U + rng.below(8)].emplace(key(), data()).second) {
      ++n;
    }
  }
  return w;
}

// Fills the record with per_kind triggers of each of four kinds. Ids and indices are drawn
// independently, so they need not refer to anything in the bench region.
qeb::landblock::LandblockEventBake large_bake(std::size_t per_kind) {
  // One name contains quotes, which JSON text must escape.
  static constexpr std::string_view kNames[] = {"Sunny",        "Cloudy",         "Rainy",
                                                "Stormy night", "Snow \"heavy\"", "Fog"};
  Rng rng(0xB16);
  qeb::landblock::LandblockEventBake bake;
  for (std::size_t i = 0; i < per_kind; ++i) {
    qeb::ambient::AmbientTrigger t;
    t.terrain_type = rng.below(32);
    t.scene_type = rng.below(8);
    t.scene_info_idx = rng.below(96);
    t.stb_index = rng.below(48);
    t.stb_id = 0x20000000U + t.stb_index;
    // Each of the 81 vertices is kept with a chance of one in eight, giving about ten ascending
    // indices; an empty list is possible.
    for (std::uint32_t v = 0; v < 81; ++v) {
      if (rng.below(8) == 0) {
        t.vertex_indices.push_back(v);
      }
    }
    for (std::uint32_t s = rng.below(4) + 1; s > 0; --s) {
      const float chance = rng.below(3) == 0 ? 0.0F : rng.unit() * 0.2F;
      // A rate is at most 60.975 and at least 1, so adding 60 to the second draw keeps max_rate
      // (61 or more) above min_rate.
      t.ambient_sounds.push_back({.s_type = 0x100U + rng.below(0x100),
                                  .volume = rng.unit(),
                                  .base_chance = chance,
                                  .min_rate = rate(rng),
                                  .max_rate = rate(rng) + 60.0F,
                                  .continuous = chance == 0.0F});
    }
    bake.ambient_triggers.push_back(std::move(t));
  }
  for (std::size_t i = 0; i < per_kind; ++i) {
    const std::uint8_t kind = static_cast<std::uint8_t>(rng.below(3));
    const bool tweaked = rng.below(4) == 0;
    bake.anim_sound_triggers.push_back({
        .csetup_id = 0x02000000U + rng.below(0x10000),
        .motion_table_id = 0x09000000U + rng.below(0x1000),
        .motion_key = (0x3CU + rng.below(6)) << 16U | rng.below(0x10000),
        .motion_kind = kind,
        .link_outer_key =
            kind == 2 ? std::optional<std::uint32_t>(0x41000000U + rng.below(8)) : std::nullopt,
        .is_default_stance = rng.below(2) == 0,
        .animation_did = 0x03000000U + rng.below(0x10000),
        .hook_frame = rng.below(40),
        .hook_type = tweaked ? setup_model::kSoundTweakedHook : setup_model::kSoundHook,
        .sound_id = 0x0A000000U + rng.below(4096),
        .priority = tweaked ? rng.unit() : 0.0F,
        .probability = tweaked ? rng.unit() : 1.0F,
        .volume = tweaked ? rng.unit() : 1.0F,
    });
  }
  for (std::size_t i = 0; i < per_kind; ++i) {
    bake.particle_triggers.push_back({.default_script_id = 0x33000000U + rng.below(0x10000),
                                      .start_time_s = rng.unit_f64() * 10.0,
                                      .emitter_id = 0x32000000U + rng.below(0x10000),
                                      .part_index = rng.below(32),
                                      .blocking = rng.below(4) == 0});
  }
  for (std::size_t i = 0; i < per_kind; ++i) {
    const float start = rng.unit();
    // The end is clamped to 1, so a start of 0.7 and a length of 0.6 give 0.7 to 1.0.
    bake.sky_chain_triggers.push_back({
        .day_group_idx = rng.below(6),
        .day_group_name = std::string(kNames[rng.below(6)]),
        .day_group_chance = 0.05F * static_cast<float>(rng.below(21)),
        .active_fraction_start = start,
        .active_fraction_end = std::min(1.0F, start + rng.unit()),
        .sky_object_idx = rng.below(12),
        .sky_object_id = 0x02000000U + rng.below(0x10000),
        .physics_script_id = 0x33000000U + rng.below(0x10000),
        .physics_script_source = rng.below(2) == 0 ? qeb::sky_chain::ScriptSource::SkyObject
                                                   : qeb::sky_chain::ScriptSource::SetupModel,
        .hook_idx = rng.below(8),
        .start_time_s = static_cast<double>(rng.below(4)) * 0.25,
        .emitter_id = 0x32000000U + rng.below(0x10000),
        .blocking = rng.below(4) == 0,
    });
  }
  return bake;
}

qeb::landblock::LandblockEventBake long_number_bake(std::size_t per_kind) {
  qeb::landblock::LandblockEventBake bake = large_bake(per_kind);
  // Adding 1 makes even a zero long: it becomes 1e30, with 31 digits before the point. The largest
  // input, a max_rate near 121, becomes about 1.2e32, still finite.
  const auto widen = [](float& value) { value = 1.0e30F * (1.0F + value); };
  for (qeb::ambient::AmbientTrigger& t : bake.ambient_triggers) {
    for (std::uint32_t& v : t.vertex_indices) {
      // Gives ten-digit indices without wrapping: the largest, 80, becomes 4000000080, below the
      // 32-bit limit of 4294967295.
      v += 4'000'000'000U;
    }
    for (qeb::ambient::AmbientSoundRecord& s : t.ambient_sounds) {
      widen(s.volume);
      widen(s.base_chance);
      widen(s.min_rate);
      widen(s.max_rate);
    }
  }
  for (qeb::anim_sound::AnimSoundTrigger& t : bake.anim_sound_triggers) {
    widen(t.priority);
    widen(t.probability);
    widen(t.volume);
  }
  for (qeb::sky_chain::SkyParticleTrigger& t : bake.sky_chain_triggers) {
    widen(t.day_group_chance);
    widen(t.active_fraction_start);
    widen(t.active_fraction_end);
  }
  return bake;
}

qeb::landblock::LandblockEventBake long_name_bake(std::size_t per_kind) {
  qeb::landblock::LandblockEventBake bake = large_bake(per_kind);
  for (qeb::sky_chain::SkyParticleTrigger& t : bake.sky_chain_triggers) {
    std::string name;
    while (name.size() < 2000) {
      name += t.day_group_name;
      // Testing the length scatters backslashes, which JSON must escape, unevenly through the
      // name. "Fog" has length 3 and gets a space; the second copy brings it to 7 and gets the
      // backslash, making 10.
      name += name.size() % 7 == 0 ? " \\ " : " ";
    }
    // Replaced only after the loop, which reads the old name on each pass.
    t.day_group_name = std::move(name);
  }
  return bake;
}

}  // namespace quillmarsh_bench
