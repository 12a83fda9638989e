#include "quillmarsh_event_bake/landblock.hpp"
