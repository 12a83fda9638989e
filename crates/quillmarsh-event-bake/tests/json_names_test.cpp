// The word-at-a-time copy of string values, checked at every length across the limits of its
// two-word path for short names (4 to 7 and 8 to 16 bytes) and of its slices (128 bytes), with a
// byte of every class at every position of a short name and near the ends and slice boundaries of
// a long one, against a plain escaper that takes one byte at a time.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/json_text.hpp"

namespace quillmarsh_event_bake::internal {
namespace {

using namespace std::string_view_literals;

// The well-formed UTF-8 sequences by their lead byte: the range of the lead, the sequence's length
// and the range of its second byte (every later byte is 0x80 to 0xBF).
struct LeadRange {
  unsigned char first;
  unsigned char last;
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};
constexpr LeadRange kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The contents of the JSON string of `text`, one byte at a time: quote and backslash escaped,
// control characters as their short escape or \u00xx, each maximal subpart of an ill-formed
// sequence as U+FFFD, everything else as it is.
std::string reference_escape(std::string_view text) {
  std::string out(6 * text.size(), '\0');  // no byte grows to more than six
  char* p = out.data();
  const auto add = [&p](std::string_view bytes) {
    for (const char c : bytes) {
      *p++ = c;
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const LeadRange* lead = nullptr;
      for (const LeadRange& range : kLeads) {
        if (byte >= range.first && byte <= range.last) {
          lead = &range;
        }
      }
      std::size_t taken = 1;
      while (lead != nullptr && taken < lead->length && i + taken < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + taken]);
        const unsigned char low = taken == 1 ? lead->second_low : 0x80;
        const unsigned char high = taken == 1 ? lead->second_high : 0xBF;
        if (next < low || next > high) {
          break;
        }
        ++taken;
      }
      add(lead != nullptr && taken == lead->length ? text.substr(i, taken) : "\xEF\xBF\xBD"sv);
      i += taken;
      continue;
    }
    switch (byte) {
      case '"':
        add("\\\"");
        break;
      case '\\':
        add("\\\\");
        break;
      case '\b':
        add("\\b");
        break;
      case '\t':
        add("\\t");
        break;
      case '\n':
        add("\\n");
        break;
      case '\f':
        add("\\f");
        break;
      case '\r':
        add("\\r");
        break;
      default:
        if (byte < 0x20) {
          char escape[7];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          add(escape);
        } else {
          *p++ = static_cast<char>(byte);
        }
    }
    ++i;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

// What the sink holds after the string's contents are appended, and what the counting sink counts.
struct Written {
  std::string text;
  std::size_t counted;
};

// The name is read from a heap block of exactly its length, so that a read past either end is a
// fault the address sanitizer reports; the buffer has room to spare, so nothing is staged.
Written written(std::string_view name) {
  const std::unique_ptr<char[]> exact(new char[name.size()]);
  if (!name.empty()) {
    std::memcpy(exact.get(), name.data(), name.size());
  }
  const std::string_view view(exact.get(), name.size());
  std::vector<std::uint8_t> out;
  out.reserve(6 * name.size() + 2 * JsonSink::kMaxRoom);
  JsonSink sink(out);
  append_json_string_contents(sink, view);
  EXPECT_TRUE(sink.end_line());
  sink.finish();
  CountingSink counter;
  append_json_string_contents(counter, view);
  return {std::string(out.begin(), out.end()), counter.size()};
}

// Plain bytes that differ from their neighbours, so that a word copied to the wrong place shows.
std::string plain_text(std::size_t length) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
      "!#$%&'()*+,-./:;<=>?@[]^_`{|}~";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += kPlain[(i + i / kPlain.size()) % kPlain.size()];
  }
  return text;
}

// The lengths across each limit, at every remainder of the word: the byte path below 4, the short
// words at 4 to 7 and 8 to 16, the slices from 17 on, their first boundary at 128 and their second
// at 256.
std::vector<std::size_t> lengths_across_the_limits() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 24; ++n) {
    lengths.push_back(n);
  }
  for (std::size_t n = 120; n <= 136; ++n) {
    lengths.push_back(n);
  }
  for (std::size_t n = 248; n <= 264; ++n) {
    lengths.push_back(n);
  }
  return lengths;
}

// The positions at which a piece of `piece_bytes` is put in a name of `length`: every one in a
// short name; in a long one, those within three words of either end or of a slice boundary, which
// meet the words in every phase.
bool position_tried(std::size_t at, std::size_t piece_bytes, std::size_t length) {
  const auto near = [at](std::size_t mark) { return at + 24 >= mark && at <= mark + 24; };
  return length <= 24 || near(0) || near(length - piece_bytes) || near(128) || near(256);
}

// Bytes and sequences of every class, each as it stands in the name.
struct Piece {
  const char* what;
  std::string_view bytes;
};
const Piece kPieces[] = {
    {"quote", "\""},
    {"backslash", "\\"},
    {"line feed", "\n"},
    {"NUL", "\0"sv},
    {"0x01, the longest escape", "\x01"},
    {"0x1F, the last control", "\x1F"},
    {"space, the first plain byte", " "},
    {"0x21, after the first plain byte", "!"},
    {"0x23, after the quote", "#"},
    {"0x5B, before the backslash", "["},
    {"0x5D, after the backslash", "]"},
    {"DEL, the last plain byte", "\x7F"},
    {"lone continuation 0x80", "\x80"},
    {"lone continuation 0xBF", "\xBF"},
    {"never a lead, 0xC0", "\xC0"},
    {"never a lead, 0xFF", "\xFF"},
    {"two-byte lead alone", "\xC3"},
    {"two-byte sequence", "\xC3\xA9"},
    {"three-byte sequence", "\xE2\x82\xAC"},
    {"three-byte sequence cut short", "\xE2\x82"},
    {"surrogate", "\xED\xA0\x80"},
    {"four-byte sequence", "\xF0\x9F\x8C\x99"},
    {"the last scalar value", "\xF4\x8F\xBF\xBF"},
    {"four-byte sequence cut short", "\xF0\x9F\x8C"},
};

// Stops a row at its third fault, so that a slip reports where, not thousands of times.
constexpr int kFaultsShown = 3;

TEST(JsonNames, EachByteClassNearEveryLimitOfEveryLength) {
  const std::vector<std::size_t> lengths = lengths_across_the_limits();
  for (const Piece& piece : kPieces) {
    SCOPED_TRACE(piece.what);
    int faults = 0;
    for (const std::size_t length : lengths) {
      const std::string plain = plain_text(length);
      for (std::size_t at = 0; at + piece.bytes.size() <= length && faults < kFaultsShown; ++at) {
        if (!position_tried(at, piece.bytes.size(), length)) {
          continue;
        }
        std::string name = plain;
        name.replace(at, piece.bytes.size(), piece.bytes);
        const std::string expected = reference_escape(name);
        const Written got = written(name);
        if (got.text != expected || got.counted != expected.size()) {
          ++faults;
          ADD_FAILURE() << "length " << length << ", at byte " << at << ": wrote \"" << got.text
                        << "\" (counted " << got.counted << "), not \"" << expected << "\"";
        }
      }
    }
  }
}

// A name of the piece throughout, at every count until the name is past its third slice, so that
// the rooms see their largest growth (six bytes for one) and sequences cross the slices at every
// phase.
TEST(JsonNames, NamesOfOnePieceThroughout) {
  for (const Piece& piece : kPieces) {
    SCOPED_TRACE(piece.what);
    int faults = 0;
    std::string name;
    for (std::size_t count = 0; name.size() <= 400 && faults < kFaultsShown; ++count) {
      const std::string expected = reference_escape(name);
      const Written got = written(name);
      if (got.text != expected || got.counted != expected.size()) {
        ++faults;
        ADD_FAILURE() << count << " times: wrote " << got.text.size() << " bytes (counted "
                      << got.counted << "), not the " << expected.size() << " expected";
      }
      name += piece.bytes;
    }
  }
}

// The reference itself, on a few names whose contents are known by heart.
TEST(JsonNames, ReferenceEscaperKnowsTheRules) {
  struct Case {
    std::string_view name;
    std::string_view escaped;
  };
  const Case cases[] = {
      {"Sunny", "Sunny"},
      {R"(a"b\c)", R"(a\"b\\c)"},
      {"\x01\x1F\x7F\b\t\n\f\r", "\\u0001\\u001f\x7F\\b\\t\\n\\f\\r"},
      {"\xF1\x80\x80\xE1\x80\xC2z", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"\xE0\x9F\x80\xED\xA0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x8F\xBF\xBF\xF4\x90\x80\x80", std::string_view("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                                            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                                            "\xEF\xBF\xBD\xEF\xBF\xBD")},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x99", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference_escape(c.name), c.escaped);
  }
}

}  // namespace
}  // namespace quillmarsh_event_bake::internal
