// Internal: the debug text of values, as the records' `operator<<` and the check assertions show
// them.
//
// Form: `TypeName { field: value, ... }` for records, lists as `[a, b]`, strings quoted and
// escaped, optionals as `Some(v)` / `None`, booleans as `true` / `false`, every integer (8-bit ones
// included) as a decimal number, floats in their shortest round-trip form ("NaN", "inf" and "-inf"
// for the others).
#ifndef QUILLMARSH_EVENT_BAKE_INTERNAL_DEBUG_TEXT_HPP_
#define QUILLMARSH_EVENT_BAKE_INTERNAL_DEBUG_TEXT_HPP_

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <optional>
#include <ostream>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillmarsh_event_bake::internal {

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <std::floating_point T>
void write_debug_float(std::ostream& os, T value) {
  if (std::isnan(value)) {
    os << "NaN";
    return;
  }
  if (std::isinf(value)) {
    os << (value < 0 ? "-inf" : "inf");
    return;
  }
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  os << text;
  // Keep a float recognisable as one: "1" reads as an integer, "1.0" does not.
  if (text.find_first_of(".en") == std::string_view::npos) {
    os << ".0";
  }
}

inline void write_debug_string(std::ostream& os, std::string_view text) {
  os << '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        os << "\\\"";
        break;
      case '\\':
        os << "\\\\";
        break;
      case '\n':
        os << "\\n";
        break;
      case '\r':
        os << "\\r";
        break;
      case '\t':
        os << "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20U) {
          std::array<char, 8> esc{};
          std::snprintf(esc.data(), esc.size(), "\\u{%x}", static_cast<unsigned>(c));
          os << esc.data();
        } else {
          os << c;
        }
    }
  }
  os << '"';
}

// Writes the debug text of `value`; records fall back to their own `operator<<`.
template <class T>
void write_debug(std::ostream& os, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    os << (value ? "true" : "false");
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) {
      os << static_cast<long long>(value);
    } else {
      os << static_cast<unsigned long long>(value);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    write_debug_float(os, value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    write_debug_string(os, std::string_view(value));
  } else if constexpr (kIsOptional<T>) {
    if (value.has_value()) {
      os << "Some(";
      write_debug(os, *value);
      os << ')';
    } else {
      os << "None";
    }
  } else if constexpr (std::ranges::input_range<T>) {
    os << '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) {
        os << ", ";
      }
      first = false;
      write_debug(os, element);
    }
    os << ']';
  } else {
    os << value;
  }
}

// Builds `TypeName { field: value, ... }` one field at a time, in declaration order.
class DebugStruct {
 public:
  DebugStruct(std::ostream& os, std::string_view type_name) : os_(os) { os_ << type_name << " {"; }

  template <class T>
  DebugStruct& field(std::string_view name, const T& value) {
    os_ << (first_ ? " " : ", ") << name << ": ";
    first_ = false;
    write_debug(os_, value);
    return *this;
  }

  std::ostream& finish() {
    os_ << (first_ ? "}" : " }");
    return os_;
  }

 private:
  std::ostream& os_;
  bool first_ = true;
};

}  // namespace quillmarsh_event_bake::internal

#endif  // QUILLMARSH_EVENT_BAKE_INTERNAL_DEBUG_TEXT_HPP_
