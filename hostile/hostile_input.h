// Hostile input: arbitrary bytes handed to one reader of the suite as a file or
// text of its kind, with the reader's results checked against its contract.
// The fuzz targets (fuzz/) drive these functions; the tests replay every input
// the fuzzers kept, so that a fault once found stays mended.
//
// Every function returns "" when the reader held to its contract, else one line
// describing the broken promise (a fuzz target aborts on it). A crash, a hang or
// a sanitizer report is caught by whoever runs the function. Messages the
// readers print go to the standard output as usual.
//
// The files are made in a scratch directory of the process (hostile_scratch);
// nothing outside it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Database readers. The bytes are split into an index file and a games file:
// bytes 0-1 (big-endian) give the length of the index in bits 0-14 (cut to
// what follows) and in bit 15 ask for every header the index points at to get
// a passing checksum; the index bytes come next, the rest is the games file.
// db_open, then for every
// game game_read_header, game_read and a walk with a visitor that writes each
// move in SAN (as the export does); main_line_equal on neighbouring games.
// Both files must be unchanged afterwards.
std::string hostile_database(const uint8_t* data, std::size_t size);

// The bytes as a database input: index bytes and games bytes as above.
std::string hostile_database_bytes(const std::string& index, const std::string& games);

// The programs that read a database, over the bytes in hostile_database's
// form: rktext -e (pgn and cb), the EPD export, the checker with its duplicate
// search (check_database) and the book builder (build_book), each run
// in-process. Both database files must be unchanged afterwards.
std::string hostile_programs(const uint8_t* data, std::size_t size);

// True when the bytes, as a PGN file, hold no token the scanner must refuse:
// every line is shorter than pgn_in_process_limit, and every "{" has its "}"
// (or the end of the file) nearer than that. Other inputs may hold a token of
// pgn_token_limit characters, at which the scanner stops and the import ends
// with status 1; the replay runs those with the built program as well.
bool pgn_in_process(const uint8_t* data, std::size_t size);
inline constexpr std::size_t pgn_in_process_limit = 2000;

// The PGN scanner over the bytes as a PGN file, up to the end or to the token
// at which it stops (which it must refuse only when !pgn_in_process, and then
// return again).
std::string hostile_pgn_scan(const uint8_t* data, std::size_t size);

// rktext -i -q -I over the bytes as a PGN file into a new database; every game
// stored must then read back and replay without a defect.
std::string hostile_pgn_import(const uint8_t* data, std::size_t size);

// read_fen on the bytes as the value of a FEN tag (up to the first NUL). A start
// position it accepts must be one a game can store: it is written with
// game_write and must read back the same.
std::string hostile_fen(const uint8_t* data, std::size_t size);

// epd_import of the bytes as an EPD file into a new database; every game stored
// must read back and replay without a defect.
std::string hostile_epd_import(const uint8_t* data, std::size_t size);

// list_next_word over the bytes as a list file: every word a name of at most
// list_word_max characters, upper case, without blanks or "#".
std::string hostile_list_file(const uint8_t* data, std::size_t size);

// db_pattern_begin/db_pattern_next/db_pattern_end on the bytes (up to the
// first NUL, at most 200 of them) as a database name pattern typed in a
// scratch directory that holds a few databases, other files and a subdirectory.
std::string hostile_db_pattern(const uint8_t* data, std::size_t size);

// The process's scratch directory (made on first use, removed at exit).
const std::string& hostile_scratch();
