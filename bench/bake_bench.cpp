// The writer against memcpy of the same number of bytes, the extractors on realistic inputs, and a
// whole world of landblocks through ambient extraction and writing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ambient_map_baseline.hpp"
#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "synthetic.hpp"

namespace quillmarsh_bench {
namespace {

namespace qeb = quillmarsh_event_bake;
namespace animation = quillmarsh_dat::file_type::animation;

// Triggers of each kind in the large record: about 6 MB of output, which memcpy copies within the
// last-level cache, and twelve times that (about 70 MB), which it copies through main memory.
constexpr std::int64_t kTriggersPerKind = 4096;
constexpr std::int64_t kTriggersPerKindOutOfCache = 12 * kTriggersPerKind;

void BM_to_jsonl_bytes_large_record(benchmark::State& state) {
  const auto bake = large_bake(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto out = qeb::landblock::to_jsonl_bytes(bake);
    benchmark::DoNotOptimize(out.data());
    bytes = out.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_to_jsonl_bytes_large_record)
    ->Arg(kTriggersPerKind)
    ->Arg(kTriggersPerKindOutOfCache)
    ->Unit(benchmark::kMicrosecond);

// The baseline: copying as many bytes as the writer produces for the same record.
void BM_memcpy_same_bytes(benchmark::State& state) {
  const std::size_t bytes =
      qeb::landblock::to_jsonl_bytes(large_bake(static_cast<std::size_t>(state.range(0)))).size();
  std::vector<std::uint8_t> src(bytes, 'x');
  std::vector<std::uint8_t> dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_memcpy_same_bytes)
    ->Arg(kTriggersPerKind)
    ->Arg(kTriggersPerKindOutOfCache)
    ->Unit(benchmark::kMicrosecond);

// A second baseline: memcpy into a buffer allocated for each copy, as the writer returns a new
// buffer from every call. Beyond the cache this pays for the kernel's fresh pages as the writer
// does.
void BM_memcpy_into_new_buffer(benchmark::State& state) {
  const std::size_t bytes =
      qeb::landblock::to_jsonl_bytes(large_bake(static_cast<std::size_t>(state.range(0)))).size();
  std::vector<std::uint8_t> src(bytes, 'x');
  for (auto _ : state) {
    const std::unique_ptr<std::uint8_t[]> dst(new std::uint8_t[bytes]);  // not zeroed
    std::memcpy(dst.get(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_memcpy_into_new_buffer)
    ->Arg(kTriggersPerKind)
    ->Arg(kTriggersPerKindOutOfCache)
    ->Unit(benchmark::kMicrosecond);

// One landblock per iteration, cycling over 4096 landblocks of varied terrain, through the
// library's extractor or through the std::map baseline. Both give equal triggers on every
// landblock, which is checked before timing.
template <auto Bake>
void bake_ambient_per_landblock(benchmark::State& state) {
  const auto region = bench_region();
  std::vector<std::vector<std::uint16_t>> terrain;
  for (std::uint32_t i = 0; i < 4096; ++i) {
    terrain.push_back(landblock_terrain(i * 37 % kWorldSide, i * 101 % kWorldSide));
  }
  for (const auto& codes : terrain) {
    if (qeb::ambient::bake_ambient_manifest(region, codes) != ambient_map_baseline(region, codes)) {
      state.SkipWithError("the extractor and the baseline disagree");
      return;
    }
  }
  std::size_t i = 0;
  std::size_t triggers = 0;
  for (auto _ : state) {
    const auto out = Bake(region, terrain[i]);
    triggers += out.size();
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % terrain.size();
  }
  state.counters["triggers_per_landblock"] =
      static_cast<double>(triggers) / static_cast<double>(state.iterations());
}

void BM_bake_ambient_manifest_per_landblock(benchmark::State& state) {
  bake_ambient_per_landblock<&qeb::ambient::bake_ambient_manifest>(state);
}
BENCHMARK(BM_bake_ambient_manifest_per_landblock);

void BM_ambient_map_baseline_per_landblock(benchmark::State& state) {
  bake_ambient_per_landblock<&ambient_map_baseline>(state);
}
BENCHMARK(BM_ambient_map_baseline_per_landblock);

// A whole motion table per iteration; the callback hands out a copy of each animation, as a
// pipeline's lookup hands out owned records.
void BM_bake_anim_sound_manifest(benchmark::State& state) {
  const auto world = bench_motion_world(static_cast<std::size_t>(state.range(0)));
  const quillmarsh_dat::file_type::setup_model::SetupModel setup{};
  std::size_t triggers = 0;
  for (auto _ : state) {
    const auto out = qeb::anim_sound::bake_anim_sound_manifest(
        0x02000001U, setup, world.table,
        [&](std::uint32_t id) -> std::optional<animation::Animation> {
          const auto it = world.animations.find(id);
          if (it == world.animations.end()) {
            return std::nullopt;
          }
          return it->second;
        });
    triggers = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["triggers"] = static_cast<double>(triggers);
}
BENCHMARK(BM_bake_anim_sound_manifest)->Arg(500)->Unit(benchmark::kMicrosecond);

// Bakes and writes the landblocks first, first + step, ...; returns the bytes written.
std::size_t bake_world_slice(const World& w, std::size_t first, std::size_t step) {
  std::size_t bytes = 0;
  for (std::size_t lb = first; lb < w.terrain.size(); lb += step) {
    qeb::landblock::LandblockEventBake bake;
    bake.ambient_triggers = qeb::ambient::bake_ambient_manifest(w.region, w.terrain[lb]);
    bake.landblock_id = static_cast<std::uint32_t>(lb) << 16U | 0xFFFFU;
    const auto out = qeb::landblock::to_jsonl_bytes(bake);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
  }
  return bytes;
}

void BM_whole_world_ambient_and_write(benchmark::State& state) {
  const World& w = bench_world();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = bake_world_slice(w, 0, 1);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["landblocks"] = static_cast<double>(w.terrain.size());
}
BENCHMARK(BM_whole_world_ambient_and_write)->Unit(benchmark::kMillisecond);

// The same world split over every hardware thread, as a pipeline would run it.
void BM_whole_world_ambient_and_write_all_threads(benchmark::State& state) {
  const World& w = bench_world();
  const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::size_t> written(threads, 0);
    {
      std::vector<std::jthread> pool;
      for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] { written[t] = bake_world_slice(w, t, threads); });
      }
    }
    bytes = 0;
    for (const std::size_t n : written) {
      bytes += n;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["threads"] = threads;
}
BENCHMARK(BM_whole_world_ambient_and_write_all_threads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quillmarsh_bench
