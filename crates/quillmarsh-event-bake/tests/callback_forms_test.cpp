// The forms in which a caller hands over a lookup callback: every accepted form gives the same
// triggers from each operation that takes callbacks, the caller's own callable is the one called
// (its state changes are the caller's), and what cannot be called safely is refused at compile
// time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"
#include "test_support/fixtures.hpp"

namespace quillmarsh_event_bake {
namespace {

namespace animation = quillmarsh_dat::file_type::animation;
namespace motion_table = quillmarsh_dat::file_type::motion_table;
namespace physics_script = quillmarsh_dat::file_type::physics_script;
namespace region = quillmarsh_dat::file_type::region;
namespace setup_model = quillmarsh_dat::file_type::setup_model;
using anim_sound::AnimSoundTrigger;
using animation::Animation;
using physics_script::PhysicsScript;
using setup_model::SetupModel;
using sky_chain::SkyParticleTrigger;

constexpr std::uint32_t kSetupId = 0x02000123;
constexpr std::uint32_t kAnimationId = 0x03000010;
constexpr std::uint32_t kMissingAnimationId = 0x03000099;
constexpr std::uint32_t kSkySetupModelId = 0x02000714;
constexpr std::uint32_t kScriptId = 0x33000ABC;

// The records behind the lookups: one animation with one sound hook, one setup model whose
// default script is the one script, which starts one particle emitter.
std::optional<Animation> find_animation(std::uint32_t id) {
  if (id != kAnimationId) {
    return std::nullopt;
  }
  return test_support::animation_from_hooks(kAnimationId, {{test_support::sound_hook(0x100)}});
}

std::optional<SetupModel> find_setup_model(std::uint32_t id) {
  if (id != kSkySetupModelId) {
    return std::nullopt;
  }
  SetupModel model;
  model.id = id;
  model.default_script = kScriptId;
  return model;
}

std::optional<PhysicsScript> find_physics_script(std::uint32_t id) {
  if (id != kScriptId) {
    return std::nullopt;
  }
  PhysicsScript script;
  script.id = id;
  script.hooks.push_back(
      test_support::particle_entry(setup_model::kCreateParticleHook, 0x32000123, 0.5));
  return script;
}

// One entry that names the animation and then one that nothing answers.
std::vector<motion_table::AnimationRef> entry_anims() {
  return {
      {.animation_id = kAnimationId, .low_frame = 0, .high_frame = -1, .aux_rate = 30.0F},
      {.animation_id = kMissingAnimationId, .low_frame = 0, .high_frame = -1, .aux_rate = 30.0F}};
}

motion_table::MotionTable motion_table_of_entry() {
  motion_table::MotionTable table;
  table.id = 0x09000001;
  table.default_stance = 0x40;
  motion_table::MotionData data;
  data.anims = entry_anims();
  table.cycles.emplace(0x400005, std::move(data));
  return table;
}

// One sky object without a script of its own, drawn by the setup model.
region::Region sky_region() {
  region::SkyObjectRecord object;
  object.active_fraction_end = 1.0F;
  object.gfx_object_id = kSkySetupModelId;
  region::Region r;
  r.sky_info = region::SkyDesc{
      .day_groups = {{.name = "Sunny", .sky_objects = {object}, .sky_times = {}, .chance = 0.5F}},
      .aux_real_a = 0.0,
      .aux_real_b = 0.0};
  return r;
}

// What the three operations give for one set of callbacks.
struct Outcome {
  std::vector<AnimSoundTrigger> manifest;
  std::vector<AnimSoundTrigger> motion_data;
  std::vector<SkyParticleTrigger> sky;
};

std::vector<AnimSoundTrigger> manifest_with(auto&& fetch_animation) {
  return anim_sound::bake_anim_sound_manifest(
      kSetupId, SetupModel{}, motion_table_of_entry(),
      std::forward<decltype(fetch_animation)>(fetch_animation));
}

std::vector<AnimSoundTrigger> motion_data_with(auto&& fetch_animation) {
  std::vector<AnimSoundTrigger> out;
  anim_sound::enumerate_motion_data(kSetupId, 0x09000001, 0x400005, 0, std::nullopt, true,
                                    entry_anims(),
                                    std::forward<decltype(fetch_animation)>(fetch_animation), out);
  return out;
}

std::vector<SkyParticleTrigger> sky_with(auto&& fetch_physics_script, auto&& fetch_setup_model) {
  return sky_chain::enumerate_sky_particle_chain(
      sky_region(), std::forward<decltype(fetch_physics_script)>(fetch_physics_script),
      std::forward<decltype(fetch_setup_model)>(fetch_setup_model));
}

// Each operation called with the callables as lvalues, as a caller's named callables are passed.
Outcome bake_with(auto& fetch_animation, auto& fetch_physics_script, auto& fetch_setup_model) {
  return {.manifest = manifest_with(fetch_animation),
          .motion_data = motion_data_with(fetch_animation),
          .sky = sky_with(fetch_physics_script, fetch_setup_model)};
}

// A stateless object with a call operator, non-const or const.
template <auto find>
struct Finder {
  auto operator()(std::uint32_t id) { return find(id); }
};
template <auto find>
struct ConstFinder {
  auto operator()(std::uint32_t id) const { return find(id); }
};

// An object that logs every id that it is asked for.
template <auto find>
struct Recorder {
  std::vector<std::uint32_t> ids;
  auto operator()(std::uint32_t id) {
    ids.push_back(id);
    return find(id);
  }
};

// A lambda that answers its first call only: a copy would answer again.
template <auto find>
auto answers_once() {
  return [answered = false](std::uint32_t id) mutable -> decltype(find(id)) {
    if (answered) {
      return std::nullopt;
    }
    answered = true;
    return find(id);
  };
}

TEST(CallbackForms, EveryAcceptedFormGivesTheSameTriggers) {
  struct Row {
    const char* form;
    std::function<Outcome()> bake;
  };
  const std::vector<Row> rows = {
      {"functions named without &",
       [] { return bake_with(find_animation, find_physics_script, find_setup_model); }},
      {"function pointers",
       [] {
         auto* a = &find_animation;
         auto* s = &find_physics_script;
         auto* m = &find_setup_model;
         return bake_with(a, s, m);
       }},
      {"lambdas",
       [] {
         auto a = [](std::uint32_t id) { return find_animation(id); };
         auto s = [](std::uint32_t id) { return find_physics_script(id); };
         auto m = [](std::uint32_t id) { return find_setup_model(id); };
         return bake_with(a, s, m);
       }},
      {"const lambdas",
       [] {
         const auto a = [](std::uint32_t id) { return find_animation(id); };
         const auto s = [](std::uint32_t id) { return find_physics_script(id); };
         const auto m = [](std::uint32_t id) { return find_setup_model(id); };
         return bake_with(a, s, m);
       }},
      {"the library's callback types, made from temporary lambdas that capture by reference",
       [] {
         Finder<find_animation> find_a;
         Finder<find_physics_script> find_s;
         Finder<find_setup_model> find_m;
         anim_sound::FetchAnimation a = [&](std::uint32_t id) { return find_a(id); };
         sky_chain::FetchPhysicsScript s = [&](std::uint32_t id) { return find_s(id); };
         sky_chain::FetchSetupModel m = [&](std::uint32_t id) { return find_m(id); };
         return bake_with(a, s, m);
       }},
      {"objects with a non-const call operator",
       [] {
         Finder<find_animation> a;
         Finder<find_physics_script> s;
         Finder<find_setup_model> m;
         return bake_with(a, s, m);
       }},
      {"const objects with a const call operator",
       [] {
         const ConstFinder<find_animation> a;
         const ConstFinder<find_physics_script> s;
         const ConstFinder<find_setup_model> m;
         return bake_with(a, s, m);
       }},
      {"lambdas that take the id by const reference or as a wider integer",
       [] {
         auto a = [](const std::uint32_t& id) { return find_animation(id); };
         auto s = [](std::uint64_t id) {
           return find_physics_script(static_cast<std::uint32_t>(id));
         };
         auto m = [](long long id) { return find_setup_model(static_cast<std::uint32_t>(id)); };
         return bake_with(a, s, m);
       }},
      {"generic lambdas",
       [] {
         auto a = [](auto id) { return find_animation(id); };
         auto s = [](const auto& id) { return find_physics_script(id); };
         auto m = [](auto&& id) { return find_setup_model(id); };
         return bake_with(a, s, m);
       }},
      {"temporaries passed directly",
       [] {
         return Outcome{
             .manifest = manifest_with([](std::uint32_t id) { return find_animation(id); }),
             .motion_data = motion_data_with(anim_sound::FetchAnimation(find_animation)),
             .sky = sky_with(&find_physics_script, Finder<find_setup_model>{})};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.form);
    const Outcome outcome = row.bake();
    ASSERT_EQ(outcome.manifest.size(), 1U);
    EXPECT_EQ(outcome.manifest[0].animation_did, kAnimationId);
    EXPECT_EQ(outcome.manifest[0].sound_id, 0x100U);
    EXPECT_EQ(outcome.motion_data, outcome.manifest);
    ASSERT_EQ(outcome.sky.size(), 1U);
    EXPECT_EQ(outcome.sky[0].physics_script_id, kScriptId);
    EXPECT_EQ(outcome.sky[0].physics_script_source, sky_chain::ScriptSource::SetupModel);
    EXPECT_EQ(outcome.sky[0].emitter_id, 0x32000123U);
  }
}

TEST(CallbackForms, TheCallersOwnCallableIsCalledAndKeepsItsState) {
  {
    SCOPED_TRACE("objects that log their calls");
    Recorder<find_animation> a;
    Recorder<find_physics_script> s;
    Recorder<find_setup_model> m;
    const Outcome outcome = bake_with(a, s, m);
    EXPECT_EQ(outcome.manifest.size(), 1U);
    EXPECT_EQ(a.ids, (std::vector<std::uint32_t>{kAnimationId, kMissingAnimationId, kAnimationId,
                                                 kMissingAnimationId}));
    EXPECT_EQ(m.ids, (std::vector<std::uint32_t>{kSkySetupModelId}));
    EXPECT_EQ(s.ids, (std::vector<std::uint32_t>{kScriptId}));
  }
  {
    SCOPED_TRACE("the library's callback types holding objects that log their calls");
    anim_sound::FetchAnimation a = Recorder<find_animation>{};
    sky_chain::FetchPhysicsScript s = Recorder<find_physics_script>{};
    sky_chain::FetchSetupModel m = Recorder<find_setup_model>{};
    bake_with(a, s, m);
    EXPECT_EQ(a.target<Recorder<find_animation>>()->ids.size(), 4U);
    EXPECT_EQ(m.target<Recorder<find_setup_model>>()->ids.size(), 1U);
    EXPECT_EQ(s.target<Recorder<find_physics_script>>()->ids.size(), 1U);
  }
  {
    SCOPED_TRACE("mutable lambdas that answer once: a second bake gets nothing");
    auto a = answers_once<find_animation>();
    EXPECT_EQ(manifest_with(a).size(), 1U);
    EXPECT_TRUE(manifest_with(a).empty());
    auto b = answers_once<find_animation>();
    EXPECT_EQ(motion_data_with(b).size(), 1U);
    EXPECT_TRUE(motion_data_with(b).empty());
    auto s = answers_once<find_physics_script>();
    auto m = answers_once<find_setup_model>();
    EXPECT_EQ(sky_with(s, m).size(), 1U);
    EXPECT_TRUE(sky_with(s, m).empty());
  }
}

// Compile-time proofs of what is accepted and what is refused.

using AnimationLookupRef = internal::LookupRef<Animation>;
constexpr auto kNoAnimation = [](std::uint32_t) -> std::optional<Animation> {
  return std::nullopt;
};
using NoAnimation = std::remove_const_t<decltype(kNoAnimation)>;

// The non-owning reference the operations use inside a call refers only to a callable that
// outlives it: it is made from an lvalue, never from a temporary, and never implicitly; and only
// from a lookup.
static_assert(std::is_constructible_v<AnimationLookupRef, NoAnimation&>);
static_assert(std::is_constructible_v<AnimationLookupRef, decltype(find_animation)&>);
static_assert(!std::is_constructible_v<AnimationLookupRef, NoAnimation>);
static_assert(!std::is_constructible_v<AnimationLookupRef, NoAnimation&&>);
static_assert(!std::is_constructible_v<AnimationLookupRef, const NoAnimation&&>);
static_assert(!std::is_constructible_v<AnimationLookupRef, anim_sound::FetchAnimation>);
static_assert(!std::is_convertible_v<NoAnimation&, AnimationLookupRef>);
static_assert(
    !std::is_constructible_v<AnimationLookupRef, std::optional<Animation> (*&)(std::uint16_t)>);

// A call operator that only an rvalue may use: the operations call one callable many times.
struct RvalueOnly {
  std::optional<Animation> operator()(std::uint32_t /*id*/) && { return std::nullopt; }
};

// Lookups by parameter type, as functions and as objects.
template <class Id>
using AnimationFrom = std::optional<Animation> (*)(Id);
template <class Id>
struct AnimationObject {
  std::optional<Animation> operator()(Id /*id*/) const { return std::nullopt; }
};
// Lookups whose call operator is a template, one instantiated for each argument type.
constexpr auto kGenericAnimation = [](auto /*id*/) -> std::optional<Animation> {
  return std::nullopt;
};
constexpr auto kGenericConstRefAnimation = [](const auto& /*id*/) -> std::optional<Animation> {
  return std::nullopt;
};
using GenericAnimation = std::remove_const_t<decltype(kGenericAnimation)>;
using GenericConstRefAnimation = std::remove_const_t<decltype(kGenericConstRefAnimation)>;
// A template call operator whose parameter is not the template's: it takes a 16-bit id whatever
// the template argument.
struct TemplateTakingShortId {
  template <class Tag = void>
  std::optional<Animation> operator()(std::uint16_t /*id*/) const {
    return std::nullopt;
  }
};

// What each operation asks of a callback, as its compile-time checks see the callback's type
// (a forwarding reference's deduction: an lvalue argument is `T&`, a temporary `T`).
template <class F>
constexpr internal::LookupFault animation_fault = internal::lookup_fault<F, Animation>;
template <class F>
constexpr internal::LookupFault script_fault = internal::lookup_fault<F, PhysicsScript>;
template <class F>
constexpr internal::LookupFault setup_model_fault = internal::lookup_fault<F, SetupModel>;
using enum internal::LookupFault;

// Accepted: every form in which the id reaches the callable unchanged.
static_assert(animation_fault<AnimationFrom<std::uint32_t>> == none);
static_assert(animation_fault<AnimationFrom<const std::uint32_t&>> == none);
static_assert(animation_fault<AnimationFrom<std::uint64_t>> == none);
static_assert(animation_fault<AnimationFrom<long long>> == none);
static_assert(animation_fault<AnimationObject<std::uint32_t>> == none);
static_assert(animation_fault<GenericAnimation> == none);
static_assert(animation_fault<const GenericAnimation&> == none);
static_assert(animation_fault<GenericConstRefAnimation> == none);
static_assert(animation_fault<decltype(find_animation)&> == none);   // a function
static_assert(animation_fault<decltype(&find_animation)> == none);   // a function pointer
static_assert(animation_fault<NoAnimation> == none);                 // a lambda
static_assert(animation_fault<const NoAnimation&> == none);          // a const lambda
static_assert(animation_fault<anim_sound::FetchAnimation> == none);  // also as a temporary
static_assert(animation_fault<anim_sound::FetchAnimation&> == none);
static_assert(animation_fault<Finder<find_animation>&> == none);
static_assert(animation_fault<const ConstFinder<find_animation>&> == none);
static_assert(script_fault<sky_chain::FetchPhysicsScript> == none);
static_assert(script_fault<decltype(find_physics_script)&> == none);
static_assert(setup_model_fault<sky_chain::FetchSetupModel&> == none);
static_assert(setup_model_fault<decltype(find_setup_model)&> == none);
static_assert(internal::Lookup<AnimationFrom<std::uint64_t>, Animation>);

// Refused: a parameter that cannot hold every 32-bit id would see another id, also behind the
// library's callback type, a pointer or an object.
static_assert(animation_fault<AnimationFrom<std::uint16_t>> == narrows_id);
static_assert(animation_fault<AnimationFrom<std::uint8_t>> == narrows_id);
static_assert(animation_fault<AnimationFrom<int>> == narrows_id);
static_assert(animation_fault<AnimationFrom<std::int32_t>> == narrows_id);
static_assert(animation_fault<AnimationFrom<bool>> == narrows_id);
static_assert(animation_fault<AnimationFrom<float>> == narrows_id);
static_assert(animation_fault<AnimationFrom<double>> == narrows_id);
static_assert(animation_fault<AnimationFrom<char>> == narrows_id);
static_assert(animation_fault<std::function<std::optional<Animation>(std::uint16_t)>> ==
              narrows_id);
static_assert(animation_fault<AnimationObject<int>&> == narrows_id);
static_assert(animation_fault<TemplateTakingShortId> == narrows_id);
static_assert(script_fault<std::optional<PhysicsScript> (*)(std::uint16_t)> == narrows_id);
static_assert(setup_model_fault<std::optional<SetupModel> (*)(float)> == narrows_id);
static_assert(!internal::Lookup<AnimationFrom<int>, Animation>);

// Refused: what cannot be called as an lvalue with an id, or does not give the record.
static_assert(animation_fault<std::optional<Animation> (*)(std::string)> == not_callable);
static_assert(animation_fault<RvalueOnly> == not_callable);
static_assert(animation_fault<const Finder<find_animation>&> == not_callable);   // non-const call
static_assert(animation_fault<decltype(find_physics_script)&> == wrong_result);  // another record
// Swapped sky callbacks: each gives the other's record.
static_assert(script_fault<decltype(find_setup_model)&> == wrong_result);
static_assert(setup_model_fault<decltype(find_physics_script)&> == wrong_result);

}  // namespace
}  // namespace quillmarsh_event_bake
