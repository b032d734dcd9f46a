// The library exports its four functions and nothing of its inner workings.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(SamExports, OnlyTheFourFunctionsAreVisible) {
    void* library = dlopen(QVSAMAPI_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name :
         {"ZorConnectToSAM", "ZorDisconnectToSAM", "ZorTransmitToSAM", "ZorGetSAMStatus"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(library, name), nullptr);
    }
    for (const char* name : {"_ZN6samlib9SAMReaderE", "_ZN7CDevice4OpenEPKc",
                             "_ZN6samlib12CHandleTable11CheckHandleEj"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dlsym(library, name), nullptr);
    }
    dlclose(library);
}

}  // namespace
