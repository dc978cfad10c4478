// File names. A path component ends at the last "/" or "\\" (both separate
// directories on this platform); drive colons are not separators.
#pragma once

struct log_sink;

// True for the two path separators.
inline bool is_path_sep(char c) { return c == '/' || c == '\\'; }

// Pointer into name just after the last "." of its last path component, or
// null when that component has no dot.
char* name_ext(char* name);
const char* name_ext(const char* name);

// Pointer just after the dot of a database extension (".cbf" or ".cbi", any
// letter case) that ends name's last path component, or null when it has
// none. Other dots are part of a database name: "twic.2024.01" names the
// files "twic.2024.01.cbf" and "twic.2024.01.cbi".
const char* name_db_ext(const char* name);

// Cuts a database extension given by mistake ("games.cbf" -> "games") by
// overwriting its dot with the terminator; a name without one is left whole.
// Returns the (still intact) extension text, or null when nothing was cut.
char* name_cut_db_ext(char* name);

// New string from xalloc: name without a database extension (see
// name_db_ext) followed by ext (which includes its dot, ".cbf"). Null when
// memory is short (after "memory exhausted" on sink).
char* name_with_ext(log_sink& sink, const char* name, const char* ext);

// Length of the directory prefix of path including its last separator (0 when
// there is none).
int name_dir_len(const char* path);
