// File names. A path component ends at the last "/" or "\\" (both separate
// directories on this platform); drive colons are not separators.
#pragma once

// True for the two path separators.
inline bool is_path_sep(char c) { return c == '/' || c == '\\'; }

// Pointer into name just after the last "." of its last path component, or
// null when that component has no dot.
char* name_ext(char* name);
const char* name_ext(const char* name);

// As name_ext; when there is an extension its dot is overwritten by the
// terminator, so the name ends before it. The returned pointer then points at
// the (still intact) extension text.
char* name_cut_ext(char* name);

// New string from xalloc: name without its extension (the whole name when it
// has none) followed by ext (which includes its dot, ".cbf"). Null when memory
// is short (after "memory exhausted").
char* name_with_ext(const char* name, const char* ext);

// Length of the directory prefix of path including its last separator (0 when
// there is none).
int name_dir_len(const char* path);
