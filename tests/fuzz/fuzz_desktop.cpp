// The desktop's own files: "desktop.json", optionally followed by a line "---config---" and "config.json".
// Both are read as at start-up, and every configuration text is asked for.
#include "desktop/Desktop_Platform.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    std::string text(reinterpret_cast<const char*>(data), size), config;
    if (auto cut = text.find("\n---config---\n"); cut != std::string::npos) {
        config = text.substr(cut + 14);
        text.resize(cut);
    }
    auto dir = fuzz::folder() / "data";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "desktop.json", std::ios::binary | std::ios::trunc) << text;
    std::ofstream(dir / "config.json", std::ios::binary | std::ios::trunc) << config;
    RuntimeOptions o;
    o.dataDir = dir.string();
    desktop::Settings s = desktop::Load_Settings(o);
    desktop::Install(s);
    for (int key : {0, 1, 2, 3, 4}) desktop::Config_Text(key);
    desktop::Uninstall();
    return 0;
}
