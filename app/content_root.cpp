#include "app/content_root.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ContentRootFor(const std::string& executable, const std::string& buildTreeFolder) {
    // An installed game comes first: a copy of the build tree's binary that was installed elsewhere must
    // not keep reading the sources it was built from, which may since have moved on or gone.
    std::error_code ec;
    const fs::path installed =
        fs::path(executable).parent_path().parent_path() / "share" / "hopspire" / "content";
    if (!executable.empty() && fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    return buildTreeFolder;
}

std::string DefaultContentRoot(const std::string& buildTreeFolder) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return buildTreeFolder;
    return ContentRootFor(self.string(), buildTreeFolder);
}
