// The fuzz targets: one function per reader of saved data or content, each taking any bytes. A target
// returns 0; a broken promise of the reader (a check below) aborts, which is what a fuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using FuzzTargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    const char* name;
    FuzzTargetFunction run;
};

// Every target, by the name its corpus folder and its fuzzer executable carry.
const std::vector<FuzzTarget>& FuzzTargets();
FuzzTargetFunction FindFuzzTarget(const std::string& name);

int FuzzSaveContainer(const std::uint8_t* data, std::size_t size);
int FuzzCharacterDat(const std::uint8_t* data, std::size_t size);
int FuzzGameItemDat(const std::uint8_t* data, std::size_t size);
int FuzzGameRecordDat(const std::uint8_t* data, std::size_t size);
int FuzzSystemDat(const std::uint8_t* data, std::size_t size);
int FuzzDataAsset(const std::uint8_t* data, std::size_t size);
int FuzzSettingsStore(const std::uint8_t* data, std::size_t size);
int FuzzReplay(const std::uint8_t* data, std::size_t size);
int FuzzInputScript(const std::uint8_t* data, std::size_t size);

// Set-up shared by the targets: the game's content folder, the log silenced, and an engine for the
// managers (made once, kept for the life of the process).
void PrepareFuzzing();

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)
