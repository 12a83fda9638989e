// Proves the self-check table against the committed sources: names unique and in ascending byte
// order, every row a plain unit check, and every row's line and column those of its check
// function's name in its module's source file.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.hpp"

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

// Where `void name()` is defined in `lines`, as "line:column", to say what a stale row should hold.
std::string definition_of(const std::vector<std::string>& lines, std::string_view name) {
  const std::string needle = "void " + std::string(name) + "() {";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto pos = lines[i].find(needle);
    if (pos != std::string::npos) {
      return std::to_string(i + 1) + ":" + std::to_string(pos + 6);
    }
  }
  return "nowhere";
}

TEST(CheckTable, NamesAreUniqueAndInAscendingByteOrder) {
  const auto table = check_table();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 1; i < table.size(); ++i) {
    // std::string_view compares bytes as unsigned char, which is byte order.
    EXPECT_LT(table[i - 1].name, table[i].name) << "row " << i;
  }
}

TEST(CheckTable, EveryRowIsAPlainUnitCheckOfItsModule) {
  for (const check::CheckRegistration& row : check_table()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_FALSE(row.ignored);
    EXPECT_FALSE(row.ignore_reason.has_value());
    EXPECT_EQ(row.expected_failure.kind, check::ExpectedFailure::Kind::None);
    EXPECT_EQ(row.kind, check::CheckKind::Unit);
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
    SCOPED_TRACE(std::string(row.name));
    const std::string_view function = check::function_name_of(row.name);
    const auto lines =
        read_lines(std::string(QUILLMARSH_SOURCE_ROOT) + "/" + std::string(row.source_file));
    ASSERT_FALSE(lines.empty()) << "cannot read " << row.source_file;
    const std::string where = "; the name stands at " + definition_of(lines, function);
    EXPECT_EQ(row.end_line, row.start_line);
    EXPECT_EQ(row.end_column - row.start_column, function.size());
    ASSERT_GE(row.start_line, 1U);
    ASSERT_LE(row.start_line, lines.size()) << where;
    ASSERT_GE(row.start_column, 1U);
    const std::string& line = lines[row.start_line - 1];
    const std::size_t begin = row.start_column - 1;
    const std::size_t end = row.end_column - 1;
    ASSERT_LE(end, line.size()) << where;
    EXPECT_EQ(line.substr(begin, end - begin), function) << where;
    EXPECT_TRUE(begin == 0 || !is_ident_char(line[begin - 1])) << where;
    EXPECT_TRUE(end == line.size() || !is_ident_char(line[end])) << where;
    // The name is a definition, not a mention.
    EXPECT_EQ(line.substr(end, 4), "() {") << where;
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake
