// The persistent key-value store: boolean and integer keys, defaults false and 0, flushed after every write.
// The file is replaced atomically (write aside, then rename). A corrupt or truncated file reads as defaults,
// logs a line and is kept aside as "<name>.corrupt" instead of being silently overwritten.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace gk {

class Store {
public:
    static Store& get();
    // Opens (or creates) the store file in `dir`; without a call, the user's data directory (XDG).
    void open(const std::string& dir);
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void flush();
    using Value = std::variant<bool, int>;
    const std::map<std::string, Value>& all() const { return values_; }
    // The default data directory: $XDG_DATA_HOME/glimmerkin or ~/.local/share/glimmerkin.
    static std::string defaultDataDir();

private:
    void load();
    std::map<std::string, Value> values_;
    std::string path_;
};

}  // namespace gk
