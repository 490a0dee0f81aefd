/*
 * Creates a uniquely named directory under the system temporary directory, with mkdtemp or, on
 * Windows, random names; removes it with its contents on destruction; reads and writes whole files
 * in binary mode, throwing runtime_error on failure.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace tavrel::testing {

#ifdef _WIN32
// Windows has no mkdtemp: a random name, taken by the one who creates it.
TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("tavrel-test." + std::to_string(random()));
        // create_directory returns false when the name already exists, so a taken name costs one
        // of the 100 attempts instead of sharing another's directory.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}
#else
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern becomes the created path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}
#endif

TempDir::~TempDir() {
    // Failures of the permission and removal calls are ignored through this error_code rather than
    // reported.
    std::error_code ignored;
    // Tests may have taken write permission away; give it back before removing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // The stream is checked after the write, so a failed open and a failed write both throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace tavrel::testing
