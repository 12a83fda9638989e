// The number form of the JSON Lines output, value by value against exact literals, and against the
// exact decimal expansion of the test support (decimal big integers, rounding on the digit string)
// over bit patterns of every exponent of both widths.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quillmarsh_event_bake/landblock.hpp"
#include "test_support/exact_decimal.hpp"

namespace quillmarsh_event_bake::landblock {
namespace {

using test_support::exact_fixed6;

struct F32Case {
  float value;
  const char* expected;
};

TEST(FmtF32, ExactCases) {
  const F32Case cases[] = {
      {0.0F, "0.000000"},
      {-0.0F, "0.000000"},
      {1.5F, "1.500000"},
      {-1.5F, "-1.500000"},
      {0.8F, "0.800000"},        // 0.800000011920928955078125
      {0.0078125F, "0.007812"},  // exact tie, to the even 2
      {0.0234375F, "0.023438"},  // exact tie, to the even 8
      {-0.0078125F, "-0.007812"},
      {0.0000005F, "0.000000"},  // 4.99999998...e-7, just below the tie
      {0.00000051F, "0.000001"},
      {-0.0000001F, "-0.000000"},  // negative values that round to zero keep their sign
      {-0.0000004F, "-0.000000"},
      {-std::numeric_limits<float>::denorm_min(), "-0.000000"},
      {std::numeric_limits<float>::denorm_min(), "0.000000"},
      {std::numeric_limits<float>::min(), "0.000000"},
      {1.0F, "1.000000"},
      {0.1F, "0.100000"},              // 0.100000001490116119384765625
      {123456.789F, "123456.789062"},  // 123456.7890625, a tie to the even 2
      {-999999.9375F, "-999999.937500"},
      {16777216.0F, "16777216.000000"},
      {std::bit_cast<float>(0x5F800000U), "18446744073709551616.000000"},  // 2^64
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
      {-std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440.000000"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::bit_cast<float>(0x7F800001U), "NaN"},  // a signalling NaN
      {std::bit_cast<float>(0xFFFFFFFFU), "NaN"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const F32Case& c : cases) {
    EXPECT_EQ(fmt_f32(c.value), c.expected)
        << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.value);
  }
}

struct F64Case {
  double value;
  const char* expected;
};

TEST(FmtF64, ExactCases) {
  const F64Case cases[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},
      {0.1, "0.100000"},
      {0.5, "0.500000"},
      {0.0000005, "0.000000"},  // 4.99999999999999977e-7, just below the tie
      {0.0000015, "0.000002"},  // 1.50000000000000004e-6, just above it
      {0.0078125, "0.007812"},  // exact tie, to the even 2
      {0.0234375, "0.023438"},
      {-1e-300, "-0.000000"},
      {std::numeric_limits<double>::denorm_min(), "0.000000"},
      {-std::numeric_limits<double>::denorm_min(), "-0.000000"},
      {0.8, "0.800000"},
      {double{0.8F}, "0.800000"},               // the float widened exactly, not reformatted as 0.8
      {123456789.1234565, "123456789.123456"},  // ...12345649302..., below the tie
      {9007199254740993.0, "9007199254740992.000000"},  // 2^53 + 1 is not a double
      {4503599627370495.5, "4503599627370495.500000"},
      {18446744073709549568.0, "18446744073709549568.000000"},  // largest double below 2^64
      {18446744073709551616.0, "18446744073709551616.000000"},  // 2^64
      {1e30, "1000000000000000019884624838656.000000"},
      {340282366920938463463374607431768211456.0,  // 2^128, the first value past 128 bits
       "340282366920938463463374607431768211456.000000"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const F64Case& c : cases) {
    EXPECT_EQ(fmt_f64(c.value), c.expected)
        << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(c.value);
  }
}

TEST(FmtF64, LargestDoubleHasAll309IntegerDigits) {
  const std::string expected =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
      "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
      "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
      "168738177180919299881250404026184124858368.000000";
  EXPECT_EQ(fmt_f64(std::numeric_limits<double>::max()), expected);
  EXPECT_EQ(fmt_f64(-std::numeric_limits<double>::max()), "-" + expected);
  EXPECT_EQ(expected.find('.'), std::size_t{309});
}

// ---- Against an exact decimal expansion, independent of the formatter ----

TEST(ExactReference, AgreesWithHandWorkedValues) {
  EXPECT_EQ(exact_fixed6(false, 1, -7), "0.007812");  // 1/128
  EXPECT_EQ(exact_fixed6(false, 3, -7), "0.023438");  // 3/128
  EXPECT_EQ(exact_fixed6(true, 1, -149), "-0.000000");
  EXPECT_EQ(exact_fixed6(false, 19999999, -1), "9999999.500000");
  EXPECT_EQ(exact_fixed6(false, 0xFFFFFF, 104), "340282346638528859811704183484516925440.000000");
  EXPECT_EQ(exact_fixed6(false, 1999999, -21), "0.953674");             // 0.95367383956909179...
  EXPECT_EQ(exact_fixed6(false, 0xFFFFFFFFFFFFFULL, -52), "1.000000");  // rounds up a carry
  EXPECT_EQ(exact_fixed6(-0.0F), "0.000000");
  EXPECT_EQ(exact_fixed6(-0.0), "0.000000");
  EXPECT_EQ(exact_fixed6(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(exact_fixed6(-std::numeric_limits<double>::infinity()), "-inf");
}

// Float bit patterns: for every exponent field the edges of the mantissa and random ones, each with
// a random sign.
std::vector<std::uint32_t> f32_samples() {
  std::mt19937_64 random(20240611);
  std::vector<std::uint32_t> bits;
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    const std::uint32_t edges[] = {0, 1, 2, 0x400000, 0x7FFFFE, 0x7FFFFF};
    for (const std::uint32_t m : edges) {
      bits.push_back((biased << 23) | m);
    }
    for (int i = 0; i < 1000; ++i) {
      bits.push_back((biased << 23) | static_cast<std::uint32_t>(random() & 0x7FFFFFU));
    }
  }
  // Multiples of 1/128, where every odd one is an exact tie at the seventh decimal.
  for (std::uint32_t n = 0; n < 40000; ++n) {
    bits.push_back(std::bit_cast<std::uint32_t>(static_cast<float>(n) / 128.0F));
  }
  for (int i = 0; i < 20000; ++i) {
    const auto n = static_cast<std::uint32_t>(random() & 0xFFFFFFU);
    bits.push_back(std::bit_cast<std::uint32_t>(static_cast<float>(n) / 128.0F));
  }
  for (std::uint32_t& b : bits) {
    b |= static_cast<std::uint32_t>(random() & 1U) << 31;
  }
  return bits;
}

TEST(FmtF32, MatchesExactExpansionForEveryExponent) {
  int failures = 0;
  for (const std::uint32_t bits : f32_samples()) {
    const auto value = std::bit_cast<float>(bits);
    const std::string expected = exact_fixed6(value);
    const std::string got = fmt_f32(value);
    if (got != expected && ++failures <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits << ": got " << got << ", expected "
                    << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(FmtF64, MatchesExactExpansionForEveryExponent) {
  std::mt19937_64 random(7);
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  int failures = 0;
  for (std::uint64_t biased = 0; biased < 2047; ++biased) {
    // Most of the work is where the digits are: below 2^-74 every value rounds to zero.
    const int count = biased < 1023 - 80 ? 4 : 40;
    std::vector<std::uint64_t> fractions = {0, 1, kFraction, std::uint64_t{1} << 51};
    for (int i = 0; i < count; ++i) {
      fractions.push_back(random() & kFraction);
    }
    for (const std::uint64_t fraction : fractions) {
      const std::uint64_t bits = (biased << 52) | fraction | ((random() & 1U) << 63);
      const std::string expected = exact_fixed6(std::bit_cast<double>(bits));
      const std::string got = fmt_f64(std::bit_cast<double>(bits));
      if (got != expected && ++failures <= 10) {
        ADD_FAILURE() << "bits 0x" << std::hex << bits << ": got " << got << ", expected "
                      << expected;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(FmtF64, TiesAtTheSeventhDecimalGoToEven) {
  // Odd multiples of 2^-7 are the only values with an exact tie at the seventh decimal.
  std::mt19937_64 random(11);
  int failures = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t n = (random() & ((std::uint64_t{1} << 40) - 1)) | 1U;
    const double value = static_cast<double>(n) / 128.0;
    const std::string expected = exact_fixed6(false, n, -7);
    if (fmt_f64(value) != expected && ++failures <= 10) {
      ADD_FAILURE() << n << "/128: got " << fmt_f64(value) << ", expected " << expected;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace quillmarsh_event_bake::landblock
