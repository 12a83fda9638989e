#include "check/gtest_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillmarsh_event_bake::check {
namespace {

constexpr std::string_view kUsage =
    "usage: quillmarsh-event-bake [--exact] [FILTER...] [--gtest_* options]\n"
    "  FILTER   run only the checks whose name (module::tests::name) contains FILTER\n"
    "  --exact  match FILTER against whole names\n";

// Runs one registered check and reports its outcome through GoogleTest.
class RegisteredCheck : public testing::Test {
 public:
  explicit RegisteredCheck(const CheckRegistration& row) : row_(row) {}

  void TestBody() override {
    const CheckResult result = row_.check_fn();
    const std::optional<CheckFailure>& failure = result.failure();
    switch (row_.expected_failure.kind) {
      case ExpectedFailure::Kind::None:
        if (failure) {
          ADD_FAILURE_AT(failure->file.c_str(), static_cast<int>(failure->line))
              << failure->message << "\n  at " << failure->file << ':' << failure->line << ':'
              << failure->column;
        }
        break;
      case ExpectedFailure::Kind::Any:
        EXPECT_TRUE(failure.has_value()) << row_.name << " was expected to fail but passed";
        break;
      case ExpectedFailure::Kind::WithMessage:
        EXPECT_TRUE(failure.has_value() &&
                    failure->message.find(row_.expected_failure.message) != std::string::npos)
            << row_.name << " was expected to fail with a message containing \""
            << row_.expected_failure.message << '"';
        break;
    }
  }

 private:
  const CheckRegistration& row_;
};

struct Selection {
  bool exact = false;
  std::vector<std::string_view> filters;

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
      ++i;
    } else {
      name += registered_name[i];
    }
  }
  return name;
}

int run_check_table(std::span<const CheckRegistration> table, int argc, char** argv) {
  // GoogleTest takes its own flags out of argv; what stays is ours.
  testing::InitGoogleTest(&argc, argv);

  Selection selection;
  bool only_filters = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (only_filters || !arg.starts_with('-')) {
      selection.filters.push_back(arg);
    } else if (arg == "--") {
      only_filters = true;
    } else if (arg == "--exact") {
      selection.exact = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage.data(), stdout);
      return 0;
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
    const std::size_t dot = full.rfind('.');
    const std::string suite = full.substr(0, dot);
    const std::string test = (row.ignored ? "DISABLED_" : "") + full.substr(dot + 1);
    const std::string file(row.source_file);
    testing::RegisterTest(suite.c_str(), test.c_str(), nullptr, nullptr, file.c_str(),
                          static_cast<int>(row.start_line),
                          [&row]() -> testing::Test* { return new RegisteredCheck(row); });
  }

  return RUN_ALL_TESTS() == 0 ? 0 : kExitFailure;
}

}  // namespace quillmarsh_event_bake::check
