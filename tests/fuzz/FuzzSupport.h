// What every fuzz target shares: a headless director (nodes need one) and a private content folder that the
// input is written into, so the real file-loading paths run.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Director.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Texture.h"

namespace gk::fuzz {

inline const std::filesystem::path& folder() {
    static std::filesystem::path dir = [] {
        setLogToStderr(false);
        Journal::get().setKeepInMemory(false);
        auto d = std::filesystem::temp_directory_path() / ("gk-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        files::setSearchPaths({d.string()});
        Director::setInstance(new Director());
        Director::getInstance()->runWithScene(Scene::create());
        return d;
    }();
    return dir;
}

inline void write(const std::string& name, const std::string& body) {
    std::ofstream(folder() / name, std::ios::binary | std::ios::trunc) << body;
}

// Runs a few frames so that whatever the input built also moves.
inline void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->step(1.0f / 60.0f);
    TextureCache::get().clear();  // it remembers every missing name it was asked for
}

}  // namespace gk::fuzz
