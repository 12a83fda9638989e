// fmt_f32 beside the two standard ways of writing a float with six decimals, per magnitude class.
// Each iteration formats one float, so the reported time is the time per float.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "quillmarsh_event_bake/landblock.hpp"
#include "synthetic.hpp"

namespace quillmarsh_bench {
namespace {

// Each loop starts on a cache line of its own, so that its timing does not move with the layout of
// the code around it (a change elsewhere in the binary once moved these loops by 16 bytes and their
// times by 3%).

[[gnu::aligned(64)]] void BM_fmt_f32(benchmark::State& state, Magnitude magnitude) {
  const std::vector<float> values = floats_of(magnitude);
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = quillmarsh_event_bake::landblock::fmt_f32(values[i]);
    benchmark::DoNotOptimize(text.data());
    i = (i + 1) % values.size();
  }
}

[[gnu::aligned(64)]] void BM_to_chars_fixed6(benchmark::State& state, Magnitude magnitude) {
  const std::vector<float> values = floats_of(magnitude);
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto result =
        std::to_chars(buf, buf + sizeof buf, values[i], std::chars_format::fixed, 6);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}

[[gnu::aligned(64)]] void BM_snprintf_6f(benchmark::State& state, Magnitude magnitude) {
  const std::vector<float> values = floats_of(magnitude);
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const int n = std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(values[i]));
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}

#define QUILLMARSH_NUMBER_BENCH(magnitude, name)                     \
  BENCHMARK_CAPTURE(BM_fmt_f32, name, Magnitude::magnitude);         \
  BENCHMARK_CAPTURE(BM_to_chars_fixed6, name, Magnitude::magnitude); \
  BENCHMARK_CAPTURE(BM_snprintf_6f, name, Magnitude::magnitude)

QUILLMARSH_NUMBER_BENCH(kUnit, unit);
QUILLMARSH_NUMBER_BENCH(kThousand, thousand);
QUILLMARSH_NUMBER_BENCH(kMillion, million);
QUILLMARSH_NUMBER_BENCH(kEighths128, eighths128);
QUILLMARSH_NUMBER_BENCH(kLarge, large);

}  // namespace
}  // namespace quillmarsh_bench
