// Runs a built program as a user would: its own process, arguments, working
// directory and standard input; captures standard output and the exit status.
#pragma once

#include <string>
#include <vector>

struct run_result {
  int status = -1;     // exit status, or 128 + signal number when killed by a signal
  std::string out;     // everything written to standard output
  std::string err;     // everything written to standard error
  bool timed_out = false;  // killed (SIGKILL) because it ran past its time limit
};

// program: a name in the build's bin directory (rktext) or a path.
// Standard input is stdin_text (empty: end of file at once).
// timeout_seconds > 0: a program still running after that long is killed and
// reported with timed_out (status 128 + SIGKILL); 0 waits as long as it runs.
run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd = "", const std::string& stdin_text = "",
                       int timeout_seconds = 0);

// In a child process after fork: changes to cwd (when not empty) and runs the
// program at path with args. Never returns: status 126 when cwd cannot be
// entered, 127 when the program cannot be run.
[[noreturn]] void exec_in(const std::string& path, const std::vector<std::string>& args,
                          const std::string& cwd);

// Path of a built program in the build's bin directory.
std::string program_path(const std::string& program);
