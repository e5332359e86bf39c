/*
 * Replaces a file's contents so that a reader or a crash finds either the old text or the new, not
 * a half-written mix. The text goes to a ".tmp" sibling, is synced, then renamed over the target,
 * and the directory is synced last so the rename itself lasts. The helpers keep errno at the first
 * failure while cleaning up.
 */
#include "platform/store/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/paths.h"

namespace mb {

namespace {

namespace fs = std::filesystem;

std::string errnoText() { return std::strerror(errno); }

bool writeAll(int fd, std::string_view text) {
    // write may take fewer bytes than asked: of 10 bytes, a first call taking 4 leaves done at 4
    // and the next call offers 6.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Closes or removes without touching errno: the caller reports the first reason.
void closeKeepingErrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

void unlinkKeepingErrno(const fs::path& file) {
    int saved = errno;
    ::unlink(file.c_str());
    errno = saved;
}

}  // namespace

// Returns nullopt on success, otherwise the reason.
std::optional<std::string> replaceFile(const fs::path& file, std::string_view text) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        errno = ec.value();
        return "cannot create " + dir.string() + ": " + ec.message();
    }

    fs::path tmp = file;
    // Same directory, hence same filesystem: rename cannot cross filesystems.
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + tmp.string() + ": " + errnoText();
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        std::string why = "cannot write " + tmp.string() + ": " + errnoText();
        closeKeepingErrno(fd);
        unlinkKeepingErrno(tmp);
        return why;
    }
    if (::close(fd) != 0) {
        std::string why = "cannot write " + tmp.string() + ": " + errnoText();
        unlinkKeepingErrno(tmp);
        return why;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        std::string why = "cannot rename " + tmp.string() + " to " + file.string() + ": " + errnoText();
        unlinkKeepingErrno(tmp);
        return why;
    }
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here the new contents are already in place, so an error means only that their
    // durability is unconfirmed.
    if (dirFd < 0) return "cannot open " + dir.string() + " to sync it: " + errnoText();
    if (::fsync(dirFd) != 0) {
        std::string why = "cannot sync " + dir.string() + ": " + errnoText();
        closeKeepingErrno(dirFd);
        return why;
    }
    ::close(dirFd);
    Paths::dataWritten();
    return std::nullopt;
}

}  // namespace mb
