// Reading the numbers of console command arguments: decimal, from the start of the word (leading blanks
// skipped, trailing characters ignored). Anything else, and anything out of range, reads as nothing.
#pragma once

#include <optional>
#include <string>

// A finite float; "nan", "inf" and values beyond the float range read as nothing.
std::optional<float> read_float_argument(const std::string& word);
// An int: an optional sign and digits; a word with no leading number reads as 0, one out of range as nothing.
std::optional<int> read_int_argument(const std::string& word);
