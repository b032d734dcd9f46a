// Which backend the exported calls run on, from the value of CARDWIRE_BACKEND.
#pragma once

#include <memory>

#include "Backend.h"

namespace cardwire {

// null or "" or "bench": the virtual bench; "pcsc": pcsc-lite; anything else: a backend that
// answers every call with CW_E_NO_SERVICE, as the card library does without its service.
std::unique_ptr<Backend> MakeBackendFor(const char* name);

std::unique_ptr<Backend> MakeNoServiceBackend();

}  // namespace cardwire
