// The real game, headless, on a fresh data directory: the driver with the game's hooks, and small helpers to
// read the journal.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "app/Globals.h"
#include "app/LevelTable.h"
#include "desktop/Desktop_Platform.h"
#include "engine/Bridge.h"
#include "engine/Director.h"
#include "engine/Driver.h"
#include "engine/Journal.h"

namespace gk::test {

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Globals_Reset();
        Journal::get().clear();
        std::string tmpl = (std::filesystem::temp_directory_path() / "gk-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        driver_.reset();
        desktop::Uninstall();
        jni::unregisterAll();
        std::filesystem::remove_all(dir_);
    }

    // Launches the game (start-up and its first scene), optionally with other options.
    void start(const std::function<void(RuntimeOptions&)>& tweak = {}) {
        driver_.reset();
        RuntimeOptions o;
        o.dataDir = dir_.string();
        o.quietLog = true;
        o.seeded = true;
        o.seed = 7;
        if (tweak) tweak(o);
        options_ = o;
        driver_ = std::make_unique<Driver>(o, Make_Game_Hooks(o));
        ASSERT_TRUE(driver_->start());
    }
    // Starts level n as the driver's "level n" does, and lets `settle` seconds pass.
    void level(int n, double settle = 0) {
        std::string error;
        ASSERT_TRUE(driver_->command("level " + std::to_string(n), error)) << error;
        if (settle > 0) driver_->wait(settle);
    }
    // Level n as the level table starts it, but always on the interim level scene (the plain frame with its
    // panel), so tests of the shell do not depend on any game.
    void interim(int n, double settle = 0, float fade = 1.0f) {
        Selected_Level = n;
        IS_Print = true;
        Director::getInstance()->replaceScene(Interim_Level_Scene(), fade);
        if (settle > 0) driver_->wait(settle);
    }
    void write(const std::string& name, const std::string& body) const {
        std::ofstream(dir_ / name, std::ios::binary) << body;
    }

    Driver& driver() { return *driver_; }
    Director* director() const { return Director::getInstance(); }
    std::string layerName() { return driver_->dump()["layer"].get<std::string>(); }

    static std::vector<nlohmann::json> journal(const std::string& kind) {
        return Journal::get().entriesOf(kind);
    }
    // Names of the analytics screen reports and events, in order.
    static std::vector<std::string> analyticsNames() {
        std::vector<std::string> out;
        for (auto& e : journal("analytics"))
            if (e.contains("name"))
                out.push_back(e["op"].get<std::string>() + ":" + e["name"].get<std::string>());
        return out;
    }
    static bool logged(const std::string& word) {
        for (auto& e : journal("log"))
            if (e["line"].get<std::string>().find(word) != std::string::npos) return true;
        return false;
    }
    static int bridgeCalls(const std::string& method) {
        int n = 0;
        for (auto& e : journal("bridge")) n += e["method"] == method;
        return n;
    }
    static int effectsPlayed(const std::string& file) {
        int n = 0;
        for (auto& e : Journal::get().entries())
            if (e.value("kind", "") == "effect" && e.value("op", "") == "play" && e.value("file", "") == file)
                ++n;
        return n;
    }

    // The grown-up gate as the dump shows it.
    static const nlohmann::json* gateNode(const nlohmann::json& dump, const std::string& name);
    bool gateOpen() { return gateNode(driver_->dump(), "Gate_Question") != nullptr; }
    // A grown-up: reads the question's words from the dump and taps the product and OK on the pad.
    void passGate();
    // A child's way out of the gate: the back key closes it.
    void closeGate() { driver_->backKey(); }

    std::filesystem::path dir_;
    RuntimeOptions options_;
    std::unique_ptr<Driver> driver_;
};

// The centre of a dumped node's box, in design units.
inline Vec2 Box_Centre(const nlohmann::json& node) {
    const auto& b = node["box"];
    return {b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2};
}

// The first node of a dump's tree (depth first) that `match` accepts, or null.
inline const nlohmann::json* Find(const nlohmann::json& node,
                                  const std::function<bool(const nlohmann::json&)>& match) {
    if (match(node)) return &node;
    if (node.contains("children"))
        for (const nlohmann::json& c : node["children"])
            if (const nlohmann::json* hit = Find(c, match)) return hit;
    return nullptr;
}

// The first node of a dump's tree showing `picture`, or null.
inline const nlohmann::json* Find_Picture(const nlohmann::json& node, const std::string& picture) {
    return Find(node, [&](const nlohmann::json& n) { return n.value("picture", "") == picture; });
}

// A dumped node's box, in design units.
inline Rect Dump_Box(const nlohmann::json& node) {
    const auto& b = node["box"];
    return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

// One frame of the game's clock.
inline constexpr double kFrame = 1 / 60.0;

inline const nlohmann::json* GameFixture::gateNode(const nlohmann::json& dump, const std::string& name) {
    return Find(dump["nodes"], [&](const nlohmann::json& n) { return n.value("name", "") == name; });
}

inline void GameFixture::passGate() {
    const nlohmann::json d = driver_->dump();
    const nlohmann::json* q = gateNode(d, "Gate_Question");
    ASSERT_NE(q, nullptr) << "no gate open";
    static const std::vector<std::string> words = {"zero", "one", "two",   "three", "four",
                                                   "five", "six", "seven", "eight", "nine"};
    const std::string text = (*q)["text"].get<std::string>();
    const size_t at = text.find(" times ");
    ASSERT_NE(at, std::string::npos) << text;
    auto number = [&](const std::string& w) {
        return int(std::find(words.begin(), words.end(), w) - words.begin());
    };
    const int product = number(text.substr(0, at)) * number(text.substr(at + 7));
    std::vector<std::string> keys;
    for (char c : std::to_string(product)) keys.push_back(std::string(1, c));
    keys.push_back("OK");
    for (const std::string& k : keys) {
        const nlohmann::json* key = gateNode(d, "Gate_Key_" + k);
        ASSERT_NE(key, nullptr) << k;
        const Vec2 c = Box_Centre(*key);
        driver_->tap(c.x, c.y);
        driver_->wait(0.1);
    }
}

// The running scene's layer of class T, or null.
template <class T>
T* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
        if (auto* v = dynamic_cast<T*>(child)) return v;
    return nullptr;
}

}  // namespace gk::test
