#include "quillmarsh_event_bake/anim_sound.hpp"
