// A non-owning reference to a callable, for the lookup callbacks of the extractors.
//
// The extractors call their callbacks synchronously, inside the call, so the referenced callable
// only has to outlive the call: pass a lambda directly as the argument. The callable may keep state
// of its own; it is invoked as a non-const object.
//
//   auto triggers = bake_anim_sound_manifest(id, setup, table, [&](std::uint32_t animation_id) {
//     return library.find_animation(animation_id);  // std::optional<Animation>
//   });
#ifndef QUILLMARSH_EVENT_BAKE_FUNCTION_REF_HPP_
#define QUILLMARSH_EVENT_BAKE_FUNCTION_REF_HPP_

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quillmarsh_event_bake {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
           std::is_invocable_r_v<R, std::remove_reference_t<F>&, Args...>)
      // NOLINTNEXTLINE(google-explicit-constructor, bugprone-forwarding-reference-overload)
      FunctionRef(F&& callable)
  noexcept
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        invoke_([](void* object, Args... args) -> R {
          return std::invoke(*static_cast<std::remove_reference_t<F>*>(object),
                             std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return invoke_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*invoke_)(void*, Args...);
};

}  // namespace quillmarsh_event_bake

#endif  // QUILLMARSH_EVENT_BAKE_FUNCTION_REF_HPP_
