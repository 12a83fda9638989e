// Internal: not part of the library's interface; callers never name anything declared here.
//
// `LookupRef` is the non-owning reference through which the extractors call a caller's lookup
// callback. Each public entry point makes one from its own callback parameter and hands it, within
// that same call, to the extractor's compiled code, so the callable outlives the reference and is
// never copied or moved. Such a reference must never be kept past the call that made it: it binds
// only an lvalue, is made only explicitly, and holds a plain function by its address.
#ifndef QUILLMARSH_EVENT_BAKE_INTERNAL_LOOKUP_REF_HPP_
#define QUILLMARSH_EVENT_BAKE_INTERNAL_LOOKUP_REF_HPP_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quillmarsh_event_bake::internal {

// Whether `F`, called as an lvalue with a record id, gives something that converts to
// `std::optional<Record>`: the shape of every lookup callback. As an lvalue because one callable
// answers many calls; non-const unless `F` itself is const.
template <class F, class Record>
concept Lookup = std::is_invocable_r_v<std::optional<Record>, F&, std::uint32_t>;

template <class Record>
class LookupRef;

// Whether a `LookupRef<Record>` may refer to an argument whose type, as a forwarding reference
// deduces it, is `F`: an lvalue lookup, and not a `LookupRef` itself (that is a copy).
template <class F, class Record>
concept ReferableLookup = std::is_lvalue_reference_v<F> && Lookup<F, Record> &&
    !std::is_same_v<std::remove_cvref_t<F>, LookupRef<Record>>;

template <class Record>
class LookupRef {
 public:
  // Refers to `callable`, which must outlive every call through this reference.
  template <ReferableLookup<Record> F>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the constraint leaves copies alone
  explicit LookupRef(F&& callable) noexcept : call_(&call<std::remove_reference_t<F>>) {
    using Callable = std::remove_reference_t<F>;
    if constexpr (std::is_function_v<Callable>) {
      target_.function = reinterpret_cast<void (*)()>(&callable);
    } else {
      target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
    }
  }

  std::optional<Record> operator()(std::uint32_t id) const { return call_(target_, id); }

 private:
  // A function's address cannot be held as an object pointer, so it has a member of its own.
  union Target {
    void* object;
    void (*function)();
  };

  template <class Callable>
  static std::optional<Record> call(Target target, std::uint32_t id) {
    if constexpr (std::is_function_v<Callable>) {
      return std::invoke(reinterpret_cast<Callable*>(target.function), id);
    } else {
      return std::invoke(*static_cast<Callable*>(target.object), id);
    }
  }

  Target target_{};
  std::optional<Record> (*call_)(Target, std::uint32_t);
};

}  // namespace quillmarsh_event_bake::internal

#endif  // QUILLMARSH_EVENT_BAKE_INTERNAL_LOOKUP_REF_HPP_
