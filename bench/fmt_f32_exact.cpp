// Compares fmt_f32 with an exact oracle on 32-bit patterns: by default every one of the 2^32, or
// every STRIDE-th with --stride STRIDE. The oracle is glibc's printf("%.6f") on the float widened
// to double (widening is exact, and glibc prints the exact binary value correctly rounded, ties to
// even), with the number form's own tokens for zero, NaN and the infinities.
//
//   fmt_f32_exact [--stride N] [--threads N]
//
// Prints the first mismatches, a summary and the time taken; exits 1 on any mismatch.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "quillmarsh_event_bake/landblock.hpp"

namespace {

constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32U;
constexpr std::uint64_t kBlock = std::uint64_t{1} << 20U;  // patterns per unit of work
constexpr int kMismatchesShown = 20;

// Writes the oracle's text for `value` into `buf` and returns it.
std::string_view oracle(float value, char (&buf)[64]) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value > 0 ? "inf" : "-inf";
  }
  if (value == 0.0F) {
    return "0.000000";  // both zeros
  }
  const int n = std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(value));
  return {buf, static_cast<std::size_t>(n)};
}

std::uint64_t parse_count(const char* text, const char* what) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (end == text || *end != '\0' || v == 0) {
    std::fprintf(stderr, "fmt_f32_exact: %s must be a positive number, not '%s'\n", what, text);
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t stride = 1;
  unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--stride" && i + 1 < argc) {
      stride = parse_count(argv[++i], "--stride");
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(parse_count(argv[++i], "--threads"));
    } else {
      std::fprintf(stderr, "usage: fmt_f32_exact [--stride N] [--threads N]\n");
      return 2;
    }
  }

  // Work is handed out in blocks of indices (pattern = index * stride) from one counter, so threads
  // that draw cheap blocks take more of them.
  const std::uint64_t total = (kPatterns + stride - 1) / stride;
  std::atomic<std::uint64_t> next_block{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex report;
  int shown = 0;

  const auto start = std::chrono::steady_clock::now();
  {
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        char buf[64];
        for (;;) {
          const std::uint64_t first = next_block.fetch_add(kBlock);
          if (first >= total) {
            return;
          }
          const std::uint64_t last = std::min(total, first + kBlock);
          std::uint64_t local = 0;
          for (std::uint64_t index = first; index < last; ++index) {
            const auto bits = static_cast<std::uint32_t>(index * stride);
            const float value = std::bit_cast<float>(bits);
            const std::string got = quillmarsh_event_bake::landblock::fmt_f32(value);
            const std::string_view want = oracle(value, buf);
            if (got != want) {
              ++local;
              const std::lock_guard lock(report);
              if (shown < kMismatchesShown) {
                ++shown;
                std::printf("mismatch 0x%08X: fmt_f32 \"%s\", exact \"%.*s\"\n", bits, got.c_str(),
                            static_cast<int>(want.size()), want.data());
              }
            }
          }
          mismatches += local;
        }
      });
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf(
      "fmt_f32_exact: %llu of %llu patterns (stride %llu) on %u threads in %.1f s: %llu "
      "mismatches\n",
      static_cast<unsigned long long>(total), static_cast<unsigned long long>(kPatterns),
      static_cast<unsigned long long>(stride), threads, seconds,
      static_cast<unsigned long long>(mismatches.load()));
  return mismatches.load() == 0 ? 0 : 1;
}
