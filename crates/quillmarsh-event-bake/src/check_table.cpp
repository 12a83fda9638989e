// The self-check table: one row per check of check/checks.hpp, in that list's order, which is
// ascending byte order of the registered names. The build writes the rows from the list and the
// module sources, with the line and column at which each check's name stands, so no position is
// kept by hand; a test proves them against the committed sources.
#include <span>

#include "check/check.hpp"
#include "check/checks.hpp"

namespace quillmarsh_event_bake {
namespace {

constexpr check::CheckRegistration kCheckTable[] = {
#include "check_rows.inc"
};

}  // namespace

std::span<const check::CheckRegistration> check_table() noexcept { return kCheckTable; }

}  // namespace quillmarsh_event_bake
