// The registry file of any content through FileRegistry: a set always
// succeeds on a regular file, reads back, keeps every other value as it
// was, and writes a file that reads back the same (a second set of the same
// value rewrites it byte for byte).
#include <string>

#include "fuzz/fuzz_game_data.h"
#include "fuzz/fuzz_util.h"
#include "platform/registry.h"

namespace {
std::string take_text(FuzzInput& in) {
    const auto b = in.bytes(in.take<std::uint8_t>() % 24);
    return {b.begin(), b.end()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGameData folder;
    folder.clear();
    FuzzInput in(data, size);
    const std::string key = take_text(in), name = take_text(in), value = take_text(in);
    const std::string other_key = take_text(in), other_name = take_text(in);
    const auto file = in.rest();
    folder.write("registry", file.data(), file.size());

    FileRegistry registry(folder.path("registry"));
    const std::optional<std::string> other = registry.get(other_key, other_name);
    FUZZ_CHECK(!other || registry.key_exists(other_key));
    FUZZ_CHECK(registry.set(key, name, value));
    FUZZ_CHECK(registry.get(key, name) == value);
    FUZZ_CHECK(registry.key_exists(key));
    if (other_key != key || other_name != name) FUZZ_CHECK(registry.get(other_key, other_name) == other);

    const auto written = folder.read("registry");
    FUZZ_CHECK(FileRegistry(folder.path("registry")).set(key, name, value));
    FUZZ_CHECK(folder.read("registry") == written);
    return 0;
}
