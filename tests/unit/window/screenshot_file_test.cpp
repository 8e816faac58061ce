// Screenshot files: the next free name, never an existing file.
#include <gtest/gtest.h>

#include <string>

#include "support/run_process.hpp"
#include "window/screenshot_file.hpp"

using testsupport::read_file;
using testsupport::TempDir;

namespace {

// Checks how save_screenshot_file picks a name, writes the bytes and reports failure, using
// temporary folders. The counter is passed by reference and carries over from one save to the
// next.
const unsigned char PNG[] = {0x89, 'P', 'N', 'G', 1, 2, 3};

// Returns the bare file name, cutting off the folder and its slash, or an empty string when the
// save fails.
std::string save(const TempDir& dir, int& next, std::string& error) {
    std::string written;
    if (!rc::save_screenshot_file(dir.path(), next, PNG, sizeof PNG, written, error)) return "";
    return written.substr(dir.path().size() + 1);
}

}  // namespace

TEST(ScreenshotFile, NamesHaveThreeDigitsAtLeast) {
    EXPECT_EQ(rc::screenshot_name(1), "screenshot-001.png");
    EXPECT_EQ(rc::screenshot_name(42), "screenshot-042.png");
    EXPECT_EQ(rc::screenshot_name(1000), "screenshot-1000.png");
}

TEST(ScreenshotFile, TheNextFreeNameIsTakenAndNoFileIsReplaced) {
    TempDir dir;
    dir.write("screenshot-001.png", "one");
    dir.write("screenshot-003.png", "three");
    int next = 1;
    std::string error;
    // 001 is taken, so the first save gets 002; 003 is taken, so the second gets 004.
    EXPECT_EQ(save(dir, next, error), "screenshot-002.png") << error;
    EXPECT_EQ(save(dir, next, error), "screenshot-004.png") << error;
    // Another program may take a name in between.
    dir.write("screenshot-005.png", "five");
    EXPECT_EQ(save(dir, next, error), "screenshot-006.png") << error;
    EXPECT_EQ(read_file(dir.file("screenshot-001.png")), "one");
    EXPECT_EQ(read_file(dir.file("screenshot-003.png")), "three");
    EXPECT_EQ(read_file(dir.file("screenshot-005.png")), "five");
    EXPECT_EQ(read_file(dir.file("screenshot-004.png")), std::string(PNG, PNG + sizeof PNG));
}

TEST(ScreenshotFile, AFolderThatCannotBeWrittenIsOneLineNamingTheFile) {
    TempDir dir;
    std::string written, error;
    int next = 1;
    // The folder is never created, so opening the file fails with the system's own message.
    const std::string folder = dir.file("gone");
    EXPECT_FALSE(rc::save_screenshot_file(folder, next, PNG, sizeof PNG, written, error));
    EXPECT_EQ(error, folder + "/screenshot-001.png: cannot save the screenshot: No such file or directory");
    // A failed save does not use up its number.
    EXPECT_EQ(next, 1);
}
