#include "tests/support/plot_run.hpp"

#include "tests/support/process.hpp"

namespace testing_support {

Image PlotRun::Picture() const {
  const platform::Screen& screen = record.screen;
  Image image{screen.Width(), screen.Height(), {}};
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) image.pixels.push_back(screen.Rgb(x, y));
  }
  return image;
}

PlotRun RunRecorded(const plots::PlotProgram& program, const char* adapter) {
  auto record = std::make_shared<testing_support::RecordingDevice::Record>();
  testing_support::SetVariable("BGI_ADAPTER", adapter);
  PlotRun run;
  {
    CallRecorder recorder;
    run.exitCode = plots::RunPlot(program, std::make_unique<testing_support::RecordingDevice>(record));
    run.calls = std::move(recorder.calls);
  }
  testing_support::SetVariable("BGI_ADAPTER", nullptr);
  run.record = *record;
  return run;
}

std::string ExpectedPicture(const std::string& name) { return std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/" + name + ".png"; }

}  // namespace testing_support
