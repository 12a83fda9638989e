// Every extractor and the writer, run by many threads at once over the same read-only inputs, give
// exactly what one thread gives. Under the tsan preset this is the proof that the bake shares no
// mutable state; in the other presets it still catches output that depends on timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake {
namespace {

namespace region = quillmarsh_dat::file_type::region;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace physics_script = quillmarsh_dat::file_type::physics_script;

// The inputs every thread reads: a region with terrain, scenes, sound tables and a sky; landblocks;
// a motion table; and the records that the callbacks serve. Nothing here is written after Build().
struct World {
  region::Region region;
  std::vector<std::vector<std::uint16_t>> landblocks;
  motion_table::MotionTable table;
  setup_model::SetupModel setup;
  std::map<std::uint32_t, animation::Animation> animations;
  std::map<std::uint32_t, physics_script::PhysicsScript> scripts;
  std::map<std::uint32_t, setup_model::SetupModel> setups;

  // Counting loops fill each part, with no random source, so every call builds the same world. Ids
  // tie the parts together: sky objects name setups and scripts, setups name scripts, and motion
  // data names animations. A changed id base or loop bound must be changed on both sides.
  static World Build() {
    World w;
    std::vector<region::SceneType> scenes;
    for (std::int32_t i = 0; i < 24; ++i) {
      // Scenes 4, 9, 14 and 19 get -1 in place of a table index. The others wrap over the 12
      // tables below, so scene 13 has index 1.
      scenes.push_back({.aux_objects = {}, .stb_index = (i % 5 == 4) ? -1 : i % 12});
    }
    w.region.scene_info = scenes;
    std::vector<region::AmbientSTBDesc> tables;
    for (std::uint32_t i = 0; i < 12; ++i) {
      region::AmbientSTBDesc t{.sounds = {}, .stb_id = 0x20000100U + i};
      // Tables hold none to three sounds; tables 0, 4 and 8 stay empty. A table's first sound has
      // base chance 0, the later ones 0.05 and 0.10.
      for (std::uint32_t s = 0; s < i % 4; ++s) {
        t.sounds.push_back({.s_type = 0x100U + s,
                            .volume = 0.1F * static_cast<float>(s + 1),
                            .base_chance = s == 0 ? 0.0F : 0.05F * static_cast<float>(s),
                            .min_rate = 1.5F,
                            .max_rate = 7.25F});
      }
      tables.push_back(t);
    }
    w.region.sound_info = tables;
    for (std::uint32_t t = 0; t < 20; ++t) {
      region::TerrainType type;
      for (std::uint32_t s = 0; s < 8; ++s) {
        type.scene_types.push_back((t * 3 + s) % 26);  // 24 and 25 do not resolve
      }
      w.region.terrain_info.terrain_types.push_back(type);
    }
    for (std::uint32_t lb = 0; lb < 8; ++lb) {
      std::vector<std::uint16_t> codes;
      for (std::uint32_t v = 0; v < 81; ++v) {
        // Each row of nine vertices shares one terrain type. The largest is 7 + 8 = 15, within the
        // 20 types above.
        const std::uint32_t terrain_type = (lb + v / 9) % 24;
        // Values 8 and 9 lie past the eight scene types that each terrain type lists.
        const std::uint32_t scene_type = (v * 7 + lb) % 10;
        // The terrain type starts at bit 2 and the scene type at bit 11. Landblock 1, vertex 10
        // has terrain type 1 + 1 = 2 and scene type 71 % 10 = 1, so its code is 2048 | 8 = 2056.
        // The largest scene type, 9, gives 18432, so the cast loses nothing.
        codes.push_back(static_cast<std::uint16_t>((scene_type << 11U) | (terrain_type << 2U)));
      }
      w.landblocks.push_back(codes);
    }

    region::SkyDesc sky;
    for (std::uint32_t g = 0; g < 3; ++g) {
      // Quotes and backslashes must be escaped in JSON, so these names exercise that wherever they
      // reach the output.
      region::DayGroup group{.name = "Group \"" + std::to_string(g) + "\\",
                             .sky_objects = {},
                             .sky_times = {},
                             .chance = 0.25F * static_cast<float>(g + 1)};
      for (std::uint32_t o = 0; o < 6; ++o) {
        region::SkyObjectRecord object;
        object.active_fraction_start = 0.1F * static_cast<float>(o);
        object.active_fraction_end = 0.5F + 0.05F * static_cast<float>(o);
        // Even objects get the ids under which the setups below are stored; odd ones get ids that
        // no setup has.
        object.gfx_object_id = (o % 2 == 0 ? 0x02000700U : 0x01000700U) + o;
        // Objects 0 and 3 get script id 0. Object 0 still has a setup with a default script, while
        // object 3 has no setup either. Object 5 of group 2 gets 7 % 4 = 3, so 0x33000803.
        object.default_pes_object_id = (o % 3 == 0) ? 0 : 0x33000800U + (o + g) % 4;
        group.sky_objects.push_back(object);
      }
      sky.day_groups.push_back(group);
    }
    w.region.sky_info = sky;
    for (std::uint32_t o = 0; o < 6; o += 2) {
      setup_model::SetupModel m;
      m.id = 0x02000700U + o;
      m.default_script = 0x33000800U + o / 2;
      w.setups[m.id] = m;
    }
    for (std::uint32_t s = 0; s < 4; ++s) {
      physics_script::PhysicsScript script{.hooks = {}, .id = 0x33000800U + s};
      for (std::uint32_t h = 0; h < 5 + s; ++h) {
        // The kinds rotate, so even the shortest script, with five hooks, has two of each particle
        // kind and one sound hook.
        const std::uint32_t type = h % 3 == 0   ? setup_model::kCreateParticleHook
                                   : h % 3 == 1 ? setup_model::kCreateBlockingParticleHook
                                                : setup_model::kSoundHook;
        // A script has at most eight hooks, so steps of 16 keep the first word distinct across
        // scripts: script 1, hook 2 has 0x32000012.
        script.hooks.push_back(test_support::script_entry(
            test_support::hook_of(type, test_support::le_bytes({0x32000000U + s * 16 + h, h})),
            0.125 * static_cast<double>(h)));
      }
      w.scripts[script.id] = script;
    }

    w.table.id = 0x09000456U;
    w.table.default_stance = 0x3D;
    for (std::uint32_t a = 0; a < 12; ++a) {
      std::vector<std::vector<setup_model::AnimationHook>> frames;
      for (std::uint32_t f = 0; f < 4 + a % 3; ++f) {
        // The next emplace_back() may invalidate this reference, so each pass takes its own.
        std::vector<setup_model::AnimationHook>& hooks = frames.emplace_back();
        if ((f + a) % 2 == 0) {
          hooks.push_back(test_support::sound_hook(0x100U + f));
        }
        hooks.push_back(test_support::sound_tweaked_hook(0x200U + a, 0.5F, 0.75F, 0.8F));
        hooks.push_back(test_support::particle_hook(setup_model::kCreateParticleHook, 0x32000001U));
      }
      const animation::Animation anim =
          test_support::animation_from_hooks(0x03000100U + a, std::move(frames));
      w.animations[anim.id] = anim;
    }
    for (std::uint32_t k = 0; k < 10; ++k) {
      motion_table::MotionData data;
      data.anims.push_back({.animation_id = 0x03000100U + k % 13,  // one id is missing
                            .low_frame = static_cast<std::int32_t>(k % 2),
                            .high_frame = -1,
                            .aux_rate = 0.0F});
      // The id wraps back to animation 0 at k = 7. Frames 0 to 2 exist in every animation, since
      // the shortest has four.
      data.anims.push_back({.animation_id = 0x03000100U + (k + 5) % 12,
                            .low_frame = 0,
                            .high_frame = 2,
                            .aux_rate = 0.0F});
      // k * 0x11 is at most 0x99, so it stays in the low half and makes each key unique; a
      // repeated key would overwrite an earlier entry. k = 4 gives 0x003D0044, whose upper half is
      // the default stance.
      const std::uint32_t key = ((0x3CU + k % 3) << 16U) | (k * 0x11U);
      w.table.cycles[key] = data;
      w.table.modifiers[key ^ 0x5U] = data;
      w.table.links[0x40U + k % 2][key] = data;
    }
    return w;
  }

  // Returns a copy of the entry, or nullopt for an unknown id. find() leaves the map unchanged,
  // where operator[] would insert a missing id and so write to data that the threads share.
  template <class Map>
  static auto Lookup(const Map& map, std::uint32_t id) -> std::optional<typename Map::mapped_type> {
    const auto it = map.find(id);
    if (it == map.end()) {
      return std::nullopt;
    }
    return it->second;
  }
};

// Everything one thread computes from the world.
struct Results {
  std::vector<std::vector<ambient::AmbientTrigger>> ambient;
  std::vector<anim_sound::AnimSoundTrigger> anim_sound;
  std::vector<std::vector<particle::PhysicsScriptParticleTrigger>> particles;
  std::vector<sky_chain::SkyParticleTrigger> sky;
  // After those comes one more buffer that holds every list, so eight landblocks give nine
  // buffers.
  std::vector<std::vector<std::uint8_t>> jsonl;  // one buffer per landblock
  std::vector<std::string> numbers;

  // Compares every member, so a field added to the struct joins the check without further code.
  friend bool operator==(const Results&, const Results&) = default;
};

// Results and working data are locals and the world is const, so concurrent calls have only the
// inputs in common. The lists are baked first because the records are assembled from them.
Results RunAll(const World& w) {
  Results r;
  for (const auto& codes : w.landblocks) {
    r.ambient.push_back(ambient::bake_ambient_manifest(w.region, codes));
  }
  r.anim_sound = anim_sound::bake_anim_sound_manifest(
      0x02000123U, w.setup, w.table,
      [&](std::uint32_t id) { return World::Lookup(w.animations, id); });
  // The map iterates in ascending id order, so list i belongs to script 0x33000800 + i in every
  // run.
  for (const auto& [id, script] : w.scripts) {
    r.particles.push_back(particle::extract_particle_triggers(script));
  }
  r.sky = sky_chain::enumerate_sky_particle_chain(
      w.region, [&](std::uint32_t id) { return World::Lookup(w.scripts, id); },
      [&](std::uint32_t id) { return World::Lookup(w.setups, id); });
  // One record per landblock with its ambient triggers and one script's particles, then one
  // record that holds every list.
  landblock::LandblockEventBake all;
  for (std::size_t lb = 0; lb < r.ambient.size(); ++lb) {
    landblock::LandblockEventBake bake;
    bake.ambient_triggers = r.ambient[lb];
    // Four lists serve eight landblocks, so landblock 5 takes list 1. The remainder needs at least
    // one script in the world.
    bake.particle_triggers = r.particles[lb % r.particles.size()];
    r.jsonl.push_back(landblock::to_jsonl_bytes(bake));
    all.ambient_triggers.insert(all.ambient_triggers.end(), bake.ambient_triggers.begin(),
                                bake.ambient_triggers.end());
  }
  all.anim_sound_triggers = r.anim_sound;
  for (const auto& triggers : r.particles) {
    all.particle_triggers.insert(all.particle_triggers.end(), triggers.begin(), triggers.end());
  }
  all.sky_chain_triggers = r.sky;
  r.jsonl.push_back(landblock::to_jsonl_bytes(all));
  // Covers both zeros, a value that rounds to zero, a negative, one too large for 64 bits, and
  // 3/128, an exact tie at the sixth decimal.
  for (const float f : {0.0F, -0.0F, 0.8F, 1.0e-7F, -3.5F, 1.0e30F, 0.0234375F}) {
    r.numbers.push_back(landblock::fmt_f32(f));
  }
  r.numbers.push_back(landblock::fmt_f64(0.1));
  return r;
}

TEST(Concurrency, ManyThreadsOverSharedInputsMatchOneThread) {
  const World world = World::Build();
  const Results expected = RunAll(world);
  // The inputs must exercise every path, or the comparison proves little.
  ASSERT_FALSE(expected.anim_sound.empty());
  ASSERT_FALSE(expected.sky.empty());
  // Some landblock must have several triggers, so that their order is compared too.
  ASSERT_TRUE(std::any_of(expected.ambient.begin(), expected.ambient.end(),
                          [](const auto& triggers) { return triggers.size() > 1; }));
  ASSERT_TRUE(std::any_of(expected.particles.begin(), expected.particles.end(),
                          [](const auto& triggers) { return !triggers.empty(); }));
  // Object 0 of each day group is built for this case: its own script id is 0, but its setup names
  // 0x33000800.
  ASSERT_TRUE(std::any_of(expected.sky.begin(), expected.sky.end(), [](const auto& t) {
    return t.physics_script_source == sky_chain::ScriptSource::SetupModel;
  }));

  // Few rounds on purpose: the race detector needs the calls to overlap, not to repeat, and
  // valgrind runs the threads one at a time.
  constexpr int kRounds = 3;
  constexpr unsigned thread_count = 8;
  // The vector is sized before the threads start and never resized. With vector<bool>,
  // neighbouring slots could share a byte and the writes would race.
  std::vector<int> mismatches(thread_count, 0);  // one slot per thread: no shared counter
  // The count must equal the number of threads started; with fewer arrivals the waiting threads
  // would never be released.
  std::latch start(thread_count);
  {
    // The jthread destructors join at the end of this scope, so the counts are read only after
    // every thread has finished. The captured locals are declared outside it and outlive the
    // threads.
    std::vector<std::jthread> threads;
    threads.reserve(thread_count);
    for (unsigned t = 0; t < thread_count; ++t) {
      // t is captured by value because the loop goes on changing it while the threads run.
      threads.emplace_back([&, t] {
        start.arrive_and_wait();  // all threads run their first round together
        for (int round = 0; round < kRounds; ++round) {
          if (!(RunAll(world) == expected)) {
            ++mismatches[t];
          }
        }
      });
    }
  }
  for (unsigned t = 0; t < thread_count; ++t) {
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake
