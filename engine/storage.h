// File access for saved data: whole-file reads, atomic replacement and keeping unreadable files aside.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct FileResult {
    bool ok = true;
    std::string error;  // the reason, when not ok
    explicit operator bool() const { return ok; }
};

// The whole file as bytes; nothing when it does not exist or cannot be read (error says why).
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

bool FileExists(const std::string& path);

// Creates the folder and its parents when missing.
FileResult EnsureDirectory(const std::string& path);

// Replaces the file at path with data so that a crash at any moment leaves either the old or the new
// file: write a temporary file in the same folder, flush it to disk, rename it over the old one.
FileResult WriteFileAtomic(const std::string& path, const std::string& data);

// Renames an unreadable file to "<path>.unreadable-<UTC time stamp>" (never overwriting another kept
// file) and returns the new path, or nothing when the rename failed.
std::optional<std::string> KeepAside(const std::string& path);

}  // namespace engine
