// The journal: JSON lines of every effect and music call, bridge call with its answer, analytics report, log
// line, stored-key write and scene change, each with the director's clock time. Kept in memory for tests and
// written to a file when one is given.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gk {

class Journal {
  public:
    static Journal& get();
    // Starts writing to `path` (truncates it); empty path: memory only.
    bool open(const std::string& path);
    void close();
    // Adds {"t": clock, "kind": kind, ...fields}.
    void record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    const std::vector<nlohmann::json>& entries() const { return entries_; }
    std::vector<nlohmann::json> entriesOf(const std::string& kind) const;
    void clear() { entries_.clear(); }
    // Memory kept for tests; long monkey runs can turn it off.
    void setKeepInMemory(bool keep) { keep_ = keep; }

  private:
    std::vector<nlohmann::json> entries_;
    std::FILE* file_ = nullptr;
    bool keep_ = true;
};

}  // namespace gk
