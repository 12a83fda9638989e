// The bake record of one landblock and its JSON Lines writer.
//
// Output contract of `to_jsonl_bytes`: UTF-8 text, one JSON object per trigger, each followed by
// one line feed, in the order ambient, animation sound, physics-script particle, sky chain; no
// whitespace outside strings; an empty record gives an empty buffer. Each line kind has fixed keys
// in a fixed order, led by its constant `source` and `trigger` (README.md, "The output", lists them
// with one example line of each kind). The identifier fields (`stb_id`, `csetup_id`,
// `motion_table_id`, `motion_key`, `animation_did`, `default_script_id`, `emitter_id`,
// `sky_object_id`, `physics_script_id`) are written as "0x" and eight upper-case hex digits in
// quotes; `sound_id`, a present `link_outer_key` and every other integer in decimal; booleans as
// true/false; an absent `link_outer_key` as null.
//
// A day group name is written as a JSON string value: a backslash or a double quote gets a
// backslash before it; a byte below 0x20 is written as \b, \t, \n, \f or \r, or else as \u00XX
// with XX in lower-case hexadecimal; each maximal subpart of an ill-formed UTF-8 sequence (the
// longest start of a well-formed sequence that it holds, at least one byte) becomes U+FFFD, so such
// a name does not come back unchanged from the output. Every other byte, DEL and well-formed
// non-ASCII text included, is copied as it is.
//
// Number contract of `fmt_f32` and `fmt_f64`: zero of either sign is "0.000000"; NaN of either sign
// is "NaN", the infinities "inf" and "-inf" (bare tokens, which strict JSON parsers reject); every
// other value is its exact decimal value rounded to six decimals, ties to even, in fixed notation
// with no exponent, and a minus sign whenever the value is negative, also when it rounds to zero
// ("-0.000000"). The largest float is written with all 39 integer digits.
#ifndef QUILLMARSH_EVENT_BAKE_LANDBLOCK_HPP_
#define QUILLMARSH_EVENT_BAKE_LANDBLOCK_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"
#include "quillmarsh_event_bake/anim_sound.hpp"
#include "quillmarsh_event_bake/particle.hpp"
#include "quillmarsh_event_bake/sky_chain.hpp"

namespace quillmarsh_event_bake::landblock {

// The triggers of one landblock. The writer emits the four lists in this order; it does not write
// the two identifiers.
struct LandblockEventBake {
  std::vector<ambient::AmbientTrigger> ambient_triggers;
  std::vector<anim_sound::AnimSoundTrigger> anim_sound_triggers;
  std::vector<particle::PhysicsScriptParticleTrigger> particle_triggers;
  std::vector<sky_chain::SkyParticleTrigger> sky_chain_triggers;
  std::uint32_t landblock_id = 0;  // carried, not written
  std::uint32_t region_id = 0;     // carried, not written
};

// The number of triggers in all four lists: the number of lines that `to_jsonl_bytes` writes.
[[nodiscard]] std::size_t total_events(const LandblockEventBake& bake) noexcept;

// The record as JSON Lines (see the output contract above).
[[nodiscard]] std::vector<std::uint8_t> to_jsonl_bytes(const LandblockEventBake& bake);

// A 32-bit float in the output's number form (see the number contract above).
[[nodiscard]] std::string fmt_f32(float value);

// A 64-bit float in the same number form, never narrowed to 32 bits.
[[nodiscard]] std::string fmt_f64(double value);

}  // namespace quillmarsh_event_bake::landblock

#endif  // QUILLMARSH_EVENT_BAKE_LANDBLOCK_HPP_
