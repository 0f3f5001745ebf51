#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace fs = std::filesystem;
using gk::Journal;
using gk::Store;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

size_t logLinesContaining(const std::string& word) {
    size_t n = 0;
    for (const auto& e : Journal::get().entriesOf("log"))
        if (e["line"].get<std::string>().find(word) != std::string::npos) ++n;
    return n;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gk-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "settings.json";
        gk::setLogToStderr(false);
        Journal::get().clear();
    }
    void TearDown() override {
        gk::setLogToStderr(true);
        fs::remove_all(dir_);
    }
    fs::path dir_, file_;
};

TEST_F(StoreTest, FreshStoreReadsDefaultsAndCreatesItsFolder) {
    Store s;
    s.open((dir_ / "a" / "b").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b"));
    EXPECT_EQ(s.path(), (dir_ / "a" / "b" / "settings.json").string());
    EXPECT_FALSE(s.getBool("SoundOn"));
    EXPECT_EQ(s.getInt("High_Score"), 0);
    EXPECT_TRUE(s.getBool("SoundOn", true));
    EXPECT_EQ(s.getInt("High_Score", 7), 7);
    EXPECT_TRUE(Journal::get().entriesOf("log").empty());
}

TEST_F(StoreTest, EveryWriteIsOnDiskAndSurvivesReopen) {
    Store s;
    s.open(dir_.string());
    s.setBool("SoundOn", true);
    s.setInt("High_Score", 3);
    s.setBool("MusicOn", false);
    s.setInt("High_Score", -12);

    // Written at once, with bools as booleans and ints as integers.
    auto doc = nlohmann::json::parse(slurp(file_));
    EXPECT_EQ(doc, (nlohmann::json{{"SoundOn", true}, {"MusicOn", false}, {"High_Score", -12}}));
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));

    Store again;
    again.open(dir_.string());
    EXPECT_TRUE(again.getBool("SoundOn"));
    EXPECT_FALSE(again.getBool("MusicOn", true));
    EXPECT_EQ(again.getInt("High_Score"), -12);
    // A key of the other type reads as the default rather than as a converted value.
    EXPECT_EQ(again.getInt("SoundOn", 5), 5);

    auto writes = Journal::get().entriesOf("store");
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0]["key"], "SoundOn");
    EXPECT_EQ(writes[0]["value"], true);
    EXPECT_EQ(writes[3]["key"], "High_Score");
    EXPECT_EQ(writes[3]["value"], -12);
}

TEST_F(StoreTest, StaleTempFileIsIgnoredAndReplaced) {
    spit(file_, R"({"First_Time": true})");
    spit(dir_ / "settings.json.tmp", R"({"First_Time": fa)");
    Store s;
    s.open(dir_.string());
    EXPECT_TRUE(s.getBool("First_Time"));
    s.setInt("High_Score", 1);
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
    EXPECT_EQ(nlohmann::json::parse(slurp(file_)), (nlohmann::json{{"First_Time", true}, {"High_Score", 1}}));
}

TEST_F(StoreTest, FailedWriteLeavesTheOldFileWhole) {
    Store s;
    s.open(dir_.string());
    s.setBool("SoundOn", true);
    std::string before = slurp(file_);
    // The aside file cannot be created: a writer that truncated the real file first would lose it here.
    fs::create_directory(dir_ / "settings.json.tmp");
    s.setBool("SoundOn", false);
    EXPECT_EQ(slurp(file_), before);
    EXPECT_EQ(logLinesContaining("not saved"), 1u);

    Store again;
    again.open(dir_.string());
    EXPECT_TRUE(again.getBool("SoundOn"));
}

TEST_F(StoreTest, CorruptFileReadsAsDefaultsAndIsKeptAside) {
    const char* cases[] = {
        R"({"SoundOn": true, "High_Sc)",  // truncated
        "",                               // empty
        R"([true, 3])",                   // not an object
        R"("SoundOn")",                   // a bare string
        "\xff\xfe garbage",               // not text at all
    };
    for (const char* bad : cases) {
        SCOPED_TRACE(bad);
        fs::remove(dir_ / "settings.json.corrupt");
        Journal::get().clear();
        spit(file_, bad);

        Store s;
        s.open(dir_.string());
        EXPECT_FALSE(s.getBool("SoundOn"));
        EXPECT_EQ(s.getInt("High_Score"), 0);
        EXPECT_EQ(Journal::get().entriesOf("log").size(), 1u);
        EXPECT_EQ(slurp(dir_ / "settings.json.corrupt"), bad);

        // The next write starts a fresh file and leaves the kept copy alone.
        s.setBool("MusicOn", true);
        EXPECT_EQ(nlohmann::json::parse(slurp(file_)), (nlohmann::json{{"MusicOn", true}}));
        EXPECT_EQ(slurp(dir_ / "settings.json.corrupt"), bad);
    }
}

TEST_F(StoreTest, ValuesOfOtherTypesAreIgnoredOneByOne) {
    spit(file_, R"({"A": true, "B": "yes", "C": 1.5, "D": 7, "E": null, "F": 99999999999, "G": [1],
                    "H": -2147483648})");
    Store s;
    s.open(dir_.string());
    EXPECT_TRUE(s.getBool("A"));
    EXPECT_EQ(s.getInt("D"), 7);
    EXPECT_EQ(s.getInt("H"), INT32_MIN);
    EXPECT_FALSE(s.getBool("B"));
    EXPECT_EQ(s.getInt("C"), 0);
    EXPECT_EQ(s.getInt("F"), 0);
    EXPECT_EQ(s.all().size(), 3u);
    EXPECT_EQ(Journal::get().entriesOf("log").size(), 5u);
    for (const char* key : {"\"B\"", "\"C\"", "\"E\"", "\"F\"", "\"G\""})
        EXPECT_EQ(logLinesContaining(key), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.corrupt"));
}

TEST_F(StoreTest, DefaultDataDirFollowsXdgThenHome) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("HOME", "/home/kid", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(Store::defaultDataDir(), "/data/glimmerkin");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Store::defaultDataDir(), "/home/kid/.local/share/glimmerkin");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(Store::defaultDataDir(), "/home/kid/.local/share/glimmerkin");
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
