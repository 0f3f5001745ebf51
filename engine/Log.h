// Logging: one line to stderr and to the journal.
#pragma once

#include <string>

namespace gk {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
// Headless tests can silence stderr (the journal still records every line).
void setLogToStderr(bool on);

}  // namespace gk
