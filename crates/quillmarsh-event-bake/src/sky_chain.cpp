#include "quillmarsh_event_bake/sky_chain.hpp"
