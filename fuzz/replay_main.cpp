// Runs a fuzz property over saved inputs (the seed corpus and every input that
// once broke a property), so that the regular build checks them too.
//   fuzz_replay ini|numeric|date|params PATH...   (files or directories)
#include "fuzz_properties.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Property = void (*)(const std::uint8_t*, std::size_t);

// Reads the whole file as bytes, and an unreadable one gives zero bytes that still run. A failing
// property aborts inside the call, so returning 1 means the input held.
int replay(Property property, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    property(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

} // namespace

// Returns 2 for bad usage or an unknown property, and 1 when no input was run, as with an empty
// directory, so that an empty corpus does not count as passing.
int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ini|numeric|date|params PATH...\n", argv[0]);
        return 2;
    }
    Property property = nullptr;
    if (std::strcmp(argv[1], "ini") == 0) {
        property = tavrel::fuzz::checkIniWrite;
    } else if (std::strcmp(argv[1], "numeric") == 0) {
        property = tavrel::fuzz::checkNumericText;
    } else if (std::strcmp(argv[1], "date") == 0) {
        property = tavrel::fuzz::checkDateText;
    } else if (std::strcmp(argv[1], "params") == 0) {
        property = tavrel::fuzz::checkNamedParameters;
    } else {
        std::fprintf(stderr, "unknown property %s\n", argv[1]);
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            // Only the directory's own entries are replayed, not those of its subdirectories.
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                count += replay(property, entry.path());
            }
        } else {
            count += replay(property, path);
        }
    }
    std::printf("%d inputs hold the %s property\n", count, argv[1]);
    return count > 0 ? 0 : 1;
}
