// Proves the self-check table against the committed sources (38 names, unique and in ascending
// byte order, every row's line and column those of its check function's name in its module's source
// file), and the generator that writes the table's rows against small made-up sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.hpp"
#include "check/checks.hpp"
#include "test_support/child_process.hpp"

namespace quillmarsh_event_bake {
namespace {

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

TEST(CheckTable, HoldsThirtyEightNamesUniqueAndInAscendingByteOrder) {
  const auto table = check_table();
  // The executable's contract is a table of 38 checks; a check dropped from both the list and its
  // source would otherwise pass unnoticed.
  ASSERT_EQ(table.size(), std::size_t{38});
  for (std::size_t i = 1; i < table.size(); ++i) {
    // std::string_view compares bytes as unsigned char, which is byte order.
    EXPECT_LT(table[i - 1].name, table[i].name) << "row " << i;
  }
}

TEST(CheckTable, EveryRowNamesItsModulesSourceAndFunction) {
  for (const check::CheckRegistration& row : check_table()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_NE(row.check_fn, nullptr);
    const std::string_view name = row.name;
    const auto sep = name.find("::tests::");
    ASSERT_NE(sep, std::string_view::npos);
    const std::string module(name.substr(0, sep));
    EXPECT_EQ(row.source_file, "crates/quillmarsh-event-bake/src/" + module + ".cpp");
  }
}

TEST(CheckTable, EveryRowPointsAtItsCheckFunctionsName) {
  for (const check::CheckRegistration& row : check_table()) {
    SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.start_line) + ":" +
                 std::to_string(row.start_column));
    const std::string_view function = check::function_name_of(row.name);
    const auto lines =
        read_lines(std::string(QUILLMARSH_SOURCE_ROOT) + "/" + std::string(row.source_file));
    ASSERT_FALSE(lines.empty()) << "cannot read " << row.source_file;
    EXPECT_EQ(row.end_line, row.start_line);
    EXPECT_EQ(row.end_column - row.start_column, function.size());
    ASSERT_GE(row.start_line, 1U);
    ASSERT_LE(row.start_line, lines.size());
    ASSERT_GE(row.start_column, 1U);
    const std::string& line = lines[row.start_line - 1];
    const std::size_t begin = row.start_column - 1;
    const std::size_t end = row.end_column - 1;
    ASSERT_LE(end, line.size());
    EXPECT_EQ(line.substr(begin, end - begin), function);
    EXPECT_TRUE(begin == 0 || !is_ident_char(line[begin - 1]));
    EXPECT_TRUE(end == line.size() || !is_ident_char(line[end]));
    // The name is a definition, not a mention.
    EXPECT_EQ(line.substr(end, 4), "() {");
    // And the only line of its source that has that form, so that a copy in a comment or a disabled
    // block cannot be the one the row points at.
    const std::string definition = "void " + std::string(function) + "() {";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(definition); }),
              1);
  }
}

// ---- The generator of the rows ----

// A list of three checks in two modules, and the module sources that define them: m with a
// function of its own before its tests namespace and a builder inside it, neither of them a check.
const std::string kList =
    "// The checks.\n"
    "namespace outer::m::tests {\n"
    "void alpha_passes();\n"
    "void beta_passes();\n"
    "}  // namespace outer::m::tests\n"
    "\n"
    "namespace outer::n::tests {\n"
    "void gamma();\n"
    "}  // namespace outer::n::tests\n";
const std::string kModuleM =
    "// Module m.\n"
    "void product() {}\n"
    "namespace outer::m {\n"
    "namespace tests {\n"
    "namespace {\n"
    "int builder() { return 1; }\n"
    "}  // namespace\n"
    "\n"
    "void alpha_passes() {\n"
    "  builder();\n"
    "}\n"
    "\n"
    "void beta_passes() {}\n"
    "}  // namespace tests\n"
    "}  // namespace outer::m\n";
const std::string kModuleN = "namespace outer::n::tests {\nvoid gamma() {}\n}\n";

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Writes `list` and the sources of m and n under `root`, and runs the generator on them into
// `root`/rows.inc.
test_support::RunResult generate(const std::filesystem::path& root, const std::string& list,
                                 const std::string& module_m) {
  write_file(root / "list.hpp", list);
  write_file(root / "mods/m.cpp", module_m);
  write_file(root / "mods/n.cpp", kModuleN);
  std::filesystem::remove(root / "rows.inc");
  return test_support::run_program(
      QUILLMARSH_CMAKE_COMMAND,
      "-DCHECK_LIST=" + (root / "list.hpp").string() + " -DSOURCE_ROOT=" + root.string() +
          " -DMODULE_DIR=mods -DMODULES=m,n -DOUTPUT=" + (root / "rows.inc").string() + " -P " +
          QUILLMARSH_CHECK_ROWS_SCRIPT);
}

const std::filesystem::path kScratch(QUILLMARSH_SCRATCH_DIR);

TEST(CheckRowsGenerator, WritesEveryListedCheckAtItsDefinition) {
  const std::filesystem::path root = kScratch / "rows";
  const test_support::RunResult r = generate(root, kList, kModuleM);
  ASSERT_EQ(r.exit_status, 0) << r.output;
  std::vector<std::string> rows;
  for (const std::string& line : read_lines((root / "rows.inc").string())) {
    if (!line.starts_with("//")) {
      rows.push_back(line);
    }
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      R"(QM_CHECK_ROW(m, alpha_passes, "mods/m.cpp", 9, 6))",
                      R"(QM_CHECK_ROW(m, beta_passes, "mods/m.cpp", 13, 6))",
                      R"(QM_CHECK_ROW(n, gamma, "mods/n.cpp", 2, 6))",
                  }));
}

TEST(CheckRowsGenerator, FailsWhenTheListAndTheSourcesDisagree) {
  struct Case {
    const char* name;
    std::string list;
    std::string module_m;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a check defined but not listed",
       kList,
       replaced(kModuleM, "void beta_passes() {}\n", "void beta_passes() {}\n\nvoid delta() {}\n"),
       {"mods/m.cpp:15: the check delta is not listed in list.hpp"}},
      {"a check renamed in its source only",
       kList,
       replaced(kModuleM, "beta_passes", "beta_renamed"),
       {"mods/m.cpp:13: the check beta_renamed is not listed in list.hpp",
        "list.hpp: m::tests::beta_passes is listed but mods/m.cpp defines no "
        "`void beta_passes() {`"}},
      {"names out of order",
       replaced(kList, "void alpha_passes();\nvoid beta_passes();",
                "void beta_passes();\nvoid alpha_passes();"),
       kModuleM,
       {"list.hpp: m::tests::alpha_passes must come before m::tests::beta_passes"}},
      {"a name listed twice",
       replaced(kList, "void beta_passes();", "void beta_passes();\nvoid beta_passes();"),
       kModuleM,
       {"list.hpp: m::tests::beta_passes is listed twice"}},
      {"a module without a source",
       kList + "namespace outer::q::tests {\nvoid omega();\n}\n",
       kModuleM,
       {"list.hpp: q::tests::omega names a module without a source of its own"}},
      // A check's line that begins more than one line of its module leaves its row two candidates.
      {"a check's line copied into a block comment before it",
       kList,
       replaced(kModuleM, "void alpha_passes() {\n",
                "/*\nvoid alpha_passes() {\n*/\nvoid alpha_passes() {\n"),
       {"mods/m.cpp:10: the check alpha_passes is defined here and again at mods/m.cpp:12"}},
      {"a check's line in a disabled block before the tests namespace",
       kList,
       "#if 0\nvoid beta_passes() {}\n#endif\n" + kModuleM,
       {"mods/m.cpp:2: the check beta_passes is defined here and again at mods/m.cpp:16"}},
      {"a check defined three times",
       kList,
       replaced(kModuleM, "void beta_passes() {}\n",
                "void beta_passes() {}\nvoid beta_passes() {}\nvoid beta_passes() {}\n"),
       {"mods/m.cpp:13: the check beta_passes is defined here and again at mods/m.cpp:14",
        "mods/m.cpp:13: the check beta_passes is defined here and again at mods/m.cpp:15"}},
      {"an unlisted check defined twice",
       kList,
       replaced(kModuleM, "void beta_passes() {}\n",
                "void beta_passes() {}\n\nvoid delta() {}\nvoid delta() {}\n"),
       {"mods/m.cpp:15: the check delta is not listed in list.hpp",
        "mods/m.cpp:16: the check delta is not listed in list.hpp"}},
      {"a check defined only before its tests namespace",
       kList,
       replaced(replaced(kModuleM, "\nvoid beta_passes() {}\n", "\n"), "void product() {}",
                "void beta_passes() {}"),
       {"list.hpp: m::tests::beta_passes is listed but mods/m.cpp defines no "
        "`void beta_passes() {` in its tests namespace (its line 2 stands before the namespace "
        "opens)"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::filesystem::path root = kScratch / ("mismatch" + std::to_string(i));
    const test_support::RunResult r = generate(root, c.list, c.module_m);
    EXPECT_NE(r.exit_status, 0) << r.output;
    for (const std::string& part : c.expected) {
      EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "rows.inc"));
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake
