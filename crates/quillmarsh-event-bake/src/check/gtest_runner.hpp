// Hands a static table of checks to GoogleTest and runs the selected ones.
//
// Command line: bare arguments select the checks whose registered name (`module::tests::name`)
// contains one of them; `--exact` makes them match whole names; `--help` and `-h` print the usage,
// then GoogleTest's help; GoogleTest's own `--gtest_*` flags keep working. GoogleTest sees each
// check as suite `module.tests`, test `name` (its filters split at `:`), so a filter such as
// `--gtest_filter='ambient.tests.*'` selects a module. A failed check reports its assertion's
// message with file, line and column.
//
// Exit status: 0 when every selected check passed (and after the help), 101 when any failed or the
// arguments were invalid.
#ifndef QUILLMARSH_EVENT_BAKE_CHECK_GTEST_RUNNER_HPP_
#define QUILLMARSH_EVENT_BAKE_CHECK_GTEST_RUNNER_HPP_

#include <span>
#include <string>

#include "check/check.hpp"

namespace quillmarsh_event_bake::check {

inline constexpr int kExitFailure = 101;

// The name under which GoogleTest knows a check: `ambient::tests::x` becomes `ambient.tests.x`.
[[nodiscard]] std::string gtest_name_of(std::string_view registered_name);

// Registers the selected checks of `table` with GoogleTest, runs them and returns the exit status.
int run_check_table(std::span<const CheckRegistration> table, int argc, char** argv);

}  // namespace quillmarsh_event_bake::check

#endif  // QUILLMARSH_EVENT_BAKE_CHECK_GTEST_RUNNER_HPP_
