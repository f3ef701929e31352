#pragma once

namespace korvex {

// "korvex calibrate": the timing calibration, in the window or headless with scripted touches;
// prints its answer and stores the proposed judgement offset (not with --json). argv starts after
// "calibrate". Exit codes: 0 the run reached its end, 1 it was left or could not run, 2 usage or
// file error.
int RunCalibrateCommand(int argc, char** argv);

}  // namespace korvex
