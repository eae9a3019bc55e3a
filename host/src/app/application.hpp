#pragma once

#include <string>
#include <vector>

#include "util/result.hpp"

namespace kestrova::app {

// Starts the program: hands over to a running instance, or opens the window and runs until it is
// closed. `handover_args` are only passed on to a running instance, never interpreted.
Status run_application(const std::vector<std::string>& handover_args);

}  // namespace kestrova::app
