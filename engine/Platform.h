// Platform services: content files, the system browser, and the three seedable random sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gk {

namespace files {
// Content folders searched in order by file name.
void setSearchPaths(std::vector<std::string> dirs);
const std::vector<std::string>& searchPaths();
// Full path of a content file, or empty when it is nowhere.
std::string fullPath(const std::string& name);
bool exists(const std::string& name);
bool readText(const std::string& name, std::string& out);

enum class ReadStatus { Missing, Read, Refused };
// Reads a file only if it is a regular one of at most `maxBytes`. The open never blocks (a FIFO in its place
// would wait for a writer for ever) and the type is checked on what was opened. `why` says what was wrong.
ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);
}  // namespace files

// Opens an http or https address in the system browser, started with an argument list (never a shell).
// Anything else is refused with a log line. Returns whether a browser was started.
bool openUrl(const std::string& url);
// Tests and headless runs replace the opener (the default runs xdg-open).
void setUrlOpener(bool (*opener)(const std::string& url));
bool hasDefaultUrlOpener();

namespace random {
// Makes all three sources reproducible (--seed N); without it they are seeded from the random device.
void seed(uint64_t s);
// The platform's 32-bit random number.
uint32_t platform32();
// The engine's shared uniform integer draw, lo..hi inclusive.
int uniformInt(int lo, int hi);
float uniform01();
// A fresh seed for a game's own Mersenne twister, as a random device would give.
uint32_t deviceSeed();
}  // namespace random

}  // namespace gk
