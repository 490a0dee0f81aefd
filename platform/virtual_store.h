// Windows' file virtualisation: a program without a manifest that may not
// write under a protected folder (Program Files, the Windows folder,
// ProgramData) has its file written into the user's VirtualStore instead,
// and reads that copy from then on. tavrel has a manifest and is shown the
// file itself, so beside such an ERP it may read an older ERP.INI than the
// ERP does; these say where the copy lies and what the program tells of it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel {

struct VirtualStoreCopy {
    std::string file;            // the settings file the program reads
    std::string copy;            // the user's copy of it in the VirtualStore
    std::string protectedFolder; // the protected folder the file lies under
    bool fileMissing = false;    // only the copy exists
};

// Where Windows keeps a user's copy of a file that lies under one of the
// protected folders: localAppData\VirtualStore and the file's path without
// its drive ("C:\Program Files (x86)\ERP\ERP.INI" becomes
// "<localAppData>\VirtualStore\Program Files (x86)\ERP\ERP.INI"); nullopt for
// a file under none of them. Names compare without regard to case.
struct VirtualStorePlace {
    std::string copy;
    std::string protectedFolder;
};
std::optional<VirtualStorePlace> virtualStorePlace(std::string_view file,
                                                   std::span<const std::string> protectedFolders,
                                                   std::string_view localAppData);

// Which file the program reads and why, on one line.
std::string virtualStoreNote(const VirtualStoreCopy& copy);

} // namespace tavrel
