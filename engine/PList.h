// A small reader for XML property lists (dict, array, string, real, integer, true, false, data, date), shared
// by the particle and physics-shape loaders. Numbers are lenient: a real, an integer, a numeric string or a
// boolean all read as a number, because hand-edited files mix them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gk::plist {

struct Value {
    enum class Type { Null, Dict, Array, String, Number, Bool };
    Type type = Type::Null;
    std::string text;  // strings and data (as written)
    double real = 0;
    bool boolean = false;
    std::vector<Value> array;
    std::map<std::string, Value> dict;

    bool isDict() const { return type == Type::Dict; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    // Member of a dict, or null.
    const Value* find(const std::string& key) const;
    // Lenient readers with a fallback for a missing or unreadable member.
    double number(const std::string& key, double fallback) const;
    std::string string(const std::string& key, const std::string& fallback = "") const;
    bool flag(const std::string& key, bool fallback) const;
    // This value as a number (see the header comment); false when it is none.
    bool asNumber(double& out) const;
};

// Parses a whole document; false with `error` set when it is not a property list. Nesting deeper than
// kMaxDepth is refused rather than followed.
constexpr int kMaxDepth = 64;
bool parse(const std::string& text, Value& out, std::string& error);
// Reads a content file by name; false (with one log line naming the file) when missing or broken.
bool load(const std::string& file, Value& out);

// "{x,y}" or "{ x , y }" as used by the shape files; false when it is not a pair of finite numbers.
bool parsePoint(const std::string& text, double& x, double& y);

}  // namespace gk::plist
