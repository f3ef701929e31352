#pragma once
// Runs the korvex program as a user would and collects its exit code and output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace korvex::test {

struct ProgramRun {
    int code = -1;
    std::string out;
};

// Runs a shell command line; `stderrToo` merges the error stream into `out`.
inline ProgramRun RunShell(const std::string& command, bool stderrToo = true) {
    const std::string cmd = command + (stderrToo ? " 2>&1" : " 2>/dev/null");
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// `args` follow the program's name; `stderrToo` merges the error stream into `out`.
inline ProgramRun RunKorvex(const std::string& args, bool stderrToo = true) {
    return RunShell(std::string(KORVEX_BINARY) + " " + args, stderrToo);
}

}  // namespace korvex::test
