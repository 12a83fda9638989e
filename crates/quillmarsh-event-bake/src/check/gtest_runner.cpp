/*
 * Turns a table of registered checks into GoogleTest tests and runs those the command line
 * selects. A request for help is answered first and ends the call. Otherwise GoogleTest strips its
 * own flags from the arguments, the rest becomes a `Selection`, and each selected row is
 * registered with a factory for a `RegisteredCheck`. Registration must precede `RUN_ALL_TESTS`,
 * whose result becomes the exit status.
 */
#include "check/gtest_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillmarsh_event_bake::check {
namespace {

// Must view a whole string literal: `data()` goes to `fputs` and `fprintf`, which read up to the
// terminating NUL.
constexpr std::string_view kUsage =
    "usage: quillmarsh-event-bake [--exact] [FILTER...] [--gtest_* options]\n"
    "  FILTER   run only the checks whose name (module::tests::name) contains FILTER\n"
    "  --exact  match FILTER against whole names\n";

// Printed after the usage by --help and -h, before GoogleTest's own help.
constexpr std::string_view kHelp =
    "  --help, -h  print this help, then GoogleTest's\n"
    "\n"
    "GoogleTest sees each check as suite module.tests and test name, so\n"
    "--gtest_filter='ambient.tests.*' selects the checks of one module.\n"
    "\n"
    "Exit status: 0 when every selected check passed, 101 when any failed or an argument\n"
    "was not understood.\n"
    "\n";

// Runs one registered check and reports its failure through GoogleTest.
class RegisteredCheck : public testing::Test {
 public:
  explicit RegisteredCheck(const CheckRegistration& row) : row_(row) {}

  void TestBody() override {
    const CheckResult result = row_.check_fn();
    // `ADD_FAILURE_AT` takes only file and line, so the message text carries the column.
    if (const std::optional<CheckFailure>& failure = result.failure()) {
      ADD_FAILURE_AT(failure->file.c_str(), static_cast<int>(failure->line))
          << failure->message << "\n  at " << failure->file << ':' << failure->line << ':'
          << failure->column;
    }
  }

 private:
  // Refers to the table's own element, so the table must outlive the test run.
  const CheckRegistration& row_;
};

// Whether --help or -h stands before any `--`.
bool asks_for_help(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--") {
      return false;
    }
    if (arg == "--help" || arg == "-h") {
      return true;
    }
  }
  return false;
}

struct Selection {
  bool exact = false;
  // Views into argv, valid only while those strings live.
  std::vector<std::string_view> filters;

  // Filters combine as alternatives, and with none given every name passes, even under `--exact`.
  // Names are compared in their `::` form, not GoogleTest's dotted one.
  [[nodiscard]] bool selects(std::string_view name) const {
    return filters.empty() || std::ranges::any_of(filters, [&](std::string_view filter) {
             return exact ? name == filter : name.find(filter) != std::string_view::npos;
           });
  }
};

}  // namespace

std::string gtest_name_of(std::string_view registered_name) {
  std::string name;
  name.reserve(registered_name.size());
  for (std::size_t i = 0; i < registered_name.size(); ++i) {
    if (registered_name.compare(i, 2, "::") == 0) {
      name += '.';
      // Skips the second colon: in `ambient::tests::x` the match at 7 writes one dot and the loop
      // resumes at 9.
      ++i;
    } else {
      name += registered_name[i];
    }
  }
  return name;
}

int run_check_table(std::span<const CheckRegistration> table, int argc, char** argv) {
  if (asks_for_help(argc, argv)) {
    std::fputs(kUsage.data(), stdout);
    std::fputs(kHelp.data(), stdout);
    // GoogleTest prints its own help when it is given --help, and then runs nothing.
    std::string help_flag = "--help";
    std::array<char*, 3> help_argv = {argv[0], help_flag.data(), nullptr};
    int help_argc = 2;
    testing::InitGoogleTest(&help_argc, help_argv.data());
    return 0;
  }

  // GoogleTest takes its own flags out of argv; what stays is ours.
  testing::InitGoogleTest(&argc, argv);

  Selection selection;
  bool only_filters = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    // After `--`, even an argument such as `--exact` is a filter.
    if (only_filters || !arg.starts_with('-')) {
      selection.filters.push_back(arg);
    } else if (arg == "--") {
      only_filters = true;
    } else if (arg == "--exact") {
      selection.exact = true;
    } else {
      std::fprintf(stderr, "quillmarsh-event-bake: unknown option '%s'\n%s", argv[i],
                   kUsage.data());
      return kExitFailure;
    }
  }

  for (const CheckRegistration& row : table) {
    if (!selection.selects(row.name)) {
      continue;
    }
    const std::string full = gtest_name_of(row.name);
    // The last dot separates suite from test: `ambient.tests.x` splits at 13 into `ambient.tests`
    // and `x`.
    const std::size_t dot = full.rfind('.');
    const std::string suite = full.substr(0, dot);
    const std::string test = full.substr(dot + 1);
    const std::string file(row.source_file);
    // A `string_view` need not end in NUL, so a copy supplies the C string.
    testing::RegisterTest(suite.c_str(), test.c_str(), nullptr, nullptr, file.c_str(),
                          static_cast<int>(row.start_line),
                          [&row]() -> testing::Test* { return new RegisteredCheck(row); });
  }

  // Any nonzero GoogleTest result becomes 101.
  return RUN_ALL_TESTS() == 0 ? 0 : kExitFailure;
}

}  // namespace quillmarsh_event_bake::check
