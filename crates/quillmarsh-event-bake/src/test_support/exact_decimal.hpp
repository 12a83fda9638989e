// Test support: the exact six-decimal text of a float or a double, worked out by other means than
// the writer's formatter, so that tests and fuzz targets can judge it.
//
// The value m * 2^e is expanded to all its decimal digits with base-10^9 big integers (m * 2^e, or
// m * 5^k with the point k places from the right for e = -k), and the digit string is rounded to
// six places, half to even. The tokens are those of the output's number form: zero of either sign
// is "0.000000", NaN "NaN", the infinities "inf" and "-inf", and a negative value keeps its minus
// sign also when it rounds to zero.
//
//   exact_fixed6(0.0234375F) == "0.023438"   // an exact tie, to the even digit
#ifndef QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_EXACT_DECIMAL_HPP_
#define QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_EXACT_DECIMAL_HPP_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillmarsh_event_bake::test_support {

namespace exact_decimal_internal {

// A non-negative integer in base 10^9 limbs, least significant first; empty for zero.
using Big = std::vector<std::uint32_t>;
inline constexpr std::uint64_t kLimb = 1'000'000'000;

inline Big big_of(std::uint64_t value) {
  Big big;
  for (; value != 0; value /= kLimb) {
    big.push_back(static_cast<std::uint32_t>(value % kLimb));
  }
  return big;
}

inline void multiply_small(Big& big, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : big) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % kLimb);
    carry = product / kLimb;
  }
  for (; carry != 0; carry /= kLimb) {
    big.push_back(static_cast<std::uint32_t>(carry % kLimb));
  }
}

inline Big multiply(const Big& a, const Big& b) {
  if (a.empty() || b.empty()) {
    return {};
  }
  std::vector<std::uint64_t> sums(a.size() + b.size() + 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint64_t t = sums[i + j] + std::uint64_t{a[i]} * b[j] + carry;
      sums[i + j] = t % kLimb;
      carry = t / kLimb;
    }
    for (std::size_t k = i + b.size(); carry != 0; ++k) {
      const std::uint64_t t = sums[k] + carry;
      sums[k] = t % kLimb;
      carry = t / kLimb;
    }
  }
  Big out(sums.begin(), sums.end());
  while (!out.empty() && out.back() == 0) {
    out.pop_back();
  }
  return out;
}

// Decimal digits, most significant first; "0" for zero.
inline std::string digits_of(const Big& big) {
  if (big.empty()) {
    return "0";
  }
  std::string text = std::to_string(big.back());
  for (std::size_t i = big.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(big[i]);
    text.append(9 - limb.size(), '0');
    text += limb;
  }
  return text;
}

// Successive powers: table[n] = base^n for n up to `count - 1`.
inline std::vector<Big> powers(std::uint32_t base, std::size_t count) {
  std::vector<Big> table{big_of(1)};
  while (table.size() < count) {
    Big next = table.back();
    multiply_small(next, base);
    table.push_back(std::move(next));
  }
  return table;
}

struct Powers {
  std::vector<Big> of_two = powers(2, 972);    // up to the largest double exponent
  std::vector<Big> of_five = powers(5, 1075);  // down to the smallest subnormal double
};

// Built once, on first use, and shared by every caller.
inline const Powers& exact_powers() {
  static const Powers table;
  return table;
}

}  // namespace exact_decimal_internal

// The six-decimal text of (-1)^negative * mantissa * 2^exponent, for exponents from -1074 to 971,
// rounded half to even on its full decimal expansion.
[[nodiscard]] inline std::string exact_fixed6(bool negative, std::uint64_t mantissa, int exponent) {
  namespace in = exact_decimal_internal;
  if (mantissa == 0) {
    return "0.000000";
  }
  const std::string sign = negative ? "-" : "";
  if (exponent >= 0) {
    const in::Big value = in::multiply(
        in::big_of(mantissa), in::exact_powers().of_two[static_cast<std::size_t>(exponent)]);
    return sign + in::digits_of(value) + ".000000";
  }
  // m * 2^-k = m * 5^k / 10^k: the digits of m * 5^k with the point k places from the right.
  const auto k = static_cast<std::size_t>(-exponent);
  std::string digits =
      in::digits_of(in::multiply(in::big_of(mantissa), in::exact_powers().of_five[k]));
  if (digits.size() < k + 1) {
    digits.insert(0, k + 1 - digits.size(), '0');
  }
  // Keep six decimals: the first dropped digit and whether any later one is non-zero decide.
  std::string kept = digits;
  if (k > 6) {
    const std::size_t cut = digits.size() - (k - 6);
    kept = digits.substr(0, cut);
    const char first_dropped = digits[cut];
    const bool later_non_zero = digits.find_first_not_of('0', cut + 1) != std::string::npos;
    const bool odd = ((kept.back() - '0') % 2) == 1;
    if (first_dropped > '5' || (first_dropped == '5' && (later_non_zero || odd))) {
      std::size_t i = kept.size();
      while (i > 0 && kept[i - 1] == '9') {
        kept[--i] = '0';
      }
      if (i == 0) {
        kept.insert(0, 1, '1');
      } else {
        ++kept[i - 1];
      }
    }
  } else {
    kept.append(6 - k, '0');
  }
  std::string integer = kept.substr(0, kept.size() - 6);
  const std::size_t lead = integer.find_first_not_of('0');
  integer = lead == std::string::npos ? "0" : integer.substr(lead);
  return sign + integer + "." + kept.substr(kept.size() - 6);
}

// A double's text, from its bits.
[[nodiscard]] inline std::string exact_fixed6(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63U) != 0;
  const auto biased = static_cast<int>((bits >> 52U) & 0x7FFU);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
  if (biased == 0x7FF) {
    return fraction != 0 ? "NaN" : (negative ? "-inf" : "inf");
  }
  if (biased == 0) {
    return exact_fixed6(negative, fraction, -1074);
  }
  return exact_fixed6(negative, fraction | (std::uint64_t{1} << 52U), biased - 1075);
}

// A float's text, from its bits (never widened: the expansion is of the float's own value).
[[nodiscard]] inline std::string exact_fixed6(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31U) != 0;
  const auto biased = static_cast<int>((bits >> 23U) & 0xFFU);
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  if (biased == 0xFF) {
    return fraction != 0 ? "NaN" : (negative ? "-inf" : "inf");
  }
  if (biased == 0) {
    return exact_fixed6(negative, fraction, -149);
  }
  return exact_fixed6(negative, fraction | 0x800000U, biased - 150);
}

}  // namespace quillmarsh_event_bake::test_support

#endif  // QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_EXACT_DECIMAL_HPP_
