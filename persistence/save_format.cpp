// The save container, the indented JSON writer and the lenient readers.
#include "persistence/save_format.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/float_text.h"

namespace savefile {
namespace {

constexpr unsigned char kHeaderRecord = 0;
constexpr unsigned char kStringRecord = 6;
constexpr unsigned char kEndRecord = 11;
constexpr std::size_t kHeaderSize = 17;  // record type, root id, header id, major and minor version

// Writes the four bytes lowest first, whatever the byte order of the machine. Going through the
// unsigned type makes the shifts well defined for negative values: -1 comes out as ff ff ff ff.
void AppendInt32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

// Undoes AppendInt32. It does no bounds check, so the caller must know that at + 4 bytes exist;
// Unwrap calls it only once the whole header is known to be present.
std::int32_t ReadInt32(std::string_view b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

}  // namespace

// ---- Container ----

void AppendLength(std::string& out, std::uint32_t n) {
    // A do loop, so that 0 still yields one byte. For 300 the low seven bits are 0x2c, and 2
    // remains after the shift, so the bytes are 0xac 0x02.
    do {
        unsigned char byte = n & 0x7f;
        n >>= 7;
        if (n != 0) byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (n != 0);
}

std::string Wrap(std::string_view text) {
    std::string out;
    // The 10 covers the record type, object id, end record and four length bytes, enough for a
    // text below 2^28 bytes. It is only a size hint: a longer text makes the string grow.
    out.reserve(kHeaderSize + 10 + text.size());
    out.push_back(static_cast<char>(kHeaderRecord));
    AppendInt32(out, 1);   // root object id
    AppendInt32(out, -1);  // header id
    AppendInt32(out, 1);   // major version
    AppendInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kStringRecord));
    AppendInt32(out, 1);  // object id: the root
    // The length counts UTF-8 bytes, not characters, and Unwrap uses it to find the end record.
    AppendLength(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
    out.push_back(static_cast<char>(kEndRecord));
    return out;
}

Unwrapped Unwrap(std::string_view b) {
    Unwrapped r;
    // Every refusal goes through here, so a failed result has ok false, a reason, and a text that
    // is still empty.
    auto fail = [&](std::string why) {
        r.ok = false;
        r.problem = std::move(why);
        return r;
    };
    if (b.empty()) return fail("the file is empty");
    // Tested before the header size, so a short file of another kind is reported as not being a
    // save rather than as a save cut short.
    if (static_cast<unsigned char>(b[0]) != kHeaderRecord)
        return fail("it does not start with a save header");
    if (b.size() < kHeaderSize) return fail("the file is cut short inside its header");
    // The major version follows the record type and two four-byte ids, hence offset 9, and the
    // minor version is at 13. The two ids themselves are not compared.
    if (ReadInt32(b, 9) != 1 || ReadInt32(b, 13) != 0)
        return fail("its header has an unknown format version");
    std::size_t at = kHeaderSize;
    if (b.size() < at + 5) return fail("the file is cut short before its text");
    if (static_cast<unsigned char>(b[at]) != kStringRecord) return fail("its first record is not a text");
    at += 5;  // record type and object id
    std::uint64_t length = 0;
    int shift = 0;
    for (;;) {
        if (at >= b.size()) return fail("the file is cut short inside the length of its text");
        // Shifts 0 to 28 allow five length bytes, as many as AppendLength can write for 32 bits. A
        // sixth is refused, which also keeps the shift within the 64-bit accumulator.
        if (shift > 28) return fail("the length of its text is malformed");
        const auto byte = static_cast<unsigned char>(b[at++]);
        length |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) break;
        shift += 7;
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return fail("the length of its text is malformed");
    // The loop leaves at no greater than b.size(), so this subtraction cannot wrap. Once the check
    // passes, end is at most b.size(), and the next check makes sure that a byte is there to read.
    if (length > b.size() - at)
        return fail("its text is cut short (" + std::to_string(b.size() - at) + " of " +
                    std::to_string(length) + " bytes)");
    const std::size_t end = at + static_cast<std::size_t>(length);
    if (end >= b.size()) return fail("the file is cut short before its end record");
    if (static_cast<unsigned char>(b[end]) != kEndRecord)
        return fail("its text is not followed by the end record");
    r.ok = true;
    r.text.assign(b.substr(at, static_cast<std::size_t>(length)));
    return r;
}

// ---- JSON text ----

std::string FormatFloat(float value) {
    // Infinities and NaN are written as 0.0, so a value that was not finite does not come back as
    // such.
    if (!std::isfinite(value)) value = 0;  // JSON has no spelling for these; no run lasts forever
    const engine::ShortestDecimal shortest = engine::ShortestDigits(value);  // 1.2345 * 10^2 as "12345", 2
    const std::string& digits = shortest.digits;
    const int exponent = shortest.exponent;
    std::string out;
    if (shortest.negative) out.push_back('-');

    // Exponents from -5 to 14 are written as plain decimals, others in scientific form: digits
    // "15" with exponent 20 become "1.5e+20".
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            // With exponent 3 there are four integer digits: "12" is padded to "1200.0", while
            // "12345" is split into "1234.5".
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        } else {
            out += "0.";
            // The zeros between the point and the first digit: exponent -4 gives three, so "12"
            // becomes "0.00012".
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    out += '.';
    out += digits.size() > 1 ? digits.substr(1) : "0";
    out += exponent < 0 ? "e-" : "e+";  // "e+38", "e-07": at least two digits
    if (std::abs(exponent) < 10) out += '0';
    out += std::to_string(std::abs(exponent));
    return out;
}

namespace {
void Indent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Recursive. The caller has already placed the cursor, so a value indents only its inner lines and
// its closing bracket, and adds no line feed after itself. Members come out in the order they were
// inserted, which ordered_json keeps.
void WriteValue(std::string& out, const nlohmann::ordered_json& v, int depth) {
    switch (v.type()) {
        case nlohmann::json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ",\n";
                first = false;
                Indent(out, depth + 1);
                // The key is turned into a JSON string so that the library adds the quotes and
                // escapes.
                out += nlohmann::ordered_json(it.key()).dump();
                out += ": ";
                WriteValue(out, it.value(), depth + 1);
            }
            out += '\n';
            Indent(out, depth);
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ",\n";
                first = false;
                Indent(out, depth + 1);
                WriteValue(out, e, depth + 1);
            }
            out += '\n';
            Indent(out, depth);
            out += ']';
            return;
        }
        case nlohmann::json::value_t::number_float:
            // JSON numbers are held as doubles. Narrowing first lets a float 0.1, held as
            // 0.10000000149..., be written as "0.1".
            out += FormatFloat(static_cast<float>(v.get<double>()));
            return;
        // With the replace handler, invalid UTF-8 in a string value becomes U+FFFD; the library's
        // default handler would throw and abandon the whole write.
        default:
            // Strings are escaped by the library; integers, booleans and null have one spelling.
            out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
    }
}
}  // namespace

std::string WriteIndented(const nlohmann::ordered_json& value) {
    std::string out;
    out.reserve(1024);
    WriteValue(out, value, 0);
    return out;
}

// ---- Reading ----

nlohmann::json Parse(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // This handler must precede the general one, because parse_error derives from
        // json::exception. Both end in ShapeError, so callers have one type to catch.
        throw ShapeError("its text is not JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::exception&) {
        // The reader refuses a number past the range of a double ("1e400") as out of range.
        throw ShapeError("its text holds a number too large to read");
    }
}

namespace {
// Returns a pointer into the object, valid only while that object lives unchanged. find gives
// end() on a value that is not an object, so every member of such a value counts as absent;
// ExpectObject is what rejects it.
const nlohmann::json* Member(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}
[[noreturn]] void Wrong(const char* member, const char* expected) {
    throw ShapeError(std::string("member \"") + member + "\" is not " + expected);
}
}  // namespace

std::int32_t IntMember(const nlohmann::json& object, const char* member, std::int32_t fallback) {
    const auto* v = Member(object, member);
    if (!v) return fallback;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Must come before the signed test, since is_number_integer is also true for unsigned values,
    // and reading a huge one as int64 would change its value.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(hi)) return static_cast<std::int32_t>(u);
    } else if (v->is_number_integer()) {
        const auto i = v->get<std::int64_t>();
        if (i >= lo && i <= hi) return static_cast<std::int32_t>(i);
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // 12.0 passes and 12.5 does not. The range is checked before the cast, because converting
        // a double that does not fit is undefined.
        if (d == std::floor(d) && d >= lo && d <= hi) return static_cast<std::int32_t>(d);
    }
    // Reached by wrong types and by numbers that failed their range test, such as 2147483648.
    // Wrong never returns, so no value is needed after it.
    Wrong(member, "a whole number of 32 bits");
}

float FloatMember(const nlohmann::json& object, const char* member, float fallback) {
    const auto* v = Member(object, member);
    if (!v) return fallback;
    if (!v->is_number()) Wrong(member, "a number");
    const double d = v->get<double>();
    // Compared as doubles before narrowing, so 1e39 is refused instead of being converted out of
    // range.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        Wrong(member, "a number within the range of a 32-bit float");
    return static_cast<float>(d);
}

bool BoolMember(const nlohmann::json& object, const char* member, bool fallback) {
    const auto* v = Member(object, member);
    if (!v) return fallback;
    if (!v->is_boolean()) Wrong(member, "true or false");
    return v->get<bool>();
}

// Has no fallback parameter: nullopt lets the caller tell an absent or null member from an empty
// text.
std::optional<std::string> StringMember(const nlohmann::json& object, const char* member) {
    const auto* v = Member(object, member);
    if (!v) return std::nullopt;
    if (!v->is_string()) Wrong(member, "a text");
    return v->get<std::string>();
}

const nlohmann::json* ArrayMember(const nlohmann::json& object, const char* member) {
    const auto* v = Member(object, member);
    if (v && !v->is_array()) Wrong(member, "a list");
    return v;
}

// Returns the reference it was given, so the result must not outlive the value passed in.
const nlohmann::json& ExpectArray(const nlohmann::json& value, const std::string& what) {
    if (!value.is_array()) throw ShapeError(what + " is not a list");
    return value;
}

const nlohmann::json& ExpectObject(const nlohmann::json& value, const std::string& what) {
    if (!value.is_object()) throw ShapeError(what + " is not an object");
    return value;
}

}  // namespace savefile
