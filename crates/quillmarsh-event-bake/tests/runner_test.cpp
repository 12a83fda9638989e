// Tests of the runner adapter, each run in a child process: the fixture table of deliberately
// failing checks, the command line of the real self-check executable, and the file and line with
// which the checks of both are registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/child_process.hpp"

namespace {

using quillmarsh_event_bake::test_support::run_program;
using quillmarsh_event_bake::test_support::RunResult;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

constexpr std::string_view kFixtureFile =
    "crates/quillmarsh-event-bake/tests/runner_fixture/fixture.cpp";

// "file:line:column" of the assertion marked `marker` in the fixture source, as the compiler
// reports it: g++ gives the first character of the assertion, clang its closing parenthesis.
std::string location_of(std::string_view marker) {
  // The location is worked out from the source at run time, so lines may be added to or moved in
  // the fixture without editing these tests.
  std::ifstream in(std::string(QUILLMARSH_SOURCE_ROOT) + "/" + std::string(kFixtureFile));
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    // The first line with the marker wins, so a marker's text must not occur in a comment earlier
    // in the fixture.
    const auto mark = line.find("// " + std::string(marker));
    if (mark == std::string::npos) {
      continue;
    }
#if defined(__clang__)
    // The search runs backwards from the marker, so it finds the parenthesis that closes the
    // assertion; adding 1 turns the index from 0 into a column from 1. For the @condition line the
    // parenthesis is at index 26, hence column 27.
    const std::size_t column = line.rfind(')', mark) + 1;
#else
    // With an indentation of two spaces the first character is at index 2, hence column 3.
    const std::size_t column = line.find_first_not_of(' ') + 1;
#endif
    return std::string(kFixtureFile) + ":" + std::to_string(number) + ":" + std::to_string(column);
  }
  // This text is not a location the runner reports, so a caller's search fails, while the text
  // itself names the missing marker.
  return "marker " + std::string(marker) + " not found";
}

// The whole fixture table runs once in a child process, and the tests of this suite share its
// result read-only. They can therefore run in any order or singly.
class FixtureTable : public testing::Test {
 protected:
  // With no arguments the fixture runs its whole table, the failing checks included.
  static void SetUpTestSuite() { all_ = new RunResult(run_program(QUILLMARSH_RUNNER_FIXTURE, "")); }
  static void TearDownTestSuite() {
    delete all_;
    all_ = nullptr;
  }
  static const RunResult& all() { return *all_; }

 private:
  static RunResult* all_;
};
RunResult* FixtureTable::all_ = nullptr;

TEST_F(FixtureTable, AFailingCheckMakesTheExitStatus101) { EXPECT_EQ(all().exit_status, 101); }

TEST_F(FixtureTable, FailuresLeaveTheOtherChecksOutcomesUnchanged) {
  const std::string& out = all().output;
  // The space after the name ends it; without it, this search would also be satisfied by
  // passes_after_failures.
  EXPECT_TRUE(contains(out, "[       OK ] fixture.tests.passes ")) << out;
  EXPECT_TRUE(contains(out, "[       OK ] fixture.tests.passes_after_failures ")) << out;
  for (const char* failing : {"condition_fails", "condition_with_message_fails", "equality_fails",
                              "positional_read_fails", "tolerance_fails", "tolerance_nan_fails"}) {
    EXPECT_TRUE(contains(out, std::string("[  FAILED  ] fixture.tests.") + failing + " "))
        << failing << "\n"
        << out;
  }
  // Matches the six names in the loop above; a failing check added to the fixture must change
  // both.
  EXPECT_TRUE(contains(out, "6 FAILED TESTS")) << out;
}

// Each marker is paired with pieces of text the output must hold. The pieces are searched for
// separately, so their order and what lies between them are not checked. The @nan case also fixes
// the spelling NaN, which a standard stream does not print by itself.
TEST_F(FixtureTable, EachAssertionReportsItsMessageAndLocation) {
  struct Case {
    const char* marker;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"@condition", {"assertion failed: two + two == 5"}},
      {"@message", {"fixture list must hold one entry"}},
      {"@equality", {"assertion `left == right` failed", "  left: [1, 2]", " right: [1, 3]"}},
      {"@tolerance", {"assertion failed: |0.5F - 0.75F| < 1e-6F", "  left: 0.5", " right: 0.75"}},
      {"@nan", {"left: NaN", " right: 0.8"}},
  };
  const std::string& out = all().output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    EXPECT_TRUE(contains(out, "at " + location_of(c.marker))) << out;
    for (const std::string& part : c.expected) {
      EXPECT_TRUE(contains(out, part)) << part << "\n" << out;
    }
  }
}

// The failing read stands in the middle of its line, after "const int value =", where the column
// rules of location_of for assertions do not apply. Only the file and line are compared.
TEST_F(FixtureTable, APositionalReadOutOfRangeReportsPositionAndLength) {
  const std::string& out = all().output;
  EXPECT_TRUE(contains(out, "index out of bounds: the len is 3 but the index is 5")) << out;
  const std::string loc = location_of("@position");
  const std::string file_and_line = loc.substr(0, loc.rfind(':'));
  EXPECT_TRUE(contains(out, "at " + file_and_line + ":")) << out;
}

// One command line with the exit status it must give and texts that must each occur somewhere in
// its output.
struct CommandCase {
  const char* args;
  int exit_status;
  std::vector<std::string> expected;
};

void run_cases(const char* program, const std::vector<CommandCase>& cases) {
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.args);
    // Each case starts a new process, so no selection or flag carries over from the case before.
    const RunResult r = run_program(program, c.args);
    EXPECT_EQ(r.exit_status, c.exit_status) << r.output;
    for (const std::string& part : c.expected) {
      EXPECT_TRUE(contains(r.output, part)) << part << "\n" << r.output;
    }
  }
}

// A bare filter matches part of a name, so "passes" also selects passes_after_failures and
// "tolerance" selects two checks. With --exact the whole name fixture::tests::passes is needed;
// "passes" alone then selects nothing, which still exits with 0. An unknown option exits with 101,
// like a failed check.
TEST(RunnerCommandLine, SelectsChecksOfTheFixtureTable) {
  run_cases(QUILLMARSH_RUNNER_FIXTURE,
            {
                {"passes", 0, {"2 tests from 1 test suite ran", "[  PASSED  ] 2 tests"}},
                {"--exact fixture::tests::passes", 0, {"1 test from 1 test suite ran"}},
                {"--exact passes", 0, {"0 tests from 0 test suites ran"}},
                {"tolerance", 101, {"2 tests from 1 test suite ran", "2 FAILED TESTS"}},
                {"'--gtest_filter=*equality*'", 101, {"1 test from 1 test suite ran"}},
                {"--no-such-flag", 101, {"unknown option '--no-such-flag'", "usage: "}},
            });
}

TEST(RunnerCommandLine, SelectsChecksOfTheSelfCheckExecutable) {
  const std::string program = QUILLMARSH_SELF_CHECK;
  // An empty path means that this build has no self-check executable, so the test is skipped, not
  // failed.
  if (program.empty()) {
    GTEST_SKIP() << "the self-check executable is not part of this build";
  }
  // The runner's own filters spell a check with "::", while GoogleTest's filter, listing and
  // results use the dotted suite name. These cases cover both spellings on the real table.
  run_cases(QUILLMARSH_SELF_CHECK,
            {
                {"ambient::tests::uniform",
                 0,
                 {"1 test from 1 test suite ran",
                  "[       OK ] ambient.tests.uniform_lb_emits_one_trigger_with_all_81_verts"}},
                {"--exact ambient::tests::stb_index_minus_one_emits_no_trigger",
                 0,
                 {"1 test from 1 test suite ran"}},
                {"--no-such-flag", 101, {"usage: "}},
                {"'--gtest_filter=*determinism*'",
                 0,
                 {"[       OK ] ambient.tests.determinism_repeated_call_returns_equal"}},
                {"--gtest_list_tests", 0, {"ambient.tests.\n  continuous_flag_tracks_base_chance"}},
            });
}

// The programs that hand a table to the runner: the fixture, and the self-check executable when
// this build has it.
std::vector<std::string> runner_programs() {
  std::vector<std::string> programs = {QUILLMARSH_RUNNER_FIXTURE};
  if (!std::string_view(QUILLMARSH_SELF_CHECK).empty()) {
    programs.emplace_back(QUILLMARSH_SELF_CHECK);
  }
  return programs;
}

// The third command line puts -h between a filter and --exact, so help must win wherever it stands
// and whatever else is selected.
TEST(RunnerCommandLine, HelpPrintsTheUsageThenGoogleTestsHelpAndRunsNothing) {
  for (const std::string& program : runner_programs()) {
    for (const char* args : {"--help", "-h", "passes -h --exact"}) {
      SCOPED_TRACE(program + " " + args);
      const RunResult r = run_program(program, args);
      EXPECT_EQ(r.exit_status, 0);
      const std::size_t usage = r.output.find("usage: quillmarsh-event-bake [--exact] [FILTER...]");
      const std::size_t gtest_help =
          r.output.find("This program contains tests written using Google Test.");
      // Both positions are needed for the slice below, and substr throws when its start is npos,
      // so a missing text ends the test here.
      ASSERT_NE(usage, std::string::npos) << r.output;
      ASSERT_NE(gtest_help, std::string::npos) << r.output;
      EXPECT_LT(usage, gtest_help) << r.output;
      // The text between the two headings is the runner's own, so a phrase that appears only in
      // GoogleTest's help cannot satisfy the checks below.
      const std::string ours = r.output.substr(usage, gtest_help - usage);
      for (const char* part :
           {"FILTER   run only the checks whose name (module::tests::name) contains FILTER",
            "--exact  match FILTER against whole names",
            "GoogleTest sees each check as suite module.tests and test name",
            "Exit status: 0 when every selected check passed, 101 when any failed"}) {
        EXPECT_TRUE(contains(ours, part)) << part << "\n" << r.output;
      }
      // GoogleTest prints this banner when it starts running tests, so its absence shows that
      // nothing ran.
      EXPECT_FALSE(contains(r.output, "[==========]")) << r.output;
    }
  }
}

// The value of attribute `key` of the XML element that starts at `element`.
std::string attribute(const std::string& xml, std::size_t element, std::string_view key) {
  // The leading space keeps the key "name" from matching the end of a longer attribute such as
  // classname. The opening quote belongs to the pattern, so the value starts right behind the
  // match.
  const std::string opening = " " + std::string(key) + "=\"";
  const std::size_t start = xml.find(opening, element) + opening.size();
  return xml.substr(start, xml.find('"', start) - start);
}

// Line `number` (from 1) of `file` of the source tree; empty when there is no such line.
std::string source_line(const std::string& file, std::size_t number) {
  std::ifstream in(std::string(QUILLMARSH_SOURCE_ROOT) + "/" + file);
  std::string line;
  for (std::size_t n = 1; std::getline(in, line); ++n) {
    if (n == number) {
      return line;
    }
  }
  return {};
}

// Every check that the runner registers carries, as GoogleTest lists it, the file and the line on
// which its function's name is defined.
TEST(RunnerRegistration, EveryCheckIsRegisteredAtItsFunctionsDefinition) {
  for (const std::string& program : runner_programs()) {
    SCOPED_TRACE(program);
    // The list is named after the program, so the two programs do not overwrite each other's.
    const std::filesystem::path xml_path =
        std::filesystem::path(QUILLMARSH_SCRATCH_DIR) /
        (std::filesystem::path(program).filename().string() + "_list.xml");
    std::filesystem::create_directories(xml_path.parent_path());
    // Listing runs no check, so even the fixture with its failing checks must exit with 0 here.
    const RunResult r =
        run_program(program, "--gtest_list_tests --gtest_output=xml:" + xml_path.string());
    ASSERT_EQ(r.exit_status, 0) << r.output;
    std::ifstream in(xml_path);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t checks = 0;
    // Starting one past the last match moves on to the next element. The space in the pattern
    // makes it match the element name as a whole.
    for (std::size_t at = xml.find("<testcase "); at != std::string::npos;
         at = xml.find("<testcase ", at + 1)) {
      ++checks;
      const std::string name = attribute(xml, at, "name");
      const std::string file = attribute(xml, at, "file");
      const std::size_t line = std::stoul(attribute(xml, at, "line"));
      SCOPED_TRACE(testing::Message() << name << " at " << file << ':' << line);
      // The 9 is the length of "void " plus "() {", so the comparison covers the start of the line
      // up to the brace. For passes, that is the first 15 characters of "void passes() {}". A
      // definition must therefore start in the first column with its opening brace on the same
      // line.
      EXPECT_EQ(source_line(file, line).substr(0, name.size() + 9), "void " + name + "() {");
    }
    // Without this, a list with no test cases would pass, since the loop would check nothing.
    EXPECT_GT(checks, 0U) << xml;
  }
}

}  // namespace
