/*
 * Checks that Store keeps its settings through failed writes, damaged files, missing rights and a
 * second process on the same folder. The tests work in a private temporary folder: they put files
 * there or write through a Store, then compare the bytes on disk, the values read back and the
 * entries in the Journal. The Journal is shared by the whole process, so it is cleared before
 * counting log lines. Tests that need another user or true concurrency fork, and the parent then
 * learns the outcome only from the exit status and the files.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/AppInfo.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace fs = std::filesystem;
using gk::Journal;
using gk::Store;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with a non-empty text
// fails instead of throwing.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a Store opens it.
void spit(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Counts lines, not occurrences: a line that holds the word twice adds one.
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
        // mkdtemp fills in the X's inside tmpl itself, which is why the folder's real name can be
        // taken from it afterwards.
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
    // With the key absent, the caller's default is returned in place of false or 0.
    EXPECT_TRUE(s.getBool("SoundOn", true));
    EXPECT_EQ(s.getInt("High_Score", 7), 7);
    // A missing file is the normal first start and must not be logged as a fault.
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
    // Four writes went to three keys, so the second High_Score has replaced the first.
    EXPECT_EQ(doc, (nlohmann::json{{"SoundOn", true}, {"MusicOn", false}, {"High_Score", -12}}));
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));

    Store again;
    again.open(dir_.string());
    EXPECT_TRUE(again.getBool("SoundOn"));
    // The default is the opposite of the stored value, so false can only have come from the file.
    EXPECT_FALSE(again.getBool("MusicOn", true));
    EXPECT_EQ(again.getInt("High_Score"), -12);
    // A key of the other type reads as the default rather than as a converted value.
    EXPECT_EQ(again.getInt("SoundOn", 5), 5);

    // The journal has one entry for each write, overwritten values included, in the order they
    // were made.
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
    // This save has to carry First_Time over from the real file and must not trip over the
    // leftover temporary one.
    s.setInt("High_Score", 1);
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
    EXPECT_EQ(nlohmann::json::parse(slurp(file_)), (nlohmann::json{{"First_Time", true}, {"High_Score", 1}}));
}

TEST_F(StoreTest, FailedWriteLeavesTheOldFileWholeAndSaysSoOnce) {
    Store s;
    s.open(dir_.string());
    s.setBool("SoundOn", true);
    std::string before = slurp(file_);
    // The aside file cannot be created: a writer that truncated the real file first would lose it here.
    fs::create_directory(dir_ / "settings.json.tmp");
    // All three saves fail, but the values stay in this Store's memory until a save works.
    s.setBool("SoundOn", false);
    s.setInt("High_Score", 4);
    s.setBool("MusicOn", true);
    EXPECT_EQ(slurp(file_), before);
    EXPECT_EQ(logLinesContaining("not saved"), 1u) << "one line for a run of failed saves";

    Store again;
    // A second Store sees only the disk, where SoundOn is still true although the first one holds
    // false.
    again.open(dir_.string());
    EXPECT_TRUE(again.getBool("SoundOn"));

    // Once writing works again, the next save carries everything written meanwhile, and says so.
    fs::remove(dir_ / "settings.json.tmp");
    // One successful save brings out SoundOn and MusicOn from the failed ones too, with High_Score
    // 5 in place of 4.
    s.setInt("High_Score", 5);
    EXPECT_EQ(nlohmann::json::parse(slurp(file_)),
              (nlohmann::json{{"SoundOn", false}, {"High_Score", 5}, {"MusicOn", true}}));
    EXPECT_EQ(logLinesContaining("saved again"), 1u);
}

TEST_F(StoreTest, CorruptFilesReadAsDefaultsAndEachIsKeptUnderItsOwnName) {
    const std::vector<std::string> cases = {
        R"({"SoundOn": true, "High_Sc)",  // truncated
        "",                               // empty
        R"([true, 3])",                   // not an object
        R"("SoundOn")",                   // a bare string
        "\xff\xfe garbage",               // not text at all
        R"({"a": 1)",                     // and two more, past the number of copies kept
        R"({"b": 2)",
    };
    // The folder is kept from one round to the next, so the copies are numbered on: the first bad
    // file becomes corrupt-1, the seventh corrupt-7.
    for (size_t n = 0; n < cases.size(); ++n) {
        const std::string& bad = cases[n];
        SCOPED_TRACE(bad);
        Journal::get().clear();
        spit(file_, bad);

        Store s;
        s.open(dir_.string());
        // The truncated text does contain "SoundOn": true, so false here shows that nothing is
        // salvaged from a broken file.
        EXPECT_FALSE(s.getBool("SoundOn"));
        EXPECT_EQ(s.getInt("High_Score"), 0);
        EXPECT_EQ(Journal::get().entriesOf("log").size(), 1u);
        fs::path kept = dir_ / ("settings.json.corrupt-" + std::to_string(n + 1));
        EXPECT_EQ(slurp(kept), bad);

        // The next write starts a fresh file and leaves the kept copy alone.
        s.setBool("MusicOn", true);
        EXPECT_EQ(nlohmann::json::parse(slurp(file_)), (nlohmann::json{{"MusicOn", true}}));
        EXPECT_EQ(slurp(kept), bad);
    }
    // Only the newest copies stay.
    for (size_t n = 1; n <= cases.size(); ++n)
        EXPECT_EQ(fs::exists(dir_ / ("settings.json.corrupt-" + std::to_string(n))),
                  n + Store::kKeptCopies > cases.size())
            << n;
}

// Anything but a regular file of a sane size is refused at once (a FIFO used to block the open for ever),
// moved aside whole, and the next save starts a fresh file.
TEST_F(StoreTest, FifoDirectoryAndHugeFilesAreRefusedAndKeptAside) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void(const fs::path&)> check;
    };
    // This is valid JSON, and the padding alone fills the limit, so only its size can be the
    // reason to refuse it.
    const std::string huge =
        "{\"SoundOn\": true, \"pad\": \"" + std::string(Store::kMaxFileBytes, 'x') + "\"}";
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0644), 0); },
         [](const fs::path& kept) { EXPECT_TRUE(fs::is_fifo(kept)); }},
        {"directory", [&] { fs::create_directory(file_); },
         [](const fs::path& kept) { EXPECT_TRUE(fs::is_directory(kept)); }},
        {"huge", [&] { spit(file_, huge); },
         [&](const fs::path& kept) { EXPECT_EQ(fs::file_size(kept), huge.size()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder restarts the numbering, which lets every case expect corrupt-1.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        Journal::get().clear();
        // An ASSERT that fails inside make() leaves only that lambda; the rest of the round still
        // runs.
        c.make();
        Store s;
        s.open(dir_.string());
        EXPECT_FALSE(s.getBool("SoundOn"));
        EXPECT_EQ(Journal::get().entriesOf("log").size(), 1u);
        EXPECT_EQ(logLinesContaining("settings.json.corrupt-1"), 1u);
        // The checks look at type or size instead of reading the copy, since opening a FIFO with
        // no writer would block.
        c.check(dir_ / "settings.json.corrupt-1");
        s.setInt("High_Score", 2);
        EXPECT_EQ(nlohmann::json::parse(slurp(file_)), (nlohmann::json{{"High_Score", 2}}));
    }
}

// Runs `body` in a child process, as an unprivileged user when the tests run as root (root reads any file);
// true if the child's checks held.
bool inUnprivilegedChild(const std::function<bool()>& body) {
    // The child gets a copy of the Journal, so what it logs can be checked only inside `body`.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, because once the user id is given up the process may no longer
        // change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        // _exit ends the child here, so it neither returns into the test run nor runs the exit
        // handlers copied from the parent.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal counts as failed, as does one that could not drop its rights and
    // left with 3.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(StoreTest, AnUnreadableFileIsNeverOverwritten) {
    const std::string saved = R"({"High_Score": 42, "SoundOn": false})";
    spit(file_, saved);
    fs::permissions(file_, fs::perms::none);
    // The child will run as 65534, and only the folder's owner may rename files in it, so both are
    // handed over.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(file_.c_str(), 65534, 65534), 0);
    }
    // A folder that allows the move: the file is kept aside and a fresh one started.
    EXPECT_TRUE(inUnprivilegedChild([&] {
        Store s;
        s.open(dir_.string());
        s.setInt("High_Score", 1);
        return s.getInt("High_Score") == 1 && logLinesContaining("cannot be read") == 1 &&
               fs::exists(dir_ / "settings.json.corrupt-1");
    }));
    // The move kept the file's empty permissions; without this an ordinary user could not read the
    // copy back.
    fs::permissions(dir_ / "settings.json.corrupt-1", fs::perms::owner_read);
    EXPECT_EQ(slurp(dir_ / "settings.json.corrupt-1"), saved);

    // A folder that does not: nothing is written over the file, and one line says so.
    fs::rename(dir_ / "settings.json.corrupt-1", file_);
    fs::permissions(file_, fs::perms::none);
    // Read and execute let the child list the folder and reach the file, but not create, rename or
    // remove anything in it.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(inUnprivilegedChild([&] {
        Store s;
        s.open(dir_.string());
        s.setInt("High_Score", 1);
        s.setBool("SoundOn", true);
        // Two writes were lost, yet the log holds a single line in total.
        return logLinesContaining("not saved") == 1 && Journal::get().entriesOf("log").size() == 1;
    }));
    // TearDown also needs this, since it could not empty a folder without write permission.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read);
    EXPECT_EQ(slurp(file_), saved);
}

TEST_F(StoreTest, ABatchReachesTheFileInOneReplacement) {
    Store s;
    s.open(dir_.string());
    int replacements = 0;
    // The hook counts how often the real file is about to be replaced.
    s.setBeforeReplace([&] { ++replacements; });
    {
        Store::Batch outer(s);
        s.setBool("A", true);
        // Even an explicit flush is held back while a batch is open, as the count of 0 below
        // shows.
        s.flush();
        {
            Store::Batch inner(s);
            s.setInt("B", 2);
        }
        EXPECT_EQ(replacements, 0) << "an inner batch waits for the outer one";
        EXPECT_FALSE(fs::exists(file_));
    }
    // The single save happens when `outer` goes out of scope.
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(nlohmann::json::parse(slurp(file_)), (nlohmann::json{{"A", true}, {"B", 2}}));
    EXPECT_EQ(Journal::get().entriesOf("store").size(), 2u) << "every write is still journalled";
}

// Two copies of the game on one folder: each save keeps what the other saved since.
TEST_F(StoreTest, TwoCopiesOnOneFolderLoseNoKeys) {
    Store a, b;
    a.open(dir_.string());
    b.open(dir_.string());
    a.setBool("SoundOn", false);
    // b was opened before a wrote SoundOn, so its save must take that key from the disk or it
    // would be lost.
    b.setInt("High_Score", 8);
    a.setBool("MusicOn", true);
    b.setBool("SoundOn", true);  // the later write of one key wins
    Store c;
    c.open(dir_.string());
    // b saved last and picked up a's MusicOn on the way, so its memory equals what a fresh Store
    // reads.
    EXPECT_EQ(c.all(), b.all());
    EXPECT_EQ(nlohmann::json::parse(slurp(file_)),
              (nlohmann::json{{"SoundOn", true}, {"High_Score", 8}, {"MusicOn", true}}));

    // And as real processes writing at the same time.
    fs::remove(file_);
    constexpr int kKeys = 60;
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = fork();
        if (kids[k] == 0) {
            Store s;
            s.open(dir_.string());
            // The keys differ between the children, P0_0 to P0_59 and P1_0 to P1_59, so one save
            // that overwrote the other's work would leave fewer than 120.
            for (int i = 0; i < kKeys; ++i) s.setInt("P" + std::to_string(k) + "_" + std::to_string(i), i);
            _exit(0);
        }
    }
    for (pid_t kid : kids) {
        int status = 0;
        waitpid(kid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(nlohmann::json::parse(slurp(file_)).size(), size_t(2 * kKeys));
}

TEST_F(StoreTest, ValuesOfOtherTypesAreIgnoredOneByOne) {
    // F is beyond 32 bits, while H is exactly the lowest 32-bit integer and has to be accepted.
    spit(file_, R"({"A": true, "B": "yes", "C": 1.5, "D": 7, "E": null, "F": 99999999999, "G": [1],
                    "H": -2147483648})");
    Store s;
    s.open(dir_.string());
    EXPECT_TRUE(s.getBool("A"));
    EXPECT_EQ(s.getInt("D"), 7);
    EXPECT_EQ(s.getInt("H"), INT32_MIN);
    EXPECT_FALSE(s.getBool("B"));
    // 1.5 is refused outright and not cut down to 1.
    EXPECT_EQ(s.getInt("C"), 0);
    EXPECT_EQ(s.getInt("F"), 0);
    // A, D and H remain; the other five are dropped with one log line each.
    EXPECT_EQ(s.all().size(), 3u);
    EXPECT_EQ(Journal::get().entriesOf("log").size(), 5u);
    for (const char* key : {"\"B\"", "\"C\"", "\"E\"", "\"F\"", "\"G\""})
        EXPECT_EQ(logLinesContaining(key), 1u);
    // Bad values inside a valid object do not make the file corrupt, so it is not moved aside.
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.corrupt-1"));
}

TEST_F(StoreTest, DefaultDataDirFollowsXdgThenHome) {
    // An optional keeps an unset variable apart from an empty one, and the copy stays valid when
    // setenv changes the environment.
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
    gk::AppInfo info;
    info.folder = "glimmerkin";
    gk::setAppInfo(info);
    setenv("HOME", "/home/kid", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(Store::defaultDataDir(), "/data/glimmerkin");
    // An empty or a relative XDG_DATA_HOME is passed over, and the folder under HOME is used.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Store::defaultDataDir(), "/home/kid/.local/share/glimmerkin");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(Store::defaultDataDir(), "/home/kid/.local/share/glimmerkin");
    // The environment and the app info belong to the whole process, so later tests would see the
    // made-up values without this.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    gk::setAppInfo(gk::AppInfo{});
}

}  // namespace
