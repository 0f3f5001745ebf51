// The Java-style bridge: static methods registered by class path, name and signature. The desktop registers
// its answers; a method nobody registered answers false or empty text. Every call and answer is journaled.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace gk::jni {

using Arg = std::variant<int, std::string>;

struct Value {
    enum class Kind { Void, Bool, String } kind = Kind::Void;
    bool b = false;
    std::string s;
    static Value none() { return {}; }
    static Value boolean(bool v) { return {Kind::Bool, v, {}}; }
    static Value string(std::string v) { return {Kind::String, false, std::move(v)}; }
};

using Method = std::function<Value(const std::vector<Arg>&)>;

void registerStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                    Method fn);
void unregisterAll();
bool hasStatic(const std::string& classPath, const std::string& name, const std::string& signature);
Value callStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                 const std::vector<Arg>& args = {});
void callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
              const std::vector<Arg>& args = {});
bool callBool(const std::string& classPath, const std::string& name, const std::string& signature,
              const std::vector<Arg>& args = {});
std::string callString(const std::string& classPath, const std::string& name, const std::string& signature,
                       const std::vector<Arg>& args = {});

}  // namespace gk::jni
