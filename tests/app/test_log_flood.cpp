// A log flooded by the game keeps log.txt within its bound: whole entries up to it, then one line
// that says the rest is dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/cScriptServer.h"
#include "app/cScriptState.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

std::unique_ptr<cScriptState> makeState(const char* name, const std::string& text) {
    cScriptServer::instance();  // "log" is installed into every state built after it
    cMemoryStream source;
    source.write(text.data(), static_cast<u32>(text.size()));
    return std::make_unique<cScriptState>(NameId(name), source);
}

class LogFloodTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldFolder = cLog::getFolder();
        cLog::setFolder(m_dir.str() + "/");
        cLog::clear();
    }
    void TearDown() override {
        cLog::setFileLimit(kLogFileLimit);
        if (!m_oldFolder.empty()) cLog::setFolder(m_oldFolder);
    }
    std::string logPath() const { return m_dir / "log.txt"; }

    QuietLogCapture m_log;
    TempFolder m_dir;
    std::string m_oldFolder;
};

TEST_F(LogFloodTest, FloodingSourcesStopAtTheBoundWithOneLine) {
    // Each source is a script the engine calls round after round, as a timer would; together the
    // rounds log well past the bound.
    struct Case {
        const char* name;
        u64 bound;
        const char* script;
        int rounds;
        const char* firstEntry;  // what the file starts with
        const char* lastRound;   // an entry of the last round, which the listener still gets
    } cases[] = {
        {"log binding, every line different", 256 << 10,
         "function flood(round) for i = 1, 2000 do log('round ' .. round .. ' line ' .. i .. '\\n') end end", 15,
         "round 1 line 1\nround 1 line 2\n", "round 15 line 2000\n"},
        {"script error naming a different missing function each time", 256 << 10,
         "function flood(round) local call = loadstring('missing_' .. round .. '()') call() end", 4000,
         "Error: \n", "attempt to call global 'missing_4000'"},
        {"log binding at the real bound", kLogFileLimit,
         "local filler = string.rep('x', 960)\n"
         "function flood(round) for i = 1, 1024 do log(round .. ':' .. i .. filler .. '\\n') end end",
         36, "1:1xxx", "36:1024xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cLog::setFileLimit(c.bound);
        cLog::clear();
        m_log.clear();
        auto state = makeState("flood", c.script);
        for (int round = 1; round <= c.rounds; ++round) {
            state->queueIntArg(round);
            state->call("flood");
        }
        const std::string text = readText(logPath());
        const std::string notice =
            "The log file has reached its limit of " + std::to_string(c.bound) + " bytes: further entries are dropped\n";
        EXPECT_LE(text.size(), c.bound);
        // Filled up to the bound, not stopped short of it: what is missing is less than one entry.
        EXPECT_GT(text.size() + 1000 + notice.size(), c.bound);
        ASSERT_GE(text.size(), notice.size());
        EXPECT_EQ(text.substr(text.size() - notice.size()), notice) << text.substr(text.size() - 300);
        EXPECT_EQ(text.find(notice), text.size() - notice.size()) << "said once";
        EXPECT_EQ(text.rfind(c.firstEntry, 0), 0u) << text.substr(0, 200);
        // Entries are whole: the one before the notice ends its line.
        EXPECT_EQ(text[text.size() - notice.size() - 1], '\n');
        EXPECT_TRUE(m_log.contains(c.lastRound)) << "the listener still gets every entry";
    }
}

}  // namespace
