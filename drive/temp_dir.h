// A temporary folder of its own (a test's, a benchmark's or a tool's data folder), removed with
// everything in it when the object goes; a folder made read-only on the way is removed too.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class TempDir {
  public:
    // Made under the system's temporary folder as "<prefix>-XXXXXX"; when that fails, path() is empty
    // and error() says why.
    explicit TempDir(const std::string& prefix = "hopspire-test") {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
        if (ec) {
            error_ = ec.message();
            return;
        }
        std::string tmpl = (parent / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()))
            path_ = tmpl;
        else
            error_ = std::strerror(errno);
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_, error_;
};
