/*
 * Both forms throw FatalError; fatalf first formats into a fixed buffer, cutting text beyond 511
 * characters.
 */
#include "runtime/fatal.h"

#include <cstdarg>
#include <cstdio>

void fatal(const std::string& text) { throw FatalError(text); }

void fatalf(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    throw FatalError(buf);
}
