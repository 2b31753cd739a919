// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/program_state.h"

namespace cn {

// Built on the first call; each function returns the same object for the whole run.
AppSettings& app_settings() {
    static AppSettings s;
    return s;
}

SessionState& session() {
    static SessionState s;
    return s;
}

}  // namespace cn
