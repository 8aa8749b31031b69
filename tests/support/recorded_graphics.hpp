#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/graph.hpp"
#include "platform/recording_device.hpp"
#include "worldwin/trace.hpp"
#include "worldwin/worldwin.hpp"

namespace testing_support {

// Collects every world drawing call while it lives.
class TraceRecorder : public worldwin::TraceSink {
 public:
  TraceRecorder() { worldwin::SetTraceSink(this); }
  ~TraceRecorder() override { worldwin::SetTraceSink(nullptr); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  void Record(const worldwin::TracedCall& call) override { calls.push_back(call); }
  std::vector<worldwin::TracedCall> calls;
};

// Graphics open on a recording device with the given adapter, closed again at the end.
class RecordedGraphics {
 public:
  explicit RecordedGraphics(const char* adapter = "vga")
      : record(std::make_shared<platform::RecordingDevice::Record>()) {
    setenv("BGI_ADAPTER", adapter, 1);
    platform::UseDevice(std::make_unique<platform::RecordingDevice>(record));
    worldwin::OpenGraphics(0, 0, "");
    platform::ClearDevice();
  }
  ~RecordedGraphics() {
    platform::CloseGraph();
    unsetenv("BGI_ADAPTER");
  }
  RecordedGraphics(const RecordedGraphics&) = delete;
  RecordedGraphics& operator=(const RecordedGraphics&) = delete;

  // Closes graphics and returns the screen as it was then.
  const platform::Screen& Close() {
    platform::CloseGraph();
    return record->screen;
  }

  std::shared_ptr<platform::RecordingDevice::Record> record;
};

}  // namespace testing_support
