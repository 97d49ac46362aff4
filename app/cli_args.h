// Reading command-line options the same way in every executable: "--name value" pairs, whole numbers
// checked to their last character, choices among an enumeration's values by their names, one error line
// for whatever is wrong, and each executable's options as one table that reads them and prints its help.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/enum_names.h"

// A whole number that is the whole of the text.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Some values of E, spelt on the command line as their names in lower case ("arcade", "robin"), and
// optionally the word "all" for every one of them.
template <typename E>
class Choice {
  public:
    Choice(std::initializer_list<E> values, bool all = false) : values_(values), all_(all) {}

    static std::string Word(E value) {
        std::string w = NameOf(value);
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return w;
    }
    // "arcade or hero", "robin, molly, baby, bird or all".
    std::string Words() const {
        std::vector<std::string> words;
        for (E v : values_) words.push_back(Word(v));
        if (all_) words.push_back("all");
        std::string out;
        for (std::size_t i = 0; i < words.size(); ++i)
            out += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
        return out;
    }
    // The values a word names: one, or every one for "all"; nothing for another word.
    std::vector<E> Named(std::string_view word) const {
        if (all_ && word == "all") return values_;
        for (E v : values_)
            if (word == Word(v)) return {v};
        return {};
    }

  private:
    std::vector<E> values_;
    bool all_;
};

class ArgReader {
  public:
    explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}

    // Moves to the next option; false once all are read.
    bool Next() { return ++i_ < args_.size(); }
    const std::string& arg() const { return args_[i_]; }
    bool Is(const char* name) const { return args_[i_] == name; }

    // The value after the current option, or nothing (with the error set) when it is missing or empty.
    const std::string* Value(const char* what) {
        if (i_ + 1 >= args_.size() || args_[i_ + 1].empty()) {
            error = args_[i_] + " needs " + what;
            return nullptr;
        }
        return &args_[++i_];
    }

    // The value as a whole number from lo to hi, or nothing (with the error set).
    template <typename T>
    std::optional<T> Number(T lo, T hi, const std::string& range) {
        const std::string name = args_[i_];
        const std::string* v = Value("a number");
        if (!v) return std::nullopt;
        T out{};
        if (!ParseWhole(*v, out) || out < lo || out > hi) {
            error = name + " takes " + range + ", not '" + *v + "'";
            return std::nullopt;
        }
        return out;
    }

    // The value as one of a choice (or all of it), or nothing (with the error set).
    template <typename E>
    std::optional<std::vector<E>> Choose(const Choice<E>& choice) {
        const std::string name = args_[i_];
        const std::string words = choice.Words();
        const std::string* v = Value(words.c_str());
        if (!v) return std::nullopt;
        std::vector<E> picked = choice.Named(*v);
        if (picked.empty()) {
            error = name + " takes " + words + ", not '" + *v + "'";
            return std::nullopt;
        }
        return picked;
    }
    template <typename E>
    std::optional<E> ChooseOne(const Choice<E>& choice) {
        auto v = Choose(choice);
        if (!v) return std::nullopt;
        return v->front();
    }

    // Sets the error for an option the program does not know.
    void Unknown(const std::string& program) {
        error = "unknown option '" + args_[i_] + "' (see " + program + " --help)";
    }

    std::string error;

  private:
    std::vector<std::string> args_;
    std::size_t i_ = static_cast<std::size_t>(-1);
};

// One line of an executable's options table: an option with the name of its value ("" for a switch), its
// help (more lines after '\n', each set under the first) and what reading it does (false when the reader's
// error says why). A line without a name is a heading or a paragraph of the help, printed as it stands; a
// line without a reader is shown in the help but read elsewhere (a command that is not an option).
struct OptionLine {
    const char* name;
    const char* value;
    const char* help;
    std::function<bool(ArgReader&)> read;
};

// Readers for the table's common lines: a switch, a value kept as text, a whole number kept.
inline std::function<bool(ArgReader&)> Switch(bool& flag) {
    return [&flag](ArgReader&) { return flag = true; };
}
inline std::function<bool(ArgReader&)> TextInto(std::string& into, const char* what) {
    return [&into, what](ArgReader& r) {
        const std::string* v = r.Value(what);
        if (v) into = *v;
        return v != nullptr;
    };
}
template <typename T, typename Into>
std::function<bool(ArgReader&)> NumberInto(Into& into, T lo, T hi, std::string range) {
    return [&into, lo, hi, range](ArgReader& r) {
        auto v = r.Number<T>(lo, hi, range);
        if (v) into = *v;
        return v.has_value();
    };
}

// The options part of a help text: "  --name VALUE" and the help in a column of its own.
inline std::string OptionsHelp(std::span<const OptionLine> table) {
    constexpr std::size_t kColumn = 21;
    const std::string indent(kColumn, ' ');
    std::string out;
    for (const OptionLine& o : table) {
        if (!o.name || !*o.name) {
            out += o.help;
            continue;
        }
        std::string head = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : "");
        if (head.size() < kColumn)
            head.resize(kColumn, ' ');
        else if (head.size() <= kColumn + 1)
            head += "  ";
        else
            head += "\n" + indent;
        out += head;
        for (const char* c = o.help; *c; ++c) {
            out += *c;
            if (*c == '\n' && c[1]) out += indent;
        }
        out += "\n";
    }
    return out;
}

// Reads every option by the table ("-h" is "--help"); an option the table does not read is unknown. With
// eachOnce, an option given twice is refused.
inline bool ReadOptions(ArgReader& r, std::span<const OptionLine> table, const std::string& program,
                        bool eachOnce = false) {
    std::vector<std::string> given;
    while (r.Next()) {
        const std::string name = r.Is("-h") ? "--help" : r.arg();
        if (eachOnce && name.rfind("--", 0) == 0) {
            if (std::find(given.begin(), given.end(), name) != given.end()) {
                r.error = name + " is given twice";
                return false;
            }
            given.push_back(name);
        }
        const OptionLine* line = nullptr;
        for (const OptionLine& o : table)
            if (o.name && o.read && (r.Is(o.name) || (r.Is("-h") && std::string_view(o.name) == "--help")))
                line = &o;
        if (!line) {
            r.Unknown(program);
            return false;
        }
        if (!line->read(r)) return false;
    }
    return true;
}

// The help and the reading of an executable's Options by its table, made by table(options) with readers
// that fill that options object.
template <typename Options, typename Table>
std::string HelpOf(Table table) {
    Options o;
    return OptionsHelp(table(o));
}
template <typename Options, typename Table>
std::optional<Options> ReadInto(const std::vector<std::string>& args, Table table, const std::string& program,
                                std::string& error, bool eachOnce = false) {
    Options o;
    ArgReader r(args);
    if (!ReadOptions(r, table(o), program, eachOnce)) {
        error = r.error;
        return std::nullopt;
    }
    return o;
}
