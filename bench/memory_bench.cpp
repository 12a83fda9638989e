// What the writer's buffers cost in memory beside the time they take: per record shape, the
// capacity held and the peak heap during a write, each per byte of output; and a whole world of
// landblocks, each baked and written as its own record with every buffer kept, beside copying the
// same bytes into new buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "memory.hpp"
#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "synthetic.hpp"

namespace quillmarsh_bench {
namespace {

namespace qeb = quillmarsh_event_bake;
using qeb::landblock::LandblockEventBake;

// The records of `count` landblocks, every `step`-th of the world, each baked from its terrain.
std::vector<LandblockEventBake> landblock_bakes(std::size_t count, std::size_t step) {
  const World& w = bench_world();
  std::vector<LandblockEventBake> bakes;
  for (std::size_t i = 0; i < count; ++i) {
    LandblockEventBake bake;
    bake.ambient_triggers =
        qeb::ambient::bake_ambient_manifest(w.region, w.terrain[i * step % w.terrain.size()]);
    bakes.push_back(std::move(bake));
  }
  return bakes;
}

enum class Shape { kOneTrigger, kLandblocks, kLarge, kLongNumbers, kLongNames };

std::vector<LandblockEventBake> records_of(Shape shape) {
  switch (shape) {
    case Shape::kOneTrigger: {
      LandblockEventBake bake;
      bake.ambient_triggers = large_bake(1).ambient_triggers;
      return {bake};
    }
    case Shape::kLandblocks:
      return landblock_bakes(4096, 16);
    case Shape::kLarge:
      return {large_bake(4096)};
    case Shape::kLongNumbers:  // about as much output as kLarge
      return {long_number_bake(3000)};
    case Shape::kLongNames:
      return {long_name_bake(1024)};
  }
  return {};
}

// Writes each record of the shape in turn. Counters, from one write of every record before timing:
// the capacity of the buffers per byte of text, and the highest peak heap of a write per byte of
// its text.
void BM_to_jsonl_bytes_shape(benchmark::State& state, Shape shape) {
  const std::vector<LandblockEventBake> records = records_of(shape);
  std::size_t held = 0;
  std::size_t written = 0;
  double peak_ratio = 0;
  for (const LandblockEventBake& bake : records) {
    std::vector<std::uint8_t> out;
    const std::size_t peak = peak_heap_during([&] { out = qeb::landblock::to_jsonl_bytes(bake); });
    held += out.capacity();
    written += out.size();
    peak_ratio = std::max(peak_ratio, static_cast<double>(peak) / static_cast<double>(out.size()));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto out = qeb::landblock::to_jsonl_bytes(records[i]);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % records.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) *
                                                    static_cast<double>(written) /
                                                    static_cast<double>(records.size())));
  state.counters["output_bytes"] =
      static_cast<double>(written) / static_cast<double>(records.size());
  state.counters["capacity_per_byte"] = static_cast<double>(held) / static_cast<double>(written);
  state.counters["peak_heap_per_byte"] = peak_ratio;
}
BENCHMARK_CAPTURE(BM_to_jsonl_bytes_shape, one_trigger, Shape::kOneTrigger);
BENCHMARK_CAPTURE(BM_to_jsonl_bytes_shape, landblocks, Shape::kLandblocks);
BENCHMARK_CAPTURE(BM_to_jsonl_bytes_shape, large, Shape::kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_to_jsonl_bytes_shape, long_numbers, Shape::kLongNumbers)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_to_jsonl_bytes_shape, long_names, Shape::kLongNames)
    ->Unit(benchmark::kMicrosecond);

// Runs `fill` once per iteration into an empty set of buffers, one per landblock, and releases
// them untimed. Sets the time per landblock (through the items processed) and the bytes held
// (capacity) per byte of output; with `resident`, also the process's peak resident memory per
// byte of output, reset before the first iteration where the system allows it.
template <class Fill>
void keep_every_buffer(benchmark::State& state, bool resident, Fill fill) {
  std::vector<std::vector<std::uint8_t>> buffers;
  std::size_t held = 0;
  std::size_t written = 0;
  if (resident) {
    reset_peak_resident();
  }
  for (auto _ : state) {
    buffers.reserve(std::size_t{kWorldSide} * kWorldSide);
    fill(buffers);
    state.PauseTiming();
    held = 0;
    written = 0;
    for (const auto& b : buffers) {
      held += b.capacity();
      written += b.size();
    }
    buffers = {};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWorldSide} * kWorldSide);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
  state.counters["held_per_byte"] = static_cast<double>(held) / static_cast<double>(written);
  if (resident) {
    state.counters["peak_resident_per_byte"] =
        static_cast<double>(peak_resident_bytes()) / static_cast<double>(written);
  }
}

// Each landblock baked (ambient triggers) and written as its own record, every buffer kept.
void BM_world_bake_and_write_kept(benchmark::State& state) {
  const World& w = bench_world();
  keep_every_buffer(state, true, [&](std::vector<std::vector<std::uint8_t>>& buffers) {
    for (const auto& terrain : w.terrain) {
      LandblockEventBake bake;
      bake.ambient_triggers = qeb::ambient::bake_ambient_manifest(w.region, terrain);
      buffers.push_back(qeb::landblock::to_jsonl_bytes(bake));
    }
  });
}
BENCHMARK(BM_world_bake_and_write_kept)->Unit(benchmark::kMillisecond);

const std::vector<LandblockEventBake>& world_bakes() {
  static const std::vector<LandblockEventBake> bakes = landblock_bakes(
      std::size_t{kWorldSide} * kWorldSide, 1);  // built once, outside every timed region
  return bakes;
}

// The writer alone over the same records, baked beforehand.
void BM_world_write_kept(benchmark::State& state) {
  const std::vector<LandblockEventBake>& bakes = world_bakes();
  keep_every_buffer(state, false, [&](std::vector<std::vector<std::uint8_t>>& buffers) {
    for (const LandblockEventBake& bake : bakes) {
      buffers.push_back(qeb::landblock::to_jsonl_bytes(bake));
    }
  });
}
BENCHMARK(BM_world_write_kept)->Unit(benchmark::kMillisecond);

// The baseline of the writer: the same bytes, written beforehand, copied into new buffers of
// exactly their size.
void BM_world_copy_kept(benchmark::State& state) {
  static const std::vector<std::vector<std::uint8_t>> texts = [] {
    std::vector<std::vector<std::uint8_t>> written;
    for (const LandblockEventBake& bake : world_bakes()) {
      written.push_back(qeb::landblock::to_jsonl_bytes(bake));
    }
    return written;
  }();
  keep_every_buffer(state, false, [&](std::vector<std::vector<std::uint8_t>>& buffers) {
    for (const auto& text : texts) {
      buffers.emplace_back(text.begin(), text.end());
    }
  });
}
BENCHMARK(BM_world_copy_kept)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmarsh_bench
