/*
 * Implements the POSIX side of files.h. The program folder comes from the /proc/self/exe link, and
 * a file is read through stdio in 8 KiB chunks. A file is replaced by writing a temporary beside
 * the resolved target, giving it the old mode and owner, syncing it, renaming it over the target
 * and then syncing the folder. The Windows-only queries answer 0, a default-built PlainFileFormat
 * and nullopt.
 */
#include "platform/files.h"
#include "platform/translation.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

struct CloseFile {
    void operator()(FILE* file) const noexcept { std::fclose(file); }
};

// An open file descriptor, closed when it goes out of scope unless released.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes it now, for a caller that needs close's own outcome.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. It retries
// after EINTR and gives up on any other error, leaving errno for the caller.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// For example "/etc/app.ini" gives "/etc", "/app.ini" gives "/" and "app.ini" gives ".".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string programDirectory() {
    char buffer[PATH_MAX];
    // readlink does not terminate the text, so the length it returns is used; -1 on failure also
    // falls under length <= 0.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return "";
    }
    const std::string path(buffer, static_cast<std::size_t>(length));
    // The +1 keeps the trailing slash; with no slash, npos+1 wraps to 0 and the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

FileRead readWholeFile(const std::string& path) {
    const std::unique_ptr<FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        const int error = errno;
        return {std::nullopt, error == ENOENT, std::strerror(error)};
    }
    std::string content;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error, so ferror tells them apart; EIO stands in
    // when errno is 0.
    if (std::ferror(file.get()) != 0) {
        return {std::nullopt, false, std::strerror(errno != 0 ? errno : EIO)};
    }
    return {std::move(content), false, {}};
}

// The file keeps its permissions and owner; a new file is readable by its
// owner only.
std::optional<std::string> replaceFileAtomically(const std::string& path,
                                                 std::string_view content) {
    std::string target = path;
    // realpath fails for a missing file, and then the path itself is the target.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved; // write through a symbolic link, not over it
        std::free(resolved);
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A file without any write permission is write-protected, for every user.
    if (exists && (existing.st_mode & 0222) == 0) {
        return inUserLanguage("SettingsFile", "the file is write-protected");
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }

    std::string temp = target + ".XXXXXX";
    // mkstemp fills in the XXXXXX in place and creates the file with mode 0600. It lies in the
    // target's folder, so rename stays on one filesystem.
    FileDescriptor fd(::mkstemp(temp.data()));
    if (!fd.valid()) {
        return std::strerror(errno);
    }
    bool ok = writeAll(fd.get(), content);
    if (ok && exists) {
        // 07777 keeps the setuid, setgid and sticky bits with the permissions and drops the
        // file-type bits.
        ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
        if (ok && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
            // Only a privileged user can give the file back to its owner; the
            // permission bits are kept either way.
            (void)!::fchown(fd.get(), existing.st_uid, existing.st_gid);
        }
    } else if (ok) {
        ok = ::fchmod(fd.get(), 0600) == 0;
    }
    ok = ok && ::fsync(fd.get()) == 0;
    // close runs even after an earlier failure, and its own result counts because a write error
    // may only surface there.
    ok = fd.close() && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        // errno is taken before unlink can overwrite it.
        const int error = errno;
        ::unlink(temp.c_str());
        return std::strerror(error);
    }
    // Syncing the folder makes the rename durable; a failure is ignored because the new content is
    // already in place.
    const FileDescriptor dir(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
    return std::nullopt;
}

unsigned int ansiCodePage() {
    return 0;
}

PlainFileFormat systemFileFormat() {
    return PlainFileFormat{};
}

std::optional<VirtualStoreCopy> newerVirtualStoreCopy(const std::string&) {
    return std::nullopt;
}

} // namespace tavrel
