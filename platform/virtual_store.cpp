/*
 * Works out where Windows file virtualisation keeps a user's copy of a file under a protected
 * folder, and words the one-line note about such a copy. virtualStorePlace strips the drive with
 * withoutDrive and takes the first protected folder, in the order given, that the file lies under
 * by liesUnder. It then joins localAppData, "\VirtualStore" and the driveless rest of the path.
 * virtualStoreNote picks one of two translated texts by fileMissing and fills in the file, the
 * copy and the folder through withValues.
 */
#include "platform/virtual_store.h"
#include "platform/translation.h"

#include <algorithm>
#include <cctype>

namespace tavrel {
namespace {

bool sameLetters(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Whether the file lies in the folder or below it, in whole names.
bool liesUnder(std::string_view file, std::string_view folder) {
    // Trailing separators are dropped so "C:\Program Files\" and "C:\Program Files" match alike; a
    // folder made only of separators ends up empty and matches nothing.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        folder.remove_suffix(1);
    }
    // The separator check at folder.size() keeps "C:\Program Files" from matching "C:\Program
    // Files (x86)\ERP.INI". Requiring at least one character after that separator means the folder
    // itself never counts as lying under it.
    return !folder.empty() && file.size() > folder.size() + 1 &&
           (file[folder.size()] == '\\' || file[folder.size()] == '/') &&
           std::equal(folder.begin(), folder.end(), file.begin(), sameLetters);
}

// "C:\a\b" without its drive: "\a\b"; nullopt for a path without one (a share's).
std::optional<std::string_view> withoutDrive(std::string_view file) {
    if (file.size() < 3 || !std::isalpha(static_cast<unsigned char>(file[0])) || file[1] != ':' ||
        (file[2] != '\\' && file[2] != '/')) {
        return std::nullopt;
    }
    return file.substr(2);
}

} // namespace

std::optional<VirtualStorePlace> virtualStorePlace(std::string_view file,
                                                   std::span<const std::string> protectedFolders,
                                                   std::string_view localAppData) {
    const auto rest = withoutDrive(file);
    // A path on a share, with no drive letter, or an empty localAppData gives no place, before any
    // folder is compared.
    if (!rest || localAppData.empty()) {
        return std::nullopt;
    }
    for (const std::string& folder : protectedFolders) {
        if (liesUnder(file, folder)) {
            std::string store(localAppData);
            while (!store.empty() && (store.back() == '\\' || store.back() == '/')) {
                store.pop_back();
            }
            return VirtualStorePlace{store + "\\VirtualStore" + std::string(*rest), folder};
        }
    }
    return std::nullopt;
}

std::string virtualStoreNote(const VirtualStoreCopy& copy) {
    if (copy.fileMissing) {
        return withValues(
            inUserLanguage(
                "VirtualStore",
                "tavrel reads %1, the file beside it, which does not exist, not the copy %2: there "
                "Windows keeps for this user what programs without a manifest, such as older ERPs, "
                "write under %3; tavrel sees the file itself (see README.txt)"),
            {copy.file, copy.copy, copy.protectedFolder});
    }
    return withValues(inUserLanguage("VirtualStore", "tavrel reads %1, the file beside it, not the "
                                                     "newer copy %2: there Windows keeps for this "
                                                     "user what programs without a manifest, such "
                                                     "as older ERPs, write under %3; tavrel sees "
                                                     "the file itself (see README.txt)"),
                      {copy.file, copy.copy, copy.protectedFolder});
}

} // namespace tavrel
