/*
 * Runs functions kept in one process-wide map under the exact triple of class path, name and
 * signature. A call goes through callStatic, which looks the method up, checks the arguments
 * against the signature, runs the method and journals the outcome. callVoid, callBool and
 * callString only wrap it and read the answer by its kind. A Void answer therefore stands for an
 * unregistered method, misfit arguments and a method that threw.
 */
#include "engine/Bridge.h"

#include <exception>
#include <map>
#include <tuple>

#include "engine/Journal.h"
#include "engine/Log.h"

namespace gk::jni {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// Built on first use, so registering from another file's static initializer works whatever the
// initialization order.
std::map<Key, Method>& registry() {
    static std::map<Key, Method> methods;
    return methods;
}

// The argument list a JNI signature asks for: a primitive takes an int, an object (only strings are passed)
// a string. Checked so that a call with the wrong arguments is caught here rather than by a Java side.
bool argsFitSignature(const std::string& sig, const std::vector<Arg>& args) {
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1, n = 0;
    while (i < sig.size() && sig[i] != ')') {
        if (n >= args.size()) return false;
        char c = sig[i];
        if (c == 'L') {
            size_t end = sig.find(';', i);
            if (end == std::string::npos || !std::holds_alternative<std::string>(args[n])) return false;
            i = end + 1;
        } else if (std::string("ZBCSIJFD").find(c) != std::string::npos) {
            if (!std::holds_alternative<int>(args[n])) return false;
            ++i;
        } else {
            // Array parameters end here too: a signature with "[" before its closing parenthesis
            // never fits.
            return false;
        }
        ++n;
    }
    // The first test demands the closing parenthesis, the second refuses surplus arguments. The
    // return type after it is not looked at.
    return i < sig.size() && n == args.size();
}

nlohmann::json toJson(const std::vector<Arg>& args) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& a : args) {
        if (const int* v = std::get_if<int>(&a))
            out.push_back(*v);
        else
            out.push_back(std::get<std::string>(a));
    }
    return out;
}

nlohmann::json toJson(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Bool:
            return v.b;
        case Value::Kind::String:
            return v.s;
        case Value::Kind::Void:
            break;
    }
    return nullptr;
}

}  // namespace

void registerStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                    Method fn) {
    Key key{classPath, name, signature};
    // An empty function removes the entry, so hasStatic answers false afterwards; a second
    // registration under the same key replaces the first.
    if (fn)
        registry()[key] = std::move(fn);
    else
        registry().erase(key);
}

void unregisterAll() {
    registry().clear();
}

bool hasStatic(const std::string& classPath, const std::string& name, const std::string& signature) {
    return registry().count(Key{classPath, name, signature}) > 0;
}

Value callStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                 const std::vector<Arg>& args) {
    // Looked up before the argument check, so the journal's "registered" is right for misfit calls
    // as well.
    auto it = registry().find(Key{classPath, name, signature});
    bool registered = it != registry().end();
    Value answer;
    if (!argsFitSignature(signature, args)) {
        log("Bridge: %s.%s%s called with %zu argument(s) that do not fit its signature", classPath.c_str(),
            name.c_str(), signature.c_str(), args.size());
    } else if (registered) {
        // Copied: the method may register or unregister methods while it runs.
        Method fn = it->second;
        // Exceptions stop here and become a Void answer, so the caller carries on and the journal
        // entry below is still written.
        try {
            answer = fn(args);
        } catch (const std::exception& e) {
            log("Bridge: %s.%s failed: %s", classPath.c_str(), name.c_str(), e.what());
            answer = Value::none();
        } catch (...) {
            log("Bridge: %s.%s failed", classPath.c_str(), name.c_str());
            answer = Value::none();
        }
    }
    // Written after the method has returned: bridge calls made inside it appear in the journal
    // before its own entry.
    Journal::get().record("bridge", {{"class", classPath},
                                     {"method", name},
                                     {"signature", signature},
                                     {"args", toJson(args)},
                                     {"answer", toJson(answer)},
                                     {"registered", registered}});
    return answer;
}

void callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
              const std::vector<Arg>& args) {
    callStatic(classPath, name, signature, args);
}

bool callBool(const std::string& classPath, const std::string& name, const std::string& signature,
              const std::vector<Arg>& args) {
    Value v = callStatic(classPath, name, signature, args);
    // The kind is tested first, so a String or Void answer reads as false.
    return v.kind == Value::Kind::Bool && v.b;
}

std::string callString(const std::string& classPath, const std::string& name, const std::string& signature,
                       const std::vector<Arg>& args) {
    Value v = callStatic(classPath, name, signature, args);
    return v.kind == Value::Kind::String ? v.s : std::string();
}

}  // namespace gk::jni
