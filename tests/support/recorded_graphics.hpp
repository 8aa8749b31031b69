#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/graph.hpp"
#include "platform/non_copyable.hpp"
#include "tests/support/process.hpp"
#include "tests/support/recording_device.hpp"
#include "worldwin/call_record.hpp"
#include "worldwin/worldwin.hpp"

namespace testing_support {

// Collects every world drawing call while it lives, or until the trace is finished.
class CallRecorder : platform::NonCopyable {
 public:
  CallRecorder() { worldwin::RecordCallsTo(std::make_unique<Collector>(calls)); }
  ~CallRecorder() { worldwin::RecordCallsTo(nullptr); }

  std::vector<worldwin::RecordedCall> calls;

 private:
  class Collector : public worldwin::CallSink {
   public:
    explicit Collector(std::vector<worldwin::RecordedCall>& calls) : calls_(calls) {}
    void Record(const worldwin::RecordedCall& call) override { calls_.push_back(call); }

   private:
    std::vector<worldwin::RecordedCall>& calls_;
  };
};

// Graphics open on a recording device with the given adapter, closed again at the end.
class RecordedGraphics : platform::NonCopyable {
 public:
  explicit RecordedGraphics(const char* adapter = "vga") : record(std::make_shared<RecordingDevice::Record>()) {
    testing_support::SetVariable("BGI_ADAPTER", adapter);
    worldwin::OpenGraphics(0, 0, std::make_unique<RecordingDevice>(record));
    platform::ClearDevice();
  }
  ~RecordedGraphics() {
    platform::CloseGraph();
    testing_support::SetVariable("BGI_ADAPTER", nullptr);
  }

  // Closes graphics and returns the screen as it was then.
  const platform::Screen& Close() {
    platform::CloseGraph();
    return record->screen;
  }

  std::shared_ptr<RecordingDevice::Record> record;
};

}  // namespace testing_support
