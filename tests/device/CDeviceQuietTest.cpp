// The SAM build's own operation, SynchIOExpectData: success is judged by the byte count.
#include "DeviceFixture.h"

namespace devicetest {
namespace {

using win32::Reply;

TEST_F(DeviceTest, SynchIOExpectDataJudgesByTheByteCountAndIsSilent) {
    struct Case {
        const char* name;
        Reply reply;
        bool eventFails;
        DeviceResult expected;
        DWORD bytes;
    } cases[] = {
        {"empty reply", Reply::Done(), false, DEVICE_NO_DATA, 0},
        {"reply with data", Reply::Done({0x90, 0x00}), false, DEVICE_SUCCESS, 2},
        {"failed", Reply::Failed(ERROR_GEN_FAILURE), false, DEVICE_NO_DATA, 0},
        {"pended", Reply::Pending(), false, DEVICE_NO_DATA, 0},
        {"no event", Reply::Done({1}), true, DEVICE_INSUFFICIENT_RESOURCE, 0x77},
    };
    OpenChannel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Push(c.reply);
        SetRequest({0x00, 0x11});
        device.BytesReturned = 0x77;
        if (c.eventFails) win32::FailNextCreateEvents(1);
        DeviceResult result = DEVICE_IO_FAIL;
        std::string out = Captured([&] { result = device.SynchIOExpectData(kCode); });
        win32::FailNextCreateEvents(0);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(device.BytesReturned, c.bytes);
        EXPECT_EQ(out, "");
        EXPECT_EQ(ExtraEvents(), 0u);
        EXPECT_TRUE(driver.Pending().empty());
    }
    EXPECT_EQ(driver.CancelledIds().size(), 1u);  // the pended one
}

}  // namespace
}  // namespace devicetest
