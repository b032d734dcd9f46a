// The stripe build's own operation, GetOverlapData.
#include "DeviceFixture.h"

namespace devicetest {
namespace {

TEST_F(DeviceTest, GetOverlapDataTellsWhetherThePendingRequestIsOver) {
    OpenChannel();
    driver.Push(win32::Reply::Pending());
    SetRequest({0x01});
    Quietly([&] { EXPECT_EQ(device.AsynchIO(kCode, 0), DEVICE_TIMEOUT); });
    device.BytesReturned = 99;

    DeviceResult result = DEVICE_SUCCESS;
    std::string out = Captured([&] { result = device.GetOverlapData(); });
    EXPECT_EQ(result, DEVICE_NO_DATA);
    EXPECT_EQ(out,
              "[CDevice::GetOverlapData]Enter\n"
              "[CDevice::GetOverlapData]GetOverlappedResult return FALSE\n");
    EXPECT_EQ(device.BytesReturned, 99u);

    ASSERT_TRUE(driver.Complete(driver.Pending().at(0), {1, 2, 3}));
    out = Captured([&] { result = device.GetOverlapData(); });
    EXPECT_EQ(result, DEVICE_SUCCESS);
    EXPECT_EQ(out, "[CDevice::GetOverlapData]Enter\n[CDevice::GetOverlapData]Leave\n");
    EXPECT_EQ(device.BytesReturned, 3u);
    EXPECT_EQ(ExtraEvents(), 0u);
}

}  // namespace
}  // namespace devicetest
