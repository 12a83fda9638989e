// The writer's work per byte of output, counted in instructions rather than time so that the
// machine's load cannot move it: writes the records of 4096 landblocks of the bench world, every
// 16th (the benchmarks' landblock records), once each, and prints how many bytes came out. Run it
// under callgrind with collection on only inside to_jsonl_bytes (bench/writer_callgrind.py does),
// and the instructions over those bytes are the writer's cost per byte, the buffer's allocation
// included.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "synthetic.hpp"

int main() {
  namespace qeb = quillmarsh_event_bake;
  constexpr std::size_t kRecords = 4096;
  constexpr std::size_t kStep = 16;
  const quillmarsh_bench::World& w = quillmarsh_bench::bench_world();
  std::vector<qeb::landblock::LandblockEventBake> records;
  for (std::size_t i = 0; i < kRecords; ++i) {
    qeb::landblock::LandblockEventBake bake;
    bake.ambient_triggers =
        qeb::ambient::bake_ambient_manifest(w.region, w.terrain[i * kStep % w.terrain.size()]);
    records.push_back(std::move(bake));
  }
  std::size_t bytes = 0;
  std::size_t checksum = 0;  // keeps every buffer's text in use
  for (const qeb::landblock::LandblockEventBake& bake : records) {
    const std::vector<std::uint8_t> out = qeb::landblock::to_jsonl_bytes(bake);
    bytes += out.size();
    checksum += out.empty() ? 0 : out[out.size() / 2];
  }
  std::printf("records %zu bytes %zu checksum %zu\n", records.size(), bytes, checksum);
  return 0;
}
