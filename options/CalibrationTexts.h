#pragma once
// What the timing calibration screen says (catalogue ids; read them through Tr).
#include "core/Messages.h"

namespace korvex::CalibrationTexts {

inline constexpr Msg TITLE = Msg::CALIB_TITLE;
inline constexpr Msg GUIDE = Msg::CALIB_GUIDE;
inline constexpr Msg DONE = Msg::CALIB_DONE;
inline constexpr Msg AGAIN_GUIDE = Msg::CALIB_AGAIN_GUIDE;
inline constexpr Msg TOO_FEW = Msg::CALIB_TOO_FEW;
inline constexpr Msg MEAN = Msg::CALIB_MEAN;
inline constexpr Msg SPREAD = Msg::CALIB_SPREAD;
inline constexpr Msg LATENCY = Msg::CALIB_LATENCY;
inline constexpr Msg UNKNOWN = Msg::CALIB_UNKNOWN;
inline constexpr Msg PROPOSAL = Msg::CALIB_PROPOSAL;
inline constexpr Msg CONFIRM = Msg::CALIB_CONFIRM;
inline constexpr Msg BACK = Msg::CALIB_BACK;
inline constexpr Msg AGAIN = Msg::CALIB_AGAIN;
// The option screen's caption on button 5 at the judge timing row.
inline constexpr Msg OPEN = Msg::CALIB_OPEN;

}  // namespace korvex::CalibrationTexts
