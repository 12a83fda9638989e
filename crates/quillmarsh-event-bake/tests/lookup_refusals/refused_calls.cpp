// Calls that hand over a callback which is no lookup of its record, one selected per compile with
// -D<CASE>; first_error.cmake compiles each and reads the compiler's first error. ACCEPTED, the
// same calls with lookups, must compile.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

namespace {

using quillmarsh_dat::file_type::animation::Animation;
using quillmarsh_dat::file_type::motion_table::AnimationRef;
using quillmarsh_dat::file_type::motion_table::MotionTable;
using quillmarsh_dat::file_type::physics_script::PhysicsScript;
using quillmarsh_dat::file_type::region::Region;
using quillmarsh_dat::file_type::setup_model::SetupModel;
namespace anim_sound = quillmarsh_event_bake::anim_sound;
namespace sky_chain = quillmarsh_event_bake::sky_chain;

// A call operator that only an rvalue may use.
struct RvalueOnly {
  // The parameter and result are right for an animation lookup, so the && after the parameter list
  // is the one ground for refusing this type.
  std::optional<Animation> operator()(std::uint32_t /*id*/) && { return std::nullopt; }
};

// Each of these three stubs takes a full 32-bit id and gives one record type, so handing over the
// wrong one isolates the result type as the error.
std::optional<Animation> animation(std::uint32_t /*id*/) { return std::nullopt; }
std::optional<PhysicsScript> script(std::uint32_t /*id*/) { return std::nullopt; }
std::optional<SetupModel> setup_model(std::uint32_t /*id*/) { return std::nullopt; }

}  // namespace

int main() {
  const MotionTable table{};
  const std::vector<AnimationRef> anims;
  std::vector<anim_sound::AnimSoundTrigger> out;
  const Region region{};
  std::size_t triggers = 0;
#if defined(ANIMATION_ID_NARROWED)
  // A 32-bit id converts to uint16_t implicitly, so a plain call would compile and drop the high
  // half: 0x03000001 would arrive as 0x0001.
  triggers = anim_sound::bake_anim_sound_manifest(
                 0x02000123, SetupModel{}, table,
                 [](std::uint16_t /*id*/) -> std::optional<Animation> { return std::nullopt; })
                 .size();
#elif defined(ANIMATION_LOOKUP_NOT_CALLABLE)
  // The temporary passed here is an rvalue, but a named parameter is an lvalue inside the callee,
  // and the && operator cannot be called on that.
  triggers =
      anim_sound::bake_anim_sound_manifest(0x02000123, SetupModel{}, table, RvalueOnly{}).size();
#elif defined(ANIMATION_LOOKUP_GIVES_ANOTHER_RECORD)
  triggers = anim_sound::bake_anim_sound_manifest(0x02000123, SetupModel{}, table, script).size();
#elif defined(MOTION_DATA_ID_NARROWED)
  // int is as wide as the id but signed, so ids from 0x80000000 upwards do not fit. The returned
  // record is the right one.
  anim_sound::enumerate_motion_data(
      0x02000123, 0x09000001, 0, 0, std::nullopt, false, anims,
      [](int /*id*/) { return animation(0); }, out);
#elif defined(MOTION_DATA_LOOKUP_NOT_CALLABLE)
  anim_sound::enumerate_motion_data(0x02000123, 0x09000001, 0, 0, std::nullopt, false, anims, 42,
                                    out);
#elif defined(MOTION_DATA_LOOKUP_GIVES_ANOTHER_RECORD)
  anim_sound::enumerate_motion_data(0x02000123, 0x09000001, 0, 0, std::nullopt, false, anims,
                                    setup_model, out);
#elif defined(SCRIPT_ID_NARROWED)
  // A float has 24 significant bits, so a large id is rounded: 0x33000001 would become 0x33000000.
  triggers = sky_chain::enumerate_sky_particle_chain(
                 region, [](float /*id*/) { return script(0); }, setup_model)
                 .size();
#elif defined(SCRIPT_LOOKUP_NOT_CALLABLE)
  // A mutable lambda has a non-const call operator, and the variable is const, so it cannot be
  // called through this object.
  const auto counting = [calls = 0](std::uint32_t id) mutable {
    ++calls;
    return script(id);
  };
  triggers = sky_chain::enumerate_sky_particle_chain(region, counting, setup_model).size();
#elif defined(CALLBACKS_SWAPPED)
  // Both callbacks are valid lookups, but in each other's place: the script lookup comes first,
  // the setup model lookup second.
  triggers = sky_chain::enumerate_sky_particle_chain(region, setup_model, script).size();
#elif defined(SETUP_MODEL_ID_NARROWED)
  // Any nonzero id would convert to true, so all records would share one id.
  triggers = sky_chain::enumerate_sky_particle_chain(region, script, [](bool /*id*/) {
               return setup_model(0);
             }).size();
#elif defined(SETUP_MODEL_LOOKUP_NOT_CALLABLE)
  triggers = sky_chain::enumerate_sky_particle_chain(region, script, &triggers).size();
#elif defined(SETUP_MODEL_LOOKUP_GIVES_ANOTHER_RECORD)
  triggers = sky_chain::enumerate_sky_particle_chain(region, script, animation).size();
#elif defined(ACCEPTED)
  // A wider parameter holds any 32-bit id unchanged, so it is accepted; the cast back loses
  // nothing.
  triggers =
      anim_sound::bake_anim_sound_manifest(0x02000123, SetupModel{}, table, [](std::uint64_t id) {
        return animation(static_cast<std::uint32_t>(id));
      }).size();
  // The generic lambda takes its parameter type from the argument, so nothing is narrowed.
  anim_sound::enumerate_motion_data(
      0x02000123, 0x09000001, 0, 0, std::nullopt, false, anims,
      [](const auto& id) { return animation(id); }, out);
  triggers += sky_chain::enumerate_sky_particle_chain(region, script, &setup_model).size();
#else
#error "select a case with -D<CASE>"
#endif
  // Both results feed the exit value, so the two variables are used whichever case is selected.
  return static_cast<int>(triggers + out.size());
}
