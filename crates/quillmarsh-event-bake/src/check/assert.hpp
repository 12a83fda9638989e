// The assertions of the self-checks. Each ends the running check at once when it fails, with a
// message and the assertion's source location:
//
//   QM_ASSERT(cond)                  message "assertion failed: cond"
//   QM_ASSERT_MSG(cond, msg)         message msg
//   QM_ASSERT_EQ(left, right)        message "assertion `left == right` failed" and the debug text
//   QM_ASSERT_EQ_MSG(l, r, msg)      of both sides, left first; with msg after the first line
//   QM_ASSERT_NEAR(a, b, bound)      |a - b| < bound, computed in the values' own floating type;
//                                    a NaN difference fails
//   at(list, pos)                    the element, or a failure naming the position and the length
//   fail(msg)                        fails unconditionally
//
// Example:
//   const auto triggers = bake_ambient_manifest(region, terrain);
//   QM_ASSERT_EQ(triggers.size(), std::size_t{1});
//   QM_ASSERT(at(triggers, 0).ambient_sounds.empty());
#ifndef QUILLMARSH_EVENT_BAKE_CHECK_ASSERT_HPP_
#define QUILLMARSH_EVENT_BAKE_CHECK_ASSERT_HPP_

#include <concepts>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.hpp"
#include "internal/debug_text.hpp"

namespace quillmarsh_event_bake::check {

[[noreturn]] inline void fail_at(std::string message, SourceLocation loc) {
  throw AssertionFailure(CheckFailure{std::move(message), loc.file, loc.line, loc.column});
}

// Fails the running check unconditionally, at the caller's location.
[[noreturn]] inline void fail(std::string message, QM_CALLER_LOCATION_PARAMS) {
  fail_at(std::move(message), QM_CALLER_LOCATION);
}

template <class L, class R>
void assert_eq(const L& left, const R& right, std::string_view message, SourceLocation loc) {
  if (left == right) {
    return;
  }
  std::ostringstream text;
  text << "assertion `left == right` failed";
  if (!message.empty()) {
    text << ": " << message;
  }
  text << "\n  left: ";
  internal::write_debug(text, left);
  text << "\n right: ";
  internal::write_debug(text, right);
  fail_at(text.str(), loc);
}

template <std::floating_point T>
void assert_near(T left, T right, T bound, std::string_view expression, SourceLocation loc) {
  const T difference = left > right ? left - right : right - left;
  if (difference < bound) {
    return;
  }
  std::ostringstream text;
  text << "assertion failed: " << expression << "\n  left: ";
  internal::write_debug(text, left);
  text << "\n right: ";
  internal::write_debug(text, right);
  text << "\n bound: ";
  internal::write_debug(text, bound);
  fail_at(text.str(), loc);
}

// Reads `list[pos]`, failing the check when the list has no such position.
template <class T>
const T& at(const std::vector<T>& list, std::size_t pos, QM_CALLER_LOCATION_PARAMS) {
  if (pos >= list.size()) {
    fail_at("index out of bounds: the len is " + std::to_string(list.size()) +
                " but the index is " + std::to_string(pos),
            QM_CALLER_LOCATION);
  }
  return list[pos];
}

}  // namespace quillmarsh_event_bake::check

#define QM_ASSERT(cond)                                                                \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      ::quillmarsh_event_bake::check::fail_at("assertion failed: " #cond,              \
                                              ::quillmarsh_event_bake::check::here()); \
    }                                                                                  \
  } while (false)

#define QM_ASSERT_MSG(cond, msg)                                                       \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      ::quillmarsh_event_bake::check::fail_at(std::string(msg),                        \
                                              ::quillmarsh_event_bake::check::here()); \
    }                                                                                  \
  } while (false)

#define QM_ASSERT_EQ(left, right)                                \
  ::quillmarsh_event_bake::check::assert_eq((left), (right), "", \
                                            ::quillmarsh_event_bake::check::here())

#define QM_ASSERT_EQ_MSG(left, right, msg)                                     \
  ::quillmarsh_event_bake::check::assert_eq((left), (right), std::string(msg), \
                                            ::quillmarsh_event_bake::check::here())

#define QM_ASSERT_NEAR(left, right, bound)                                          \
  ::quillmarsh_event_bake::check::assert_near((left), (right), (bound),             \
                                              "|" #left " - " #right "| < " #bound, \
                                              ::quillmarsh_event_bake::check::here())

#endif  // QUILLMARSH_EVENT_BAKE_CHECK_ASSERT_HPP_
