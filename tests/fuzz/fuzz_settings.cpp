// The settings file: read at open, merged at every save, written back; whatever it holds, a reopen reads what
// was saved.
#include <cstdlib>

#include "engine/Store.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    static bool once = (setenv("GK_STORE_NO_FSYNC", "1", 1), true);
    (void)once;
    auto dir = fuzz::folder() / "store";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json", std::ios::binary)
        << std::string(reinterpret_cast<const char*>(data), size);
    Store s;
    s.open(dir.string());
    bool sound = s.getBool("SoundOn", true);
    s.setInt("High_Score", s.getInt("High_Score") + 1);
    s.setBool("SoundOn", !sound);
    Store again;
    again.open(dir.string());
    if (again.all() != s.all()) __builtin_trap();
    return 0;
}
