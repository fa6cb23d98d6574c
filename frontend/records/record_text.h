// Printing helpers of the record pages over the text printer: styles by
// address, texts composed in the string buffer, numbers, names and the
// averages and percentages the records show.
#pragma once
#include "runtime/types.h"

// PaletteTable entry the record pages print values in.
inline constexpr u32 VALUE_PALETTE = 436;

enum class Justify { left, centre, right };

// Loads a TextStyle (or the style of a TextStyleEntry).
void load_style(Addr style);
void text_at(s32 x, s32 y);  // x origin and cursor y

// The string buffer: cleared and filled, or added to.
void compose(const char* s);
void append(const char* s);
void append_number(s32 value, u32 maximum);  // as format_number: negative prints as the maximum
void append_digits3(s32 value);             // exactly three digits
void append_name(Addr letter_codes);        // a record's name, six letter codes
// "." and the three digits of a per mille value, or "1.000" from 1000 on.
void append_percentage(s32 per_mille);
// A value x 100 as "7.05": integer part at most 99, "." and two digits.
void append_average(s32 hundredths);
void print_composed(Justify j);
// Prints a string of game memory.
void print_text(Addr s, Justify j);

// Wins x 1000 / games, 0 without games, at most 1000.
s32 win_per_mille(s32 wins, s32 games);
