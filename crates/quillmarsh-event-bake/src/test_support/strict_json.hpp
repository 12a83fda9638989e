// Test support: a strict reader of one JSON value, for tests and fuzz targets that read the JSON
// Lines output back.
//
// Stricter than JSON in one way, since the writer never writes whitespace: it accepts none. Looser
// in one: the bare tokens NaN, inf and -inf are accepted where a number stands, as the writer's
// readers must. A number keeps its token as written; a string holds its decoded UTF-8 bytes.
//
//   const std::optional<Json> line = StrictJson::parse(R"({"a":[1,2]})");
//   if (line && line->kind == Json::Kind::Object) { /* line->members[0].key == "a" */ }
#ifndef QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_STRICT_JSON_HPP_
#define QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_STRICT_JSON_HPP_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmarsh_event_bake::test_support {
// Reads JSON by recursive descent over one string view: parse starts a reader, value picks a
// branch by the next byte, and object and array call value again for what they hold. The position
// pos_ is the only reader state that changes; it moves forward past accepted text and never back.
// A failure therefore ends the whole parse, and parse throws the half-filled tree away. The nodes
// of a returned tree own their text, so the input may go away once parse returns. The branches
// count on being handed a fresh Json, since they set only what differs from its defaults.
struct JsonMember;

// One JSON value: a number keeps its token, a string its decoded UTF-8 bytes.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  // The kind says which field counts: text for Number and String, boolean for Bool, items for
  // Array, members for Object. The others keep their defaults.
  Kind kind = Kind::Null;
  std::string text;
  bool boolean = false;
  std::vector<Json> items;
  std::vector<JsonMember> members;  // in the order read
};

// Defined after Json because it holds one by value, which needs the complete type. The vector in
// Json can name it earlier, since std::vector accepts an element type that is completed later.
struct JsonMember {
  std::string key;
  Json value;
};

// Reads exactly one JSON value with nothing around it (see the file comment).
class StrictJson {
 public:
  static std::optional<Json> parse(std::string_view text) {
    StrictJson reader(text);
    Json value;
    // Stopping short of the end is a failure too: for 01 the number reader takes the 0 and
    // succeeds with pos_ at 1, and the comparison with the size 2 refuses the text.
    if (!reader.value(value, 0) || reader.pos_ != text.size()) {
      return std::nullopt;
    }
    return value;
  }

 private:
  explicit StrictJson(std::string_view text) : s_(text) {}

  [[nodiscard]] bool at_end() const { return pos_ >= s_.size(); }
  // A real NUL byte gives the same answer as the end of the text, so code that must tell them
  // apart asks at_end as well.
  [[nodiscard]] char peek() const { return at_end() ? '\0' : s_[pos_]; }
  bool eat(char c) {
    if (peek() != c || at_end()) {
      return false;
    }
    ++pos_;
    return true;
  }
  bool word(std::string_view w) {
    // substr stops at the end of the text, so a rest that is too short compares unequal. It throws
    // if pos_ is beyond the size, so pos_ may be at most the size here.
    if (s_.substr(pos_, w.size()) != w) {
      return false;
    }
    pos_ += w.size();
    return true;
  }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  bool value(Json& out, int depth) {
    // Bounds the recursion. The outermost value has depth 0, so 17 nested arrays pass when the
    // innermost is empty, while a value inside the seventeenth would have depth 17 and fails.
    if (depth > 16) {
      return false;
    }
    switch (peek()) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"':
        out.kind = Json::Kind::String;
        return string(out.text);
      case 't':
        out.kind = Json::Kind::Bool;
        out.boolean = true;
        return word("true");
      case 'f':
        out.kind = Json::Kind::Bool;
        // Here boolean keeps its default, as kind does for null below; both are right only because
        // the callers pass a fresh Json.
        return word("false");
      case 'n':
        return word("null");
      default:
        // Takes whatever is left, including the N, i and minus that start the bare tokens; number
        // fails on the rest and at the end of the text.
        out.kind = Json::Kind::Number;
        return number(out.text);
    }
  }

  bool object(Json& out, int depth) {
    out.kind = Json::Kind::Object;
    ++pos_;
    if (eat('}')) {
      return true;
    }
    do {
      std::string key;
      Json member;
      // A comma must lead to another member: in {"a":1,} the key reader meets the closing brace
      // and fails.
      if (!string(key) || !eat(':') || !value(member, depth + 1)) {
        return false;
      }
      // A repeated key is not refused; both members stay, in the order read.
      out.members.push_back({std::move(key), std::move(member)});
    } while (eat(','));
    return eat('}');
  }

  bool array(Json& out, int depth) {
    out.kind = Json::Kind::Array;
    ++pos_;
    if (eat(']')) {
      return true;
    }
    do {
      Json item;
      if (!value(item, depth + 1)) {
        return false;
      }
      out.items.push_back(std::move(item));
    } while (eat(','));
    return eat(']');
  }

  bool number(std::string& out) {
    const std::size_t start = pos_;
    // Tried before the sign is eaten, or -inf would lose its minus and then fail on the i. No word
    // matches -NaN, which fails at the digit test below.
    if (word("NaN") || word("inf") || word("-inf")) {
      out = s_.substr(start, pos_ - start);
      return true;
    }
    eat('-');
    if (eat('0')) {
      // no leading zeros
    } else if (peek() >= '1' && peek() <= '9') {
      while (is_digit(peek())) {
        ++pos_;
      }
    } else {
      return false;
    }
    if (eat('.')) {
      if (!is_digit(peek())) {
        return false;
      }
      while (is_digit(peek())) {
        ++pos_;
      }
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      // At most one sign: after a plus no minus is tried, so 1e+-5 fails at the digit test.
      if (!eat('+')) {
        eat('-');
      }
      if (!is_digit(peek())) {
        return false;
      }
      while (is_digit(peek())) {
        ++pos_;
      }
    }
    out = s_.substr(start, pos_ - start);
    return true;
  }

  // Picks the shortest form by range; each byte after the first carries six bits. U+20AC becomes
  // E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02 and the low six 0x2C. Surrogates are
  // not checked here, so the caller must have ruled them out.
  static void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      std::uint32_t digit = 0;
      if (is_digit(c)) {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      out = out * 16 + digit;
      ++pos_;
    }
    return true;
  }

  // One UTF-8 encoded character, checked by decoding it: no overlong form, no surrogate, nothing
  // above U+10FFFF.
  bool utf8_char(std::string& out) {
    const auto lead = static_cast<unsigned char>(peek());
    int extra = 0;
    std::uint32_t cp = 0;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    std::uint32_t least = 0;
    if ((lead & 0xE0U) == 0xC0U) {
      extra = 1;
      cp = lead & 0x1FU;
      least = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
      extra = 2;
      cp = lead & 0x0FU;
      least = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
      extra = 3;
      cp = lead & 0x07U;
      least = 0x10000;
    } else {
      // A continuation byte (80 to BF) or a byte from F8 up cannot start a character.
      return false;
    }
    const std::size_t start = pos_++;
    for (int i = 0; i < extra; ++i) {
      const auto byte = static_cast<unsigned char>(peek());
      if (at_end() || (byte & 0xC0U) != 0x80U) {
        return false;
      }
      cp = (cp << 6) | (byte & 0x3FU);
      ++pos_;
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    out += s_.substr(start, pos_ - start);
    return true;
  }

  // Appends to out without clearing it, so the caller passes an empty string. Text that ends
  // before the closing quote leaves the loop and fails.
  bool string(std::string& out) {
    if (!eat('"')) {
      return false;
    }
    while (!at_end()) {
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) {
        return false;  // a raw control character
      }
      if (c >= 0x80) {
        if (!utf8_char(out)) {
          return false;
        }
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const char e = peek();
      // After a backslash at the very end this steps one past the text; e is then '\0', so the
      // default branch fails and nothing reads on.
      ++pos_;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) {
            return false;
          }
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            // The high half stands for nothing by itself, so an escaped low half must follow at
            // once.
            if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) {
              return false;
            }
            // Each half carries ten bits. For D83D and DE00, 0x3D << 10 is 0xF400 and the low part
            // is 0x200; with 0x10000 that makes 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace quillmarsh_event_bake::test_support

#endif  // QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_STRICT_JSON_HPP_
