// The on-disk form of the four save files: the single-string binary container around the JSON text, the
// indented JSON writer the files are written with, and the lenient member readers they are read with.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace savefile {

// ---- Container ---------------------------------------------------------------------------------
// Header record (17 bytes), a string record holding the text, and the end record. Earlier installations
// wrote exactly these bytes, so they are fixed.

// The container around `text` (UTF-8, no byte-order mark, no terminator).
std::string Wrap(std::string_view text);

// Appends n as a 7-bit variable-length integer: low seven bits first, high bit set while more follow.
void AppendLength(std::string& out, std::uint32_t n);

struct Unwrapped {
    bool ok = false;
    std::string text;     // the JSON text, when ok
    std::string problem;  // why the bytes are not a save container, when not ok
};

// Reads a container; anything that is not one (wrong record types, a length past the end, a cut-off file)
// is reported, never guessed at.
Unwrapped Unwrap(std::string_view bytes);

// ---- JSON text ---------------------------------------------------------------------------------

// The indented form every save file is written in: two spaces per level, one member or element per line,
// "[]" for an empty array, no final line feed. Floating-point numbers are 32-bit floats written as the
// shortest text that reads back as the same float, keeping a fractional part ("12.0").
std::string WriteIndented(const nlohmann::ordered_json& value);

// The shortest text that reads back as the same 32-bit float, with a point and at least one digit after it.
std::string FormatFloat(float value);

// ---- Reading -----------------------------------------------------------------------------------

// The text holds JSON, but not in the shape its file needs (an object where a list belongs, a text where a
// number belongs...). The message names the member.
class ShapeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses a save text; ShapeError when it is not JSON at all.
nlohmann::json Parse(const std::string& text);

// Lenient member readers: a member that is absent (or null) gives the fallback; a member of the wrong type
// is a ShapeError. Whole numbers may be written as 12 or 12.0; they must fit in 32 bits.
std::int32_t IntMember(const nlohmann::json& object, const char* member, std::int32_t fallback = 0);
float FloatMember(const nlohmann::json& object, const char* member, float fallback = 0);
bool BoolMember(const nlohmann::json& object, const char* member, bool fallback = false);
std::optional<std::string> StringMember(const nlohmann::json& object, const char* member);
// The array member, or nullptr when absent or null.
const nlohmann::json* ArrayMember(const nlohmann::json& object, const char* member);

// ShapeError unless the value is an array / an object; `what` names it in the message.
const nlohmann::json& ExpectArray(const nlohmann::json& value, const std::string& what);
const nlohmann::json& ExpectObject(const nlohmann::json& value, const std::string& what);

// Reads a list element by element: read(element) for each; an element whose reading throws ShapeError is
// left out, and one line on it ("<what> 3: member "id" is not ...", counting from 1) is added to skipped.
// One broken entry then costs that entry only, never the rest of the file.
template <class Read>
void ForEachElement(const nlohmann::json& list, const std::string& what, std::vector<std::string>& skipped,
                    Read read) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            read(list[i]);
        } catch (const ShapeError& e) {
            skipped.push_back(what + " " + std::to_string(i + 1) + ": " + e.what());
        }
    }
}

}  // namespace savefile
