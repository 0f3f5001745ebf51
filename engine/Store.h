// The persistent key-value store: boolean and integer keys, defaults false and 0, flushed after every write.
// The file is replaced atomically (write aside, then rename), under a lock shared by every copy of the game
// on the same folder: a flush merges what another copy saved since, so two copies lose none of each other's
// keys. A file that cannot be used (corrupt, unreadable, not a regular file, too large) reads as defaults,
// logs a line and is kept aside as "<name>.corrupt-N" (the newest few) instead of being overwritten; if it
// cannot be moved, nothing is saved over it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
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
    bool hasUnsaved() const { return !dirty_.empty(); }
    using Value = std::variant<bool, int>;
    const std::map<std::string, Value>& all() const { return values_; }
    // The default data directory: $XDG_DATA_HOME/<folder> or ~/.local/share/<folder>, the folder named by the
    // program (see AppInfo).
    static std::string defaultDataDir();

    // Writes and flushes while a batch lives reach the file together, in one flush when the last batch ends,
    // so an interruption leaves either all of them or none.
    class Batch {
      public:
        explicit Batch(Store& s) : store_(s) { ++store_.batch_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Store& store_;
    };

    // For tests: called just before a new file replaces the old one.
    void setBeforeReplace(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

    static constexpr size_t kMaxFileBytes = 1 << 20;  // settings are a few kilobytes at most
    static constexpr int kKeptCopies = 5;

  private:
    void load();
    void keepAside(const std::string& why);
    void write();
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;  // written here and not yet saved
    std::string path_;
    int batch_ = 0;
    bool pending_ = false;     // a flush was asked for inside a batch
    bool blocked_ = false;     // the file could not be used nor moved aside: never overwrite it
    bool saveFailed_ = false;  // the last save failed (logged once until one succeeds)
    std::function<void()> beforeReplace_;
};

}  // namespace gk
