// Plain models of two texts of the JSON Lines output, built by other means than the writer's, so
// that the fuzz target can judge what the writer says:
//
// - `exact_six`: a number's text. The float's value m * 2^e is expanded to all its decimal digits
//   with base-10^9 big integers (m * 2^e, or m * 5^k / 10^k for e = -k), and the digit string is
//   rounded to six places, half to even.
// - `cleaned` and `escaped`: a name as it reads back from its string value, and as it is written
//   between the quotes.
#ifndef QUILLMARSH_FUZZ_EXACT_TEXT_HPP_
#define QUILLMARSH_FUZZ_EXACT_TEXT_HPP_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bake_fuzz {

// A non-negative integer in base 10^9, least significant limb first.
class BigDecimal {
 public:
  explicit BigDecimal(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  // Multiplies by factor^count; factor * 10^9 must fit in 64 bits.
  void multiply(std::uint32_t factor, int count) {
    for (int i = 0; i < count; ++i) {
      std::uint64_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % kBase);
        carry = product / kBase;
      }
      while (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
        carry /= kBase;
      }
    }
  }

  [[nodiscard]] std::string digits() const {
    std::string out = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      out.append(9 - limb.size(), '0');
      out += limb;
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// The text of (negative ? -1 : 1) * m * 2^e rounded to six decimals, half to even.
inline std::string exact_six(bool negative, std::uint64_t m, int e) {
  if (m == 0) {
    return "0.000000";
  }
  BigDecimal value(m);
  int places = 0;  // value = digits * 10^-places
  if (e >= 0) {
    value.multiply(1U << 30U, e / 30);
    value.multiply(1U << static_cast<unsigned>(e % 30), 1);
  } else {
    constexpr std::uint32_t kFive13 = 1'220'703'125;  // 5^13
    value.multiply(kFive13, -e / 13);
    for (int i = 0; i < -e % 13; ++i) {
      value.multiply(5, 1);
    }
    places = -e;
  }
  std::string digits = value.digits();
  if (places <= 6) {
    digits.append(static_cast<std::size_t>(6 - places), '0');
  } else {
    const auto dropped = static_cast<std::size_t>(places - 6);
    if (digits.size() < dropped + 1) {
      digits.insert(0, dropped + 1 - digits.size(), '0');
    }
    const std::string rest = digits.substr(digits.size() - dropped);
    digits.resize(digits.size() - dropped);
    const bool odd = ((digits.back() - '0') % 2) != 0;
    const bool above_half = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (above_half || odd))) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') {
        digits[--i] = '0';
      }
      if (i == 0) {
        digits.insert(0, 1, '1');
      } else {
        ++digits[i - 1];
      }
    }
  }
  if (digits.size() < 7) {
    digits.insert(0, 7 - digits.size(), '0');
  }
  std::string integer = digits.substr(0, digits.size() - 6);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  return (negative ? "-" : "") + integer + "." + digits.substr(digits.size() - 6);
}

inline std::string exact_six(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63U) != 0;
  const auto exponent = static_cast<int>((bits >> 52U) & 0x7FFU);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
  if (exponent == 0x7FF) {
    return fraction != 0 ? "NaN" : (negative ? "-inf" : "inf");
  }
  if (exponent == 0) {
    return exact_six(negative, fraction, -1074);
  }
  return exact_six(negative, fraction | (std::uint64_t{1} << 52U), exponent - 1075);
}

inline std::string exact_six(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const bool negative = (bits >> 31U) != 0;
  const auto exponent = static_cast<int>((bits >> 23U) & 0xFFU);
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  if (exponent == 0xFF) {
    return fraction != 0 ? "NaN" : (negative ? "-inf" : "inf");
  }
  if (exponent == 0) {
    return exact_six(negative, fraction, -149);
  }
  return exact_six(negative, fraction | 0x800000U, exponent - 150);
}

// The well-formed UTF-8 sequences, by lead byte: the range of each byte after the lead.
struct Utf8Form {
  unsigned char lead_low;
  unsigned char lead_high;
  int trail_count;
  unsigned char trail[3][2];
};
inline constexpr Utf8Form kUtf8Forms[] = {
    {0x00, 0x7F, 0, {}},
    {0xC2, 0xDF, 1, {{0x80, 0xBF}}},
    {0xE0, 0xE0, 2, {{0xA0, 0xBF}, {0x80, 0xBF}}},
    {0xE1, 0xEC, 2, {{0x80, 0xBF}, {0x80, 0xBF}}},
    {0xED, 0xED, 2, {{0x80, 0x9F}, {0x80, 0xBF}}},
    {0xEE, 0xEF, 2, {{0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF0, 0xF0, 3, {{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF1, 0xF3, 3, {{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
    {0xF4, 0xF4, 3, {{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}},
};

// A name as its string value reads back: each maximal subpart of an ill-formed UTF-8 sequence
// (the longest start of a well-formed sequence, or one byte that starts none) becomes U+FFFD.
inline std::string cleaned(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    const auto lead = static_cast<unsigned char>(name[i]);
    std::size_t matched = 1;
    bool complete = false;
    for (const Utf8Form& form : kUtf8Forms) {
      if (lead < form.lead_low || lead > form.lead_high) {
        continue;
      }
      complete = true;
      for (int t = 0; t < form.trail_count; ++t) {
        const std::size_t at = i + 1 + static_cast<std::size_t>(t);
        if (at >= name.size() || static_cast<unsigned char>(name[at]) < form.trail[t][0] ||
            static_cast<unsigned char>(name[at]) > form.trail[t][1]) {
          complete = false;
          break;
        }
        ++matched;
      }
    }
    if (complete) {
      out.append(name.substr(i, matched));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += matched;
  }
  return out;
}

// A cleaned name as it stands between the quotes: quote and backslash escaped, the control bytes
// as \b \t \n \f \r or \u00xx (lower-case digits), every other byte as it is.
inline std::string escaped(std::string_view clean) {
  std::string out;
  out.reserve(clean.size());
  for (const char c : clean) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += "0123456789abcdef"[byte >> 4U];
          out += "0123456789abcdef"[byte & 0xFU];
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace bake_fuzz

#endif  // QUILLMARSH_FUZZ_EXACT_TEXT_HPP_
