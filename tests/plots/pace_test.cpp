// A watched drawing at a pace, on a device whose clock moves only in the pace's waits: what
// the screen holds at 25%, 50% and 75% of the time, against how far the plain loops'
// evaluations of f had got when each point was plotted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/plots/program_tracings.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using testing_support::kProgramTracings;
using testing_support::ProgramTracings;

constexpr int kFramesPerSecond = 25;

class ClockedDevice : public platform::Device {
 public:
  struct Record {
    std::vector<microseconds> watchedAt;   // the moments whose screens are kept
    std::vector<platform::Screen> shown;   // the screen as shown at each of them
    int waits = 0;
    microseconds end{0};  // the clock when graphics closed
    platform::Screen screen;
  };

  explicit ClockedDevice(std::shared_ptr<Record> record) : record_(std::move(record)) {}

  void Open(const platform::Screen& screen, const platform::Adapter&) override { screen_ = &screen; }
  void Changed() override {}
  bool KeyWaiting() override { return true; }
  void Close() override {
    record_->end = std::chrono::duration_cast<microseconds>(now_ - kStart);
    record_->screen = *screen_;
  }
  bool Watched() const override { return true; }
  Clock::time_point Now() override { return now_; }
  // What the screen holds now it holds until the deadline: the screen of every moment before it.
  void WaitUntil(Clock::time_point deadline, std::uint64_t /*workDone*/) override {
    ++record_->waits;
    while (record_->shown.size() < record_->watchedAt.size() && deadline - kStart > record_->watchedAt[record_->shown.size()]) {
      record_->shown.push_back(*screen_);
    }
    now_ = std::max(now_, deadline);
  }

 private:
  static constexpr Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);
  std::shared_ptr<Record> record_;
  const platform::Screen* screen_ = nullptr;
  Clock::time_point now_ = kStart;
};

struct PacedRun {
  int exitCode = -1;
  std::vector<worldwin::RecordedCall> calls;
  ClockedDevice::Record record;
};

PacedRun RunPaced(const plots::PlotProgram& program, const char* pace, std::vector<microseconds> watchedAt = {}) {
  testing_support::SetVariable("BGI_ADAPTER", "vga");
  testing_support::SetVariable("BGI_PACE", pace);
  auto record = std::make_shared<ClockedDevice::Record>();
  record->watchedAt = std::move(watchedAt);
  PacedRun run;
  {
    testing_support::CallRecorder recorder;
    run.exitCode = plots::RunPlot(program, std::make_unique<ClockedDevice>(record));
    run.calls = std::move(recorder.calls);
  }
  testing_support::SetVariable("BGI_PACE", nullptr);
  testing_support::SetVariable("BGI_ADAPTER", nullptr);
  run.record = *record;
  return run;
}

// Each world call of the plain loops' run with the evaluations of f made before it.
std::vector<std::pair<worldwin::RecordedCall, std::uint64_t>> EvaluationsAtEachCall(const ProgramTracings& s) {
  class Sink : public worldwin::CallSink {
   public:
    explicit Sink(std::vector<std::pair<worldwin::RecordedCall, std::uint64_t>>& calls) : calls_(calls) {}
    void Record(const worldwin::RecordedCall& call) override { calls_.emplace_back(call, testing_support::plainEvaluations); }

   private:
    std::vector<std::pair<worldwin::RecordedCall, std::uint64_t>>& calls_;
  };
  std::vector<std::pair<worldwin::RecordedCall, std::uint64_t>> calls;
  testing_support::plainEvaluations = 0;
  plots::PlotProgram counted = *s.program;
  counted.trace = s.counted;
  testing_support::SetVariable("BGI_ADAPTER", "vga");
  worldwin::RecordCallsTo(std::make_unique<Sink>(calls));
  EXPECT_EQ(plots::RunPlot(counted, std::make_unique<testing_support::RecordingDevice>(
                                        std::make_shared<testing_support::RecordingDevice::Record>())),
            0);
  worldwin::RecordCallsTo(nullptr);
  testing_support::SetVariable("BGI_ADAPTER", nullptr);
  EXPECT_EQ(testing_support::plainEvaluations, s.program->workload.Evaluations())
      << "the evaluations the program's work is counted in are the plain loops'";
  return calls;
}

void NoTracing(const plots::WindowBounds&) {}

bool SameCall(const worldwin::RecordedCall& a, const worldwin::RecordedCall& b) {
  return a.routine == b.routine && a.x.Word() == b.x.Word() && a.y.Word() == b.y.Word() && a.colour == b.colour &&
         a.column == b.column && a.row == b.row;
}

bool SameScreen(const platform::Screen& a, const platform::Screen& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (!std::ranges::equal(a.Row(y), b.Row(y))) return false;
  }
  return true;
}

TEST(Pace, TheScreenHoldsThePointsWhoseEvaluationsTheClockHasReached) {
  const plots::PlotProgram frameOnly{"frame", "", 7, NoTracing, {}};
  const platform::Screen frame = testing_support::RunRecorded(frameOnly).record.screen;
  const std::vector<double> shares = {0.25, 0.5, 0.75};
  for (const ProgramTracings& s : kProgramTracings) {
    SCOPED_TRACE(s.program->name);
    const auto reference = EvaluationsAtEachCall(s);
    const std::uint64_t total = s.program->workload.Evaluations();
    std::vector<microseconds> moments;
    for (const double share : shares) moments.push_back(microseconds(static_cast<std::int64_t>(share * 10'000'000)));
    const PacedRun run = RunPaced(*s.program, "10s", moments);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.record.end, std::chrono::seconds(10)) << "the whole drawing takes the pace's time";
    EXPECT_LE(run.record.waits, 10 * kFramesPerSecond) << "at most a wait a frame";
    ASSERT_EQ(run.calls.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) ASSERT_TRUE(SameCall(run.calls[i], reference[i].first)) << i;
    ASSERT_EQ(run.record.shown.size(), moments.size());
    for (std::size_t m = 0; m < moments.size(); ++m) {
      SCOPED_TRACE("at " + std::to_string(shares[m] * 100) + "% of the time");
      // The frame shown at that moment began at a whole 1/25 s: the points whose work was done by then.
      const auto frameStart = static_cast<std::uint64_t>(moments[m].count() * kFramesPerSecond / 1'000'000);
      const std::uint64_t workDone = frameStart * total / (10 * kFramesPerSecond);
      const platform::Screen& shown = run.record.shown[m];
      std::set<std::pair<int, int>> plotted;
      std::size_t points = 0;
      std::size_t later = 0;
      for (const auto& [call, evaluations] : reference) {
        if (call.routine != worldwin::WorldRoutine::PutPixel) continue;
        const std::pair<int, int> pixel{call.column, call.row};
        if (evaluations * 10 * kFramesPerSecond <= frameStart * total) {
          ASSERT_EQ(shown.At(call.column, call.row), call.colour) << "a point whose evaluations were done is missing";
          plotted.insert(pixel);
          ++points;
        } else if (!plotted.contains(pixel) && frame.At(call.column, call.row) == 0) {
          ASSERT_EQ(shown.At(call.column, call.row), 0) << "a point is shown ahead of its evaluations";
          ++later;
        }
      }
      EXPECT_GT(later, 0U) << "nothing was left to draw";
      if (workDone > total / 8) {
        EXPECT_GT(points, 0U) << "nothing was drawn";
      }
    }
  }
}

TEST(Pace, EveryPaceDrawsTheSameCallsAndScreenInTheTimeItSays) {
  for (const ProgramTracings& s : kProgramTracings) {
    SCOPED_TRACE(s.program->name);
    const PacedRun instant = RunPaced(*s.program, "instant");
    ASSERT_EQ(instant.exitCode, 0);
    EXPECT_EQ(instant.record.waits, 0) << "an instant drawing never waits";
    EXPECT_EQ(instant.record.end, microseconds(0));
    const auto onPcs = plots::TimesOnPeriodPcs(s.program->workload);
    for (const auto& [pace, time] : {std::pair{"10s", std::chrono::milliseconds(10'000)}, std::pair{"90s", std::chrono::milliseconds(90'000)},
                                     std::pair{"2m", std::chrono::milliseconds(120'000)}, std::pair{"xt", onPcs[0]},
                                     std::pair{"at", onPcs[1]}, std::pair{"386", onPcs[2]}}) {
      SCOPED_TRACE(pace);
      const PacedRun paced = RunPaced(*s.program, pace);
      ASSERT_EQ(paced.exitCode, 0);
      const microseconds off = paced.record.end - std::chrono::duration_cast<microseconds>(time);
      EXPECT_LE(std::chrono::abs(off), microseconds(1'000'000 / kFramesPerSecond / 2)) << "the time, to the nearest frame";
      ASSERT_EQ(paced.calls.size(), instant.calls.size());
      for (std::size_t i = 0; i < instant.calls.size(); ++i) ASSERT_TRUE(SameCall(paced.calls[i], instant.calls[i])) << i;
      EXPECT_TRUE(SameScreen(paced.record.screen, instant.record.screen));
    }
  }
}

TEST(Pace, TheOldPcsTakeLongerTheOlderAndTheProgramsByTheirWork) {
  std::vector<std::array<std::chrono::milliseconds, platform::kPeriodPcs>> times;
  for (const ProgramTracings& s : kProgramTracings) {
    const auto onPcs = plots::TimesOnPeriodPcs(s.program->workload);
    EXPECT_GT(onPcs[0], onPcs[1]) << s.program->name;
    EXPECT_GT(onPcs[1], onPcs[2]) << s.program->name;
    times.push_back(onPcs);
  }
  EXPECT_LT(times[0][0], times[1][0]) << "scanplot evaluates f four times as often as bandplot";
  EXPECT_LT(times[1][0], times[2][0]) << "fociplot's function and its samples are both the costlier";
}

}  // namespace
