// The toolkit layer's application object for the whole run of a test program that includes
// this header, in any number of its files.
#pragma once

#include "ApplicationEnvironment.h"
#include "vcl.h"

inline const ::testing::Environment* const toolkitApplication =
    testsupport::AddApplicationEnvironment<TApplication>();
