#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/graph.hpp"
#include "tests/support/process.hpp"
#include "tests/support/recording_device.hpp"

namespace {

using testing_support::RecordingDevice;

struct RefusalCase {
  const char* name;
  std::int16_t driver;
  const char* adapter;
  std::string message;
};

TEST(InitGraph, RefusesWhatItCannotDetectAndLeavesGraphicsClosed) {
  const RefusalCase cases[] = {
      {"a driver asked for by number", 9, "vga", "bgi: graphics driver 9 is not available (0 detects the adapter)\n"},
      {"an unknown adapter", 0, "cga", "bgi: BGI_ADAPTER: unknown adapter 'cga' (known: vga, ega, ibm8514)\n"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::SetVariable("BGI_ADAPTER", c.adapter);
    auto record = std::make_shared<RecordingDevice::Record>();
    std::int16_t driver = c.driver;
    std::int16_t mode = 0;
    testing::internal::CaptureStderr();
    platform::InitGraph(driver, mode, std::make_unique<RecordingDevice>(record));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    testing_support::SetVariable("BGI_ADAPTER", nullptr);
    EXPECT_LT(driver, 0);
    EXPECT_EQ(record->opens, 0) << "the device is not opened";
    EXPECT_EQ(platform::GetMaxX(), 0);
  }
}

TEST(InitGraph, DetectsTheAdapterAndOpensTheGivenDevice) {
  testing_support::SetVariable("BGI_ADAPTER", "ibm8514");
  auto record = std::make_shared<RecordingDevice::Record>();
  std::int16_t driver = 0;
  std::int16_t mode = 0;
  platform::InitGraph(driver, mode, std::make_unique<RecordingDevice>(record));
  testing_support::SetVariable("BGI_ADAPTER", nullptr);
  EXPECT_EQ(driver, 0);
  EXPECT_EQ(record->opens, 1);
  EXPECT_EQ(record->adapter.name, "ibm8514");
  EXPECT_EQ(platform::GetMaxX(), 1023);
  EXPECT_EQ(platform::GetMaxY(), 767);
  platform::CloseGraph();
  EXPECT_EQ(record->closes, 1);
}

}  // namespace
