// What the kill driver tells its test on standard output, one line each, written before the thing itself
// happens so that a kill never hides it: "ready" once started, "begin <action>" before each change,
// "write <file> <hash>" as a file is about to be replaced, "ack" once the change has returned. Files are
// named by their name in the data folder or the save folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kill_protocol {

// The five files a change can write.
inline const char* const kFiles[] = {"Character.dat", "GameItem.dat", "GameRecord.dat", "System.dat",
                                     "settings.json"};
constexpr const char* kAbsent = "absent";

// FNV-1a, 64 bits, as 16 hexadecimal digits: enough to tell the versions of a file apart.
inline std::string Hash(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

}  // namespace kill_protocol
