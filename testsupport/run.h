// Runs a built program as a user would: its own process, arguments, working
// directory and standard input; captures standard output and the exit status.
#pragma once

#include <string>
#include <vector>

struct run_result {
  int status = -1;     // exit status, or 128 + signal number when killed by a signal
  std::string out;     // everything written to standard output
  std::string err;     // everything written to standard error
};

// program: a name in the build's bin directory (rktext) or a path.
// Standard input is stdin_text (empty: end of file at once).
run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd = "", const std::string& stdin_text = "");

// Path of a built program in the build's bin directory.
std::string program_path(const std::string& program);
