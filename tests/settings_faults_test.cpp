// ERP.INI belongs to the ERP: a save that cannot be made must leave it whole,
// and a save must keep what the ERP wrote meanwhile.
#include "platform/exception.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const std::string kOriginal =
    "[ERP]\nVERSAO=5.1\n[TAVREL]\nHOST=old\nBANCO=erp\n[FISCAL]\nSERIE=1\n";

// A small file system of its own at dir, in a mount namespace of this test
// process, so that nothing stays mounted whatever happens to the test.
class Tmpfs {
public:
    Tmpfs(const std::string& dir, const char* options) : dir_(dir) {
        static const bool privateNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        mounted_ = privateNamespace && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~Tmpfs() {
        if (mounted_) {
            ::umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string dir_;
    bool mounted_ = false;
};

void expectSaveFails(WindowFields& fields, const std::string& path) {
    try {
        saveSettings(fields, path);
        FAIL() << "the save did not fail";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
    }
}

TEST(SettingsFaults, AReadOnlyFolderFailsTheSaveAndKeepsTheFile) {
    const TempDir dir;
    const std::string folder = dir.file("erp");
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/ERP.INI";
    const Tmpfs tmpfs(folder, "size=1m");
    writeFile(path, kOriginal);
    if (tmpfs.mounted()) {
        ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
    } else {
        GTEST_SKIP() << "root without the right to mount: no way to make a folder read-only";
    }
    WindowFields fields;
    loadSettings(fields, path);
    fields.host.setText("new");
    expectSaveFails(fields, path);
    EXPECT_EQ(readFile(path), kOriginal);
}

TEST(SettingsFaults, AFullDiskLeavesTheOldFileWhole) {
    const TempDir dir;
    const std::string folder = dir.file("erp");
    ::mkdir(folder.c_str(), 0755);
    const Tmpfs tmpfs(folder, "size=64k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << "no right to mount a small file system";
    }
    const std::string path = folder + "/ERP.INI";
    // The ERP's file is large; the disk holds it once, not twice.
    const std::string big = kOriginal + "[NOTAS]\n" + std::string(40000, 'n') + "\n";
    writeFile(path, big);
    {
        const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    WindowFields fields;
    loadSettings(fields, path);
    fields.host.setText("new");
    expectSaveFails(fields, path);
    EXPECT_EQ(readFile(path), big);
    // No temporary file is left behind beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST(SettingsFaults, WhatTheErpWritesBetweenLoadAndSaveSurvives) {
    const TempDir dir;
    const std::string path = dir.file("ERP.INI");
    writeFile(path, kOriginal);
    WindowFields fields;
    loadSettings(fields, path);
    fields.day.normalize();
    // The ERP rewrites its own sections while the window is open.
    writeFile(path, "[ERP]\nVERSAO=5.2\nULTIMO=x\n[TAVREL]\nHOST=old\nBANCO=erp\n[FISCAL]\n"
                    "SERIE=2\n[NOVA]\nA=1\n");
    fields.host.setText("new");
    saveSettings(fields, path);
    EXPECT_EQ(readFile(path),
              "[ERP]\nVERSAO=5.2\nULTIMO=x\n[TAVREL]\nHOST=new\nBANCO=erp\n"
              "PORTA=3306\nUSUARIO=oper\nSENHA=\nEMPRESA=1\nUSUARIO_COMISSAO=\n"
              "DATABASE=  /  /    \nTIPOMOVIMENTO=0\n[FISCAL]\nSERIE=2\n[NOVA]\nA=1\n");
}

} // namespace
} // namespace tavrel
