#include "platform/console.hpp"
#include "platform/graph.hpp"
#include "worldwin/call_report.hpp"
#include "worldwin/worldwin.hpp"

namespace worldwin {

namespace {

using numeric::Extended;
using numeric::Trunc;
using namespace numeric::literals;

WorldWindowState window;

// 16-bit integers wrap.
constexpr std::int16_t Wrap16(std::int32_t v) { return static_cast<std::int16_t>(v); }
constexpr std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

struct Pixel {
  std::int16_t column;
  std::int16_t row;
};

Pixel ToPixel(Real x, Real y) {
  if (x < window.xmin) x = window.xmin;
  if (x > window.xmax) x = window.xmax;
  if (y < window.ymin) y = window.ymin;
  if (y > window.ymax) y = window.ymax;
  const Real dx = window.XScale * (x - window.xmin);
  const Real dy = window.YScale * (window.ymin - y);
  return {Wrap16(Add32(window.ViewLeft, Trunc(dx + 0.5_ext))), Wrap16(Add32(window.ViewBottom, Trunc(dy - 0.5_ext)))};
}

}  // namespace

const WorldWindowState& WorldWindow() { return window; }

void SetWorldWindow(Real xmin, Real xmax, Real ymin, Real ymax) {
  window.xmin = xmin;
  window.xmax = xmax;
  window.ymin = ymin;
  window.ymax = ymax;
  if (xmax < xmin || ymax < ymin) {
    platform::WriteLine("REDEFINE WORLDWINDOW !  RESTART PROGRAM");
    platform::ReadLine();
  }
  const Real XSpan = xmax - xmin;
  const Real YSpan = ymax - ymin;
  const ScreenMetrics& screen = Metrics();
  const std::int32_t MaxX = screen.MaxX;
  const std::int32_t MaxY = screen.MaxY;
  const Real& AspectRatio = screen.AspectRatio;
  std::int16_t ViewWidth = Wrap16(MaxX - 1);
  std::int16_t ViewHeight = Wrap16(MaxY - 1);

  // A window without height (ymax = ymin) takes the full width; a window without width as
  // well then gets scale 0 where its span would divide, and every point lands on one pixel.
  const bool fullHeight = YSpan != 0 && (Extended(MaxX - 1) / (MaxY - 1)) * AspectRatio >= XSpan / YSpan;
  if (fullHeight) {
    window.YScale = (MaxY - 1) / YSpan;
    window.XScale = (MaxY - 1) / (YSpan * AspectRatio);
    ViewWidth = Wrap16(Trunc(((MaxY - 1) * XSpan) / (YSpan * AspectRatio) + 0.5_ext));
    window.ViewLeft = Wrap16(Trunc(Extended(MaxX - ViewWidth) / 2 + 0.5_ext));
    window.ViewBottom = Wrap16(MaxY - 1);
  } else {
    const bool flat = XSpan == 0;
    window.XScale = flat ? Real() : Real((MaxX - 1) / XSpan);
    window.YScale = flat ? Real() : Real(((MaxX - 1) / XSpan) * AspectRatio);
    ViewHeight = flat ? 0 : Wrap16(Trunc((((MaxX - 1) * YSpan) / XSpan) * AspectRatio + 0.5_ext));
    window.ViewLeft = Wrap16(MaxX - ViewWidth);
    window.ViewBottom = Wrap16(Trunc(ViewHeight + Extended(MaxY - ViewHeight) / 2 + 0.5_ext));
  }
}

void WorldPutPixel(Real x, Real y, std::uint16_t colour) {
  const Pixel pixel = ToPixel(x, y);
  ReportCall(WorldRoutine::PutPixel, x, y, colour, pixel.column, pixel.row);
  platform::PutPixel(pixel.column, pixel.row, colour);
}

void WorldMoveTo(Real x, Real y) {
  const Pixel pixel = ToPixel(x, y);
  ReportCall(WorldRoutine::MoveTo, x, y, 0, pixel.column, pixel.row);
  platform::MoveTo(pixel.column, pixel.row);
}

void WorldLineTo(Real x, Real y) {
  const Pixel pixel = ToPixel(x, y);
  ReportCall(WorldRoutine::LineTo, x, y, 0, pixel.column, pixel.row);
  platform::LineTo(pixel.column, pixel.row);
}

void WorldHLine(Real y, Real x1, Real x2) {
  WorldMoveTo(x1, y);
  WorldLineTo(x2, y);
}

void WorldVLine(Real x, Real y1, Real y2) {
  WorldMoveTo(x, y1);
  WorldLineTo(x, y2);
}

}  // namespace worldwin
