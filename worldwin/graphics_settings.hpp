#pragma once

#include <array>

#include "platform/settings.hpp"

namespace worldwin {

inline constexpr platform::Setting kCallRecordSetting{
    "WORLDWIN_TRACE", "FILE", {}, "write every world drawing call to FILE, exactly", ""};

// Every setting that graphics opened by this library read: the platform's, then its own.
inline constexpr auto kSettings = platform::Concat(platform::kSettings, std::array{kCallRecordSetting});

}  // namespace worldwin
