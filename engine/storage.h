// File access for saved data: whole-file reads, atomic replacement, keeping unreadable files aside, removing
// the temporary files of interrupted saves, and a seam through which tests make the disk fail.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FileResult {
    bool ok = true;
    std::string error;  // the reason, when not ok
    explicit operator bool() const { return ok; }
};

// What reading a whole file found. Absent: nothing at the path (nor the folder it would be in). Failed: there
// may be something, but it could not be read at all: no permission, a failing disk, a read that ended
// before the file's size, a folder or another kind of entry in the file's place. Such a file is not
// broken; it may read again later, so it must neither be set aside nor saved over.
struct FileRead {
    enum class Outcome { Read, Absent, Failed };
    Outcome outcome = Outcome::Absent;
    std::string bytes;    // when Read
    std::string error;    // when Failed: why, in words ("Permission denied", "a folder is in its place")
    bool folder = false;  // Failed because a folder stands at the path
};
FileRead ReadFile(const std::string& path);

// The whole file as bytes; nothing when it does not exist or cannot be read (error says why).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

bool FileExists(const std::string& path);

// Creates the folder and its parents when missing.
FileResult EnsureDirectory(const std::string& path);

// Replaces the file at path with data so that a crash at any moment leaves either the old or the new
// file: write a temporary file "<name>.tmp-XXXXXX" in the same folder, flush it to disk, rename it over
// the old one. A failure removes the temporary file; a kill can leave it behind (see
// RemoveStaleTemporaryFiles).
FileResult WriteFileAtomic(const std::string& path, const std::string& data);

// The UTC time `seconds` after 1970-01-01 as "YYYYMMDDTHHMMSSZ" (the stamp KeepAside names kept files with).
std::string UtcStampAt(long long seconds);

// Renames an unreadable file to "<path>.unreadable-<UTC time stamp>" (never overwriting another kept
// file) and returns the new path, or nothing when the rename failed.
std::optional<std::string> KeepAside(const std::string& path);

// Like KeepAside, but the file stays where it is: a second name (a hard link, or a copy where links are
// not possible) for a file that was only partly usable and is about to be replaced by what was read of it.
std::optional<std::string> KeepCopyAside(const std::string& path);

// Removes what interrupted WriteFileAtomic calls left in `folder`: regular files named exactly
// "<name>.tmp-" plus six letters or digits, for the given names only. Symbolic links are neither followed
// nor removed, and a folder that is itself a symbolic link is left alone. Returns the removed names.
std::vector<std::string> RemoveStaleTemporaryFiles(const std::string& folder,
                                                   const std::vector<std::string>& names);

// Whether `entry` is a temporary file name of WriteFileAtomic for the file `name`.
bool IsTemporaryFileOf(const std::string& entry, const std::string& name);

// ---- Disk faults, for tests ----------------------------------------------------------------------
// While a fault is set, WriteFileAtomic fails at the chosen step with the given error number, as a full
// (ENOSPC), failing (EIO) or read-only (EROFS) disk would: a failed write leaves half the bytes written
// before it gives up. `after` writes succeed before the fault starts; `times` failures later it clears
// itself (-1: until ClearStorageFault).
enum class WriteStep { Write, Flush, Rename };
struct StorageFault {
    WriteStep step = WriteStep::Write;
    int error = 0;
    int after = 0;
    int times = -1;
};
void SetStorageFault(const StorageFault& fault);
void ClearStorageFault();

// While a read fault is set, ReadFile (and ReadWholeFile) of a file named `name` (its last path component;
// every file when empty) fails as a file without read permission (Open with EACCES, as for a mode of 000),
// a failing disk (Read with EIO) or a read cut short (CutShort: the read ends after half the file) would.
// `times` failures later it clears itself (-1: until ClearReadFault).
enum class ReadStep { Open, Read, CutShort };
struct ReadFault {
    std::string name;
    ReadStep step = ReadStep::Open;
    int error = 0;  // for Open and Read; 0: EACCES for Open, EIO for Read
    int times = -1;
};
void SetReadFault(const ReadFault& fault);
void ClearReadFault();

// For a test program that follows its saves from outside (killed in the middle of one): called with the
// path and the bytes as WriteFileAtomic begins. Empty (the default): nothing is called.
using WriteObserver = std::function<void(const std::string& path, const std::string& data)>;
void SetWriteObserver(WriteObserver observer);

}  // namespace engine
