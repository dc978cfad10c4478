// Decimal numbers typed on the command line ("-m 10", "-c 123").
#pragma once

#include <cstdint>

// Error state of the last parse_number call: number_error is non-zero when the
// text was empty or held a character that is not a digit; number_error_at then
// points at that character (at the text itself when it was empty), else null.
extern int number_error;
extern const char* number_error_at;

// Reads text as a decimal number: one leading "+" or "-" is skipped and does
// not change the value, then digits are accumulated as a 32-bit value. Returns
// the value read up to the end or up to the first character that is not a
// digit (which sets the error state). An empty text gives 0 with the error set;
// a text that is only a sign gives 0 without error. Resets the error state.
int32_t parse_number(const char* text);
