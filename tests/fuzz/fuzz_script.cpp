// The driver's script: every line through the parser and the command it names, on a headless runtime with the
// engine only. Commands that write files (shot, dump) are kept to names inside the fuzz folder, and long
// waits and monkeys are cut short so that one input stays quick.
#include <cstdlib>
#include <sstream>

#include "engine/Driver.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    static Driver* driver = [] {
        setenv("GK_STORE_NO_FSYNC", "1", 1);
        setLogToStderr(false);
        Journal::get().setKeepInMemory(false);
        auto dir = std::filesystem::temp_directory_path() / ("gk-fuzz-script-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        RuntimeOptions o;
        o.quietLog = true;
        o.dataDir = (dir / "data").string();
        o.width = 64;
        o.height = 112;
        auto* d = new Driver(o, GameHooks{});
        if (!d->start()) std::abort();
        return d;
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line, error;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string cmd, arg;
        words >> cmd >> arg;
        if ((cmd == "shot" || cmd == "dump") && (arg.find('/') != std::string::npos || arg.size() > 20))
            continue;
        if ((cmd == "wait" || cmd == "monkey") && !(std::atof(arg.c_str()) <= 2)) continue;
        if (cmd == "quit") continue;  // it would end every later input
        driver->command(line, error);
    }
    return 0;
}
