// The pcsc backend while it is not built in: as if no smart card service ran.
#include "backend_choice.h"

namespace cardwire {

std::unique_ptr<Backend> MakePcscBackend() {
    return MakeNoServiceBackend();
}

}  // namespace cardwire
