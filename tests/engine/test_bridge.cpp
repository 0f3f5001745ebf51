/*
 * Checks the bridge that answers calls to Java-style static methods with handlers registered in
 * the process. A call names a class, a method and a signature; a matching handler gets the
 * arguments, and its answer is converted to what the caller asked for. Where there is no handler,
 * the arguments do not fit, the handler throws or the answer has another kind, the caller gets a
 * neutral value instead. Each call also leaves a journal entry, which the tests read back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Bridge.h"
#include "engine/Journal.h"
#include "engine/Log.h"

namespace jni = gk::jni;
using gk::Journal;

namespace {

const char* kActivity = "org/glimmerkin/AppActivity";

// Handlers and journal are shared by the whole process, so handlers are dropped both before and
// after each test; one left behind would answer calls in the next.
class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jni::unregisterAll();
        gk::setLogToStderr(false);
        Journal::get().clear();
    }
    void TearDown() override {
        jni::unregisterAll();
        gk::setLogToStderr(true);
    }
};

TEST_F(BridgeTest, UnregisteredMethodsAnswerNeutrallyAndSilently) {
    // The signature promises a string, yet without a handler the answer is Void rather than an
    // empty string.
    EXPECT_EQ(jni::callStatic(kActivity, "CheckConsent", "()Ljava/lang/String;").kind,
              jni::Value::Kind::Void);
    EXPECT_FALSE(jni::callBool(kActivity, "isConnectedToInternet", "()Z"));
    EXPECT_EQ(jni::callString(kActivity, "Show_Level_call", "(I)Ljava/lang/String;", {2}), "");
    jni::callVoid(kActivity, "vibrate", "(I)V", {30});
    EXPECT_TRUE(Journal::get().entriesOf("log").empty());

    auto calls = Journal::get().entriesOf("bridge");
    // Calls without a handler are recorded as well. Entry 2 is the callString: its answer is null
    // in the journal although the caller got an empty string, so the two cases stay
    // distinguishable there.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2]["class"], kActivity);
    EXPECT_EQ(calls[2]["method"], "Show_Level_call");
    EXPECT_EQ(calls[2]["signature"], "(I)Ljava/lang/String;");
    EXPECT_EQ(calls[2]["args"], nlohmann::json::array({2}));
    EXPECT_TRUE(calls[2]["answer"].is_null());
    EXPECT_EQ(calls[2]["registered"], false);
}

TEST_F(BridgeTest, RegisteredAnswersOnlyCountWhenOfTheRightKind) {
    std::vector<jni::Arg> seen;
    jni::registerStatic(kActivity, "firebaseEvent", "(Ljava/lang/String;I)Ljava/lang/String;",
                        [&](const std::vector<jni::Arg>& args) {
                            seen = args;
                            return jni::Value::string("YES");
                        });
    EXPECT_EQ(jni::callString(kActivity, "firebaseEvent", "(Ljava/lang/String;I)Ljava/lang/String;",
                              {std::string("Below60"), 4}),
              "YES");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<std::string>(seen[0]), "Below60");
    EXPECT_EQ(std::get<int>(seen[1]), 4);

    // Takes the last entry of any kind, so a log line written after the call would fail the next
    // check.
    auto last = Journal::get().entries().back();
    EXPECT_EQ(last["kind"], "bridge");
    EXPECT_EQ(last["args"], (nlohmann::json::array({"Below60", 4})));
    EXPECT_EQ(last["answer"], "YES");
    EXPECT_EQ(last["registered"], true);

    struct Case {
        jni::Value answer;
        bool asBool;
        std::string asString;
    } cases[] = {
        {jni::Value::boolean(true), true, ""},
        {jni::Value::boolean(false), false, ""},
        {jni::Value::string("YES"), false, "YES"},  // a "YES" text is not a boolean answer
        {jni::Value::none(), false, ""},
    };
    // Each round registers the same triple again, and the new handler replaces the one before.
    for (const auto& c : cases) {
        jni::registerStatic(kActivity, "q", "()Z",
                            [a = c.answer](const std::vector<jni::Arg>&) { return a; });
        EXPECT_EQ(jni::callBool(kActivity, "q", "()Z"), c.asBool);
        // The signature still says boolean here: what counts is the kind of the answer, so a
        // string comes through and a boolean gives an empty one.
        EXPECT_EQ(jni::callString(kActivity, "q", "()Z"), c.asString);
    }

    // The key is the whole triple: another signature of the same name is a different method.
    EXPECT_TRUE(jni::hasStatic(kActivity, "q", "()Z"));
    EXPECT_FALSE(jni::hasStatic(kActivity, "q", "()V"));
    EXPECT_FALSE(jni::hasStatic("other/Class", "q", "()Z"));
    // Registering a null handler removes the method.
    jni::registerStatic(kActivity, "q", "()Z", nullptr);
    EXPECT_FALSE(jni::hasStatic(kActivity, "q", "()Z"));
}

TEST_F(BridgeTest, BadCallsAndFailingMethodsAnswerNeutrallyWithALogLine) {
    int calls = 0;
    jni::registerStatic(kActivity, "vibrate", "(I)V", [&](const std::vector<jni::Arg>&) {
        ++calls;
        return jni::Value::none();
    });
    jni::registerStatic(kActivity, "boom", "()Z", [](const std::vector<jni::Arg>&) -> jni::Value {
        throw std::runtime_error("no activity");
    });

    // For one int parameter: no argument, one of the wrong type, and one too many. All three are
    // refused before the handler runs, so calls stays 0.
    const std::vector<jni::Arg> wrongArgs[] = {{}, {std::string("30")}, {30, 40}};
    for (const auto& args : wrongArgs) jni::callVoid(kActivity, "vibrate", "(I)V", args);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(jni::callBool(kActivity, "boom", "()Z"));
    // Three refused calls and one exception give four log lines, and the same four calls are still
    // in the bridge journal.
    EXPECT_EQ(Journal::get().entriesOf("log").size(), 4u);
    EXPECT_EQ(Journal::get().entriesOf("bridge").size(), 4u);
}

TEST_F(BridgeTest, JournalFileHoldsOneFlushedLinePerCall) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gk-journal-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::string path = tmpl + "/journal.jsonl";
    ASSERT_TRUE(Journal::get().open(path));
    // The answer holds a line break and quotes, which must be escaped in the file or one record
    // would spread over two lines.
    jni::registerStatic(kActivity, "CheckConsent", "()Ljava/lang/String;",
                        [](const std::vector<jni::Arg>&) { return jni::Value::string("YES\n\"x\""); });
    jni::callString(kActivity, "CheckConsent", "()Ljava/lang/String;");
    jni::callBool(kActivity, "isConnectedToInternet", "()Z");

    // Read while the journal is still open: each line is on disk as soon as it is recorded.
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    // parse throws on a line that is cut short, so a partly written record fails the test too.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Closing and deleting come before the ASSERT, which leaves the test at once on failure and
    // would keep the shared journal open and the folder on disk.
    Journal::get().close();
    std::filesystem::remove_all(tmpl);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "bridge");
    EXPECT_TRUE(lines[0]["t"].is_number());
    EXPECT_EQ(lines[0]["answer"], "YES\n\"x\"");
    EXPECT_EQ(lines[1]["method"], "isConnectedToInternet");
    EXPECT_EQ(lines[1]["registered"], false);
}

}  // namespace
