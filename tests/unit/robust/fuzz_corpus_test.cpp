// The fuzzer's seed corpus through the replay tool as a user runs it: each of
// our scripts either runs to the shutdown line or is refused with exit status
// 2 and one line "FILE:LINE: what is wrong", having run nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/lines.hpp"
#include "support/run_process.hpp"

using testsupport::run_process;
using testsupport::split_lines;
using testsupport::TempDir;

namespace {

// "NAME:LINE: what is wrong" and a newline, LINE from 1, all printable.
bool one_error_line(const std::string& err, const std::string& name) {
    size_t i = name.size() + 1;
    if (err.compare(0, i, name + ":") != 0 || i >= err.size() || err[i] < '1' || err[i] > '9') return false;
    while (i < err.size() && err[i] >= '0' && err[i] <= '9') ++i;
    if (err.compare(i, 2, ": ") != 0 || err.size() < i + 4 || err.back() != '\n') return false;
    for (size_t k = i + 2; k + 1 < err.size(); ++k)
        if (err[k] < 0x20 || err[k] > 0x7e) return false;
    return true;
}

}  // namespace

TEST(RobustFuzzCorpus, EverySeedScriptRunsOrIsRefusedWithOneLine) {
    namespace fs = std::filesystem;
    int ran = 0, refused = 0;
    for (const auto& entry :
         fs::directory_iterator(std::string(RAYCASTER_SOURCE_DIR) + "/tests/fuzz/corpus")) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        TempDir dir;
        dir.add_assets();
        fs::copy_file(entry.path(), dir.file(name));
        auto r = run_process({RAYCASTER_REPLAY, "--trace", "t.jsonl", name}, dir.path());
        if (r.status == 0) {
            ++ran;
            EXPECT_EQ(r.err, "");
            auto lines = split_lines(r.out);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), rc::LINE_FREE);
        } else {
            ++refused;
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(one_error_line(r.err, name)) << r.err;
            EXPECT_FALSE(fs::exists(dir.file("t.jsonl")));
        }
    }
    EXPECT_GT(ran, 0);
    EXPECT_GT(refused, 0);
}
