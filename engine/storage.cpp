#include "engine/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
// Shared by WriteFileAtomic, which makes such names, and IsTemporaryFileOf, which recognises them.
constexpr const char* kTemporaryInfix = ".tmp-";
// Must equal the number of X characters in WriteFileAtomic's template.
constexpr std::size_t kTemporaryRandomLength = 6;  // mkstemp's XXXXXX

std::optional<StorageFault> g_fault;
std::optional<ReadFault> g_readFault;
WriteObserver g_observer;

// The error the fault seam injects at this step, or 0.
int InjectedError(WriteStep step) {
    // With after = 1 and times = 2, one save completes, the next two fail at `step`, and the
    // second failure clears the fault. times = -1 is never counted down.
    if (!g_fault || g_fault->step != step) return 0;
    if (g_fault->after > 0) return 0;
    // Copied out first because the reset below destroys the fault it comes from.
    const int error = g_fault->error;
    if (g_fault->times > 0 && --g_fault->times == 0) g_fault.reset();
    return error;
}

// The error the read fault seam injects into this read of `path` at this step, or 0. A fault that names no
// error fails an open as a missing permission would and a read as a failing disk.
int InjectedReadError(const std::string& path, ReadStep step) {
    if (!g_readFault || g_readFault->step != step) return 0;
    if (!g_readFault->name.empty() && fs::path(path).filename().string() != g_readFault->name) return 0;
    const int error = g_readFault->error ? g_readFault->error : step == ReadStep::Open ? EACCES : EIO;
    if (g_readFault->times > 0 && --g_readFault->times == 0) g_readFault.reset();
    return error;
}

// One save has gone through the steps the seam watches: count it towards `after`.
void CountCompletedWrite() {
    if (g_fault && g_fault->after > 0) --g_fault->after;
}

bool WriteAll(int fd, const char* p, std::size_t left) {
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was taken. An
        // interrupted call took nothing and is repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string UtcStamp() {
    return UtcStampAt(static_cast<long long>(std::time(nullptr)));
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

// Worked out from the seconds by hand: in the browser the C library's gmtime and strftime are JavaScript
// the page would download for this one line.
std::string UtcStampAt(long long now) {
    long long days = now / 86400, secs = now % 86400;
    if (secs < 0) secs += 86400, --days;
    // Days since 1970-01-01 to a civil date (proleptic Gregorian), in 400-year eras from 0000-03-01.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char stamp[128];  // room for any long long in each field, so the compiler sees no truncation
    std::snprintf(stamp, sizeof stamp, "%04lld%02lld%02lldT%02lld%02lld%02lldZ", year, month, day,
                  secs / 3600, secs / 60 % 60, secs % 60);
    return stamp;
}

FileRead ReadFile(const std::string& path) {
    FileRead r;
    auto failed = [&](std::string why) {
        r.outcome = FileRead::Outcome::Failed;
        r.error = std::move(why);
        return r;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Nothing there, or no folder for it to be in; any other failure may hide a file.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        return failed(std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        r.folder = true;
        return failed("a folder is in its place");
    }
    if (!S_ISREG(st.st_mode)) return failed("something other than a file is in its place");
    if (const int err = InjectedReadError(path, ReadStep::Open)) return failed(std::strerror(err));
    // Non-blocking, so a pipe put in its place since the check cannot hold the game up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        return failed(std::strerror(errno));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return failed("something other than a file is in its place");
    }
    const auto expected = static_cast<std::size_t>(opened.st_size);
    std::string bytes;
    bytes.reserve(std::min<std::size_t>(expected, 1 << 20));  // a size is a claim, not a promise
    const bool cutShort = InjectedReadError(path, ReadStep::CutShort) != 0;
    int readError = InjectedReadError(path, ReadStep::Read);
    char buffer[64 * 1024];
    while (readError == 0) {
        std::size_t want = sizeof buffer;
        if (cutShort) {
            if (bytes.size() >= expected / 2) break;
            want = std::min(want, expected / 2 - bytes.size());
        }
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            readError = errno;
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (readError) return failed(std::strerror(readError));
    if (bytes.size() < expected)
        return failed("the read was cut short (" + std::to_string(bytes.size()) + " of " +
                      std::to_string(expected) + " bytes)");
    r.outcome = FileRead::Outcome::Read;
    r.bytes = std::move(bytes);
    return r;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
    FileRead r = ReadFile(path);
    if (r.outcome == FileRead::Outcome::Read) return std::move(r.bytes);
    if (error) *error = r.outcome == FileRead::Outcome::Absent ? std::strerror(ENOENT) : r.error;
    return std::nullopt;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

FileResult EnsureDirectory(const std::string& path) {
    std::error_code ec;
    // A folder that already exists is not an error here, so only ec is tested, not the return
    // value.
    fs::create_directories(path, ec);
    if (ec) return {false, ec.message()};
    return {};
}

FileResult WriteFileAtomic(const std::string& path, const std::string& data) {
    if (g_observer) g_observer(path, data);
    const fs::path target(path);
    // The temporary file must share the target's folder, because rename cannot cross file systems.
    // A bare file name means the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (folder / (target.filename().string() + kTemporaryInfix + "XXXXXX")).string();
    // mkstemp writes the chosen name back into tmpl. It creates the file with mode 0600, hence the
    // fchmod to 0644 later.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return {false, std::strerror(errno)};
    // Takes the error as an argument, so errno is read before close and unlink can change it.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return FileResult{false, std::strerror(err)};
    };
    if (const int err = InjectedError(WriteStep::Write)) {
        WriteAll(fd, data.data(), data.size() / 2);  // a full disk takes part of it first
        return fail(err);
    }
    if (!WriteAll(fd, data.data(), data.size())) return fail(errno);
    ::fchmod(fd, 0644);
    if (const int err = InjectedError(WriteStep::Flush)) return fail(err);
    // Must come before the rename; otherwise a power cut could leave the new name on data that
    // never reached the disk.
    if (::fsync(fd) != 0) return fail(errno);
    // After a failed close the descriptor must not be closed again, so this path does not use
    // fail().
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return {false, std::strerror(err)};
    }
    const int renameError = InjectedError(WriteStep::Rename);
    // An injected error skips the real rename, so the old file stays in place.
    if (renameError || ::rename(tmpl.c_str(), path.c_str()) != 0) {
        const int err = renameError ? renameError : errno;
        ::unlink(tmpl.c_str());
        return {false, std::strerror(err)};
    }
    CountCompletedWrite();
    // Make the rename itself durable.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

std::optional<std::string> KeepAside(const std::string& path) {
    const std::string base = path + ".unreadable-" + UtcStamp();
    std::string candidate = base;
    // A rename would replace an existing file, so a free name is sought first: base, base-1,
    // base-2 and so on.
    for (int i = 1; fs::exists(candidate); ++i) candidate = base + "-" + std::to_string(i);
    std::error_code ec;
    fs::rename(path, candidate, ec);
    if (ec) return std::nullopt;
    return candidate;
}

std::optional<std::string> KeepCopyAside(const std::string& path) {
    const std::string base = path + ".unreadable-" + UtcStamp();
    for (int i = 0; i < 1000; ++i) {
        const std::string candidate = i == 0 ? base : base + "-" + std::to_string(i);
        // link refuses a name that exists, so checking and claiming the name are one step; EEXIST
        // moves on to the next number.
        if (::link(path.c_str(), candidate.c_str()) == 0) return candidate;
        if (errno == EEXIST) continue;
        // No hard links here (some file systems): a copy that never replaces anything.
        auto bytes = ReadWholeFile(path);
        if (!bytes) return std::nullopt;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool ok = WriteAll(fd, bytes->data(), bytes->size()) && ::fsync(fd) == 0;
        ::close(fd);
        // Only a fully written and synced copy counts as kept; a partial one is removed.
        if (ok) return candidate;
        ::unlink(candidate.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsTemporaryFileOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + kTemporaryInfix;
    // For the name "save", "save.tmp-a1B2c3" passes and "save.tmp-a1B2c" is too short.
    if (entry.size() != prefix.size() + kTemporaryRandomLength ||
        entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (!IsLetterOrDigit(entry[i])) return false;
    return true;
}

std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& folder,
                                                   const std::vector<std::string>& names) {
    std::vector<std::string> removed;
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return removed;  // no folder yet, or one we do not go into
    // On success the DIR owns dfd; on failure it is still ours to close.
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        ::close(dfd);
        return removed;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        bool ours = false;
        for (const auto& n : names) ours = ours || IsTemporaryFileOf(entry, n);
        if (!ours) continue;
        struct stat st {};
        if (::fstatat(dfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dfd, entry.c_str(), 0) == 0) removed.push_back(entry);
    }
    ::closedir(dir);  // closes dfd too
    return removed;
}

void SetStorageFault(const StorageFault& fault) {
    g_fault = fault;
}

void ClearStorageFault() {
    g_fault.reset();
}

void SetReadFault(const ReadFault& fault) {
    g_readFault = fault;
}

void ClearReadFault() {
    g_readFault.reset();
}

void SetWriteObserver(WriteObserver observer) {
    g_observer = std::move(observer);
}

}  // namespace engine
