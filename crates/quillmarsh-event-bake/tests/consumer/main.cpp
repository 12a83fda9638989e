// Links the bake as a pipeline would and bakes one uniform landblock.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "quillmarsh_event_bake/ambient.hpp"

int main() {
  namespace region = quillmarsh_dat::file_type::region;
  region::Region r;
  r.scene_info = std::vector<region::SceneType>{{.aux_objects = {}, .stb_index = 0}};
  r.sound_info = std::vector<region::AmbientSTBDesc>{{.sounds = {}, .stb_id = 0x20000001}};
  r.terrain_info.terrain_types.push_back({.name = "T0", .scene_types = {0}, .aux_value = 0});
  const std::vector<std::uint16_t> terrain(81, 0);
  const auto triggers = quillmarsh_event_bake::ambient::bake_ambient_manifest(r, terrain);
  if (triggers.size() != 1 || triggers[0].vertex_indices.size() != 81) {
    std::puts("unexpected ambient triggers");
    return 1;
  }
  return 0;
}
