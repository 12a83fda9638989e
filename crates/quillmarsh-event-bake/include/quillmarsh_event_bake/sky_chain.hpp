// Sky particle chains: the particle hooks that a region's sky objects start, keyed to the time of
// day.
//
// A sky object's physics script is its own `default_pes_object_id` or, when that is 0 and the
// object is drawn by a setup model, the setup model's `default_script`. Scripts and setup models
// are fetched through the caller's callbacks, at most once each per sky object, and released before
// the next fetch.
//
//   const auto triggers = sky_chain::enumerate_sky_particle_chain(
//       region,
//       [&](std::uint32_t id) -> std::optional<PhysicsScript> { return library.script(id); },
//       [&](std::uint32_t id) -> std::optional<SetupModel> { return library.setup(id); });
//
// A callback is anything that can be called with an id and gives something that converts to
// `std::optional<PhysicsScript>` or `std::optional<SetupModel>`: a function (named with or without
// `&`), a function pointer, a lambda, a `FetchPhysicsScript` or `FetchSetupModel`, or any object
// with a call operator. It must take the id as it is: as a `std::uint32_t`, a
// `const std::uint32_t&`, a wider integer type (`std::uint64_t`, `long long`) or `auto`. A
// parameter that cannot hold every 32-bit id (a narrower integer, `int`, `bool`, a floating-point
// type) would fetch another record, and is refused when the call compiles. The chain calls the
// very object that it is given, as a non-const lvalue (const when the object is const), never
// copies or moves it and never calls it after returning: a temporary is fine, and a mutable lambda
// or a stateful object keeps whatever its calls change.
#ifndef QUILLMARSH_EVENT_BAKE_SKY_CHAIN_HPP_
#define QUILLMARSH_EVENT_BAKE_SKY_CHAIN_HPP_

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "quillmarsh_dat/file_type/physics_script.hpp"
#include "quillmarsh_dat/file_type/region.hpp"
#include "quillmarsh_dat/file_type/setup_model.hpp"
#include "quillmarsh_event_bake/internal/lookup_ref.hpp"

namespace quillmarsh_event_bake::sky_chain {

// Lookups that own their callables, for a caller that keeps a callback in a variable before
// passing it; the chain takes them by reference. They must not be empty: an empty one throws
// std::bad_function_call when the chain calls it.
using FetchPhysicsScript =
    std::function<std::optional<quillmarsh_dat::file_type::physics_script::PhysicsScript>(
        std::uint32_t)>;
using FetchSetupModel =
    std::function<std::optional<quillmarsh_dat::file_type::setup_model::SetupModel>(std::uint32_t)>;

// Where a sky object's physics script id came from.
enum class ScriptSource : std::uint8_t {
  SkyObject = 0,   // the object's own default_pes_object_id
  SetupModel = 1,  // the default_script of the setup model that draws the object
};

// "sky_object" or "setup_model", as the JSON Lines output writes it.
// Constant, so that the writer can size its room for the longest text when it compiles.
[[nodiscard]] constexpr std::string_view as_str(ScriptSource source) noexcept {
  switch (source) {
    case ScriptSource::SkyObject:
      return "sky_object";
    case ScriptSource::SetupModel:
      return "setup_model";
  }
  // Only a value cast in from outside the enumeration gets here; it has no text of its own.
  return {};
}

// Debug text: the variant name, `SkyObject` or `SetupModel`.
std::ostream& operator<<(std::ostream& os, ScriptSource source);

// One particle hook reached from a sky object.
struct SkyParticleTrigger {
  std::uint32_t day_group_idx = 0;  // position of the day group
  std::string day_group_name;
  float day_group_chance = 0.0F;
  float active_fraction_start = 0.0F;
  float active_fraction_end = 0.0F;
  std::uint32_t sky_object_idx = 0;     // position of the object within its day group
  std::uint32_t sky_object_id = 0;      // the object's gfx_object_id
  std::uint32_t physics_script_id = 0;  // the id passed to fetch_physics_script
  ScriptSource physics_script_source = ScriptSource::SkyObject;
  std::uint32_t hook_idx = 0;  // position of the entry among all of the script's entries
  double start_time_s = 0.0;
  std::uint32_t emitter_id = 0;
  bool blocking = false;  // a CreateBlockingParticle hook

  friend bool operator==(const SkyParticleTrigger&, const SkyParticleTrigger&) = default;
};

std::ostream& operator<<(std::ostream& os, const SkyParticleTrigger& trigger);

// The chain itself, through non-owning references to the caller's callbacks. Internal: call the
// template below, which checks the callbacks and makes the references. Named apart from it, so
// that a call with a callback that is refused is never offered this instead.
[[nodiscard]] std::vector<SkyParticleTrigger> enumerate_sky_particle_chain_by_ref(
    const quillmarsh_dat::file_type::region::Region& region,
    internal::LookupRef<quillmarsh_dat::file_type::physics_script::PhysicsScript>
        fetch_physics_script,
    internal::LookupRef<quillmarsh_dat::file_type::setup_model::SetupModel> fetch_setup_model);

// The particle triggers of every sky object of every day group, in data order (day group, sky
// object, hook entry). Empty, with no callback called, when the region has no sky description.
//
// The callbacks are called in that same order, each at most once per sky object, and nothing is
// cached: an id that several objects need is fetched once for each of them.
// - `fetch_setup_model` is called only for an object whose `default_pes_object_id` is 0 and whose
//   `gfx_object_id` is of class 0x02 (top byte), with that `gfx_object_id`. Its `default_script`
//   is then the object's script id; `std::nullopt`, or a model without `default_script`, skips the
//   object. The model is released before the script is fetched.
// - `fetch_physics_script` is called only with a script id of class 0x33; an object whose script
//   id is of another class is skipped without the call. `std::nullopt` skips the object.
// The records' own ids are not read: triggers carry the script id that was asked for. A callback
// that is no lookup of its record (see above) stops the compile with a message that names it.
template <class ScriptLookup, class SetupModelLookup>
[[nodiscard]] std::vector<SkyParticleTrigger> enumerate_sky_particle_chain(
    const quillmarsh_dat::file_type::region::Region& region, ScriptLookup&& fetch_physics_script,
    SetupModelLookup&& fetch_setup_model) {
  using PhysicsScript = quillmarsh_dat::file_type::physics_script::PhysicsScript;
  using SetupModel = quillmarsh_dat::file_type::setup_model::SetupModel;
  constexpr internal::LookupFault script_fault =
      internal::lookup_fault<ScriptLookup, PhysicsScript>;
  constexpr internal::LookupFault model_fault =
      internal::lookup_fault<SetupModelLookup, SetupModel>;
  static_assert(script_fault != internal::LookupFault::not_callable,
                "the lookup fetch_physics_script must be callable as an lvalue with a "
                "std::uint32_t id");
  static_assert(script_fault != internal::LookupFault::narrows_id,
                "the lookup fetch_physics_script must take a std::uint32_t id (or a wider "
                "integer, or auto): its parameter cannot hold every id");
  static_assert(script_fault != internal::LookupFault::wrong_result,
                "the lookup fetch_physics_script must return std::optional<PhysicsScript>");
  static_assert(model_fault != internal::LookupFault::not_callable,
                "the lookup fetch_setup_model must be callable as an lvalue with a std::uint32_t "
                "id");
  static_assert(model_fault != internal::LookupFault::narrows_id,
                "the lookup fetch_setup_model must take a std::uint32_t id (or a wider integer, "
                "or auto): its parameter cannot hold every id");
  static_assert(model_fault != internal::LookupFault::wrong_result,
                "the lookup fetch_setup_model must return std::optional<SetupModel>");
  // Only lookups reach the chain: a refused one stops at its own message alone.
  if constexpr (script_fault == internal::LookupFault::none &&
                model_fault == internal::LookupFault::none) {
    return enumerate_sky_particle_chain_by_ref(
        region, internal::LookupRef<PhysicsScript>(fetch_physics_script),
        internal::LookupRef<SetupModel>(fetch_setup_model));
  } else {
    return {};
  }
}

}  // namespace quillmarsh_event_bake::sky_chain

#endif  // QUILLMARSH_EVENT_BAKE_SKY_CHAIN_HPP_
