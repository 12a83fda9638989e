// Internal: JSON Lines text other than numbers: a sink that appends to a byte buffer within its
// capacity and one that only counts, the driver that writes lines at an estimate and, at most once
// more, at their exact length, segments whose room is known at compile time, identifiers in
// hexadecimal, and string values escaped as JSON requires and made well-formed UTF-8.
//
// Rules this file keeps: text is written straight into the output buffer, so no value makes a
// temporary string; both sinks see the same calls, so what one counts the other writes; a string
// value that is well-formed UTF-8 and holds no quote, backslash or control character is copied
// byte for byte.
#ifndef QUILLMARSH_EVENT_BAKE_INTERNAL_JSON_TEXT_HPP_
#define QUILLMARSH_EVENT_BAKE_INTERNAL_JSON_TEXT_HPP_

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmarsh_event_bake::internal {

// Appends text to a byte buffer within the capacity reserved for it, writing straight into the
// buffer's own storage. A writer asks `room` for space for at most the bytes it is about to write,
// writes them through the returned pointer and hands the pointer past them to `commit`.
//
// The buffer is lengthened ahead of the text in blocks of kBlockBytes, small enough that the
// zero-fill of each stays in cache for the text that overwrites it. Once less than a room's worth
// is left before the capacity, rooms come from a stage of the sink's own instead, and the staged
// text is moved into the buffer when it fits, so that the text may use the capacity to its last
// byte. Text that does not fit is dropped, and `end_line` reports it: the caller ends each line
// with it and, on false, writes that line and the rest again into a buffer of the size they need.
// The sink never reallocates the buffer. Debug builds check every `commit` against its room.
class JsonSink {
 public:
  static constexpr std::size_t kBlockBytes = 32768;
  // The most that one `room` call may ask for.
  static constexpr std::size_t kMaxRoom = 1024;

  // Appends after the text that `out` already holds, within its capacity.
  explicit JsonSink(std::vector<std::uint8_t>& out) noexcept
      : out_(out), used_(out.size()), limit_(out.size()) {}
  JsonSink(const JsonSink&) = delete;
  JsonSink& operator=(const JsonSink&) = delete;

  [[nodiscard, gnu::always_inline]] char* room(std::size_t bytes) {
    assert(bytes <= kMaxRoom);
    char* const p = limit_ - used_ < bytes ? make_room(bytes) : base_ + used_;
#ifndef NDEBUG
    granted_ = used_ + bytes;
#endif
    return p;
  }

  [[gnu::always_inline]] void commit(const char* end) noexcept {
    used_ = static_cast<std::size_t>(end - base_);
    assert(used_ <= granted_);  // a writer wrote more than it asked room for
  }

  // The bytes of text written so far, or more than the capacity once text has been dropped.
  [[nodiscard]] std::size_t size() const noexcept { return moved_ + used_; }

  // Ends a line: whether all of its text, and all before it, is in the buffer or on its way there.
  [[nodiscard, gnu::always_inline]] bool end_line() { return base_ != stage_ || move_staged(); }

  // Cuts the buffer to the text. Only after a line that `end_line` accepted, which left nothing
  // staged.
  void finish() {
    if (base_ != stage_) {
      out_.resize(used_);
    }
  }

 private:
  // Lengthens the buffer by a block, within the capacity, when that leaves `bytes` of room;
  // otherwise starts or continues staging, first moving what is staged into the buffer.
  [[gnu::noinline]] char* make_room(std::size_t bytes) {
    if (base_ != stage_) {
      const std::size_t capacity = out_.capacity();
      if (capacity - used_ >= bytes) {
        out_.resize(std::min(capacity, used_ + kBlockBytes));
        limit_ = out_.size();
        base_ = reinterpret_cast<char*>(out_.data());
        return base_ + used_;
      }
      out_.resize(used_);
      moved_ = used_;
      used_ = 0;
      base_ = stage_;
      limit_ = sizeof stage_;
      return stage_;
    }
    move_staged();
    return stage_;
  }

  // Moves the staged text into the buffer when it fits; drops it otherwise, for good.
  [[gnu::noinline]] bool move_staged() {
    const bool fits = moved_ <= out_.capacity() && out_.capacity() - moved_ >= used_;
    if (fits) {
      // As bytes of the buffer's own type, so that the copy is one memmove in every build rather
      // than a loop that converts each character.
      const auto* const staged = reinterpret_cast<const std::uint8_t*>(stage_);
      out_.insert(out_.end(), staged, staged + used_);
      moved_ += used_;
    } else {
      moved_ = out_.capacity() + 1;  // no later text fits either: the line must be written again
    }
    used_ = 0;
    return fits;
  }

  std::vector<std::uint8_t>& out_;
  char* base_ = reinterpret_cast<char*>(out_.data());  // the buffer's storage, or the stage
  std::size_t used_;                                   // bytes of text at base_
  std::size_t limit_;      // bytes that may be written at base_: text, then room not yet written
  std::size_t moved_ = 0;  // while staging, bytes of text in the buffer
  [[maybe_unused]] std::size_t granted_ = 0;  // set and checked in debug builds only
  char stage_[kMaxRoom];
};

// Counts the bytes that a writer would write, for the same calls, without keeping them.
class CountingSink {
 public:
  static constexpr std::size_t kMaxRoom = JsonSink::kMaxRoom;

  [[nodiscard, gnu::always_inline]] char* room([[maybe_unused]] std::size_t bytes) noexcept {
    assert(bytes <= kMaxRoom);
    return scratch_;
  }
  [[gnu::always_inline]] void commit(const char* end) noexcept {
    bytes_ += static_cast<std::size_t>(end - scratch_);
  }
  [[nodiscard]] std::size_t size() const noexcept { return bytes_; }
  [[nodiscard]] static constexpr bool end_line() noexcept { return true; }

 private:
  std::size_t bytes_ = 0;
  char scratch_[kMaxRoom];
};

// What writing lines into a sink came to: whether every line got in and, when one did not, its
// number and the bytes of text before it.
struct LinesWritten {
  bool complete = false;
  std::size_t line = 0;
  std::size_t start = 0;
};

// Ends the process, in every build, when the text from line `line` on came out longer than its
// exact count: the counter and the writer disagree, a defect of this library. Retrying would loop
// for ever, and an exception would break the rule that nothing but std::bad_alloc leaves it.
[[noreturn, gnu::cold, gnu::noinline]] inline void exact_count_fell_short(std::size_t line) {
  std::fprintf(stderr,
               "quillmarsh_event_bake: internal defect: the text from line %zu on is longer than "
               "its exact count\n",
               line);
  std::abort();
}

// The exact bytes of the lines from `first` on. Out of line, so that the rare counting pass takes
// no room from the writing pass's inlining.
template <class Write>
[[gnu::noinline]] std::size_t counted_bytes(Write& write, std::size_t first) {
  CountingSink counter;
  write(counter, first);
  return counter.size();
}

// Returns the text of every line in a new buffer, reserved first at `estimate`. When a line does
// not fit, the rest from that line on is counted exactly with a CountingSink, the text before it
// copied into a buffer of exactly the final length, and the rest written there once more; that
// second pass must fit. `write(sink, first)` writes the lines from `first` on into either sink,
// ending each with `end_line`, and returns a LinesWritten.
template <class Write>
std::vector<std::uint8_t> write_lines(std::size_t estimate, Write&& write) {
  std::vector<std::uint8_t> out;
  out.reserve(estimate);
  std::size_t first = 0;
  // One call into the buffer's sink, run at most twice, so that the lines are written by one copy
  // of their code.
  for (bool exact_pass = false;; exact_pass = true) {
    JsonSink sink(out);
    const LinesWritten written = write(sink, first);
    if (written.complete) {
      sink.finish();
      return out;
    }
    if (exact_pass) {
      exact_count_fell_short(written.line);
    }
    std::vector<std::uint8_t> exact;
    exact.reserve(written.start + counted_bytes(write, written.line));
    exact.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written.start));
    out = std::move(exact);
    first = written.line;
  }
}

// Copies a string literal's characters, without its terminating zero.
template <std::size_t N>
[[gnu::always_inline]] inline char* put(char* p, const char (&text)[N]) noexcept {
  std::memcpy(p, text, N - 1);
  return p + (N - 1);
}

// A segment of text is written as a list of pieces, each of which knows the most bytes it may
// touch, so that the room a segment asks for, and the check that it fits the sink, are worked out
// at compile time from the same pieces that write it. A piece has `kMaxBytes` and
// `char* write(char*) const`.
template <class Sink, class... Pieces>
[[gnu::always_inline]] inline void write_segment(Sink& sink, const Pieces&... pieces) {
  constexpr std::size_t kBytes = (Pieces::kMaxBytes + ...);
  static_assert(kBytes <= Sink::kMaxRoom, "a segment must fit one room");
  char* p = sink.room(kBytes);
  ((p = pieces.write(p)), ...);
  sink.commit(p);
}

// A string literal's characters, without its terminating zero.
template <std::size_t N>
struct Literal {
  static constexpr std::size_t kMaxBytes = N - 1;
  constexpr explicit Literal(const char (&literal)[N]) noexcept : text(literal) {}
  [[gnu::always_inline]] char* write(char* p) const noexcept { return put(p, text); }
  const char (&text)[N];
};

// Eight upper-case hexadecimal digits of `value`, leading zeros included.
[[gnu::always_inline]] inline char* write_hex8(char* p, std::uint32_t value) noexcept {
  // Spread the eight nibbles over the eight bytes of a word, most significant nibble in the lowest
  // byte, then turn each nibble into its digit in all bytes at once.
  std::uint64_t x = value;
  x = ((x & 0xFFFF'0000U) >> 16) | ((x & 0x0000'FFFFU) << 32);
  x = ((x & 0x0000'FF00'0000'FF00U) >> 8) | ((x & 0x0000'00FF'0000'00FFU) << 16);
  x = ((x & 0x00F0'00F0'00F0'00F0U) >> 4) | ((x & 0x000F'000F'000F'000FU) << 8);
  // x now holds nibble 7 in byte 0 ... nibble 0 in byte 7.
  const std::uint64_t letters = ((x + 0x0606'0606'0606'0606U) >> 4) & 0x0101'0101'0101'0101U;
  x += 0x3030'3030'3030'3030U + letters * 7;  // '0' + n, and 'A' - '0' - 10 = 7 more above 9
  if constexpr (std::endian::native == std::endian::big) {
    x = ((x & 0xFF00'FF00'FF00'FF00U) >> 8) | ((x & 0x00FF'00FF'00FF'00FFU) << 8);
    x = ((x & 0xFFFF'0000'FFFF'0000U) >> 16) | ((x & 0x0000'FFFF'0000'FFFFU) << 16);
    x = (x >> 32) | (x << 32);
  }
  std::memcpy(p, &x, 8);
  return p + 8;
}

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or, when it is
// ill-formed, the negated length of its maximal subpart: the longest prefix of a well-formed
// sequence that it starts with, at least one byte. `text` is not empty.
inline int utf8_sequence_length(std::string_view text) noexcept {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return 1;
  }
  int length = 0;
  unsigned char low = 0x80;  // range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) {
      low = 0xA0;  // no overlong forms
    } else if (lead == 0xED) {
      high = 0x9F;  // no surrogates
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) {
      low = 0x90;  // no overlong forms
    } else if (lead == 0xF4) {
      high = 0x8F;  // nothing above U+10FFFF
    }
  } else {
    return -1;  // a continuation byte, C0, C1 or F5 to FF: never part of a well-formed sequence
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= text.size()) {
      return -i;
    }
    const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if (byte < low || byte > high) {
      return -i;
    }
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// Whether `text` is well-formed UTF-8 throughout.
[[nodiscard]] inline bool is_well_formed_utf8(std::string_view text) noexcept {
  while (!text.empty()) {
    const int length = utf8_sequence_length(text);
    if (length < 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  return true;
}

// Whether a byte is copied as it is when it stands alone: printable ASCII other than `"` and `\`.
inline bool is_plain_ascii(unsigned char byte) noexcept {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// Whether all eight bytes of `word` are plain ASCII, tested at once: no high bit, no byte below
// 0x20 (subtracting 0x20 would borrow), and no byte equal to `"` or `\` (xor leaves a zero byte).
inline bool all_plain_ascii(std::uint64_t word) noexcept {
  constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101U;
  constexpr std::uint64_t kHigh = 0x8080'8080'8080'8080U;
  const auto has_zero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
  return (word & kHigh) == 0 && ((word - 0x20 * kOnes) & kHigh) == 0 &&
         !has_zero(word ^ ('"' * kOnes)) && !has_zero(word ^ ('\\' * kOnes));
}

// Writes the escaped form of the one byte `byte` that is not plain ASCII and not part of a
// well-formed sequence: a quote, a backslash, a control character or the start of an ill-formed
// sequence (written as U+FFFD). At most 6 bytes.
inline char* write_escape(char* p, unsigned char byte) noexcept {
  switch (byte) {
    case '"':
      return put(p, "\\\"");
    case '\\':
      return put(p, "\\\\");
    case '\b':
      return put(p, "\\b");
    case '\t':
      return put(p, "\\t");
    case '\n':
      return put(p, "\\n");
    case '\f':
      return put(p, "\\f");
    case '\r':
      return put(p, "\\r");
    default:
      if (byte < 0x20) {
        p = put(p, "\\u00");
        *p++ = "0123456789abcdef"[byte >> 4];
        *p++ = "0123456789abcdef"[byte & 0x0F];
        return p;
      }
      return put(p, "\xEF\xBF\xBD");  // U+FFFD
  }
}

// The contents of a JSON string holding `text` (without the surrounding quotes). Backslash and
// quote are escaped, the control characters below U+0020 take their short escape (\b \t \n \f \r)
// or \u00XX with lower-case hexadecimal digits, and each maximal subpart of an ill-formed UTF-8
// sequence becomes U+FFFD. Everything else is copied byte for byte. Aligned to a cache line, so
// that where its inner loop falls depends on its own code alone: the same code placed at another
// offset by the code linked before it wrote long names a tenth to a fifth slower.
template <class Sink>
[[gnu::aligned(64)]] void append_json_string_contents(Sink& sink, std::string_view text) {
  // No input byte becomes more than 6 output bytes, and one step reads at most 8 input bytes, so a
  // slice of kSlice input bytes, overrun by one step, fits one `room`.
  constexpr std::size_t kSlice = 128;
  static_assert(6 * (kSlice + 8) <= Sink::kMaxRoom);
  const char* in = text.data();
  const std::size_t size = text.size();
  const char* const end = in + size;
  // A short plain text, the usual name, is tested and copied as two words that overlap in the
  // middle (each read within the text), instead of byte by byte with a branch on every byte.
  if (size >= 4 && size <= 16) {
    if (size >= 8) {
      std::uint64_t first = 0;
      std::uint64_t last = 0;
      std::memcpy(&first, in, 8);
      std::memcpy(&last, end - 8, 8);
      if (all_plain_ascii(first) && all_plain_ascii(last)) {
        char* p = sink.room(16);
        std::memcpy(p, &first, 8);
        std::memcpy(p + size - 8, &last, 8);
        sink.commit(p + size);
        return;
      }
    } else {
      std::uint32_t first = 0;
      std::uint32_t last = 0;
      std::memcpy(&first, in, 4);
      std::memcpy(&last, end - 4, 4);
      if (all_plain_ascii(first | (std::uint64_t{last} << 32))) {
        char* p = sink.room(8);
        std::memcpy(p, &first, 4);
        std::memcpy(p + size - 4, &last, 4);
        sink.commit(p + size);
        return;
      }
    }
  }
  while (in != end) {
    const char* const slice_end =
        end - in > static_cast<std::ptrdiff_t>(kSlice) ? in + kSlice : end;
    char* p = sink.room(Sink::kMaxRoom);
    while (in < slice_end) {
      if (end - in >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, in, 8);
        if (all_plain_ascii(word)) {
          std::memcpy(p, &word, 8);
          p += 8;
          in += 8;
          continue;
        }
      }
      const auto byte = static_cast<unsigned char>(*in);
      if (is_plain_ascii(byte)) {
        *p++ = static_cast<char>(byte);
        ++in;
        continue;
      }
      if (byte >= 0x80) {
        const int length =
            utf8_sequence_length(std::string_view(in, static_cast<std::size_t>(end - in)));
        if (length > 0) {
          for (int i = 0; i < length; ++i) {
            *p++ = *in++;
          }
          continue;
        }
        in += -length;  // the maximal subpart, replaced by one U+FFFD
      } else {
        ++in;
      }
      p = write_escape(p, byte);
    }
    sink.commit(p);
  }
}

}  // namespace quillmarsh_event_bake::internal

#endif  // QUILLMARSH_EVENT_BAKE_INTERNAL_JSON_TEXT_HPP_
