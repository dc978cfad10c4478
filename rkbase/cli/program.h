// Conventions shared by the programs: banner, usage text and progress lines.
#pragma once

#include <cstdint>
#include <span>

struct log_sink;

// The programs of the suite, each with a banner of its own.
enum class program_id : uint8_t { catalog, text, verify, join, pos, order, opening, find };

// Prints the banner of program on sink with two log_out calls: its title and a blank
// (the program's name in capitals, with any notice of its own), then
// "V<version> [<date> <time>]\n". The titles and versions are kept together in
// program.cpp; the version is the suite's (RK_VERSION, the CMake project
// version) unless the program carries one of its own. Programs pass their
// build date and time, __DATE__ and __TIME__ ("Mmm dd yyyy", "hh:mm:ss").
void print_banner(log_sink& sink, program_id program, const char* date, const char* time);

// The two options every program answers before its own, when one of its
// arguments (before a "--") is exactly "--help" (or "-h") or "--version":
// "--help" prints the usage text, "--version" a line "<program> (rk) <suite version>",
// both to standard output. Returns 0, the exit status the program ends with,
// when one was answered; -1 when neither was given.
int answer_help_or_version(program_id program, int argc, char* const argv[],
                           std::span<const char* const> usage);

// What a program does once --help and --version are answered: runs with the
// arguments, prints on sink, returns the exit status.
using program_body = int (*)(log_sink& sink, int argc, char* argv[]);

// The whole of a program's main: answers --help and --version
// (answer_help_or_version with usage), else runs body with a sink on standard
// output and flushes that sink at the end. Returns the exit status.
int run_program(program_id program, int argc, char* argv[], std::span<const char* const> usage,
                program_body body);

// Prints a usage text line by line through log_msg on sink. Returns 1, the
// exit status of a usage error, so that a program can end with
// `return print_usage(...)`.
int print_usage(log_sink& sink, std::span<const char* const> lines);

// Percentage of part in whole (0..100 when part <= whole), computed without
// overflow for any 32-bit counts or file sizes; 100 when whole is 0.
int percent_of(uint64_t part, uint64_t whole);

// The last percentage shown by progress_show; start a fresh one for each
// database so that its first value is always shown.
struct progress_state {
  int shown = -1;
};

// Prints "%d%%" as a progress line on sink (log_progress: on a terminal only)
// when percent differs from the last value given with this state. Callers
// skip it in quiet mode.
void progress_show(log_sink& sink, progress_state* progress, int percent);
