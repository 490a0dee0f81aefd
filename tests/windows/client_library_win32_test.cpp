// The client library on Windows: the DLL names tried in their order, the
// first one that loads and has the table's functions taken, the others
// passed over with their reason; and a session through it, over TLS where the
// server asks for it.
#include "platform/client_library_win32.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/wide_text_win32.h"
#include "support/temp_dir.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>

namespace tavrel {
namespace {

using testing::TempDir;
using testing::writeFile;

// A 32-bit (i386) DLL whose entry point returns at once: what a 32-bit
// ERP installation's libmysql.dll is to this 64-bit process.
std::string thirtyTwoBitDll() {
    std::string image(0x400, '\0');
    const auto put16 = [&](std::size_t at, std::uint16_t v) {
        image[at] = static_cast<char>(v & 0xFF);
        image[at + 1] = static_cast<char>(v >> 8);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, static_cast<std::uint16_t>(v & 0xFFFF));
        put16(at + 2, static_cast<std::uint16_t>(v >> 16));
    };
    image.replace(0, 2, "MZ");
    put32(0x3C, 0x80); // where the PE headers start
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    put16(0x84, 0x014C); // machine: i386
    put16(0x86, 1);      // one section
    put16(0x94, 0xE0);   // size of the optional header
    put16(0x96, 0x2102); // executable, 32-bit machine, DLL
    const std::size_t optional = 0x98;
    put16(optional, 0x10B);           // PE32
    put32(optional + 16, 0x1000);     // entry point
    put32(optional + 20, 0x1000);     // base of code
    put32(optional + 28, 0x10000000); // image base
    put32(optional + 32, 0x1000);     // section alignment
    put32(optional + 36, 0x200);      // file alignment
    put16(optional + 40, 4);          // operating system version
    put16(optional + 48, 4);          // subsystem version
    put32(optional + 56, 0x2000);     // size of the image
    put32(optional + 60, 0x200);      // size of the headers
    put16(optional + 68, 2);          // subsystem: GUI
    put32(optional + 92, 16);         // number of data directories
    const std::size_t section = optional + 0xE0;
    image.replace(section, 5, ".text");
    put32(section + 8, 0x200);                                     // virtual size
    put32(section + 12, 0x1000);                                   // virtual address
    put32(section + 16, 0x200);                                    // size of raw data
    put32(section + 20, 0x200);                                    // pointer to raw data
    put32(section + 36, 0x60000020);                               // code, executable, readable
    image.replace(0x200, 6, std::string("\xB8\x01\0\0\0\xC2", 6)); // mov eax,1; ret 12
    image[0x206] = '\x0C';
    return image;
}

std::string clientDll() {
    return programDirectory() + "libmariadb.dll";
}

void copyInto(const std::string& from, const TempDir& dir, const char* name) {
    std::filesystem::copy_file(toWide(from), toWide(dir.path() + "\\" + name));
}

TEST(ClientLibrarySearch, TakesTheFirstThatLoadsAndPassesOverTheOthers) {
    const TempDir dir;
    writeFile(dir.file("libmysql55.dll"), "this is no library at all");
    writeFile(dir.file("libmysql51.dll"), thirtyTwoBitDll());
    // A real 64-bit DLL, but not a client library.
    char system[MAX_PATH];
    ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
    copyInto(std::string(system) + "\\version.dll", dir, "libmysql50.dll");
    copyInto(clientDll(), dir, "libmariadb.dll");
    copyInto(clientDll(), dir, "libmysql.dll");

    const auto loaded = loadClientLibrary(dir.path());
    EXPECT_EQ(loaded->table().fileName, "libmariadb.dll");
    EXPECT_STREQ(loaded->table().characterSet, "utf8mb4");
    EXPECT_FALSE(loaded->table().bindsAsMySql50);
    EXPECT_NE(loaded->table().mysql_ssl_set, nullptr);
    // Connector/C's optional groups: the waits that a stop request gives up.
    // Not its non-blocking connect, which makes no TLS session with Schannel:
    // the connection is made on a thread of its own.
    EXPECT_TRUE(sendsApartFromTheReply(loaded->table()));
    EXPECT_FALSE(connectsWithoutBlocking(loaded->table()));
    EXPECT_NE(loaded->table().mysql_thread_init, nullptr);
    EXPECT_GE(loaded->table().mysql_get_client_version(), 30000u);
}

// A library older than MySQL 5.0 (a stand-in that reports 4.1.22; its other
// functions are this process's libmariadb.dll) loads but is passed over.
TEST(ClientLibrarySearch, PassesOverALibraryOlderThanMySql50) {
    const TempDir dir;
    copyInto(TAVREL_OLD_CLIENT_DLL, dir, "libmysql51.dll");
    try {
        loadClientLibrary(dir.path());
        FAIL() << "a library was loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(),
                  "No MySQL client library could be loaded; tried libmysql55.dll (not found), "
                  "libmysql51.dll (older than MySQL 5.0 (40122)), libmysql50.dll (not found), "
                  "libmariadb.dll (not found), libmysql.dll (not found)");
    }
}

TEST(ClientLibrarySearch, WithoutOneTheFailureNamesEveryNameTriedAndWhy) {
    const TempDir dir;
    writeFile(dir.file("libmysql51.dll"), thirtyTwoBitDll());
    writeFile(dir.file("libmysql.dll"), "damaged");
    try {
        loadClientLibrary(dir.path());
        FAIL() << "a library was loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(),
                  "No MySQL client library could be loaded; tried libmysql55.dll (not found), "
                  "libmysql51.dll (not a 64-bit Windows library), libmysql50.dll (not found), "
                  "libmariadb.dll (not found), libmysql.dll (not a 64-bit Windows library)");
    }
}

// The program's own search: the client DLL beside the program.
TEST(ClientLibrary, TheProgramsSessionRunsThroughTheDllBesideIt) {
    EXPECT_EQ(clientLibrary().fileName, "libmariadb.dll");
    testing::TestDatabase db(false);
    Connection con;
    db.connect(con);
    Query query(con);
    query.setSql("SELECT @@character_set_client AS cs, 'é' AS e");
    query.open();
    EXPECT_EQ(query.field("cs").asString(), "utf8mb4");
    EXPECT_EQ(query.field("e").asString(), "é");
}

// Schannel's TLS, asked for as on Linux: a server that requires it accepts
// the session.
TEST(ClientLibrary, AServerThatRequiresTlsGetsIt) {
    const testing::ServerInfo& server = testing::tlsTestServer();
    Connection con;
    con.setHostName(server.host);
    con.setPort(server.port);
    con.setUser(server.user);
    con.setPassword(server.password);
    con.connect();
    Query query(con);
    query.setSql("SHOW SESSION STATUS LIKE 'Ssl_version'");
    query.open();
    EXPECT_NE(query.field("Value").asString(), "");
}

} // namespace
} // namespace tavrel
