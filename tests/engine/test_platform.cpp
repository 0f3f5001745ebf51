/*
 * Checks the engine's services that touch the outside world: random numbers, opening web addresses
 * and finding content files. Much of the evidence comes from the shared Journal, where refused
 * addresses, bad file names and swapped bounds leave log entries even while printing to stderr is
 * off. Seeds, the address opener, search paths and the stderr switch are global state, so a test
 * sets what it relies on, and the two fixtures put their changes back in TearDown.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace fs = std::filesystem;
namespace rnd = gk::random;
using gk::Journal;

namespace {

struct Draws {
    std::vector<uint32_t> platform, device;
    std::vector<int> ints;
    std::vector<float> unit;
    // Compares the four vectors element by element, floats included, so a replay must match
    // exactly and not just closely.
    bool operator==(const Draws&) const = default;
};

Draws drawAll() {
    Draws d;
    for (int i = 0; i < 16; ++i) {
        d.platform.push_back(rnd::platform32());
        d.ints.push_back(rnd::uniformInt(1, 27));
        d.unit.push_back(rnd::uniform01());
        d.device.push_back(rnd::deviceSeed());
    }
    return d;
}

TEST(Random, OneSeedReplaysAllSources) {
    rnd::seed(42);
    Draws first = drawAll();
    rnd::seed(42);
    EXPECT_EQ(drawAll(), first);
    rnd::seed(43);
    Draws other = drawAll();
    EXPECT_NE(other.platform, first.platform);
    EXPECT_NE(other.device, first.device);
    EXPECT_NE(other.unit, first.unit);

    // Each source keeps its own stream: extra draws from one leave the others' sequences as they were.
    rnd::seed(42);
    // Five integers are drawn first; if the sources shared one stream, the two values checked next
    // would have moved on by five places.
    for (int i = 0; i < 5; ++i) rnd::uniformInt(0, 9);
    EXPECT_EQ(rnd::platform32(), first.platform[0]);
    EXPECT_EQ(rnd::deviceSeed(), first.device[0]);
}

TEST(Random, DrawsStayInTheirRanges) {
    rnd::seed(7);
    std::set<int> dice;
    for (int i = 0; i < 2000; ++i) {
        int v = rnd::uniformInt(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        dice.insert(v);
        float u = rnd::uniform01();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
    // With a fixed seed the 2000 rolls come out alike on each run, so this check cannot fail by
    // chance.
    EXPECT_EQ(dice.size(), 6u);  // both ends are reachable
    EXPECT_EQ(rnd::uniformInt(5, 5), 5);
    EXPECT_EQ(rnd::uniformInt(-3, -3), -3);
    for (int i = 0; i < 100; ++i) {
        // The range holds 2^32 values, a count that wraps to 0 in 32 bits, and INT_MAX - INT_MIN
        // does not fit an int either.
        int wide = rnd::uniformInt(INT_MIN, INT_MAX);  // the full span must not overflow
        (void)wide;
        int neg = rnd::uniformInt(INT_MIN, INT_MIN + 1);
        ASSERT_TRUE(neg == INT_MIN || neg == INT_MIN + 1);
    }
    gk::setLogToStderr(false);
    Journal::get().clear();
    // Bounds given the wrong way round still yield a value from 1 to 10, at the price of one log
    // line.
    int swapped = rnd::uniformInt(10, 1);
    gk::setLogToStderr(true);
    EXPECT_GE(swapped, 1);
    EXPECT_LE(swapped, 10);
    EXPECT_EQ(Journal::get().entriesOf("log").size(), 1u);
}

// The openers are free functions with nowhere to keep state, so the addresses they receive land in
// this file-level list, which SetUp empties before each test.
std::vector<std::string> opened;
bool recordingOpener(const std::string& url) {
    opened.push_back(url);
    return true;
}
bool failingOpener(const std::string&) {
    return false;
}

class OpenUrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        opened.clear();
        gk::setUrlOpener(recordingOpener);
        gk::setLogToStderr(false);
        Journal::get().clear();
    }
    void TearDown() override {
        // A null opener brings back the engine's own one, so later tests do not write into this
        // file's list.
        gk::setUrlOpener(nullptr);
        gk::setLogToStderr(true);
    }
};

TEST_F(OpenUrlTest, OnlyPlainWebAddressesReachTheOpener) {
    // These fail for different reasons: another scheme, a space or control character inside, no
    // host after the slashes, nothing at all, or a leading space.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "http://x y", "http://x\ny",
                             "https://a\tb",       "ftp://example.com",   "",           "http://",
                             "https:///path",      "httpx://a",           "mailto:a@b", " https://a"};
    for (const char* url : refused) EXPECT_FALSE(gk::openUrl(url)) << url;
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Journal::get().entriesOf("log").size(), std::size(refused));

    const char* accepted[] = {"https://example.com/privacy?x=1&y=2", "HTTP://Example.com", "hTTpS://a"};
    for (const char* url : accepted) EXPECT_TRUE(gk::openUrl(url)) << url;
    // The opener gets the address exactly as passed in: a scheme in odd capitals is accepted but
    // not rewritten.
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));

    auto journal = Journal::get().entriesOf("url");
    // Refused and accepted requests alike are journalled in call order, 12 + 3 = 15 entries, with
    // the outcome under "opened".
    ASSERT_EQ(journal.size(), std::size(refused) + std::size(accepted));
    EXPECT_EQ(journal[0]["url"], "file:///etc/passwd");
    EXPECT_EQ(journal[0]["opened"], false);
    EXPECT_EQ(journal.back()["url"], "hTTpS://a");
    EXPECT_EQ(journal.back()["opened"], true);
}

TEST_F(OpenUrlTest, AnOpenerThatFailsIsReported) {
    gk::setUrlOpener(failingOpener);
    EXPECT_FALSE(gk::openUrl("https://example.com"));
    EXPECT_EQ(Journal::get().entriesOf("url").back()["opened"], false);
}

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = gk::files::searchPaths();
        std::string tmpl = (fs::temp_directory_path() / "gk-files-XXXXXX").string();
        // mkdtemp overwrites the X's in the buffer it is given, so root_ may be taken from tmpl
        // only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "first" / "sub");
        fs::create_directories(root_ / "second");
        std::ofstream(root_ / "first" / "sub" / "b.png") << "b";
        std::ofstream(root_ / "first" / "both.txt") << "from first";
        std::ofstream(root_ / "second" / "both.txt") << "from second";
        std::ofstream(root_ / "second" / "only.txt") << "only";
        // Lies beside the two search folders and not in them, so a name can reach it only by
        // climbing out or by its absolute path.
        std::ofstream(root_ / "secret.txt") << "outside";
        gk::files::setSearchPaths({(root_ / "first").string(), (root_ / "second").string()});
        gk::setLogToStderr(false);
    }
    void TearDown() override {
        gk::files::setSearchPaths(saved_);
        gk::setLogToStderr(true);
        fs::remove_all(root_);
    }
    std::vector<std::string> saved_;
    fs::path root_;
};

TEST_F(FilesTest, SearchesFoldersInOrder) {
    std::string text;
    EXPECT_TRUE(gk::files::readText("both.txt", text));
    EXPECT_EQ(text, "from first");
    EXPECT_EQ(gk::files::fullPath("only.txt"), (root_ / "second" / "only.txt").string());
    EXPECT_TRUE(gk::files::exists("sub/b.png"));
    EXPECT_FALSE(gk::files::exists("sub"));  // a folder is not a content file
    EXPECT_FALSE(gk::files::exists("none.png"));
    EXPECT_FALSE(gk::files::readText("none.png", text));
    // text still held "from first" from the read above; a failed read empties it rather than
    // leaving old contents behind.
    EXPECT_EQ(text, "");
}

TEST_F(FilesTest, RefusesNamesThatLeaveTheContentFolders) {
    const std::string outside = (root_ / "secret.txt").string();
    // From the folder "first", the two climbing names lead to secret.txt, which does exist, so an
    // empty answer shows a refusal and not a missing file.
    const std::string refused[] = {"../secret.txt", "sub/../../secret.txt", "..", "sub/..", outside, "",
                                   "a\nb"};
    Journal::get().clear();
    // The second pass repeats the same names, 14 lookups for 7 names, so a line logged on each
    // lookup would show up in the counts below.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& name : refused) EXPECT_EQ(gk::files::fullPath(name), "") << name;
    // Refusals are logged, but once a name: content lookups run every frame.
    size_t aboutOutside = 0;
    for (const auto& e : Journal::get().entriesOf("log"))
        aboutOutside += e["line"].get<std::string>().find(outside) != std::string::npos;
    EXPECT_EQ(aboutOutside, 1u);
    EXPECT_LE(Journal::get().entriesOf("log").size(), std::size(refused));
    // Names that merely contain dots are ordinary names.
    std::ofstream(root_ / "first" / "..dots..png") << "x";
    EXPECT_TRUE(gk::files::exists("..dots..png"));
}

}  // namespace
