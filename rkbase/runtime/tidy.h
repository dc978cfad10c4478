// Tidying of free text such as tag values and comments.
#pragma once

// Rewrites text in place so that its words are separated by exactly one blank,
// with no white space before the first word or after the last. White space is
// blank, tab, line feed, vertical tab, form feed and carriage return. A text
// of white space only becomes empty.
void tidy_spaces(char* text);
