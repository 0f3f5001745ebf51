#include "engine/Store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/AppInfo.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk {

namespace {

const char* kFileName = "settings.json";

// Tests write thousands of files; syncing each costs them seconds and proves nothing. The game always syncs.
bool syncWanted() {
    const char* v = std::getenv("GK_STORE_NO_FSYNC");
    return !(v && std::strcmp(v, "1") == 0);
}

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

// The keys of a settings document; false if it is not an object. Values of other types are skipped, each
// with a line when `path` is given.
bool parseSettings(const std::string& text, std::map<std::string, Store::Value>& out, const char* path) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    for (auto& item : doc.items()) {
        const auto& value = item.value();
        if (value.is_boolean()) {
            out[item.key()] = value.get<bool>();
        } else if (value.is_number_integer() &&
                   (value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                        : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX)) {
            out[item.key()] = static_cast<int>(value.get<int64_t>());
        } else if (path) {
            log("Store: ignoring \"%s\" in \"%s\": %s is neither a boolean nor an int", item.key().c_str(),
                path, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        }
    }
    return true;
}

// Written aside, synced, then renamed over the old file: a crash at any point leaves either the old file or
// the new one, never a half-written one.
bool replaceAtomically(const std::string& path, const std::string& data, const std::function<void()>& before,
                       std::string& error) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool sync = syncWanted();
    bool ok = writeAll(fd, data) && (!sync || fsync(fd) == 0);
    if (!ok) error = "cannot write " + tmp + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close " + tmp + ": " + std::strerror(errno);
    }
    if (ok && before) before();
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot rename " + tmp + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (!sync) return true;
    // The rename itself is durable only once the directory is synced.
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Held while a copy of the game reads, merges and replaces the file, so copies on one folder take turns.
class FileLock {
  public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return;  // a folder that refuses the lock file refuses the settings too; that write logs
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

// A key of the other type reads as the default: a bool is never silently read as 0 or 1.
template <class T>
T lookup(const std::map<std::string, Store::Value>& values, const std::string& key, T def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

}  // namespace

Store::Batch::~Batch() {
    if (--store_.batch_ == 0 && store_.pending_) {
        store_.pending_ = false;
        store_.flush();
    }
}

Store& Store::get() {
    static Store store;
    return store;
}

std::string Store::defaultDataDir() {
    // XDG asks to ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + appInfo().folder;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = ".";
    }
    return home + "/.local/share/" + appInfo().folder;
}

void Store::open(const std::string& dir) {
    std::string where = dir.empty() ? defaultDataDir() : dir;
    std::error_code ec;
    std::filesystem::create_directories(where, ec);
    if (ec) log("Store: cannot create \"%s\": %s", where.c_str(), ec.message().c_str());
    path_ = where + "/" + kFileName;
    values_.clear();
    dirty_.clear();
    blocked_ = false;
    saveFailed_ = false;
    pending_ = false;
    load();
}

void Store::load() {
    std::string text, why;
    switch (files::readRegularFile(path_, kMaxFileBytes, text, why)) {
        case files::ReadStatus::Missing:
            return;
        case files::ReadStatus::Refused:
            keepAside(why);
            return;
        case files::ReadStatus::Read:
            break;
    }
    std::map<std::string, Value> read;
    if (!parseSettings(text, read, path_.c_str())) {
        keepAside("is not a settings object");
        return;
    }
    values_ = std::move(read);
}

// Moves the unusable file to the next free "<name>.corrupt-N" and drops the oldest copies past the limit. A
// file that cannot be moved is left alone and never written over.
void Store::keepAside(const std::string& why) {
    namespace fs = std::filesystem;
    fs::path file(path_);
    std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<int> kept;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        kept.push_back(std::stoi(digits));
    }
    int next = 1;
    for (int n : kept) next = std::max(next, n + 1);
    std::string aside = path_ + ".corrupt-" + std::to_string(next);
    if (std::rename(path_.c_str(), aside.c_str()) != 0) {
        blocked_ = true;
        log("Store: \"%s\" %s; using defaults, and it cannot be moved aside (%s), so settings are not saved",
            path_.c_str(), why.c_str(), std::strerror(errno));
        return;
    }
    kept.push_back(next);
    std::sort(kept.begin(), kept.end());
    for (size_t i = 0; i + kKeptCopies < kept.size(); ++i)
        fs::remove_all(path_ + ".corrupt-" + std::to_string(kept[i]), ec);
    log("Store: \"%s\" %s; using defaults, kept as \"%s\"", path_.c_str(), why.c_str(), aside.c_str());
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
    dirty_.insert(key);
    Journal::get().record("store", {{"key", key}, {"value", v}});
    flush();
}

void Store::setInt(const std::string& key, int v) {
    if (path_.empty()) open({});
    values_[key] = v;
    dirty_.insert(key);
    Journal::get().record("store", {{"key", key}, {"value", v}});
    flush();
}

void Store::flush() {
    if (path_.empty()) open({});
    if (batch_ > 0) {
        pending_ = true;
        return;
    }
    if (blocked_) return;  // said once when the file was found unusable
    write();
}

void Store::write() {
    FileLock lock(path_ + ".lock");
    // What another copy saved since this one read the file stays, except where this copy wrote since.
    std::string text, why;
    std::map<std::string, Value> merged;
    if (files::readRegularFile(path_, kMaxFileBytes, text, why) == files::ReadStatus::Read &&
        parseSettings(text, merged, nullptr)) {
        for (const auto& key : dirty_) merged[key] = values_[key];
        for (const auto& kv : values_) merged.emplace(kv.first, kv.second);
        values_ = std::move(merged);
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& kv : values_) std::visit([&](auto v) { doc[kv.first] = v; }, kv.second);
    std::string error;
    if (replaceAtomically(path_, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                          beforeReplace_, error)) {
        dirty_.clear();
        if (saveFailed_) log("Store: settings saved again");
        saveFailed_ = false;
        return;
    }
    // One line for a run of failed saves (a full disk, a read-only folder), not one for every write.
    if (!saveFailed_) log("Store: settings not saved: %s", error.c_str());
    saveFailed_ = true;
}

}  // namespace gk
