/*
 * Reads game content by asset path and checks it as it is read. Bytes come from the mounted pack
 * if there is one, otherwise from the root folder; ParseText turns them into a DataAsset, and
 * DataNode's getters hand out typed values from it. A problem in the content ends in a
 * ContentError that names the file and, for a value, its field. Nodes hold pointers into the
 * parsed JSON, so the document must outlive them. The root folder and the mounted pack are shared
 * by the whole process.
 */
#include "engine/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string_view>

#include "engine/storage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string& RootFolder() {
    static std::string root = "content";  // the application sets its own with SetRoot
    return root;
}

// Error lines name files as "content/<asset path>.json" so they read the same wherever the game is.
std::string DisplayName(const std::string& path, const std::string& ext) {
    return "content/" + path + ext;
}

DataAsset ParseText(const std::string& path, const std::string& text) {
    DataAsset a;
    a.path = path;
    // Set before parsing, because the errors below use it.
    a.file = DisplayName(path, ".json");
    a.name = fs::path(path).filename().string();
    try {
        a.json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(a.file + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception& e) {
        // A number past the range of a double ("2e308") is refused by the reader as out of range.
        throw ContentError(a.file + ": not valid JSON (" + e.what() + ")");
    }
    if (!a.json.is_object()) throw ContentError(a.file + ": the top level must be a JSON object");
    return a;
}

// A mounted pack: its bytes, and each file's place in them by its relative path ("Sounds/Jump.json").
struct Pack {
    // The views in `files` point into this text, so it must stay unchanged while they are in use;
    // a copied Pack would still have views into the first one's bytes.
    std::string bytes;
    std::map<std::string, std::string_view, std::less<>> files;
};
std::optional<Pack>& Mounted() {
    static std::optional<Pack> pack;
    return pack;
}

// The pack's key of an asset's file: its relative path, '/'-separated, without a leading "./".
std::string PackKey(const std::string& path, const std::string& extension) {
    // Only leading "./" are dropped ("././A.json" becomes "A.json"); the rest must match the index
    // letter for letter.
    std::string key = path + extension;
    while (key.rfind("./", 0) == 0) key.erase(0, 2);
    return key;
}

// Checks the whole pack before returning it. The layout is a heading line, a count line, one index
// line per file, then the files' bytes end to end. In "HSPACK 1", "1", "A.json<tab>2", "{}" the
// three lines take 9, 2 and 9 bytes with their newlines, so the file's bytes start at 20 and end
// at 22, the pack's size.
Pack ReadPack(const std::string& packFile) {
    std::string err;
    auto bytes = ReadWholeFile(packFile, &err);
    if (!bytes) throw ContentError(packFile + ": the content pack is missing or unreadable (" + err + ")");
    Pack pack;
    pack.bytes = std::move(*bytes);
    const std::string_view all(pack.bytes);
    std::size_t at = 0;
    auto line = [&](std::string_view& out) {
        // A line counts only with its newline, so a pack cut off within its index is refused.
        // Afterwards `at` stands on the first byte of the next line, or of the files once the
        // index is read.
        const std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) return false;
        out = all.substr(at, end - at);
        at = end + 1;
        return true;
    };
    auto bad = [&](const std::string& why) {
        return ContentError(packFile + ": not a content pack (" + why + ")");
    };
    auto number = [](std::string_view text, std::size_t& out) {
        // Twelve digits at most, so the sum below can't overflow a 64-bit size. An empty text, a
        // sign or a space is refused too.
        if (text.empty() || text.size() > 12) return false;
        out = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + static_cast<std::size_t>(c - '0');
        }
        return true;
    };
    std::string_view head, countText;
    std::size_t count = 0;
    if (!line(head) || head != "HSPACK 1") throw bad("no \"HSPACK 1\" first line");
    if (!line(countText) || !number(countText, count)) throw bad("no count of files");
    std::vector<std::pair<std::string_view, std::size_t>> index;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view entry;
        std::size_t size = 0;
        // The last tab divides path from size, so a path may itself contain tabs. A tab at
        // position 0 would mean an empty path and is refused.
        const std::size_t tab = line(entry) ? entry.rfind('\t') : std::string_view::npos;
        if (tab == std::string_view::npos || tab == 0 || !number(entry.substr(tab + 1), size))
            throw bad("index line " + std::to_string(i + 1) + " is not PATH<tab>BYTES");
        index.emplace_back(entry.substr(0, tab), size);
    }
    for (const auto& [name, size] : index) {
        // `at` never passes the end, so this subtraction can't wrap.
        if (size > all.size() - at) throw bad(std::string(name) + " runs past the end");
        if (!pack.files.emplace(std::string(name), all.substr(at, size)).second)
            throw bad(std::string(name) + " is in the index twice");
        at += size;
    }
    if (at != all.size()) throw bad("bytes after the last file");
    return pack;
}

// Whether the pack holds a file directly in `folder` (its path, '/'-separated, without the file name).
bool PackHasFolder(const Pack& pack, const std::string& folder) {
    // The closing '/' keeps "SoundsOld/A.json" from counting as part of "Sounds". If any key
    // begins with the prefix, lower_bound lands on one that does. A file further down, such as
    // "Sounds/UI/Tap.json", counts as well.
    const std::string prefix = PackKey(folder, "/");
    auto it = pack.files.lower_bound(prefix);
    return it != pack.files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

DataAsset ParseAsset(const std::string& path) {
    std::string err;
    auto text = Assets::ReadBytes(path, ".json", &err);
    if (!text)
        throw ContentError(DisplayName(path, ".json") + ": file is missing or unreadable (" + err + ")");
    return ParseText(path, *text);
}
}  // namespace

// Escaping here keeps a message on one line even when a file name or key in it holds a line break.
ContentError::ContentError(const std::string& line) : std::runtime_error(OneLine(line)) {}

std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up, such as UTF-8 letters, aren't negative and taken
        // for control characters; they pass through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    return out;
}

// ---- DataNode ----

DataNode::DataNode(const nlohmann::json* value, std::string file, std::string where) : value_(value) {
    // Shared by every node made from this one, so making a child costs no path text; where() works
    // the path out when it is asked for. The origin keeps the object or array itself, not the JSON
    // value around it, because that container stays at its address when the value is moved.
    auto origin = std::make_shared<Origin>();
    origin->file = std::move(file);
    origin->where = std::move(where);
    if (value->is_object())
        origin->object = value->get_ptr<const nlohmann::json::object_t*>();
    else if (value->is_array())
        origin->array = value->get_ptr<const nlohmann::json::array_t*>();
    origin_ = std::move(origin);
}

namespace {
// The path from a value's members down to `target`, appended to `path` ("a.b[2].c"); false when the
// target is not below.
bool PathTo(const nlohmann::json& value, const nlohmann::json* target, std::string& path);
bool PathInObject(const nlohmann::json::object_t& object, const nlohmann::json* target, std::string& path) {
    const std::size_t keep = path.size();
    // Depth first: each key is added to the path before its member is searched and cut off again
    // if the target isn't there. "a.b" goes back to "a" before "a.c" is tried.
    for (const auto& [key, member] : object) {
        if (!path.empty()) path += '.';
        path += key;
        if (PathTo(member, target, path)) return true;
        path.resize(keep);
    }
    return false;
}
bool PathInArray(const nlohmann::json::array_t& array, const nlohmann::json* target, std::string& path) {
    const std::size_t keep = path.size();
    for (std::size_t i = 0; i < array.size(); ++i) {
        path += '[' + std::to_string(i) + ']';
        if (PathTo(array[i], target, path)) return true;
        path.resize(keep);
    }
    return false;
}
bool PathTo(const nlohmann::json& value, const nlohmann::json* target, std::string& path) {
    // Compared by address, not by content, since equal values can occur many times in a document.
    if (&value == target) return true;
    if (value.is_object())
        return PathInObject(*value.get_ptr<const nlohmann::json::object_t*>(), target, path);
    if (value.is_array()) return PathInArray(*value.get_ptr<const nlohmann::json::array_t*>(), target, path);
    return false;
}
}  // namespace

// Searches from the origin on every call, so it suits error messages rather than loops. The
// origin's own node isn't among its members and gets the origin's `where`. Below an origin at "a",
// a member reads "a.b" and an element "a[3]".
std::string DataNode::where() const {
    std::string inside;
    const Origin& o = *origin_;
    const bool found = (o.object && PathInObject(*o.object, value_, inside)) ||
                       (o.array && PathInArray(*o.array, value_, inside));
    if (!found || inside.empty()) return o.where;
    if (o.where.empty()) return inside;
    return o.where + (inside[0] == '[' ? "" : ".") + inside;
}

// An empty field means the node itself, as the As... getters use it.
std::string DataNode::Path(std::string_view field) const {
    std::string path = where();
    if (path.empty()) return std::string(field);
    if (!field.empty()) path.append(".").append(field);
    return path;
}

void DataNode::Fail(std::string_view field, const std::string& problem) const {
    throw ContentError(file() + ": field '" + Path(field) + "' " + problem);
}

// Null both for an absent field and for a node that isn't an object. A field whose value is JSON
// null is found.
const nlohmann::json* DataNode::Find(std::string_view field) const {
    if (!value_->is_object()) return nullptr;
    const auto& object = *value_->get_ptr<const nlohmann::json::object_t*>();
    const auto it = object.find(field);
    return it == object.end() ? nullptr : &it->second;
}

bool DataNode::Has(std::string_view field) const {
    return Find(field) != nullptr;
}

const nlohmann::json& DataNode::Get(std::string_view field) const {
    if (!value_->is_object()) Fail(field, "is missing (its parent is not an object)");
    const nlohmann::json* j = Find(field);
    if (!j) Fail(field, "is missing");
    return *j;
}

namespace {
// Whole numbers of 32 bits, written 12 or 12.0; anything past that range is an error, never wrapped.
int ToInt(const DataNode& n, const nlohmann::json& j, std::string_view field) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Tested before the signed case, which is also true for unsigned numbers: 18446744073709551615
    // read as signed would come out as -1 and pass the range check.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi))
            return static_cast<int>(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i >= lo && i <= hi) return static_cast<int>(i);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 12.5 stops here. 2147483648.0 is whole but past the range, so it goes on to the message
        // at the end.
        if (d != std::floor(d)) n.Fail(field, "must be a whole number");
        if (d >= lo && d <= hi) return static_cast<int>(d);
    } else {
        n.Fail(field, "must be a whole number");
    }
    // Fail always throws, so no path leaves this function without a value.
    n.Fail(field, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
}
float ToFloat(const DataNode& n, const nlohmann::json& j, std::string_view field) {
    if (!j.is_number()) n.Fail(field, "must be a number");
    const double d = j.get<double>();
    // Checked while still a double, because converting a value beyond the float range is
    // undefined.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        n.Fail(field, "is past the range of a 32-bit float");
    return static_cast<float>(d);
}
}  // namespace

int DataNode::Int(std::string_view field) const {
    return ToInt(*this, Get(field), field);
}
float DataNode::Float(std::string_view field) const {
    return ToFloat(*this, Get(field), field);
}
bool DataNode::Bool(std::string_view field) const {
    const auto& j = Get(field);
    if (!j.is_boolean()) Fail(field, "must be true or false");
    return j.get<bool>();
}
std::string DataNode::String(std::string_view field) const {
    const auto& j = Get(field);
    if (!j.is_string()) Fail(field, "must be a text");
    return j.get<std::string>();
}
DataNode DataNode::Object(std::string_view field) const {
    const auto& j = Get(field);
    if (!j.is_object()) Fail(field, "must be an object");
    // The child takes on the same origin, so its errors still give the full path from there.
    return DataNode(&j, origin_);
}
std::vector<DataNode> DataNode::Array(std::string_view field) const {
    const auto& j = Get(field);
    if (!j.is_array()) Fail(field, "must be a list");
    std::vector<DataNode> out;
    out.reserve(j.size());
    for (const nlohmann::json& element : *j.get_ptr<const nlohmann::json::array_t*>())
        out.push_back(DataNode(&element, origin_));
    return out;
}

// The fallback stands in only for an absent field; one that is present with null or the wrong type
// still fails. The other ...Or getters keep the same rule.
int DataNode::IntOr(std::string_view field, int fallback) const {
    const nlohmann::json* j = Find(field);
    return j ? ToInt(*this, *j, field) : fallback;
}
float DataNode::FloatOr(std::string_view field, float fallback) const {
    const nlohmann::json* j = Find(field);
    return j ? ToFloat(*this, *j, field) : fallback;
}
bool DataNode::BoolOr(std::string_view field, bool fallback) const {
    return Has(field) ? Bool(field) : fallback;
}
std::string DataNode::StringOr(std::string_view field, const std::string& fallback) const {
    return Has(field) ? String(field) : fallback;
}
std::vector<DataNode> DataNode::ArrayOr(std::string_view field) const {
    return Has(field) ? Array(field) : std::vector<DataNode>{};
}

int DataNode::AsInt() const {
    return ToInt(*this, *value_, "");
}
float DataNode::AsFloat() const {
    return ToFloat(*this, *value_, "");
}
std::string DataNode::AsString() const {
    if (!value_->is_string()) Fail("", "must be a text");
    return value_->get<std::string>();
}

// ---- Assets ----

void Assets::SetRoot(const std::string& folder) {
    RootFolder() = folder;
}
const std::string& Assets::Root() {
    return RootFolder();
}

std::string Assets::FileOf(const std::string& path, const std::string& extension) {
    // The extension is appended, not substituted, so a dot in the asset's name survives: "Level.2"
    // gives "Level.2.json".
    return (fs::path(RootFolder()) / (path + extension)).string();
}

bool Assets::Exists(const std::string& path, const std::string& extension) {
    // A mounted pack replaces the folder completely; a file it lacks isn't looked for on disk.
    if (const auto& pack = Mounted()) return pack->files.count(PackKey(path, extension)) > 0;
    return FileExists(FileOf(path, extension));
}

std::optional<std::string> Assets::ReadBytes(const std::string& path, const std::string& extension,
                                             std::string* error) {
    if (const auto& pack = Mounted()) {
        const auto it = pack->files.find(PackKey(path, extension));
        // A copy, so the result stays valid after the pack is unmounted or replaced.
        if (it != pack->files.end()) return std::string(it->second);
        if (error) *error = "not in the content pack";
        return std::nullopt;
    }
    return ReadWholeFile(FileOf(path, extension), error);
}

DataAsset Assets::LoadData(const std::string& path) {
    return ParseAsset(path);
}

void Assets::MountPack(const std::string& packFile) {
    // ReadPack throws before the assignment, so a bad pack leaves the current mount as it was.
    Mounted() = ReadPack(packFile);
}

void Assets::UnmountPack() {
    Mounted().reset();
}

bool Assets::PackMounted() {
    return Mounted().has_value();
}

DataAsset Assets::ParseData(const std::string& path, const std::string& text) {
    return ParseText(path, text);
}

std::vector<std::string> Assets::ListFolder(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    if (const auto& pack = Mounted()) {
        // The index keeps the paths in order, so a folder's files stand together.
        const std::string prefix = PackKey(folder, "/");
        for (auto it = pack->files.lower_bound(prefix);
             it != pack->files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
            const std::string_view rest = std::string_view(it->first).substr(prefix.size());
            // Skips files in subfolders, files of another extension, and a name that is nothing
            // but the extension.
            if (rest.find('/') != std::string_view::npos || rest.size() <= extension.size() ||
                rest.substr(rest.size() - extension.size()) != extension)
                continue;
            // The folder is kept as the caller wrote it; PackKey drops a leading "./" when the
            // asset is read.
            names.push_back(folder + "/" + std::string(rest.substr(0, rest.size() - extension.size())));
        }
        // The index is ordered with extensions on, which can differ: '-' sorts before '.', so
        // "A-b.json" stands before "A.json", while without extensions "A" comes first.
        std::sort(names.begin(), names.end());  // by name, as from a folder
        return names;
    }
    std::error_code ec;
    // A folder that can't be opened gives an empty list here instead of an exception, which is why
    // LoadAllData checks for the folder first.
    for (const auto& e : fs::directory_iterator(fs::path(RootFolder()) / folder, ec)) {
        if (!e.is_regular_file()) continue;
        const auto p = e.path();
        if (p.extension() == extension) names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    for (auto& n : names) n = folder + "/" + n;
    return names;
}

std::vector<DataAsset> Assets::LoadAllData(const std::string& folder) {
    std::error_code ec;
    const bool there =
        Mounted() ? PackHasFolder(*Mounted(), folder) : fs::is_directory(fs::path(RootFolder()) / folder, ec);
    // Tells a missing folder from one without JSON files, which gives an empty list. A pack
    // records no folders, so there one exists only through the files under it.
    if (!there) throw ContentError("content/" + folder + ": folder is missing");
    std::vector<DataAsset> out;
    // Loaded in name order, the same from a pack as from disk; the first bad file ends the whole
    // load with its error.
    for (const auto& path : ListFolder(folder, ".json")) out.push_back(LoadData(path));
    return out;
}

}  // namespace engine
