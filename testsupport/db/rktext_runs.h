// Running the built rktext in a test's temporary directory, as the PGN import
// tests do; read the databases it writes with read_games (read_back.h).
#pragma once

#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

// Runs the built rktext with args in dir (dir.path as working directory).
run_result run_rktext(const temp_dir& dir, const std::vector<std::string>& args);

// Writes pgn to dir/name and runs rktext -i [options] name db in dir.
run_result import_text(const temp_dir& dir, const std::string& pgn,
                       const std::vector<std::string>& options = {"-q"},
                       const std::string& db = "games", const std::string& name = "in.pgn");

// Standard output without the banner line (everything up to the first "\n"
// when it starts with "RKTEXT ").
std::string without_banner(const std::string& out);
