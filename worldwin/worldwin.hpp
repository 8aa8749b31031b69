#pragma once

// World-window graphics: opening and closing the graphics screen, a world window mapped onto
// it with equal world units on both axes, and drawing in world coordinates clamped to the
// window. World y grows upwards.

#include <cstdint>
#include <memory>
#include <string_view>

#include "numeric/real.hpp"
#include "platform/device.hpp"

namespace worldwin {

using numeric::Real;

// The screen's metrics, recorded by OpenGraphics and never changed afterwards.
struct ScreenMetrics {
  Real AspectRatio;  // width of a pixel divided by its height
  std::uint16_t MaxX = 0;
  std::uint16_t MaxY = 0;
};

// The window and its fit onto the screen, written only by SetWorldWindow.
struct WorldWindowState {
  Real xmin, xmax, ymin, ymax;
  Real XScale;  // pixels per world unit along x
  Real YScale;  // and along y
  std::int16_t ViewLeft = 0;    // column of world x = xmin
  std::int16_t ViewBottom = 0;  // row of world y = ymin
};

const ScreenMetrics& Metrics();
const WorldWindowState& WorldWindow();

// Enters graphics mode (driver 0 detects the adapter) and records the metrics. With
// WORLDWIN_TRACE=FILE set, every world drawing call from now on is written to FILE.
void OpenGraphics(std::int16_t driver, std::int16_t mode, std::string_view driverPath);
// The same with the screen shown on `device` instead of the one the settings choose.
void OpenGraphics(std::int16_t driver, std::int16_t mode, std::unique_ptr<platform::Device> device);
// Draws the end marker in the lower-right corner, waits until a keystroke is waiting (it is
// not read) and leaves graphics mode. Delivers every output it can: when the trace or the
// screen's output fails, throws std::runtime_error telling each failure, one a line.
void EndGraphics();

// Callers pass xmin < xmax and ymin < ymax. A window with xmax < xmin or ymax < ymin is
// reported on the console, which then waits for Enter, and the fit goes on regardless.
void SetWorldWindow(Real xmin, Real xmax, Real ymin, Real ymax);

void WorldPutPixel(Real x, Real y, std::uint16_t colour);
void WorldMoveTo(Real x, Real y);
void WorldLineTo(Real x, Real y);
void WorldHLine(Real y, Real x1, Real x2);
void WorldVLine(Real x, Real y1, Real y2);

}  // namespace worldwin
