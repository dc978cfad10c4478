// Decimal numbers typed on the command line ("-m 10", "-c 123").
#pragma once

#include <cstdint>

// What parse_number read.
struct parsed_number {
  int32_t value = 0;
  // Null when the whole text was a number. Otherwise the text was empty or
  // held a character that is not a digit: error_at points at that character
  // (at the text itself when it was empty).
  const char* error_at = nullptr;
};

// Reads text as a decimal number: one leading "+" or "-" is skipped and does
// not change the value, then digits are accumulated as a 32-bit value. The
// value is the one read up to the end or up to the first character that is
// not a digit (which sets error_at). An empty text gives 0 with error_at set;
// a text that is only a sign gives 0 without error.
parsed_number parse_number(const char* text);
