#pragma once

// The record of calls: an exact record of the world drawing calls, for checking arithmetic
// that a picture cannot show (a point off by a rounding moves less than a pixel). Written to
// the file WORLDWIN_TRACE names, the trace file, one line a call.

#include <cstdint>
#include <memory>
#include <string>

#include "numeric/real.hpp"
#include "platform/output_file.hpp"

namespace worldwin {

enum class WorldRoutine : std::uint8_t { PutPixel, MoveTo, LineTo };

struct RecordedCall {
  WorldRoutine routine;
  numeric::Real x;  // as passed, before clamping
  numeric::Real y;
  std::uint16_t colour;  // WorldPutPixel only
  std::int16_t column;   // the pixel the point landed on
  std::int16_t row;
};

class CallSink {
 public:
  virtual ~CallSink() = default;
  virtual void Record(const RecordedCall& call) = 0;
  // The record ends; throws if any of it was lost.
  virtual void Finish() {}
};

// The one record of calls of the run: from now on every WorldPutPixel, WorldMoveTo and
// WorldLineTo is reported to `sink` (nullptr: to nobody), which replaces any earlier one.
// OpenGraphics starts it from WORLDWIN_TRACE.
void RecordCallsTo(std::unique_ptr<CallSink> sink);
// Ends the record of calls, if there is one (EndGraphics does): the sink finishes and is dropped.
void FinishCallRecord();

// "WorldPutPixel A00000000083 A00000000083 9 81 478": the routine, x and y as the Reals'
// 48-bit words, the colour (WorldPutPixel only), the column and the row.
std::string CallLine(const RecordedCall& call);

// The trace file of WORLDWIN_TRACE, written as every output file is (platform::OutputFile):
// an earlier trace stays as it was until the trace finishes whole. Throws std::runtime_error
// naming the setting and the file when it cannot be written.
class CallRecordFile : public CallSink {
 public:
  explicit CallRecordFile(const std::string& path);

  void Record(const RecordedCall& call) override;
  // Delivers the file.
  void Finish() override;

 private:
  std::unique_ptr<platform::OutputFile> file_;
};

}  // namespace worldwin
