// Writing a PGN tag value with its escapes and, for names, the names rules.
#pragma once

#include <cstdio>

// Writes prefix, value and suffix to out. In value a double quote is
// written as \" and a backslash as \\. With names (White, Black, Annotator):
// first every "_" of value becomes "-" in place (the stored form of a hyphen
// inside a name); a "," not followed by a blank or the end gets a blank after
// it and starts the initials rule for the rest of the value: while it is on,
// a letter that is the first letter since the rule started and is followed by
// the end or white space gets a "." after it.
// So Aldo,J is written "Aldo, J.", Aldo,John "Aldo, John", Aldo, J "Aldo, J"
// and Van_Ost,A "Van-Ost, A.".
void write_tag_value(std::FILE* out, const char* prefix, char* value, const char* suffix,
                     bool names);
