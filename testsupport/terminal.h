// Runs code with its output on a terminal: a pseudo-terminal whose master end
// the test reads. Programs that behave differently on a terminal (progress
// lines) are tested this way. The terminal does not turn "\n" into "\r\n",
// so what is read back is exactly the bytes written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testsupport/run.h"

// Runs the built program (a name in the build's bin directory, or a path) in
// cwd with standard output and standard error on one terminal and standard
// input from /dev/null. Returns its status (as run_program) and in out
// everything it wrote to either stream, in order; err stays empty. On a
// failure to set up the terminal or the process, status is -1.
run_result run_on_terminal(const std::string& program, const std::vector<std::string>& args,
                           const std::string& cwd = "");

// Calls body with standard output (file descriptor 1 and stdout) on a
// terminal, then puts standard output back. Returns what body wrote; sets
// *ok to false when the terminal could not be set up (body is then not called).
std::string capture_on_terminal(const std::function<void()>& body, bool* ok);
