// Fuzz target: arbitrary bytes become a region (terrain, scene and sound tables, sky), a terrain
// list, a motion table, and the animations, physics scripts and setup models that the callbacks
// serve (bake_input.hpp). All four extractors and the writer run on them, and what they return is
// judged; a broken property aborts with a message.
//
// - Each extractor's triggers equal, bit for bit and in order, those of a plain model of its
//   contract (bake_model.hpp), and the callbacks are called exactly as the model calls them.
// - Each trigger's sound or emitter equals the payload bytes of the hook it names.
// - Every output line reads back with the strict JSON reader, with the keys in order and every
//   value equal to the trigger's: numbers as their exact value rounded to six decimals
//   (test_support/exact_decimal.hpp), names as their cleaned and escaped text (exact_text.hpp).
// - The same inputs in other containers give the same bytes: the motion table's hash maps filled
//   in another order with other bucket counts, the records served from another store through
//   callable objects instead of lambdas, the region copied.
// - Callbacks that misbehave: a callback that throws lets the exception through with nothing
//   leaked (the leak check runs after every input); records served with another id, or one
//   record for every id, give triggers that carry the ids that were asked for.
// - The public number formatters give the text of every number written, and the exact text of
//   the input's first and last words.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bake_input.hpp"
#include "bake_model.hpp"
#include "exact_text.hpp"
#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/landblock.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"
#include "test_support/exact_decimal.hpp"
#include "test_support/strict_json.hpp"

namespace bake_fuzz {
namespace {

namespace ambient = qeb::ambient;
namespace anim_sound = qeb::anim_sound;
namespace landblock = qeb::landblock;
namespace particle = qeb::particle;
namespace sky_chain = qeb::sky_chain;
using qeb::test_support::exact_fixed6;
using qeb::test_support::Json;
using qeb::test_support::StrictJson;

// The output line being read back, shown with a broken property.
std::string_view current_line;

[[noreturn]] void fail(const std::string& what, int line) {
  std::fprintf(stderr, "bake_fuzz:%d: property broken: %s\n", line, what.c_str());
  if (!current_line.empty()) {
    std::fprintf(stderr, "in the line: %.*s\n", static_cast<int>(current_line.size()),
                 current_line.data());
  }
  std::abort();
}
#define FUZZ_REQUIRE(cond) ((cond) ? static_cast<void>(0) : fail(#cond, __LINE__))

// What a throwing callback throws.
struct FetchRefused {};

// The calls of one extractor's callbacks; throws where the callback's service says so.
struct Recorder {
  std::vector<Call> calls;
  std::map<Callback, std::size_t> counts;

  void note(Callback callback, Service service, std::uint32_t id) {
    calls.push_back({callback, id});
    if (throws(service, counts[callback]++)) {
      throw FetchRefused{};
    }
  }
};

// A second store: the records in a vector sorted by id, found by binary search.
template <class Record>
class SortedStore {
 public:
  explicit SortedStore(const std::map<std::uint32_t, Record>& records) {
    records_.reserve(records.size());
    for (const auto& [id, record] : records) {
      records_.push_back(record);  // the map's key is the record's own id
    }
  }
  [[nodiscard]] const Record* find(std::uint32_t id) const {
    const auto it = std::lower_bound(records_.begin(), records_.end(), id,
                                     [](const Record& r, std::uint32_t key) { return r.id < key; });
    return it != records_.end() && it->id == id ? &*it : nullptr;
  }
  [[nodiscard]] const Record* lowest() const {
    return records_.empty() ? nullptr : &records_.front();
  }
  [[nodiscard]] const std::vector<Record>& records() const { return records_; }

 private:
  std::vector<Record> records_;
};

// A lookup callback over a SortedStore, as a named callable object.
template <class Record>
class Fetch {
 public:
  Fetch(const SortedStore<Record>& store, Service service, Callback callback, Recorder& recorder)
      : store_(&store), service_(service), callback_(callback), recorder_(&recorder) {}

  std::optional<Record> operator()(std::uint32_t id) const {
    recorder_->note(callback_, service_, id);
    return answer(service_, id, pick(service_, store_->find(id), store_->lowest()));
  }

 private:
  const SortedStore<Record>* store_;
  Service service_;
  Callback callback_;
  Recorder* recorder_;
};

// Hash maps filled from ordered entries: in ascending key order into a fresh map, or, with
// `buckets`, in descending order into a map reserved for that many entries.
template <class Hashed, class Ordered, class Convert>
Hashed hashed(const Ordered& entries, std::optional<std::size_t> buckets, Convert convert) {
  Hashed out;
  if (!buckets) {
    for (const auto& [key, value] : entries) {
      out.emplace(key, convert(value));
    }
    return out;
  }
  out.reserve(*buckets);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    out.emplace(it->first, convert(it->second));
  }
  return out;
}

motion_table::MotionTable build_table(const MotionDesc& desc, std::optional<std::size_t> buckets) {
  const auto copy = [](const motion_table::MotionData& data) { return data; };
  motion_table::MotionTable table;
  table.id = desc.id;
  table.default_stance = desc.default_stance;
  table.cycles = hashed<motion_table::MotionMap>(desc.cycles, buckets, copy);
  table.modifiers = hashed<motion_table::MotionMap>(desc.modifiers, buckets, copy);
  table.links = hashed<std::unordered_map<std::uint32_t, motion_table::MotionMap>>(
      desc.links, buckets, [&](const std::map<std::uint32_t, motion_table::MotionData>& inner) {
        return hashed<motion_table::MotionMap>(inner, buckets, copy);
      });
  return table;
}

struct Run {
  landblock::LandblockEventBake bake;
  Recorder animation_calls;
  Recorder sky_calls;
  bool animation_thrown = false;
  bool sky_thrown = false;
};

// Runs the four extractors into one bake record, the particle extractor on `scripts` in their
// order; a list whose callback throws stays empty.
template <class FetchAnimation, class FetchScript, class FetchSetup>
void bake_all(const BakeInput& w, const region::Region& region,
              const motion_table::MotionTable& table,
              const std::vector<const physics_script::PhysicsScript*>& scripts,
              const FetchAnimation& fetch_animation, const FetchScript& fetch_script,
              const FetchSetup& fetch_setup, Run& run) {
  run.bake.ambient_triggers = ambient::bake_ambient_manifest(region, w.terrain);
  setup_model::SetupModel setup;
  setup.id = w.csetup_id;
  try {
    run.bake.anim_sound_triggers =
        anim_sound::bake_anim_sound_manifest(w.csetup_id, setup, table, fetch_animation);
  } catch (const FetchRefused&) {
    run.animation_thrown = true;
  }
  for (const physics_script::PhysicsScript* script : scripts) {
    const auto triggers = particle::extract_particle_triggers(*script);
    run.bake.particle_triggers.insert(run.bake.particle_triggers.end(), triggers.begin(),
                                      triggers.end());
  }
  try {
    run.bake.sky_chain_triggers =
        sky_chain::enumerate_sky_particle_chain(region, fetch_script, fetch_setup);
  } catch (const FetchRefused&) {
    run.sky_thrown = true;
  }
}

// Bit-for-bit equality of triggers: a NaN equals itself, -0.0 differs from 0.0.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

bool same(const ambient::AmbientSoundRecord& a, const ambient::AmbientSoundRecord& b) {
  const auto key = [](const ambient::AmbientSoundRecord& s) {
    return std::tuple(s.s_type, bits(s.volume), bits(s.base_chance), bits(s.min_rate),
                      bits(s.max_rate), s.continuous);
  };
  return key(a) == key(b);
}

bool same(const ambient::AmbientTrigger& a, const ambient::AmbientTrigger& b) {
  const auto key = [](const ambient::AmbientTrigger& t) {
    return std::tie(t.terrain_type, t.scene_type, t.scene_info_idx, t.stb_index, t.stb_id,
                    t.vertex_indices);
  };
  return key(a) == key(b) && std::equal(a.ambient_sounds.begin(), a.ambient_sounds.end(),
                                        b.ambient_sounds.begin(), b.ambient_sounds.end(),
                                        [](const auto& x, const auto& y) { return same(x, y); });
}

bool same(const anim_sound::AnimSoundTrigger& a, const anim_sound::AnimSoundTrigger& b) {
  const auto key = [](const anim_sound::AnimSoundTrigger& t) {
    return std::tuple(t.csetup_id, t.motion_table_id, t.motion_key, t.motion_kind, t.link_outer_key,
                      t.is_default_stance, t.animation_did, t.hook_frame, t.hook_type, t.sound_id,
                      bits(t.priority), bits(t.probability), bits(t.volume));
  };
  return key(a) == key(b);
}

bool same(const particle::PhysicsScriptParticleTrigger& a,
          const particle::PhysicsScriptParticleTrigger& b) {
  const auto key = [](const particle::PhysicsScriptParticleTrigger& t) {
    return std::tuple(t.default_script_id, bits(t.start_time_s), t.emitter_id, t.part_index,
                      t.blocking);
  };
  return key(a) == key(b);
}

bool same(const sky_chain::SkyParticleTrigger& a, const sky_chain::SkyParticleTrigger& b) {
  const auto key = [](const sky_chain::SkyParticleTrigger& t) {
    return std::tuple(t.day_group_idx, std::string_view(t.day_group_name), bits(t.day_group_chance),
                      bits(t.active_fraction_start), bits(t.active_fraction_end), t.sky_object_idx,
                      t.sky_object_id, t.physics_script_id, t.physics_script_source, t.hook_idx,
                      bits(t.start_time_s), t.emitter_id, t.blocking);
  };
  return key(a) == key(b);
}

template <class T>
void require_same(const std::vector<T>& got, const std::vector<T>& want, const char* what) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && same(got[i], want[i])) {
    ++i;
  }
  if (i == got.size() && i == want.size()) {
    return;
  }
  std::ostringstream message;
  message << what << ": the bake gives " << got.size() << " triggers, the model " << want.size()
          << "; the first difference is at " << i;
  if (i < got.size()) {
    message << "\n  bake:  " << got[i];
  }
  if (i < want.size()) {
    message << "\n  model: " << want[i];
  }
  fail(message.str(), __LINE__);
}

template <class T>
void require_outcome(const Recorder& recorder, bool thrown, const std::vector<T>& got,
                     const Outcome<T>& want, const char* what) {
  const auto [call, model_call] = std::mismatch(recorder.calls.begin(), recorder.calls.end(),
                                                want.calls.begin(), want.calls.end());
  if (call != recorder.calls.end() || model_call != want.calls.end()) {
    std::ostringstream message;
    message << what << ": callback call " << (call - recorder.calls.begin()) << " of "
            << recorder.calls.size() << " differs from the model's (" << want.calls.size()
            << " calls)";
    if (call != recorder.calls.end()) {
      message << "; bake: " << static_cast<char>(call->callback) << " 0x" << std::hex << call->id;
    }
    if (model_call != want.calls.end()) {
      message << "; model: " << static_cast<char>(model_call->callback) << " 0x" << std::hex
              << model_call->id;
    }
    fail(message.str(), __LINE__);
  }
  FUZZ_REQUIRE(thrown == want.thrown);
  if (!thrown) {
    require_same(got, want.triggers, what);
  }
}

// Each animation-sound trigger's sound is that of a hook of its type on the frame it names, in the
// animation served for its id.
void check_anim_hooks(const BakeInput& w,
                      const std::vector<anim_sound::AnimSoundTrigger>& triggers) {
  for (const anim_sound::AnimSoundTrigger& t : triggers) {
    const animation::Animation* anim = served(w.animations, w.animation_service, t.animation_did);
    FUZZ_REQUIRE(anim != nullptr && t.hook_frame < anim->frames.size());
    const auto sounds_like_trigger = [&](const setup_model::AnimationHook& h) {
      const std::vector<std::uint8_t>& p = h.hook_payload;
      if (h.hook_type != t.hook_type || p.size() < 4 || payload_word(p, 0) != t.sound_id) {
        return false;
      }
      if (h.hook_type == setup_model::kSoundHook) {
        return bits(t.priority) == bits(0.0F) && bits(t.probability) == bits(1.0F) &&
               bits(t.volume) == bits(1.0F);
      }
      return h.hook_type == setup_model::kSoundTweakedHook && p.size() >= 16 &&
             bits(t.priority) == payload_word(p, 4) && bits(t.probability) == payload_word(p, 8) &&
             bits(t.volume) == payload_word(p, 12);
    };
    const auto& hooks = anim->frames[t.hook_frame].hooks;
    FUZZ_REQUIRE(std::any_of(hooks.begin(), hooks.end(), sounds_like_trigger));
  }
}

// Each sky trigger's emitter, start time and kind are those of the script entry it names.
void check_sky_hooks(const BakeInput& w,
                     const std::vector<sky_chain::SkyParticleTrigger>& triggers) {
  for (const sky_chain::SkyParticleTrigger& t : triggers) {
    const physics_script::PhysicsScript* script =
        served(w.scripts, w.script_service, t.physics_script_id);
    FUZZ_REQUIRE(script != nullptr && t.hook_idx < script->hooks.size());
    const physics_script::ScriptHookEntry& entry = script->hooks[t.hook_idx];
    FUZZ_REQUIRE(entry.hook.hook_payload.size() >= 8);
    FUZZ_REQUIRE(t.emitter_id == payload_word(entry.hook.hook_payload, 0));
    FUZZ_REQUIRE(bits(t.start_time_s) == bits(entry.start_time));
    FUZZ_REQUIRE(entry.hook.hook_type == (t.blocking ? setup_model::kCreateBlockingParticleHook
                                                     : setup_model::kCreateParticleHook));
  }
}

std::string formatted(float v) { return landblock::fmt_f32(v); }
std::string formatted(double v) { return landblock::fmt_f64(v); }

std::string hex_id(std::uint32_t id) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", id);
  return text;
}

void require_decimal(const Json& value, std::uint64_t expected) {
  FUZZ_REQUIRE(value.kind == Json::Kind::Number && value.text == std::to_string(expected));
}

// The members of one object read back in order, each against the value it must hold.
class Members {
 public:
  explicit Members(const Json& object) : object_(object) {
    FUZZ_REQUIRE(object.kind == Json::Kind::Object);
  }
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;
  ~Members() { FUZZ_REQUIRE(next_ == object_.members.size()); }

  const Json& next(std::string_view key) {
    FUZZ_REQUIRE(next_ < object_.members.size() && object_.members[next_].key == key);
    return object_.members[next_++].value;
  }
  void text(std::string_view key, std::string_view expected) {
    const Json& value = next(key);
    FUZZ_REQUIRE(value.kind == Json::Kind::String && value.text == expected);
  }
  void decimal(std::string_view key, std::uint64_t expected) {
    require_decimal(next(key), expected);
  }
  void id(std::string_view key, std::uint32_t expected) { text(key, hex_id(expected)); }
  // The exact text, which the public formatter gives as well: it shares the writer's code, but
  // sizes its string by a limit of its own.
  template <class Float>
  void number(std::string_view key, Float expected) {
    const Json& value = next(key);
    FUZZ_REQUIRE(value.kind == Json::Kind::Number && value.text == exact_fixed6(expected));
    FUZZ_REQUIRE(value.text == formatted(expected));
  }
  void boolean(std::string_view key, bool expected) {
    const Json& value = next(key);
    FUZZ_REQUIRE(value.kind == Json::Kind::Bool && value.boolean == expected);
  }

 private:
  const Json& object_;
  std::size_t next_ = 0;
};

Json parse_line(std::string_view line) {
  current_line = line;
  std::optional<Json> json = StrictJson::parse(line);
  FUZZ_REQUIRE(json.has_value());
  return *std::move(json);
}

void read_back(std::string_view line, const ambient::AmbientTrigger& t) {
  const Json json = parse_line(line);
  Members m(json);
  m.text("source", "ambient");
  m.text("trigger", "terrain");
  m.decimal("terrain_type", t.terrain_type);
  m.decimal("scene_type", t.scene_type);
  m.decimal("scene_info_idx", t.scene_info_idx);
  m.decimal("stb_index", t.stb_index);
  m.id("stb_id", t.stb_id);
  const Json& vertices = m.next("vertex_indices");
  FUZZ_REQUIRE(vertices.kind == Json::Kind::Array &&
               vertices.items.size() == t.vertex_indices.size());
  for (std::size_t i = 0; i < vertices.items.size(); ++i) {
    require_decimal(vertices.items[i], t.vertex_indices[i]);
  }
  const Json& sounds = m.next("ambient_sounds");
  FUZZ_REQUIRE(sounds.kind == Json::Kind::Array && sounds.items.size() == t.ambient_sounds.size());
  for (std::size_t i = 0; i < sounds.items.size(); ++i) {
    const ambient::AmbientSoundRecord& s = t.ambient_sounds[i];
    Members sound(sounds.items[i]);
    sound.decimal("s_type", s.s_type);
    sound.number("volume", s.volume);
    sound.number("base_chance", s.base_chance);
    sound.number("min_rate", s.min_rate);
    sound.number("max_rate", s.max_rate);
    sound.boolean("continuous", s.continuous);
  }
}

void read_back(std::string_view line, const anim_sound::AnimSoundTrigger& t) {
  const Json json = parse_line(line);
  Members m(json);
  m.text("source", "animation_sound");
  m.text("trigger", "animation_sound");
  m.id("csetup_id", t.csetup_id);
  m.id("motion_table_id", t.motion_table_id);
  m.id("motion_key", t.motion_key);
  m.decimal("motion_kind", t.motion_kind);
  const Json& outer = m.next("link_outer_key");
  if (t.link_outer_key) {
    require_decimal(outer, *t.link_outer_key);
  } else {
    FUZZ_REQUIRE(outer.kind == Json::Kind::Null);
  }
  m.boolean("is_default_stance", t.is_default_stance);
  m.id("animation_did", t.animation_did);
  m.decimal("hook_frame", t.hook_frame);
  m.decimal("hook_type", t.hook_type);
  m.decimal("sound_id", t.sound_id);
  m.number("priority", t.priority);
  m.number("probability", t.probability);
  m.number("volume", t.volume);
}

void read_back(std::string_view line, const particle::PhysicsScriptParticleTrigger& t) {
  const Json json = parse_line(line);
  Members m(json);
  m.text("source", "physics_script_particle");
  m.text("trigger", "physics_script_particle");
  m.id("default_script_id", t.default_script_id);
  m.number("start_time_s", t.start_time_s);
  m.id("emitter_id", t.emitter_id);
  m.decimal("part_index", t.part_index);
  m.boolean("blocking", t.blocking);
  m.text("anchor", "entity_origin");
}

void read_back(std::string_view line, const sky_chain::SkyParticleTrigger& t) {
  const Json json = parse_line(line);
  Members m(json);
  m.text("source", "sky_chain");
  m.text("trigger", "time_of_day");
  m.decimal("day_group_idx", t.day_group_idx);
  const std::string name = cleaned(t.day_group_name);
  m.text("day_group_name", name);
  // The reader accepts any escape of a character; the writer has one form for each.
  FUZZ_REQUIRE(line.find(R"(,"day_group_name":")" + escaped(name) + R"(","day_group_chance":)") !=
               std::string_view::npos);
  m.number("day_group_chance", t.day_group_chance);
  m.number("active_fraction_start", t.active_fraction_start);
  m.number("active_fraction_end", t.active_fraction_end);
  m.decimal("sky_object_idx", t.sky_object_idx);
  m.id("sky_object_id", t.sky_object_id);
  m.id("physics_script_id", t.physics_script_id);
  m.text("physics_script_source", t.physics_script_source == sky_chain::ScriptSource::SkyObject
                                      ? "sky_object"
                                      : "setup_model");
  m.decimal("hook_idx", t.hook_idx);
  m.number("start_time_s", t.start_time_s);
  m.id("emitter_id", t.emitter_id);
  m.boolean("blocking", t.blocking);
  m.text("anchor", "sky_cell_origin");
}

// One line per trigger, each ended by a line feed, kinds in their fixed order, nothing after.
void read_back(const landblock::LandblockEventBake& bake, const std::vector<std::uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  const auto lines = [&](const auto& triggers) {
    for (const auto& t : triggers) {
      const std::size_t end = text.find('\n', start);
      FUZZ_REQUIRE(end != std::string_view::npos);
      read_back(text.substr(start, end - start), t);
      start = end + 1;
    }
  };
  lines(bake.ambient_triggers);
  lines(bake.anim_sound_triggers);
  lines(bake.particle_triggers);
  lines(bake.sky_chain_triggers);
  current_line = {};
  FUZZ_REQUIRE(start == text.size());
}

int test_one_input(std::span<const std::uint8_t> bytes) {
  const BakeInput w = decode(bytes);
  const Outcome<anim_sound::AnimSoundTrigger> anim_model = model_anim_sound(w);
  const Outcome<sky_chain::SkyParticleTrigger> sky_model = model_sky_chain(w);
  if (anim_model.over_budget || sky_model.over_budget) {
    return -1;  // too much work for one input; not kept in the corpus
  }

  // The records as given, served from their maps by lambdas.
  Run a;
  const motion_table::MotionTable table = build_table(w.motion, std::nullopt);
  const auto fetch_animation = [&](std::uint32_t id) {
    a.animation_calls.note(Callback::Animation, w.animation_service, id);
    return answer(w.animation_service, id, served(w.animations, w.animation_service, id));
  };
  const auto fetch_script = [&](std::uint32_t id) {
    a.sky_calls.note(Callback::PhysicsScript, w.script_service, id);
    return answer(w.script_service, id, served(w.scripts, w.script_service, id));
  };
  const auto fetch_setup = [&](std::uint32_t id) {
    a.sky_calls.note(Callback::SetupModel, w.setup_service, id);
    return answer(w.setup_service, id, served(w.setups, w.setup_service, id));
  };
  std::vector<const physics_script::PhysicsScript*> stored_scripts;
  for (const auto& [id, script] : w.scripts) {
    stored_scripts.push_back(&script);
  }
  bake_all(w, w.region, table, stored_scripts, fetch_animation, fetch_script, fetch_setup, a);

  require_same(a.bake.ambient_triggers, model_ambient(w.region, w.terrain), "ambient");
  require_outcome(a.animation_calls, a.animation_thrown, a.bake.anim_sound_triggers, anim_model,
                  "animation sound");
  require_same(a.bake.particle_triggers, model_particles(w), "physics-script particle");
  require_outcome(a.sky_calls, a.sky_thrown, a.bake.sky_chain_triggers, sky_model, "sky chain");
  check_anim_hooks(w, a.bake.anim_sound_triggers);
  check_sky_hooks(w, a.bake.sky_chain_triggers);

  const std::vector<std::uint8_t> jsonl = landblock::to_jsonl_bytes(a.bake);
  read_back(a.bake, jsonl);

  // The same inputs in other containers: the same bytes.
  Run b;
  const region::Region region = w.region;
  const motion_table::MotionTable rebuilt = build_table(w.motion, w.rebuild);
  const SortedStore<animation::Animation> animations(w.animations);
  const SortedStore<physics_script::PhysicsScript> scripts(w.scripts);
  const SortedStore<setup_model::SetupModel> setups(w.setups);
  std::vector<const physics_script::PhysicsScript*> sorted_scripts;
  for (const physics_script::PhysicsScript& script : scripts.records()) {
    sorted_scripts.push_back(&script);
  }
  bake_all(
      w, region, rebuilt, sorted_scripts,
      Fetch<animation::Animation>(animations, w.animation_service, Callback::Animation,
                                  b.animation_calls),
      Fetch<physics_script::PhysicsScript>(scripts, w.script_service, Callback::PhysicsScript,
                                           b.sky_calls),
      Fetch<setup_model::SetupModel>(setups, w.setup_service, Callback::SetupModel, b.sky_calls),
      b);
  FUZZ_REQUIRE(b.animation_thrown == a.animation_thrown && b.sky_thrown == a.sky_thrown);
  FUZZ_REQUIRE(landblock::to_jsonl_bytes(b.bake) == jsonl);

  // The number form on the input's first and last words.
  float first = 0.0F;
  double last = 0.0;
  Reader(bytes).f32(first);
  Reader(bytes.last(std::min<std::size_t>(bytes.size(), 8))).f64(last);
  FUZZ_REQUIRE(landblock::fmt_f32(first) == exact_fixed6(first));
  FUZZ_REQUIRE(landblock::fmt_f64(last) == exact_fixed6(last));
  return 0;
}

}  // namespace
}  // namespace bake_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return bake_fuzz::test_one_input(std::span<const std::uint8_t>(data, size));
}
