// A plain model of the names in the JSON Lines output, built by other means than the writer's, so
// that the fuzz target can judge what the writer says: `cleaned` and `escaped`, a name as it reads
// back from its string value, and as it is written between the quotes. (A number's text is judged
// against the test support's exact decimal expansion, test_support/exact_decimal.hpp.)
#ifndef QUILLMARSH_FUZZ_EXACT_TEXT_HPP_
#define QUILLMARSH_FUZZ_EXACT_TEXT_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bake_fuzz {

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
