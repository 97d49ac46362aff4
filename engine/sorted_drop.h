// Taking a few entries out of a long list kept in a fixed order, without looking at every entry: the
// engine's lists of objects and components are in creation order, so each gone one is found by a binary
// search on its serial, and the list is closed up once, from the first gone entry on, by plain moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// `list` is in ascending order of serialOf(entry), each serial at most once; `gone` holds serials in
// ascending order (serials not in the list are passed over). Keeps the order of what stays.
template <typename T, typename SerialOf>
void DropSorted(std::vector<T>& list, const std::vector<std::uint64_t>& gone, SerialOf serialOf) {
    auto read = list.begin();    // the first entry not yet moved to its place
    auto search = list.begin();  // where the next serial can be
    auto write = list.end();     // end: nothing dropped yet
    for (const std::uint64_t serial : gone) {
        const auto at = std::lower_bound(search, list.end(), serial,
                                         [&](const T& e, std::uint64_t s) { return serialOf(e) < s; });
        search = at;
        if (at == list.end() || serialOf(*at) != serial) continue;
        write = write == list.end() ? at : std::move(read, at, write);
        read = at + 1;
        search = read;
    }
    if (write == list.end()) return;
    write = std::move(read, list.end(), write);
    list.erase(write, list.end());
}

}  // namespace engine
