#include "engine/Store.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Journal.h"
#include "engine/Log.h"

namespace gk {

namespace {

const char* kFileName = "settings.json";

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Written aside, synced, then renamed over the old file: a crash at any point leaves either the old file or
// the new one, never a half-written one.
bool replaceAtomically(const std::string& path, const std::string& data, std::string& error) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, data) && fsync(fd) == 0;
    if (!ok) error = "cannot write " + tmp + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close " + tmp + ": " + std::strerror(errno);
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot rename " + tmp + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the directory is synced.
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// A key of the other type reads as the default: a bool is never silently read as 0 or 1.
template <class T>
T lookup(const std::map<std::string, Store::Value>& values, const std::string& key, T def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

}  // namespace

Store& Store::get() {
    static Store store;
    return store;
}

std::string Store::defaultDataDir() {
    // XDG asks to ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/glimmerkin";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = ".";
    }
    return home + "/.local/share/glimmerkin";
}

void Store::open(const std::string& dir) {
    std::string where = dir.empty() ? defaultDataDir() : dir;
    std::error_code ec;
    std::filesystem::create_directories(where, ec);
    if (ec) log("Store: cannot create \"%s\": %s", where.c_str(), ec.message().c_str());
    path_ = where + "/" + kFileName;
    values_.clear();
    load();
}

void Store::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        log("Store: cannot read \"%s\"; using defaults", path_.c_str());
        return;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    in.close();
    nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Kept aside rather than overwritten by the next write, so nothing of the player's is lost unseen.
        std::string aside = path_ + ".corrupt";
        bool moved = std::rename(path_.c_str(), aside.c_str()) == 0;
        log("Store: \"%s\" is not a settings object; using defaults%s", path_.c_str(),
            moved ? (", kept as \"" + aside + "\"").c_str() : " (and it cannot be moved aside)");
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_boolean()) {
            values_[key] = value.get<bool>();
        } else if (value.is_number_integer() &&
                   (value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                        : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX)) {
            values_[key] = static_cast<int>(value.get<int64_t>());
        } else {
            log("Store: ignoring \"%s\" in \"%s\": %s is neither a boolean nor an int", key.c_str(),
                path_.c_str(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        }
    }
}

// An unopened store opens the user's data directory on first use, so nothing is read from or written to
// nowhere. (The store is only ever used as the non-const singleton, so the cast is sound.)
bool Store::getBool(const std::string& key, bool def) const {
    if (path_.empty()) const_cast<Store*>(this)->open({});
    return lookup(values_, key, def);
}

int Store::getInt(const std::string& key, int def) const {
    if (path_.empty()) const_cast<Store*>(this)->open({});
    return lookup(values_, key, def);
}

void Store::setBool(const std::string& key, bool v) {
    if (path_.empty()) open({});
    values_[key] = v;
    Journal::get().record("store", {{"key", key}, {"value", v}});
    flush();
}

void Store::setInt(const std::string& key, int v) {
    if (path_.empty()) open({});
    values_[key] = v;
    Journal::get().record("store", {{"key", key}, {"value", v}});
    flush();
}

void Store::flush() {
    if (path_.empty()) open({});
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) std::visit([&](auto v) { doc[key] = v; }, value);
    std::string error;
    if (!replaceAtomically(path_, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                           error))
        log("Store: settings not saved: %s", error.c_str());
}

}  // namespace gk
