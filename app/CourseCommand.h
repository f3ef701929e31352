#pragma once
// "korvex course list": the courses of the data folder as the course screen lists them, with
// their tracks, life rules and best records, and whether each can be started.

namespace korvex {

// argv starts after "course". Exit codes: 0 fine, 2 usage error or an unreadable course folder.
int RunCourseCommand(int argc, char** argv);

}  // namespace korvex
