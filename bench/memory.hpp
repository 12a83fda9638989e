// Memory figures of the benchmarks: the heap's live bytes, as this binary's operator new and
// delete count them while a count runs, and the process's resident memory (Linux).
#ifndef QUILLMARSH_BENCH_MEMORY_HPP_
#define QUILLMARSH_BENCH_MEMORY_HPP_

#include <cstddef>
#include <utility>

namespace quillmarsh_bench {

// The most bytes of the heap that were live at once while `work` ran, beyond those live before it.
// One count at a time; allocations on every thread count.
void start_heap_count() noexcept;
[[nodiscard]] std::size_t stop_heap_count() noexcept;  // the peak since the start

template <class Work>
[[nodiscard]] std::size_t peak_heap_during(Work&& work) {
  start_heap_count();
  std::forward<Work>(work)();
  return stop_heap_count();
}

// The process's resident memory at its highest since `reset_peak_resident` (or since the process
// started, where the peak cannot be reset); 0 where the system does not tell.
[[nodiscard]] std::size_t peak_resident_bytes();
void reset_peak_resident();

}  // namespace quillmarsh_bench

#endif  // QUILLMARSH_BENCH_MEMORY_HPP_
