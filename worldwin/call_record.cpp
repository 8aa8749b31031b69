#include "worldwin/call_record.hpp"

#include <cstdio>
#include <stdexcept>

#include "worldwin/call_report.hpp"
#include "worldwin/graphics_settings.hpp"

namespace worldwin {

namespace {

std::unique_ptr<CallSink> record;  // the run's record of calls, if there is one

}  // namespace

void RecordCallsTo(std::unique_ptr<CallSink> sink) { record = std::move(sink); }

void FinishCallRecord() {
  const std::unique_ptr<CallSink> finished = std::move(record);
  if (finished) finished->Finish();
}

void ReportCall(WorldRoutine routine, Real x, Real y, std::uint16_t colour, std::int16_t column, std::int16_t row) {
  if (record) [[unlikely]]
    record->Record({routine, x, y, colour, column, row});
}

std::string CallLine(const RecordedCall& call) {
  static constexpr const char* kNames[] = {"WorldPutPixel", "WorldMoveTo", "WorldLineTo"};
  char line[80];
  const auto x = static_cast<unsigned long long>(call.x.Word());
  const auto y = static_cast<unsigned long long>(call.y.Word());
  const char* name = kNames[static_cast<int>(call.routine)];
  if (call.routine == WorldRoutine::PutPixel) {
    std::snprintf(line, sizeof line, "%s %012llX %012llX %u %d %d", name, x, y, unsigned{call.colour}, call.column, call.row);
  } else {
    std::snprintf(line, sizeof line, "%s %012llX %012llX %d %d", name, x, y, call.column, call.row);
  }
  return line;
}

namespace {

// The file's own message, "cannot write 'FILE': REASON", as a problem of the setting.
template <class Work>
auto AsSettingProblem(const Work& work) {
  try {
    return work();
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error(platform::Problem(kCallRecordSetting, failure.what()));
  }
}

}  // namespace

CallRecordFile::CallRecordFile(const std::string& path)
    : file_(AsSettingProblem([&path] { return std::make_unique<platform::OutputFile>(path); })) {}

void CallRecordFile::Record(const RecordedCall& call) {
  const std::string line = CallLine(call) + "\n";
  file_->Write(line.data(), line.size());  // a failure is told when the trace finishes
}

void CallRecordFile::Finish() {
  AsSettingProblem([this] { file_->Commit(); });
}

}  // namespace worldwin
