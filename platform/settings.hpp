#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/adapter.hpp"
#include "platform/pace.hpp"
#include "platform/setting_table.hpp"

namespace platform {

inline constexpr Setting kAdapterSetting{"BGI_ADAPTER", "", kAdapterNames, "the screen to draw on", kAdapters[0].name};
inline constexpr Setting kSnapshotSetting{
    "BGI_SNAPSHOT", "FILE.png", {}, "draw headless and write the screen to FILE.png at the end", ""};
inline constexpr Setting kAnimationSetting{
    "BGI_ANIMATION", "FILE.gif", {}, "write the drawing as it unfolds to FILE.gif, at the pace (10s where it is instant)", ""};
inline constexpr std::string_view kAnnounceValues[] = {"0", "1"};
inline constexpr Setting kAnnounceSetting{"BGI_ANNOUNCE", "", kAnnounceValues, "1: say on stderr when the window first shows the screen", ""};
inline constexpr std::string_view kScaleValues[] = {"fill", "whole"};
inline constexpr Setting kScaleSetting{
    "BGI_SCALE", "", kScaleValues, "the window's screen: fill: as large as fits, sharply; whole: at whole scales only", "fill"};
inline constexpr Setting kScreenshotsSetting{
    "BGI_SCREENSHOTS", "FOLDER", {}, "where Ctrl+F5 writes the screen (default: curveplots in the Pictures folder)", ""};

// The platform's settings, in the order --help lists them.
inline constexpr std::array kSettings{kAdapterSetting, kSnapshotSetting, kPaceSetting, kAnimationSetting,
                                      kAnnounceSetting, kScaleSetting, kScreenshotsSetting};

// The settings as read from the environment.
struct Settings {
  std::string adapter{kAdapterSetting.fallback};  // as given; InitGraph looks it up
  std::optional<std::string> snapshotPath;        // set: headless, no window
  bool announce = false;                          // 1; unset or 0: not
  bool wholeScale = false;                        // BGI_SCALE=whole
  std::optional<std::string> animationPath;
  std::optional<Pace> pace;                       // unset: the device's own (kWatchedPace where watched)
};

// Throws std::invalid_argument, "VARIABLE: problem", for a value that is not one of the
// setting's choices.
Settings ReadSettings();

// What a user without a window can do instead: "to render headless instead, set BGI_SNAPSHOT=FILE.png".
inline std::string HeadlessHint() {
  return "to render headless instead, set " + std::string(kSnapshotSetting.variable) + "=" +
         std::string(kSnapshotSetting.value);
}

}  // namespace platform
