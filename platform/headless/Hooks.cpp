// The registry, and the scenes every host knows by name.
#include "Hooks.h"

namespace gemwall::host {

Hooks& hooks() {
    static Hooks h;
    return h;
}

} // namespace gemwall::host
