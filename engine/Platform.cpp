/*
 * Finds and reads content files, hands web addresses to another process, and draws random numbers.
 * A content name is checked, looked up in the search folders in order, and then read through a
 * bounded reader that inspects the opened file. An address is checked, passed to a replaceable
 * opener, and journalled with the outcome. Random draws come from three independent generators,
 * seeded from the device on first use and restarted together by seed(). The folder list, the
 * opener and the generators are process-wide and have no locks, so calls must not overlap between
 * threads.
 */
#include "engine/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "engine/Journal.h"
#include "engine/Log.h"

namespace gk {

namespace files {

namespace {

// No content file comes near this; it bounds what a damaged or hostile file can make the game hold.
constexpr size_t kMaxContentBytes = size_t(256) << 20;

// Built on first use: the environment's folder comes before the built-in one, and an empty
// variable counts as unset. setSearchPaths() replaces the whole list, these defaults included.
std::vector<std::string>& paths() {
    static std::vector<std::string> dirs = [] {
        std::vector<std::string> d;
        if (const char* env = std::getenv("GK_CONTENT_DIR"); env && *env) d.emplace_back(env);
#ifdef GK_DEFAULT_CONTENT_DIR
        d.emplace_back(GK_DEFAULT_CONTENT_DIR);
#endif
        return d;
    }();
    return dirs;
}

// Content names are plain names, maybe in subfolders: nothing absolute, no way up, no control characters.
bool validName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative chars they would compare below
    // 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    // Checks one part between slashes at a time: "a/../b" fails at its second part, while "a..b"
    // passes because only a whole part equal to ".." is refused. The <= lets the last part, even
    // an empty one, have its turn before start moves past the end.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Logs a given name once, however often it is asked for, and shows control characters as '?' so
// they cannot break up the log.
void refuse(const std::string& name) {
    static std::set<std::string> reported;
    if (!reported.insert(name).second) return;
    std::string shown;
    for (unsigned char c : name) shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    log("Files: refused content name \"%s\" (absolute, \"..\" or control characters)", shown.c_str());
}

}  // namespace

void setSearchPaths(std::vector<std::string> dirs) {
    paths() = std::move(dirs);
}

const std::vector<std::string>& searchPaths() {
    return paths();
}

std::string fullPath(const std::string& name) {
    if (!validName(name)) {
        refuse(name);
        return {};
    }
    for (const auto& dir : paths()) {
        // An empty folder entry means the name is taken relative to the working directory.
        std::string candidate = dir.empty() ? name : dir + "/" + name;
        std::error_code ec;
        // The error_code form does not throw; a folder that cannot be examined simply counts as
        // not having the file, and the search goes on.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool exists(const std::string& name) {
    return !fullPath(name).empty();
}

// On any failure the result is false and `out` is empty, never a partial text.
bool readText(const std::string& name, std::string& out) {
    out.clear();
    std::string path = fullPath(name);
    if (path.empty()) return false;
    std::string why;
    if (readRegularFile(path, kMaxContentBytes, out, why) != ReadStatus::Read) {
        log("Files: cannot read \"%s\": it %s", path.c_str(), why.c_str());
        out.clear();
        return false;
    }
    return true;
}

// `why` is written only for Refused; Missing and Read leave it as the caller passed it.
ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    // O_CLOEXEC keeps the descriptor out of programs started from here, such as the browser
    // opener, and O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        why = std::string("cannot be read: ") + std::strerror(errno);
        return ReadStatus::Refused;
    }
    struct stat st {};
    ReadStatus result = ReadStatus::Read;
    auto tooLarge = [&] {
        why = "is larger than " + std::to_string(maxBytes) + " bytes";
        result = ReadStatus::Refused;
    };
    // Asks about the descriptor, not the path, so replacing the file after the open cannot change
    // what is being judged.
    if (fstat(fd, &st) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        result = ReadStatus::Refused;
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        result = ReadStatus::Refused;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        tooLarge();
    } else {
        char buf[16384];
        // Reads until end of file rather than for st_size bytes, as the size may change meanwhile.
        // A read interrupted by a signal is repeated.
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof(buf));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::string("cannot be read: ") + std::strerror(errno);
                result = ReadStatus::Refused;
                break;
            }
            if (n == 0) break;
            out.append(buf, static_cast<size_t>(n));
            // Tested after each block, so memory exceeds the limit by at most one buffer of 16384
            // bytes.
            if (out.size() > maxBytes) {  // it grew while being read
                tooLarge();
                break;
            }
        }
    }
    ::close(fd);
    if (result != ReadStatus::Read) out.clear();
    return result;
}

}  // namespace files

namespace {

// Runs xdg-open with the address as its only argument. A double fork leaves no zombie behind; a close-on-exec
// pipe tells whether the exec itself worked (EOF: it did; an errno: it did not).
bool xdgOpen(const std::string& url) {
    int fds[2];
    // Both ends close on a successful exec, and that closing is the success signal the parent
    // waits for.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // A new session detaches the browser from the game's terminal, so signals meant for
            // the game's process group do not reach it.
            setsid();
            execvp(argv[0], argv);
            // Reached only when execvp failed, as it does not return otherwise.
            int err = errno;
            ssize_t ignored = write(fds[1], &err, sizeof err);
            (void)ignored;
            // _exit skips the exit handlers and stdio buffers copied from the game, which exit()
            // would run and flush a second time.
            _exit(127);
        }
        // The middle process ends at once, so the grandchild is handed to the system for reaping
        // and the parent waits only briefly.
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The parent must drop its own write end, or the read below would never see end of file.
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // Some bytes mean an errno arrived. None means xdg-open started, which says nothing about
    // whether a page was shown.
    if (n > 0) {
        log("Browser: cannot start xdg-open (errno %d)", err);
        return false;
    }
    return true;
}

// Never null: setUrlOpener() turns a null argument back into xdgOpen, so openUrl() calls it
// without a check.
bool (*urlOpener)(const std::string&) = xdgOpen;

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Requiring the scheme at the front also means the argument cannot start with '-' and be read as
// an option by the program.
bool acceptableUrl(const std::string& url) {
    size_t rest;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

bool openUrl(const std::string& url) {
    bool opened = false;
    if (!acceptableUrl(url)) {
        std::string shown;
        for (unsigned char c : url) shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
        log("Browser: refused address \"%s\" (only http or https, no spaces or control characters)",
            shown.c_str());
    } else {
        opened = urlOpener(url);
    }
    // Refused addresses are recorded too, with opened false.
    Journal::get().record("url", {{"url", url}, {"opened", opened}});
    return opened;
}

void setUrlOpener(bool (*opener)(const std::string& url)) {
    urlOpener = opener ? opener : xdgOpen;
}

bool hasDefaultUrlOpener() {
    return urlOpener == xdgOpen;
}

namespace random {

namespace {

// PCG32 (XSH-RR): small, fast and, unlike the standard distributions, the same on every standard library, so
// a seeded run replays exactly.
struct Pcg32 {
    uint64_t state = 0, inc = 1;
    // The increment must be odd for the generator to run through its full period: stream 1 gives
    // 3, stream 2 gives 5. The order of these steps fixes the sequence a seed produces.
    void seed(uint64_t s, uint64_t stream) {
        state = 0;
        inc = (stream << 1u) | 1u;
        next();
        state += s;
        next();
    }
    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        // Rotates right by the top five bits of the old state. The mask matters when rot is 0:
        // shifting a 32-bit value by 32 is undefined, while 32 & 31 gives 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

// Advances x as well as returning a mixed value, so repeated calls turn one seed into several
// unlike ones.
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One stream per source, so that an extra draw from one source never shifts the others.
struct Sources {
    Pcg32 platform, uniform, device;
    bool seeded = false;
    // The order of these draws is part of what a seed means; swapping two lines would change every
    // seeded run.
    void seedAll(uint64_t s) {
        uint64_t x = s;
        platform.seed(splitmix64(x), 1);
        uniform.seed(splitmix64(x), 2);
        device.seed(splitmix64(x), 3);
    }
};

uint64_t fromDevice() {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) | rd();
}

// The first use seeds from the device but leaves `seeded` false, which deviceSeed() relies on.
Sources& sources() {
    static Sources s = [] {
        Sources fresh;
        fresh.seedAll(fromDevice());
        return fresh;
    }();
    return s;
}

}  // namespace

void seed(uint64_t s) {
    sources().seedAll(s);
    sources().seeded = true;
}

uint32_t platform32() {
    return sources().platform.next();
}

int uniformInt(int lo, int hi) {
    if (lo > hi) {
        log("Random: uniformInt(%d, %d) has its bounds swapped; drawing from %d..%d", lo, hi, hi, lo);
        std::swap(lo, hi);
    }
    Pcg32& g = sources().uniform;
    // Needs 64 bits: the full int range holds 2^32 values, one more than uint32_t can express.
    // That case takes a raw draw as it is.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    if (span > UINT32_MAX) return static_cast<int>(static_cast<int64_t>(lo) + g.next());
    // Rejection of the short top slice keeps every value equally likely.
    auto range = static_cast<uint32_t>(span);
    // For a range of 10 the limit is 4294967289, leaving 4294967290 accepted values, an exact
    // multiple of 10. For a range of 8 nothing is rejected.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
    uint32_t r;
    do r = g.next();
    while (r > limit);
    return static_cast<int>(static_cast<int64_t>(lo) + r % range);
}

// Keeps 24 bits, as many as a float holds exactly, so the result stays below 1; all 32 bits could
// round up to 1. It draws from the same stream as uniformInt(), so calls to either shift the
// other.
float uniform01() {
    return static_cast<float>(sources().uniform.next() >> 8) * (1.0f / 16777216.0f);
}

uint32_t deviceSeed() {
    Sources& s = sources();
    // After seed() the answers come from their own stream and repeat from run to run; before it
    // each call asks the device.
    if (s.seeded) return s.device.next();
    std::random_device rd;
    return rd();
}

}  // namespace random

}  // namespace gk
