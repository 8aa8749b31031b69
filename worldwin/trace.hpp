#pragma once

// An exact record of the world drawing calls, for checking arithmetic that a picture cannot
// show: a point off by a rounding moves less than a pixel.

#include <cstdint>
#include <string>

#include "numeric/real.hpp"

namespace worldwin {

enum class WorldRoutine : std::uint8_t { PutPixel, MoveTo, LineTo };

struct TracedCall {
  WorldRoutine routine;
  numeric::Real x;  // as passed, before clamping
  numeric::Real y;
  std::uint16_t colour;  // WorldPutPixel only
  std::int16_t column;   // the pixel the point landed on
  std::int16_t row;
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Record(const TracedCall& call) = 0;
};

// From now on every WorldPutPixel, WorldMoveTo and WorldLineTo is reported to `sink`
// (nullptr: to nobody).
void SetTraceSink(TraceSink* sink);

// "WorldPutPixel A00000000083 A00000000083 9 81 478": the routine, x and y as the Reals'
// 48-bit words, the colour (WorldPutPixel only), the column and the row.
std::string TraceLine(const TracedCall& call);

// The trace file of WORLDWIN_TRACE, created or emptied when opened. Throws
// std::runtime_error naming the file when it cannot be written.
class TraceFile : public TraceSink {
 public:
  explicit TraceFile(std::string path);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void Record(const TracedCall& call) override;
  // Writes out what is buffered; throws if any of the trace was lost.
  void Finish();

 private:
  std::string path_;
  std::FILE* file_;
};

}  // namespace worldwin
