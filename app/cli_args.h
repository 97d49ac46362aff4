// Reading command-line options the same way in every executable: "--name value" pairs, whole numbers
// checked to their last character, and one error line for whatever is wrong.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <vector>

// A whole number that is the whole of the text.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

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

    // Sets the error for an option the program does not know.
    void Unknown(const std::string& program) {
        error = "unknown option '" + args_[i_] + "' (see " + program + " --help)";
    }

    std::string error;

  private:
    std::vector<std::string> args_;
    std::size_t i_ = static_cast<std::size_t>(-1);
};
