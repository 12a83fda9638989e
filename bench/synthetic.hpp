// Synthetic inputs of the benchmarks: a region with full terrain, scene and sound tables, the
// terrain of a whole world of landblocks, a motion table with its animations, a large bake record,
// and floats of given magnitude classes. Everything comes from a fixed seed, so every run measures
// the same work.
#ifndef QUILLMARSH_BENCH_SYNTHETIC_HPP_
#define QUILLMARSH_BENCH_SYNTHETIC_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quillmarsh_dat/file_type/animation.hpp"
#include "quillmarsh_dat/file_type/motion_table.hpp"
#include "quillmarsh_dat/file_type/region.hpp"
#include "quillmarsh_event_bake/landblock.hpp"

namespace quillmarsh_bench {

// splitmix64: small, fast and good enough to spread benchmark inputs.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) noexcept : state_(seed) {}
  std::uint64_t next() noexcept {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }
  std::uint32_t below(std::uint32_t n) noexcept {
    return static_cast<std::uint32_t>((next() >> 32U) * n >> 32U);
  }
  // Uniform in [0, 1) with 24 random bits: every value is a float.
  float unit() noexcept { return static_cast<float>(next() >> 40U) * 0x1.0p-24F; }
  double unit_f64() noexcept { return static_cast<double>(next() >> 11U) * 0x1.0p-53; }

 private:
  std::uint64_t state_;
};

// The magnitude classes of the number benchmarks.
enum class Magnitude {
  kUnit,        // [0, 1)
  kThousand,    // [0, 1000)
  kMillion,     // (-1e6, 1e6)
  kEighths128,  // multiples of 1/128 within +-1000
  kLarge,       // 1e7 to 3e38, either sign: beyond the ordinary range
};

// 4096 floats of one class, drawn uniformly (the large class log-uniformly).
std::vector<float> floats_of(Magnitude magnitude);

// A region with 32 terrain types of 32 scene types each, 96 scene types (some without a sound
// table) and 48 sound tables of 1 to 5 sounds.
quillmarsh_dat::file_type::region::Region bench_region();

// The 81 terrain codes of landblock (x, y) of a world of 256 by 256 landblocks: terrain types in
// patches that run across landblock borders, a few scene types, the unused bits set at random.
inline constexpr std::uint32_t kWorldSide = 256;
std::vector<std::uint16_t> landblock_terrain(std::uint32_t x, std::uint32_t y);

// The bench region and the terrain of all 65,536 landblocks of that world, row by row; built once,
// on first use.
struct World {
  quillmarsh_dat::file_type::region::Region region;
  std::vector<std::vector<std::uint16_t>> terrain;
};
const World& bench_world();

// A motion table of `entries` entries (about 60% cycles, 20% modifiers, 20% links under 8 outer
// keys), each with 1 to 3 references into `animations`, which holds 200 animations of 10 to 40
// frames with sound hooks on about a quarter of the frames.
struct MotionWorld {
  quillmarsh_dat::file_type::motion_table::MotionTable table;
  std::unordered_map<std::uint32_t, quillmarsh_dat::file_type::animation::Animation> animations;
};
MotionWorld bench_motion_world(std::size_t entries);

// A bake record with `per_kind` triggers of each of the four kinds and plausible values.
quillmarsh_event_bake::landblock::LandblockEventBake large_bake(std::size_t per_kind);

// The same record with long numbers: ten-digit vertex indices and 32-bit floats near 1e30 (the
// flag `continuous` is left as it was).
quillmarsh_event_bake::landblock::LandblockEventBake long_number_bake(std::size_t per_kind);

// The same record with day group names of about 2 KB, a few quotes and backslashes among them.
quillmarsh_event_bake::landblock::LandblockEventBake long_name_bake(std::size_t per_kind);

}  // namespace quillmarsh_bench

#endif  // QUILLMARSH_BENCH_SYNTHETIC_HPP_
