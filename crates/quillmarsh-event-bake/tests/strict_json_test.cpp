// The strict JSON reader that tests and fuzz targets use to read the output back.
#include "test_support/strict_json.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace quillmarsh_event_bake::test_support {
namespace {

TEST(StrictJsonReader, RejectsWhatJsonForbids) {
  const std::string_view bad[] = {
      R"({"a":1,})",    R"({"a":01})",   R"({"a":1.})",       R"({"a":"x)",
      "{\"a\":\"\n\"}", R"({"a":"\x"})", R"({"a":"\ud800"})", "{\"a\":\"\xC0\xAF\"}",
      R"({"a": 1})",    R"({"a":1}{)",   R"({"a":-})",        R"({"a":Infinity})",
  };
  for (const std::string_view text : bad) {
    EXPECT_FALSE(StrictJson::parse(text).has_value()) << text;
  }
  const auto good = StrictJson::parse(R"({"a":[1,-0.5,2e3,NaN,-inf],"b":"\u00e9\ud83c\udf19"})");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->members.size(), std::size_t{2});
  EXPECT_EQ(good->members[1].value.text, "é🌙");
}

}  // namespace
}  // namespace quillmarsh_event_bake::test_support
