// Files in the scratch directory of the hostile-input functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// hostile_scratch() + "/" + name.
std::string scratch_path(const std::string& name);

// Writes size bytes to path, replacing the file. False when it cannot.
bool scratch_write(const std::string& path, const void* data, std::size_t size);

// Whole contents of path; "" when it cannot be read.
std::string scratch_read(const std::string& path);

// Deletes name.cbf and name.cbi when they exist.
void scratch_remove_db(const std::string& name);

// Splits a database input: bytes 0-1 (big-endian) hold the length of the
// index in bits 0-14 (cut to what follows) and, in bit 15, a request to give
// every header the index points at a passing checksum, so that changes to the
// header reach the readers behind the checksum test. The index bytes come
// next, the rest is the games file.
void split_database_input(const uint8_t* data, std::size_t size, std::string* index,
                          std::string* games);

// True for the square codes of a real position: empty, or a piece of either side.
bool valid_square_code(uint8_t v);

// Reads back every game of the database name (path without extension): each
// must read with game_read and replay with a walker without a defect, with
// a start position a game can hold. "" when all do or the database cannot be
// opened (opening: only when require_open is false), else the first fault.
std::string check_stored_games(const std::string& name, bool require_open);
