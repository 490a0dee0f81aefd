// Where Windows keeps a user's copy of a file under a protected folder (its
// VirtualStore), and what the program says when that copy is newer than the
// file it reads.
#include "platform/virtual_store.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrel {
namespace {

using testing::PrintTo;

// The protected folders handed to virtualStorePlace; each expected protectedFolder is one of these
// strings, spelled as here.
const std::vector<std::string> kProtected = {"C:\\Program Files", "C:\\Program Files (x86)",
                                             "C:\\Windows", "C:\\ProgramData"};
// The user's local application data folder; each expected copy begins with it, followed by
// \VirtualStore.
constexpr const char* kLocalAppData = "C:\\Users\\ana\\AppData\\Local";

struct PlaceCase {
    const char* name;
    const char* file;
    std::optional<std::string> copy; // none: not under a protected folder
    // The expected protectedFolder, compared only when a place is found, so rows without one leave
    // it empty.
    const char* folder = "";
};

class VirtualStorePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(VirtualStorePlaceTest, IsTheFilesPathWithoutItsDriveInTheUsersStore) {
    const PlaceCase& c = GetParam();
    const auto place = virtualStorePlace(c.file, kProtected, kLocalAppData);
    // ASSERT ends the test on a mismatch, so *c.copy is read below only when both sides hold a
    // value.
    ASSERT_EQ(place.has_value(), c.copy.has_value());
    if (place) {
        EXPECT_EQ(place->copy, *c.copy);
        EXPECT_EQ(place->protectedFolder, c.folder);
    }
}

// The copy is the file's path with its drive removed, appended after kLocalAppData\VirtualStore:
// C:\Windows\ERP.INI gives kLocalAppData\VirtualStore\Windows\ERP.INI. A folder matches whatever
// the case of its letters, but only as a whole path component, and the copy keeps the file's own
// spelling. A file on another drive or on a network share gives no place.
INSTANTIATE_TEST_SUITE_P(
    Windows, VirtualStorePlaceTest,
    ::testing::Values(
        PlaceCase{"program_files_x86", "C:\\Program Files (x86)\\ERP\\ERP.INI",
                  "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files (x86)\\ERP\\ERP.INI",
                  "C:\\Program Files (x86)"},
        PlaceCase{"program_files", "C:\\Program Files\\ERP Sistemas\\Comiss\xC3\xA3o\\ERP.INI",
                  "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files\\ERP "
                  "Sistemas\\Comiss\xC3\xA3o\\ERP.INI",
                  "C:\\Program Files"},
        PlaceCase{"other_case", "c:\\PROGRAM FILES (X86)\\erp\\ERP.INI",
                  "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\PROGRAM FILES (X86)\\erp\\ERP.INI",
                  "C:\\Program Files (x86)"},
        PlaceCase{"windows_folder", "C:\\Windows\\ERP.INI",
                  "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Windows\\ERP.INI", "C:\\Windows"},
        PlaceCase{"program_data", "C:\\ProgramData\\ERP\\ERP.INI",
                  "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\ProgramData\\ERP\\ERP.INI",
                  "C:\\ProgramData"},
        PlaceCase{"own_folder", "C:\\ERP\\ERP.INI", std::nullopt},
        PlaceCase{"a_name_that_only_begins_alike", "C:\\Program Files Old\\ERP.INI", std::nullopt},
        PlaceCase{"another_drive", "D:\\Program Files\\ERP\\ERP.INI", std::nullopt},
        PlaceCase{"a_share", "\\\\server\\erp\\ERP.INI", std::nullopt}),
    testing::caseName);

TEST(VirtualStoreNote, SaysWhichFileIsReadAndWhy) {
    // The fields in order: the file read, its VirtualStore copy, the protected folder, and whether
    // the file read is missing.
    const VirtualStoreCopy newer{
        "C:\\Program Files (x86)\\ERP\\ERP.INI",
        "C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files (x86)\\ERP\\ERP.INI",
        "C:\\Program Files (x86)", false};
    // With the file present, the whole note is compared word for word, with both paths and the
    // folder inserted as given.
    EXPECT_EQ(virtualStoreNote(newer),
              "tavrel reads C:\\Program Files (x86)\\ERP\\ERP.INI, the file beside it, not the "
              "newer copy C:\\Users\\ana\\AppData\\Local\\VirtualStore\\Program Files "
              "(x86)\\ERP\\ERP.INI: there Windows keeps for this user what programs without a "
              "manifest, such as older ERPs, write under C:\\Program Files (x86); tavrel sees "
              "the file itself (see README.txt)");
    // Only the missing flag changes. The note then says the file does not exist and no longer
    // calls the copy newer; this is checked through a fragment, with the whole note printed on
    // failure.
    VirtualStoreCopy missing = newer;
    missing.fileMissing = true;
    EXPECT_NE(virtualStoreNote(missing).find(
                  "ERP.INI, the file beside it, which does not exist, not the copy C:\\Users"),
              std::string::npos)
        << virtualStoreNote(missing);
}

} // namespace
} // namespace tavrel
