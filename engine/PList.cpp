/*
 * Turns property-list XML into a tree of Value objects and reads typed members back out of it.
 * load fetches the text of a content file and hands it to parse, which has pugixml build a
 * document, takes the first element inside the plist element and passes it to convert. convert
 * calls itself for the contents of dicts and arrays, and a failure at any depth fills the error
 * string and ends the whole conversion. The caller is then left with a Null value, not half a
 * tree. The readers on Value share parseNumber with convert, so text counts as a number by the
 * same rule in both places.
 */
#include "engine/PList.h"

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk::plist {

namespace {
// Whitespace around the number is allowed but nothing else: " 12 " gives 12, while "12px" fails
// because strtod stops at the p. On failure out keeps its old value.
bool parseNumber(const std::string& s, double& out) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (!*p) return false;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Infinity and NaN are refused, and so is text like 1e999 that overflows to infinity.
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// depth is 0 for the top element, so an element at depth 64 is still converted and one at 65 is
// refused. On failure out may be partly filled, and parse discards it.
bool convert(const pugi::xml_node& n, Value& out, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    std::string tag = n.name();
    if (tag == "dict") {
        out.type = Value::Type::Dict;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            // The text between elements can appear as sibling nodes too, and it must not be taken
            // for a value.
            if (c.type() != pugi::node_element) continue;
            if (std::string(c.name()) == "key") {
                key = c.child_value();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                error = std::string("a <") + c.name() + "> without a <key> in a <dict>";
                return false;
            }
            Value v;
            if (!convert(c, v, depth + 1, error)) return false;
            // When a key occurs twice in a dict, the later value replaces the earlier one.
            out.dict[key] = std::move(v);
            haveKey = false;
        }
        return true;
    }
    if (tag == "array") {
        out.type = Value::Type::Array;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            Value v;
            if (!convert(c, v, depth + 1, error)) return false;
            out.array.push_back(std::move(v));
        }
        return true;
    }
    if (tag == "string" || tag == "data" || tag == "date") {
        out.type = Value::Type::String;
        out.text = n.child_value();
        return true;
    }
    if (tag == "real" || tag == "integer") {
        out.type = Value::Type::Number;
        // An empty or blank element is not a number either, and it fails the whole document.
        if (!parseNumber(n.child_value(), out.real)) {
            error = std::string("<") + tag + "> holds \"" + n.child_value() + "\", not a number";
            return false;
        }
        return true;
    }
    if (tag == "true" || tag == "false") {
        out.type = Value::Type::Bool;
        out.boolean = tag == "true";
        return true;
    }
    error = "unknown element <" + tag + ">";
    return false;
}
}  // namespace

// The pointer leads into this value's own map, so it must not be used once the tree is gone or
// reassigned.
const Value* Value::find(const std::string& key) const {
    if (type != Type::Dict) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

bool Value::asNumber(double& out) const {
    switch (type) {
        case Type::Number:
            out = real;
            return true;
        case Type::Bool:
            out = boolean ? 1 : 0;
            return true;
        case Type::String:
            return parseNumber(text, out);
        default:
            return false;
    }
}

double Value::number(const std::string& key, double fallback) const {
    const Value* v = find(key);
    double out;
    // out has no initial value; it is read only after asNumber has returned true.
    return v && v->asNumber(out) ? out : fallback;
}

// Stricter than number: a member of another type gives the fallback and is not turned into text.
std::string Value::string(const std::string& key, const std::string& fallback) const {
    const Value* v = find(key);
    return v && v->type == Type::String ? v->text : fallback;
}

bool Value::flag(const std::string& key, bool fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->type == Type::Bool) return v->boolean;
    double d;
    // The text "0" gives false and "2" gives true, while "yes" is no number and gives the
    // fallback.
    return v->asNumber(d) ? d != 0 : fallback;
}

bool parse(const std::string& text, Value& out, std::string& error) {
    out = Value();
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) {
        error = std::string("not XML (") + r.description() + " at byte " + std::to_string(r.offset) + ")";
        return false;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        error = "no <plist> element";
        return false;
    }
    pugi::xml_node first;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            first = c;
            break;
        }
    if (!first) {
        error = "empty <plist>";
        return false;
    }
    if (!convert(first, out, 0, error)) {
        out = Value();
        return false;
    }
    return true;
}

bool load(const std::string& file, Value& out) {
    std::string text, error;
    if (!files::readText(file, text)) {
        log("Property list \"%s\" is missing or unreadable", file.c_str());
        // parse clears out itself, but this path does not reach it.
        out = Value();
        return false;
    }
    if (!parse(text, out, error)) {
        log("Property list \"%s\" is broken: %s", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

// For "{3, 4}" the marks are found at 0, 2 and 5, which cuts out "3" and " 4". A failed find
// passes npos to the next search, which then fails too. x may already be written when y turns out
// unreadable.
bool parsePoint(const std::string& s, double& x, double& y) {
    size_t open = s.find('{'), comma = s.find(',', open), close = s.find('}', comma);
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos) return false;
    return parseNumber(s.substr(open + 1, comma - open - 1), x) &&
           parseNumber(s.substr(comma + 1, close - comma - 1), y);
}

}  // namespace gk::plist
