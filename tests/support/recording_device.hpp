#pragma once

#include <memory>

#include "platform/device.hpp"

namespace testing_support {

// A device that shows nothing and keeps a record, for checking what a program drew and for
// timing it without a screen to show. A keystroke is always waiting.
class RecordingDevice : public platform::Device {
 public:
  struct Record {
    platform::Adapter adapter{};
    int opens = 0;
    int changes = 0;
    int keyTests = 0;
    int closes = 0;
    platform::Screen screen;  // as it was when graphics closed
  };

  explicit RecordingDevice(std::shared_ptr<Record> record) : record_(std::move(record)) {}

  void Open(const platform::Screen& screen, const platform::Adapter& adapter) override {
    screen_ = &screen;
    record_->adapter = adapter;
    ++record_->opens;
  }
  void Changed() override { ++record_->changes; }
  bool KeyWaiting() override {
    ++record_->keyTests;
    return true;
  }
  void Close() override {
    record_->screen = *screen_;
    ++record_->closes;
  }

 private:
  std::shared_ptr<Record> record_;
  const platform::Screen* screen_ = nullptr;
};

}  // namespace testing_support
