#pragma once

// The graphics interface: adapter detection and one indexed 16-colour screen, shown by a
// device (a desktop window by default, a PNG snapshot with BGI_SNAPSHOT). Coordinates are
// pixels, (0, 0) at the top left, rows counted downwards; colours are indices 0 to 15.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/device.hpp"
#include "platform/pace.hpp"

namespace platform {

// Driver 0 detects the adapter (see BGI_ADAPTER), which has one graphics mode, and opens the
// device the settings choose; no other driver is offered. On failure graphics stay closed,
// one line on stderr says why, and driver is negative; the first drawing operation then ends
// the run. There are no driver files, so the path names nothing.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view driverPath);
// The same with the screen shown on `device` instead: how tests and benchmarks look at it.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::unique_ptr<Device> device);
// The program's work, all told in evaluations (work_clock.hpp), the rows and columns it is
// made in and its passes (1: rows; 2: rows, then columns), and how long it would have taken
// on each PC a pace can take after: from now on, in a watched drawing at a pace, each
// drawing call waits for its work's time.
void PlanWork(std::uint64_t total, std::uint32_t lines, std::uint8_t passes,
              const std::array<std::chrono::milliseconds, kPeriodPcs>& onPcs);
void CloseGraph();
// Graphics end after a failure: the device is let go without delivering its result (no
// snapshot is written), and the terminal and the desktop are as they were before InitGraph.
void AbandonGraph();

std::uint16_t GetMaxX();
std::uint16_t GetMaxY();
void GetAspectRatio(std::uint16_t& xAspect, std::uint16_t& yAspect);

void ClearDevice();
void SetBkColor(std::uint16_t colour);
void SetColor(std::uint16_t colour);
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour);
void MoveTo(std::int16_t x, std::int16_t y);
void LineTo(std::int16_t x, std::int16_t y);
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Whether a keystroke is waiting; it stays waiting. May block a few milliseconds, so that a
// loop around it does not spin.
bool KeyPressed();

}  // namespace platform
