// A table of deliberately failing checks beside two passing ones, for the runner's own tests. Each
// failing assertion carries a marker comment by which the test finds its line. The list of checks
// below and their definitions after it make the table's rows, as the self-check table's are made.
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "check/assert.hpp"
#include "check/check.hpp"
#include "check/gtest_runner.hpp"

namespace fixture::tests {
void condition_fails();
void condition_with_message_fails();
void equality_fails();
void passes();
void passes_after_failures();
void positional_read_fails();
void tolerance_fails();
void tolerance_nan_fails();
}  // namespace fixture::tests

namespace fixture::tests {

using quillmarsh_event_bake::check::at;

void condition_fails() {
  const int two = 2;
  QM_ASSERT(two + two == 5);  // @condition
}

void condition_with_message_fails() {
  QM_ASSERT_MSG(std::vector<int>{}.size() == 1, "fixture list must hold one entry");  // @message
}

void equality_fails() {
  const std::vector<std::uint32_t> found{1, 2};
  QM_ASSERT_EQ(found, (std::vector<std::uint32_t>{1, 3}));  // @equality
}

void passes() {}

void passes_after_failures() { QM_ASSERT_EQ(1 + 1, 2); }

void positional_read_fails() {
  const std::vector<int> three{1, 2, 3};
  const int value = at(three, 5);  // @position
  QM_ASSERT(value == 0);
}

void tolerance_fails() {
  QM_ASSERT_NEAR(0.5F, 0.75F, 1e-6F);  // @tolerance
}

void tolerance_nan_fails() {
  QM_ASSERT_NEAR(std::numeric_limits<float>::quiet_NaN(), 0.8F, 1e-6F);  // @nan
}

}  // namespace fixture::tests

namespace {

constexpr quillmarsh_event_bake::check::CheckRegistration kTable[] = {
#include "fixture_rows.inc"
};

}  // namespace

int main(int argc, char** argv) {
  return quillmarsh_event_bake::check::run_check_table(kTable, argc, argv);
}
