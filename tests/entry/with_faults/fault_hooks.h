// What the fault copies of the programs share: the fault words a test asks
// for, and the C library's or SDL's own definition of a call they wrap.
#pragma once
#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

// The word is among those of SKYBRAWL_TEST_FAULTS, a list separated by
// blanks: matched whole, so that "restart" is not "restart-runs-out".
inline bool fault(std::string_view word) {
    const char* words = std::getenv("SKYBRAWL_TEST_FAULTS");
    for (std::string_view rest = words ? words : ""; !rest.empty();) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == word) return true;
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return false;
}

// The call of that name past the program's own, in the C library or SDL.
template <class F>
F next_definition(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
