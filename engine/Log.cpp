#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/Journal.h"

namespace gk {

namespace {
bool toStderr = true;
}

void setLogToStderr(bool on) {
    toStderr = on;
}

void log(const char* fmt, ...) {
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(again);
    logLine(line);
}

void logLine(const std::string& text) {
    // One entry is one line: a caller's trailing newline is dropped and inner line breaks become spaces, so
    // stderr and the journal always agree line for line.
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    if (toStderr) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    Journal::get().record("log", {{"line", line}});
}

}  // namespace gk
