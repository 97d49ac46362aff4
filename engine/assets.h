// Assets by path under the content folder. A data asset is one JSON file ("Prefabs/Stats/Life" is
// content/Prefabs/Stats/Life.json); "all assets under a path" is every file of that folder in name
// order. Readers of data assets go through DataNode, so a missing or mistyped field stops loading with
// one line naming the file and the field.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bad content: the message is one line, "<file>: <what is wrong>". Whatever the line quotes from the
// content (a path, a colour text) has its control characters written as escapes ("\n"), so it stays one.
class ContentError : public std::runtime_error {
  public:
    explicit ContentError(const std::string& line);
};

// The text with every control character (line feeds included) written as an escape.
std::string OneLine(const std::string& text);

// A view of one JSON value inside a data asset, remembering where it came from for error lines.
// A node is cheap to copy and to make (a pointer and a shared note of its file): a recipe of a thousand
// notes keeps a node per note. Where a node sits in its file ("song.patterns.a.lead[3]") is worked out
// only when an error line asks for it, by finding the value inside the file's top value.
class DataNode {
  public:
    // `where` is the path of `value` inside its file, shown before the fields below it ("" at the top).
    DataNode(const nlohmann::json* value, std::string file, std::string where = "");

    const std::string& file() const { return origin_->file; }
    std::string where() const;
    const nlohmann::json& json() const { return *value_; }
    // A node for a value inside this one (one of json().items(), an element), from the same file.
    DataNode Child(const nlohmann::json& inside) const { return DataNode(&inside, origin_); }

    bool Has(std::string_view field) const;

    // Required fields: throw ContentError naming the file and the field when absent or mistyped.
    int Int(std::string_view field) const;
    float Float(std::string_view field) const;
    bool Bool(std::string_view field) const;
    std::string String(std::string_view field) const;
    DataNode Object(std::string_view field) const;
    std::vector<DataNode> Array(std::string_view field) const;

    // Optional fields: the fallback when absent; still an error when present with the wrong type.
    int IntOr(std::string_view field, int fallback) const;
    float FloatOr(std::string_view field, float fallback) const;
    bool BoolOr(std::string_view field, bool fallback) const;
    std::string StringOr(std::string_view field, const std::string& fallback) const;
    std::vector<DataNode> ArrayOr(std::string_view field) const;  // empty when absent

    // This node itself as a value (for arrays of plain numbers or strings).
    int AsInt() const;
    float AsFloat() const;
    std::string AsString() const;

    [[noreturn]] void Fail(std::string_view field, const std::string& problem) const;

  private:
    // The file, and the top value that every node of it sits inside (held by its contents, which stay
    // where they are when the asset holding the value is moved).
    struct Origin {
        std::string file;
        std::string where;  // of the top value
        const nlohmann::json::object_t* object = nullptr;
        const nlohmann::json::array_t* array = nullptr;
    };
    DataNode(const nlohmann::json* value, std::shared_ptr<const Origin> origin)
        : value_(value), origin_(std::move(origin)) {}
    const nlohmann::json* Find(std::string_view field) const;  // null when absent
    const nlohmann::json& Get(std::string_view field) const;
    std::string Path(std::string_view field) const;

    const nlohmann::json* value_;
    std::shared_ptr<const Origin> origin_;
};

// A loaded data asset: owns its JSON; root() reads it.
struct DataAsset {
    std::string path;  // asset path, e.g. "Prefabs/Stats/Life"
    std::string file;  // file shown in error lines, e.g. "content/Prefabs/Stats/Life.json"
    std::string name;  // file name without extension, e.g. "Life"
    nlohmann::json json;
    DataNode root() const { return DataNode(&json, file, ""); }
};

class Assets {
  public:
    // The content folder; defaults to the one the build was made from.
    static void SetRoot(const std::string& folder);
    static const std::string& Root();

    // The file behind an asset path with the given extension (".json", ".svg"...).
    static std::string FileOf(const std::string& path, const std::string& extension);
    static bool Exists(const std::string& path, const std::string& extension);

    // One data asset; ContentError when missing or not JSON.
    static DataAsset LoadData(const std::string& path);
    // A data asset from its text, as LoadData reads it from the file of `path`.
    static DataAsset ParseData(const std::string& path, const std::string& text);
    // Every data asset in the folder (not its subfolders), in file name order; ContentError when the
    // folder is missing.
    static std::vector<DataAsset> LoadAllData(const std::string& folder);
    // Asset paths of every file with the extension in a folder, in name order.
    static std::vector<std::string> ListFolder(const std::string& folder, const std::string& extension);
    // The bytes of an asset's file (a picture, a data asset); nothing when there is none (error says why).
    static std::optional<std::string> ReadBytes(const std::string& path, const std::string& extension,
                                                std::string* error = nullptr);

    // The content as one packed file instead of a folder of files (the browser build: one file in its file
    // system, read once, and no folder walks), kept in memory from here on; everything above then reads
    // the pack. The pack's form, written by scripts/web-tools/pack-content.js:
    //     "HSPACK 1\n", the number of files "N\n", N lines "RELATIVE/PATH.EXT<tab>BYTES\n" in any order
    //     (each path once), then the N files' bytes one after another in that order.
    // ContentError naming the pack when it cannot be read or is not in that form.
    static void MountPack(const std::string& packFile);
    static void UnmountPack();
    static bool PackMounted();
};

}  // namespace engine
