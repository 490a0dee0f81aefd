// How the Windows program finds its client library: by the DLL names the
// ERP's programs have always used, in their order, taking the first that
// loads into this 64-bit process and has what the database layer calls.
#pragma once

#include "platform/client_library.h"

#include <memory>
#include <string>

namespace tavrel {

inline constexpr const char* kClientLibraryNames[] = {
    "libmysql55.dll", "libmysql51.dll", "libmysql50.dll", "libmariadb.dll", "libmysql.dll",
};

// A loaded client DLL and its table; unloaded with it.
class LoadedClientLibrary {
public:
    LoadedClientLibrary(void* module, ClientLibrary table)
        : module_(module), table_(std::move(table)) {}
    ~LoadedClientLibrary();
    LoadedClientLibrary(const LoadedClientLibrary&) = delete;
    LoadedClientLibrary& operator=(const LoadedClientLibrary&) = delete;

    const ClientLibrary& table() const { return table_; }

private:
    void* module_;
    ClientLibrary table_;
};

// Tries kClientLibraryNames in order: where Windows looks for a program's
// DLLs (the program's folder, the system folders, PATH; never the current
// folder), or only in folder when one is given. A DLL that does not load
// (another architecture, a damaged file), lacks one of the table's functions
// or is older than MySQL 5.0 is passed over. Fails when none is left, naming
// each name with why it was passed over.
std::unique_ptr<LoadedClientLibrary> loadClientLibrary(const std::string& folder = "");

} // namespace tavrel
