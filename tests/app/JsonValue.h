/*
 * Parses a command's printed JSON into a tree that tests can index directly. JsonParser walks the
 * text once by recursive descent: Value looks at the next character and picks the reader for it,
 * calling itself for members and elements, and a single position shared by the readers moves
 * forward. Parse reports failure by returning false, and the tree may then be partly filled. Tests
 * follow keys and indexes through JsonValue and then read the member that fits the kind.
 */
#pragma once
// Just enough JSON to look at what the commands print; a parse failure fails the test.
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace korvex {

// One struct holds all the kinds; only the member that matches kind is filled, and the others keep
// their defaults. Reading the wrong member gives false, 0 or an empty string, not an error.
struct JsonValue {
    enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    // An absent key gives a shared null value, so lookups can be chained without checks. It looks
    // the same as a JSON null; has() tells the two apart.
    const JsonValue& operator[](const std::string& key) const {
        static const JsonValue missing;
        const auto it = fields.find(key);
        return it == fields.end() ? missing : it->second;
    }
    // Throws std::out_of_range past the end, unlike the lookup by key.
    const JsonValue& operator[](size_t i) const { return items.at(i); }
    bool has(const std::string& key) const { return fields.count(key) != 0; }
};

class JsonParser {
  public:
    explicit JsonParser(const std::string& text) : t_(text) {}
    // Allows white space after the value but nothing else, so "{} x" is refused.
    bool Parse(JsonValue& v) {
        if (!Value(v)) return false;
        Space();
        return i_ == t_.size();
    }

  private:
    void Space() {
        while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
    }
    // Moves the position only when the whole word matches, so the words can be tried one after
    // another.
    bool Literal(const char* word) {
        const std::string w(word);
        if (t_.compare(i_, w.size(), w) != 0) return false;
        i_ += w.size();
        return true;
    }
    // Expects the position on the opening quote and leaves it just after the closing one. Raw
    // control characters are refused, as JSON requires them to be escaped, and text that ends
    // before the closing quote fails.
    bool String(std::string& out) {
        if (t_[i_] != '"') return false;
        for (++i_; i_ < t_.size(); ++i_) {
            const char c = t_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (++i_ >= t_.size()) return false;
                const char e = t_[i_];
                if (e == 'n')
                    out += '\n';
                else if (e == '"' || e == '\\' || e == '/')
                    out += e;
                else if (e == 'u' && i_ + 4 < t_.size())
                    out += static_cast<char>(std::stoi(t_.substr(i_ + 1, 4), nullptr, 16)), i_ += 4;
                else if (e == 'r' || e == 't' || e == 'b' || e == 'f')
                    out += ' ';
                else
                    return false;
            } else {
                out += c;
            }
        }
        return false;
    }
    bool Value(JsonValue& v) {
        Space();
        if (i_ >= t_.size()) return false;
        const char c = t_[i_];
        if (c == '{') {
            v.kind = JsonValue::OBJECT;
            ++i_;
            Space();
            // At the end of the text this reads the terminating null character of the string,
            // which matches no case, so cut-off input is refused.
            if (t_[i_] == '}') return ++i_, true;
            while (true) {
                Space();
                std::string key;
                // After a comma another key must follow, so a trailing comma as in {"a":1,} fails
                // here.
                if (!String(key)) return false;
                Space();
                if (t_[i_++] != ':') return false;
                if (!Value(v.fields[key])) return false;
                Space();
                if (t_[i_] == ',')
                    ++i_;
                else if (t_[i_] == '}')
                    return ++i_, true;
                else
                    return false;
            }
        }
        if (c == '[') {
            v.kind = JsonValue::ARRAY;
            ++i_;
            Space();
            if (t_[i_] == ']') return ++i_, true;
            while (true) {
                // The element is added first and parsed in place, which avoids copying whole
                // subtrees.
                v.items.emplace_back();
                if (!Value(v.items.back())) return false;
                Space();
                if (t_[i_] == ',')
                    ++i_;
                else if (t_[i_] == ']')
                    return ++i_, true;
                else
                    return false;
            }
        }
        if (c == '"') return v.kind = JsonValue::STRING, String(v.s);
        if (Literal("true")) return v.kind = JsonValue::BOOL, v.b = true, true;
        if (Literal("false")) return v.kind = JsonValue::BOOL, true;
        // Nothing to set, since a new value starts as NUL.
        if (Literal("null")) return true;
        size_t used = 0;
        try {
            // What is left can only be a number; stod reports how many characters it used and
            // throws when there are none it can read.
            v.n = std::stod(t_.substr(i_), &used);
        } catch (...) {
            return false;
        }
        i_ += used;
        v.kind = JsonValue::NUMBER;
        return true;
    }

    // A reference, so the text must outlive the parser.
    const std::string& t_;
    size_t i_ = 0;
};

}  // namespace korvex
