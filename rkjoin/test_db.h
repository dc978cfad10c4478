// Test helpers: numbered fixture games and what a database holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/fixture.h"

// n games (1.e4 e5) whose players texts are "Player <first>-Other",
// "Player <first+1>-Other", ...
std::vector<fixture_game> numbered_games(int n, int first = 1);

// The index file's entries as numbers.
std::vector<uint32_t> index_entries(const std::string& cbi_path);

// Players text of every game of the database, read whole with game_read; a game
// that cannot be read gives "<error>". Empty when the database cannot be opened.
std::vector<std::string> players_of(const std::string& name);

// Path of a built program (the build's bin directory).
std::string bin(const std::string& program);
