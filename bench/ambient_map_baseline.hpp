// The baseline of the ambient grouping: the extractor written the straightforward way, with a
// std::map from each (terrain type, scene type) key to a growing vector of positions. The
// benchmarks run it beside `bake_ambient_manifest` on the same landblocks, and check first that the
// two give equal triggers.
#ifndef QUILLMARSH_BENCH_AMBIENT_MAP_BASELINE_HPP_
#define QUILLMARSH_BENCH_AMBIENT_MAP_BASELINE_HPP_

#include <cstdint>
#include <span>
#include <vector>

#include "quillmarsh_dat/file_type/region.hpp"
#include "quillmarsh_event_bake/ambient.hpp"

namespace quillmarsh_bench {

[[nodiscard]] std::vector<quillmarsh_event_bake::ambient::AmbientTrigger> ambient_map_baseline(
    const quillmarsh_dat::file_type::region::Region& region,
    std::span<const std::uint16_t> terrain);

}  // namespace quillmarsh_bench

#endif  // QUILLMARSH_BENCH_AMBIENT_MAP_BASELINE_HPP_
