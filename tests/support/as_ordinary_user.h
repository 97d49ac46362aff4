// Root ignores folder permissions, so a test of a read-only folder runs as an ordinary user: as root
// (CI), the folder is handed to "nobody" and the effective user switches to it until the guard goes.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class AsOrdinaryUser {
  public:
    explicit AsOrdinaryUser(const std::string& folder) {
        if (::geteuid() != 0) return;
        std::error_code ec;
        ::chown(folder.c_str(), kNobody, kNobody);
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
            ::lchown(e.path().c_str(), kNobody, kNobody);
        switched_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser() {
        if (!switched_) return;
        if (::seteuid(0) == 0) ::setegid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // Whether folder permissions now apply to this process.
    bool ok() const { return ::geteuid() != 0; }

  private:
    static constexpr uid_t kNobody = 65534;
    bool switched_ = false;
};
