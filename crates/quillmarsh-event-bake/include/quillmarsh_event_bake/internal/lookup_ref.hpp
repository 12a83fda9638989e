// Internal: not part of the library's interface; callers never name anything declared here.
//
// `lookup_fault` tells whether a caller's callable is a lookup of some record: it must be callable
// as an lvalue with a std::uint32_t id, take that id in a type that holds every 32-bit unsigned
// value (so the id reaches it unchanged), and give something that converts to
// `std::optional<Record>`. The public entry points refuse anything else at compile time, each
// fault with a message of its own.
//
// `LookupRef` is the non-owning reference through which the extractors call a caller's lookup
// callback. Each public entry point makes one from its own callback parameter and hands it, within
// that same call, to the extractor's compiled code, so the callable outlives the reference and is
// never copied or moved. Such a reference must never be kept past the call that made it: it binds
// only an lvalue, is made only explicitly, and holds a plain function by its address.
#ifndef QUILLMARSH_EVENT_BAKE_INTERNAL_LOOKUP_REF_HPP_
#define QUILLMARSH_EVENT_BAKE_INTERNAL_LOOKUP_REF_HPP_

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

namespace quillmarsh_event_bake::internal {

// Why `F` is not a lookup of `Record`: the first of these faults that it has, in this order.
enum class LookupFault : std::uint8_t {
  none,
  // It cannot be called as an lvalue (const only when `F` is const) with a std::uint32_t: one
  // callable answers many calls.
  not_callable,
  // It takes the id in a type that cannot hold every 32-bit unsigned value (a narrower integer,
  // int, bool, a floating-point type), so it would look up another id than the one asked for.
  narrows_id,
  // What it gives does not convert to std::optional<Record>.
  wrong_result,
};

// A type that holds every 32-bit unsigned value: an unsigned integer of 32 bits or more, a signed
// one of more than 32 (`digits` counts the bits besides the sign; bool has 1).
template <class T>
concept HoldsEveryId = std::integral<T> && std::numeric_limits<T>::digits >= 32;

// Stands in for the id in a trial call. It converts only to a type that holds every id, and, being
// a conversion template, only to the parameter's own type, with no standard conversion after it:
// a call whose parameter would narrow the id finds nothing to bind.
struct WholeIdProbe {
  template <HoldsEveryId T>
  operator T() const noexcept;  // declared only: trial calls are never evaluated
};

// Whether `F` has a call operator template that can be instantiated with std::uint32_t as its
// first template argument: a generic lambda (`auto`) and its kin.
template <class F>
concept GenericCall = requires {
  &std::remove_cvref_t<F>::template operator()<std::uint32_t>;
};

// Whether calling `F` as an lvalue with a std::uint32_t hands the id over unchanged. A call
// operator template is tried as it is instantiated for std::uint32_t: tried with the probe, it
// would deduce the probe's own type and instantiate its body with it.
template <class F>
constexpr bool takes_whole_id() noexcept {
  if constexpr (GenericCall<F>) {
    return std::is_invocable_v<
        decltype(&std::remove_cvref_t<F>::template operator()<std::uint32_t>), F&, WholeIdProbe>;
  } else {
    return std::is_invocable_v<F&, WholeIdProbe>;
  }
}

template <class F, class Record>
constexpr LookupFault find_lookup_fault() noexcept {
  if constexpr (!std::is_invocable_v<F&, std::uint32_t>) {
    return LookupFault::not_callable;
  } else if constexpr (!takes_whole_id<F>()) {
    return LookupFault::narrows_id;
  } else if constexpr (!std::is_invocable_r_v<std::optional<Record>, F&, std::uint32_t>) {
    return LookupFault::wrong_result;
  } else {
    return LookupFault::none;
  }
}

// The first fault of `F`, a callable as a forwarding reference deduces it, as a lookup of
// `Record`; `none` when `F` is one.
template <class F, class Record>
inline constexpr LookupFault lookup_fault = find_lookup_fault<F, Record>();

// Whether `F` is a lookup of `Record`: the shape of every lookup callback.
template <class F, class Record>
concept Lookup = (lookup_fault<F, Record> == LookupFault::none);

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
