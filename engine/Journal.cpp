#include "engine/Journal.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Log.h"

namespace gk {

Journal& Journal::get() {
    static Journal journal;
    return journal;
}

bool Journal::open(const std::string& path) {
    close();
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        log("Journal: cannot write \"%s\"; keeping it in memory only", path.c_str());
        return false;
    }
    return true;
}

void Journal::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Journal::record(const std::string& kind, nlohmann::json fields) {
    Director* director = Director::getInstance();
    nlohmann::json entry = nlohmann::json::object();
    entry["t"] = director ? director->getTime() : 0.0;
    entry["kind"] = kind;
    if (fields.is_object()) {
        // "t" and "kind" belong to the journal; a field of the same name must not replace them.
        for (auto& [key, value] : fields.items())
            if (key != "t" && key != "kind") entry[key] = std::move(value);
    } else if (!fields.is_null()) {
        entry["value"] = std::move(fields);
    }
    if (file_) {
        // Invalid UTF-8 in a file name or a log line must not throw out of the journal.
        std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line += '\n';
        std::fputs(line.c_str(), file_);
        // Flushed line by line: a crash keeps everything journaled up to it.
        std::fflush(file_);
    }
    if (keep_) entries_.push_back(std::move(entry));
}

std::vector<nlohmann::json> Journal::entriesOf(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : entries_)
        if (e.value("kind", "") == kind) out.push_back(e);
    return out;
}

}  // namespace gk
