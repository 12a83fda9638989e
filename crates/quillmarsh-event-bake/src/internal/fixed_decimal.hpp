// Internal: the output's number form written straight into a character buffer.
//
// Every finite value is written from its exact binary value m * 2^e: the value scaled by 10^6 is an
// integer product (64-bit for floats, 128-bit for doubles) whose discarded bits decide the
// rounding, half to even. No floating-point arithmetic touches a value, so nothing is narrowed or
// rounded twice. Only doubles of 2^128 and above, which are integers, are left to std::to_chars,
// whose fixed form is exact.
//
// Each writer takes a pointer to free space, writes at most the stated number of bytes and returns
// the pointer just past what it wrote. Nothing is terminated. The common paths are forced inline:
// a line of output holds a dozen numbers, and a call for each costs as much as writing it.
#ifndef QUILLMARSH_EVENT_BAKE_INTERNAL_FIXED_DECIMAL_HPP_
#define QUILLMARSH_EVENT_BAKE_INTERNAL_FIXED_DECIMAL_HPP_

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillmarsh_event_bake::internal {

__extension__ using uint128 = unsigned __int128;

// Most bytes a writer of this header produces for one value.
inline constexpr std::size_t kMaxU32Chars = 10;
inline constexpr std::size_t kMaxF32Chars = 1 + 39 + 1 + 6;   // "-", FLT_MAX's digits, ".", 6
inline constexpr std::size_t kMaxF64Chars = 1 + 309 + 1 + 6;  // "-", DBL_MAX's digits, ".", 6
// Most bytes for a value whose magnitude is below 2^23: "-", 7 digits, ".", 6.
inline constexpr std::size_t kMaxShortChars = 15;
inline constexpr std::uint32_t kF32ShortLimit = 0x4B00'0000U;            // bits of 2^23 as a float
inline constexpr std::uint64_t kF64ShortLimit = 0x4160'0000'0000'0000U;  // and as a double

// "00" to "99", so that digits are written two at a time.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

[[gnu::always_inline]] inline char* write_pair(char* p, std::uint32_t two_digits) noexcept {
  std::memcpy(p, &kDigitPairs[std::size_t{2} * two_digits], 2);
  return p + 2;
}

// Exactly `count` digits of `value` (< 10^count), leading zeros included, count even.
inline char* write_even_digits(char* p, std::uint64_t value, int count) noexcept {
  for (int i = count - 2; i >= 0; i -= 2) {
    write_pair(p + i, static_cast<std::uint32_t>(value % 100));
    value /= 100;
  }
  return p + count;
}

// The number of decimal digits of `value`, 1 for zero.
inline int decimal_length(std::uint64_t value) noexcept {
  int length = 1;
  while (value >= 10000) {
    value /= 10000;
    length += 4;
  }
  return length + (value >= 10 ? 1 : 0) + (value >= 100 ? 1 : 0) + (value >= 1000 ? 1 : 0);
}

// `value` in decimal, without leading zeros; at most 20 bytes.
inline char* write_u64(char* p, std::uint64_t value) noexcept {
  if (value < 10) {
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  if (value < 100) {
    return write_pair(p, static_cast<std::uint32_t>(value));
  }
  const int length = decimal_length(value);
  char* end = p + length;
  char* q = end;
  while (value >= 100) {
    q -= 2;
    write_pair(q, static_cast<std::uint32_t>(value % 100));
    value /= 100;
  }
  if (value >= 10) {
    write_pair(q - 2, static_cast<std::uint32_t>(value));
  } else {
    *(q - 1) = static_cast<char>('0' + value);
  }
  return end;
}

// `value` (< 100) in decimal without a leading zero: its pair of digits, started one byte in when
// the first is a zero. Writes two bytes whatever the length, and does not branch on it.
[[gnu::always_inline]] inline char* write_below_100(char* p, std::uint32_t value) noexcept {
  const std::uint32_t one_digit = value < 10 ? 1U : 0U;
  std::memcpy(p, &kDigitPairs[std::size_t{2} * value + one_digit], 2);
  return p + 2 - one_digit;
}

// `value` (< 10^4) in decimal without leading zeros. Branches on whether it has more than two
// digits, which the values of one field mostly agree on, but not on one digit against two or three
// against four, where they often differ.
[[gnu::always_inline]] inline char* write_below_1e4(char* p, std::uint32_t value) noexcept {
  if (value < 100) {
    return write_below_100(p, value);
  }
  const std::uint32_t high = value / 100;
  p = write_below_100(p, high);
  return write_pair(p, value - 100 * high);
}

// Exactly four digits of `value` (< 10^4), leading zeros included.
[[gnu::always_inline]] inline char* write_four_digits(char* p, std::uint32_t value) noexcept {
  write_pair(p, value / 100);
  return write_pair(p + 2, value % 100);
}

// `value` in decimal, without leading zeros; at most kMaxU32Chars bytes. Branches on the length
// in steps of four digits, which the usual runs of similar values predict well.
[[gnu::always_inline]] inline char* write_u32(char* p, std::uint32_t value) noexcept {
  if (value < 10'000) {
    return write_below_1e4(p, value);
  }
  if (value < 100'000'000) {
    p = write_below_1e4(p, value / 10'000);
    return write_four_digits(p, value % 10'000);
  }
  p = write_below_1e4(p, value / 100'000'000);  // 1 or 2 digits
  const std::uint32_t rest = value % 100'000'000;
  p = write_four_digits(p, rest / 10'000);
  return write_four_digits(p, rest % 10'000);
}

// `value` in decimal, without leading zeros; at most 39 bytes. Rare: only values of 2^64 and above
// come here, so the 128-bit divisions are not worth avoiding.
[[gnu::noinline]] inline char* write_u128(char* p, uint128 value) noexcept {
  constexpr std::uint64_t kTen19 = 10'000'000'000'000'000'000ULL;
  if (value <= UINT64_MAX) {
    return write_u64(p, static_cast<std::uint64_t>(value));
  }
  const auto low = static_cast<std::uint64_t>(value % kTen19);
  value /= kTen19;
  if (value <= UINT64_MAX) {
    p = write_u64(p, static_cast<std::uint64_t>(value));
  } else {
    const auto middle = static_cast<std::uint64_t>(value % kTen19);
    p = write_u64(p, static_cast<std::uint64_t>(value / kTen19));
    *p++ = static_cast<char>('0' + middle / 1'000'000'000'000'000'000ULL);
    p = write_even_digits(p, middle % 1'000'000'000'000'000'000ULL, 18);
  }
  *p++ = static_cast<char>('0' + low / 1'000'000'000'000'000'000ULL);
  return write_even_digits(p, low % 1'000'000'000'000'000'000ULL, 18);
}

// "." and the six digits of `micros` (< 10^6). y starts as micros / 10^4 in 32.32 fixed point,
// rounded up by less than 2^-32 * 10^6 * 0.28; each step takes the integer part as two digits and
// multiplies the fraction by 100. The excess stays below one unit of the last step, so every pair
// is exact.
[[gnu::always_inline]] inline char* write_six_decimals(char* p, std::uint32_t micros) noexcept {
  *p = '.';
  std::uint64_t y = std::uint64_t{micros} * 429'497;  // ceil(2^32 / 10^4)
  write_pair(p + 1, static_cast<std::uint32_t>(y >> 32));
  y = (y & 0xFFFF'FFFFU) * 100;
  write_pair(p + 3, static_cast<std::uint32_t>(y >> 32));
  y = (y & 0xFFFF'FFFFU) * 100;
  write_pair(p + 5, static_cast<std::uint32_t>(y >> 32));
  return p + 7;
}

[[gnu::always_inline]] inline char* write_literal(char* p, const char* text,
                                                  std::size_t length) noexcept {
  std::memcpy(p, text, length);
  return p + length;
}

// `mantissa` / 2^shift rounded to an integer, half to even; shift from 1 to 63, mantissa below
// 2^63. Adding just under one half, plus one more when the truncated quotient is odd, carries into
// the quotient exactly when the rest is above one half, or is one half and the quotient odd.
[[gnu::always_inline]] inline std::uint64_t shift_round_even(std::uint64_t mantissa,
                                                             int shift) noexcept {
  const std::uint64_t odd = (mantissa >> shift) & 1U;
  return (mantissa + ((std::uint64_t{1} << (shift - 1)) - 1) + odd) >> shift;
}

// The same for a 128-bit `mantissa` below 2^127, shift from 1 to 127.
[[gnu::always_inline]] inline uint128 shift_round_even(uint128 mantissa, int shift) noexcept {
  const uint128 odd = (mantissa >> shift) & 1U;
  return (mantissa + ((uint128{1} << (shift - 1)) - 1) + odd) >> shift;
}

// The common case, zero or a normal value below 2^23 (floats) or 2^52 (doubles), is inline and
// branches only on the length of its integer part; everything else goes to an out-of-line function
// of its own.

[[gnu::always_inline]] inline char* write_zero(char* p) noexcept {
  return write_literal(p, "0.000000", 8);
}

// NaN of either sign and the two infinities.
inline char* write_non_finite(char* p, bool nan, bool negative) noexcept {
  if (nan) {
    return write_literal(p, "NaN", 3);
  }
  return negative ? write_literal(p, "-inf", 4) : write_literal(p, "inf", 3);
}

// The floats that the inline path leaves: subnormals, which all round to zero, NaN, the
// infinities, and integers from 2^23 up, whose digits need up to 128 bits. Never zero.
[[gnu::noinline]] inline char* write_f32_rare(char* p, std::uint32_t bits) noexcept {
  const std::uint32_t biased = (bits >> 23) & 0xFFU;
  const std::uint64_t fraction = bits & 0x7F'FFFFU;
  if (biased == 0xFF) {
    return write_non_finite(p, fraction != 0, (bits >> 31) != 0);
  }
  *p = '-';
  p += bits >> 31;
  if (biased == 0) {
    return write_zero(p);  // at most 2^-126: far below half a millionth
  }
  const std::uint64_t m = fraction | 0x80'0000U;
  const std::uint32_t exponent = biased - 150;  // 0 to 104
  if (exponent <= 40) {                         // m < 2^24, so m * 2^40 still fits 64 bits
    p = write_u64(p, m << exponent);
  } else {
    p = write_u128(p, uint128{m} << exponent);  // below 2^128
  }
  return write_literal(p, ".000000", 7);
}

// `value` in the output's number form; at most kMaxF32Chars bytes.
[[gnu::always_inline]] inline char* write_f32(char* p, float value) noexcept {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = bits & 0x7FFF'FFFFU;
  // Everything but zero and the normal values below 2^23 is rare. Zero takes the common path, so
  // that a mix of zeros and other values costs no mispredicted branch.
  if (magnitude - 1 < 0x7F'FFFFU || magnitude >= kF32ShortLimit) {
    return write_f32_rare(p, bits);
  }
  *p = '-';
  p += (bits >> 31) & (magnitude != 0 ? 1U : 0U);
  // value = m * 2^-shift with m < 2^24; m * 10^6 < 2^44, so from a shift of 45 on (zero's shift is
  // 150) the millionths round to zero, and a shift of 63 gives the same.
  const int shift = std::min(static_cast<int>(150 - (magnitude >> 23)), 63);
  const std::uint64_t m = (magnitude & 0x7F'FFFFU) | 0x80'0000U;
  const std::uint64_t micros = shift_round_even(m * 1'000'000U, shift);
  const auto integer = static_cast<std::uint32_t>(micros / 1'000'000U);  // below 2^23
  p = write_u32(p, integer);
  return write_six_decimals(p, static_cast<std::uint32_t>(micros - integer * 1'000'000ULL));
}

// The doubles that the inline path leaves: subnormals, which all round to zero, NaN, the
// infinities, and integers from 2^52 up. Those below 2^128 are written from 128-bit integers; the
// larger ones by std::to_chars, whose fixed form of an integer is exact.
[[gnu::noinline]] inline char* write_f64_rare(char* p, std::uint64_t bits) noexcept {
  const auto biased = static_cast<std::uint32_t>((bits >> 52) & 0x7FFU);
  const std::uint64_t fraction = bits & 0xF'FFFF'FFFF'FFFFU;
  if (biased == 0x7FF) {
    return write_non_finite(p, fraction != 0, (bits >> 63) != 0);
  }
  *p = '-';
  p += bits >> 63;
  if (biased == 0) {
    return write_zero(p);  // at most 2^-1022
  }
  const std::uint64_t m = fraction | (std::uint64_t{1} << 52);
  const std::uint32_t exponent = biased - 1075;  // 0 to 971
  if (exponent <= 11) {                          // m < 2^53, so m * 2^11 still fits 64 bits
    p = write_u64(p, m << exponent);
  } else if (exponent <= 75) {
    p = write_u128(p, uint128{m} << exponent);
  } else {
    const auto magnitude = std::bit_cast<double>(bits & ~(std::uint64_t{1} << 63));
    return std::to_chars(p, p + (kMaxF64Chars - 1), magnitude, std::chars_format::fixed, 6).ptr;
  }
  return write_literal(p, ".000000", 7);
}

// Millionths of 2^64 and more, from doubles between about 1.8e13 and 2^52.
[[gnu::noinline]] inline char* write_wide_micros(char* p, uint128 micros) noexcept {
  p = write_u128(p, micros / 1'000'000U);
  return write_six_decimals(p, static_cast<std::uint32_t>(micros % 1'000'000U));
}

// `value` in the output's number form; at most kMaxF64Chars bytes.
[[gnu::always_inline]] inline char* write_f64(char* p, double value) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  // As for floats: zero and the normal values below 2^52 take the common path.
  if (magnitude - 1 < 0xF'FFFF'FFFF'FFFFU || magnitude >= 0x4330'0000'0000'0000U) {
    return write_f64_rare(p, bits);
  }
  *p = '-';
  p += (bits >> 63) & (magnitude != 0 ? 1U : 0U);
  // value = m * 2^-shift with m < 2^53; m * 10^6 < 2^73, so from a shift of 74 on the millionths
  // round to zero, and a shift of 127 gives the same.
  const int shift = std::min(static_cast<int>(1075 - (magnitude >> 52)), 127);
  const std::uint64_t m = (magnitude & 0xF'FFFF'FFFF'FFFFU) | (std::uint64_t{1} << 52);
  const uint128 micros = shift_round_even(uint128{m} * 1'000'000U, shift);
  if (micros > UINT64_MAX) {
    return write_wide_micros(p, micros);
  }
  const auto narrow = static_cast<std::uint64_t>(micros);
  const std::uint64_t integer = narrow / 1'000'000U;
  p = integer <= UINT32_MAX ? write_u32(p, static_cast<std::uint32_t>(integer))
                            : write_u64(p, integer);
  return write_six_decimals(p, static_cast<std::uint32_t>(narrow - integer * 1'000'000U));
}

}  // namespace quillmarsh_event_bake::internal

#endif  // QUILLMARSH_EVENT_BAKE_INTERNAL_FIXED_DECIMAL_HPP_
