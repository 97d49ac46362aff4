// Running one of the executables as a shell would, with its output and exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct CliResult {
    int status = -1;
    std::string out;
};

// `command` is a whole shell command line; standard error joins the output when `withStderr`.
inline CliResult RunCommand(const std::string& command, bool withStderr = false) {
    CliResult r;
    const std::string full = command + (withStderr ? " 2>&1" : " 2>/dev/null");
    FILE* p = ::popen(full.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
