/*
 * Writes whole files atomically: the content goes into a temporary beside the target, which is
 * then renamed over it. write first makes the folder through makeFolder, creates the temporary
 * with mkostemp, then writes, syncs and closes it before the rename and a folder sync.
 * isTemporaryName parses the names that write creates, and sweepStaleTemporaries pairs it with
 * processExists to delete temporaries whose writer process has gone.
 */
#include "platform/core/AtomicFile.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = ".tmp-";

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// write may store fewer bytes than asked, so the loop resumes from done; EINTR is retried, and any
// other error or a zero-byte write fails.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Signal 0 only probes. EPERM means the process exists but is not ours, so only ESRCH counts as
// gone. Zero and negative ids would address process groups, so they are never probed.
bool processExists(long pid) {
    if (pid <= 0) return true;  // not ours to judge: leave it
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno != ESRCH;
}

}  // namespace

bool AtomicFile::syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// ENOENT means a parent is missing: the parent is made recursively and mkdir is retried. An EEXIST
// caused by a concurrent creator is accepted if the path is a directory. Each new folder's parent
// is synced so the new entry persists.
bool AtomicFile::makeFolder(const fs::path& folder) {
    if (folder.empty()) return true;
    if (::mkdir(folder.c_str(), 0700) == 0) return syncFolder(folderOf(folder));
    if (errno == EEXIST) return fs::is_directory(folder);
    if (errno != ENOENT) return false;
    fs::path parent = folder.parent_path();
    if (parent.empty() || parent == folder || !makeFolder(parent)) return false;
    if (::mkdir(folder.c_str(), 0700) == 0) return syncFolder(folderOf(folder));
    return errno == EEXIST && fs::is_directory(folder);
}

bool AtomicFile::write(const fs::path& file, std::string_view bytes) {
    return write(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool AtomicFile::write(const fs::path& file, std::span<const std::uint8_t> bytes) {
    fs::path folder = folderOf(file);
    if (!makeFolder(folder)) return false;
    // For "/d/cache.bin" written by pid 42, this gives "/d/cache.bin.tmp-42-XXXXXX", and mkostemp
    // replaces the six X's.
    std::string temporary = (folder / file.filename()).string();
    temporary += kMarker;
    temporary += std::to_string(::getpid());
    temporary += "-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes.data(), bytes.size()) &&
              ::fsync(fd) == 0;
    // close runs even after an earlier failure, and a failing close also fails the write.
    ok = ::close(fd) == 0 && ok;
    // The rename is the moment the new content replaces the old one as a whole.
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename has already happened here, so false means the new content is in place but may not
    // yet survive a power loss.
    return syncFolder(folder);
}

// Example: "a.tmp-b.tmp-42-abcdef" yields pid 42 from the last marker. A name starting with the
// marker has no target part and is rejected.
bool AtomicFile::isTemporaryName(std::string_view name, long* pid) {
    // "<name>.tmp-<pid>-XXXXXX": the marker is searched from the end, since name may hold it too.
    std::size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0) return false;
    std::string_view rest = name.substr(marker + kMarker.size());
    std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != 6) return false;
    long value = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, value);
    if (error != std::errc() || end != rest.data() + dash) return false;
    if (pid) *pid = value;
    return true;
}

// If the folder can't be read, the error-code iterator yields no entries and the result is 0;
// per-entry errors skip that entry.
int AtomicFile::sweepStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_regular_file(ignored)) continue;
        long pid = 0;
        if (!isTemporaryName(entry.path().filename().string(), &pid)) continue;
        if (processExists(pid)) continue;
        if (fs::remove(entry.path(), ignored)) ++removed;
    }
    return removed;
}

}  // namespace core
