#include "quillmarsh_event_bake/particle.hpp"
