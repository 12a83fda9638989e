#include "memory.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace quillmarsh_bench {
namespace {

// Counting is off outside a count, so that it costs the other benchmarks one relaxed load per
// allocation and per release.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};

void count_allocation(void* p) noexcept {
  const auto bytes = static_cast<std::int64_t>(malloc_usable_size(p));
  const std::int64_t now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::int64_t high = peak.load(std::memory_order_relaxed);
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
}

// A field of /proc/self/status in bytes ("VmHWM"), or 0.
std::size_t status_bytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kib = 0;
  while (status >> key) {
    if (key == field + ":") {
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

}  // namespace

void start_heap_count() noexcept {
  live.store(0, std::memory_order_relaxed);
  peak.store(0, std::memory_order_relaxed);
  counting.store(true, std::memory_order_release);
}

std::size_t stop_heap_count() noexcept {
  counting.store(false, std::memory_order_release);
  return static_cast<std::size_t>(peak.load(std::memory_order_relaxed));
}

std::size_t peak_resident_bytes() { return status_bytes("VmHWM"); }

void reset_peak_resident() {
  std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to VmRSS; silently not allowed
}

}  // namespace quillmarsh_bench

// The replaceable allocation functions that all others forward to by default.
void* operator new(std::size_t bytes) {
  void* const p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  if (quillmarsh_bench::counting.load(std::memory_order_relaxed)) {
    quillmarsh_bench::count_allocation(p);
  }
  return p;
}

void operator delete(void* p) noexcept {
  if (p != nullptr && quillmarsh_bench::counting.load(std::memory_order_relaxed)) {
    quillmarsh_bench::live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                                     std::memory_order_relaxed);
  }
  std::free(p);
}

void operator delete(void* p, std::size_t /*bytes*/) noexcept { ::operator delete(p); }
