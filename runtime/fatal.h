// The one error path of the program: a fatal error carries one text and
// unwinds to the entry point, which shows it and exits.
#pragma once
#include <stdexcept>
#include <string>

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fatal(const std::string& text);
// printf-style form, for messages that name numbers.
[[noreturn]] void fatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));
