// The check contract: what a self-check is, how it is registered, and how it passes or fails.
//
// A check is a function without arguments. It passes by returning and fails only through an
// assertion (assert.hpp), which unwinds it with a `CheckFailure`; `run_check` turns that into the
// check's result. Registration records are static and read-only: the entry passes a table of them,
// in ascending byte order of their names, to the runner adapter (gtest_runner.hpp). The build
// writes a table's rows from its list of checks and their sources (`QM_CHECK_ROW` below).
#ifndef QUILLMARSH_EVENT_BAKE_CHECK_CHECK_HPP_
#define QUILLMARSH_EVENT_BAKE_CHECK_CHECK_HPP_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace quillmarsh_event_bake::check {

// Where an assertion stands in the source. Line and column are as the compiler reports them for the
// assertion: g++ points at its first character, clang at its closing parenthesis.
struct SourceLocation {
  const char* file = "";
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// QM_CALLER_LOCATION_PARAMS declares trailing default parameters that capture the location of a
// function's caller, and QM_CALLER_LOCATION turns them into a `SourceLocation` inside the function.
// Both must be default arguments of the function itself: a location captured one call deeper would
// name the function's own declaration. There are two ways because neither serves both compilers:
// g++ 12 has no `__builtin_COLUMN`, and clang 14 has no `std::source_location` with libstdc++ 12.
#if defined(__cpp_lib_source_location)
#define QM_CALLER_LOCATION_PARAMS std::source_location qm_caller_ = std::source_location::current()
#define QM_CALLER_LOCATION                                                   \
  (::quillmarsh_event_bake::check::SourceLocation{                           \
      qm_caller_.file_name(), static_cast<std::uint32_t>(qm_caller_.line()), \
      static_cast<std::uint32_t>(qm_caller_.column())})
#else
#define QM_CALLER_LOCATION_PARAMS                                                         \
  const char *qm_caller_file_ = __builtin_FILE(), int qm_caller_line_ = __builtin_LINE(), \
             int qm_caller_column_ = __builtin_COLUMN()
#define QM_CALLER_LOCATION                                                                     \
  (::quillmarsh_event_bake::check::SourceLocation{qm_caller_file_,                             \
                                                  static_cast<std::uint32_t>(qm_caller_line_), \
                                                  static_cast<std::uint32_t>(qm_caller_column_)})
#endif

// The location of the expression that calls it; the assertion macros expand to such a call.
[[nodiscard]] constexpr SourceLocation here(QM_CALLER_LOCATION_PARAMS) noexcept {
  return QM_CALLER_LOCATION;
}

// What a failed check reports: the assertion's message and where the assertion stands.
struct CheckFailure {
  std::string message;
  std::string file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// The result of a check function: success, or the failure that ended it.
class CheckResult {
 public:
  static CheckResult success() { return {}; }
  static CheckResult failed(CheckFailure failure) {
    CheckResult result;
    result.failure_ = std::move(failure);
    return result;
  }

  [[nodiscard]] bool passed() const noexcept { return !failure_.has_value(); }
  [[nodiscard]] const std::optional<CheckFailure>& failure() const noexcept { return failure_; }

 private:
  CheckResult() = default;

  std::optional<CheckFailure> failure_;
};

// Thrown by a failed assertion and caught by `run_check` alone; deliberately not a
// `std::exception`, so that no handler in the code under test can swallow it.
class AssertionFailure {
 public:
  explicit AssertionFailure(CheckFailure failure) : failure_(std::move(failure)) {}
  [[nodiscard]] const CheckFailure& failure() const noexcept { return failure_; }

 private:
  CheckFailure failure_;
};

using CheckFn = CheckResult (*)();

// Runs the body of a check: success when it returns, the assertion's failure when one ends it.
template <void (*Body)()>
CheckResult run_check() {
  try {
    Body();
  } catch (const AssertionFailure& failure) {
    return CheckResult::failed(failure.failure());
  }
  return CheckResult::success();
}

enum class CheckKind : std::uint8_t { Unit, Integration, DocExample, Other };

// Whether a check is expected to fail, and with what message.
struct ExpectedFailure {
  enum class Kind : std::uint8_t { None, Any, WithMessage };
  Kind kind = Kind::None;
  std::string_view message;  // with `WithMessage`: text the failure message must contain
};

// One registered check.
struct CheckRegistration {
  std::string_view name;           // `module::tests::check_name`, unique in its table
  std::string_view source_file;    // path from the root of the source tree
  std::uint32_t start_line = 0;    // line of the check function's name
  std::uint32_t start_column = 0;  // column (from 1) of its first character
  std::uint32_t end_line = 0;      // the start line
  std::uint32_t end_column = 0;    // column just past its last character
  // Every check here is a plain unit check, run and expected to pass: these four are the same in
  // every record, so they are constants and the runner has no other case to handle.
  static constexpr bool ignored = false;
  static constexpr std::optional<std::string_view> ignore_reason = std::nullopt;
  static constexpr ExpectedFailure expected_failure{};
  static constexpr CheckKind kind = CheckKind::Unit;
  CheckFn check_fn = nullptr;
};

// The part of a registered name after its last `::`: the check function's own name.
[[nodiscard]] constexpr std::string_view function_name_of(std::string_view registered) noexcept {
  const auto pos = registered.rfind("::");
  return pos == std::string_view::npos ? registered : registered.substr(pos + 2);
}

// The check whose function name starts at `line`:`column` of `file`.
[[nodiscard]] constexpr CheckRegistration unit_check(std::string_view name, std::string_view file,
                                                     std::uint32_t line, std::uint32_t column,
                                                     CheckFn fn) noexcept {
  return CheckRegistration{
      .name = name,
      .source_file = file,
      .start_line = line,
      .start_column = column,
      .end_line = line,
      .end_column = column + static_cast<std::uint32_t>(function_name_of(name).size()),
      .check_fn = fn,
  };
}

}  // namespace quillmarsh_event_bake::check

// One row of a check table, as the build writes it from the sources (cmake/check_rows.cmake): the
// check `module::tests::name`, whose name stands at `line`:`column` of `file`. The rows of a table
// are its initialiser:
//
//   constexpr CheckRegistration kTable[] = {
//   #include "check_rows.inc"
//   };
#define QM_CHECK_ROW(module, name, file, line, column) \
  ::quillmarsh_event_bake::check::unit_check(          \
      #module "::tests::" #name, file, line, column,   \
      &::quillmarsh_event_bake::check::run_check<&module::tests::name>),

#endif  // QUILLMARSH_EVENT_BAKE_CHECK_CHECK_HPP_
