/*
 * Checks which kinds of path may be opened as input, the exact reason given for a refusal, and how
 * names are escaped for messages. The table test builds one real filesystem object per case in a
 * fresh temporary folder, opens it under the given InputKind, and then either reads it or compares
 * the reason. The same kind of pipe is refused or accepted depending on that InputKind.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "os/input_file.hpp"
#include "os/shown.hpp"
#include "support/run_process.hpp"

using namespace rc;

namespace {

struct Case {
    const char* name;
    InputKind kind;
    const char* reason;  // null: it opens, and reads as "text"
};

// Makes the thing a case names at path; a pipe's writer end stays open in
// writer (and "text" is in it) so that reading it ends.
std::string make(const Case& c, const testsupport::TempDir& dir, int& writer) {
    const std::string name = c.name;
    const std::string path = dir.file("input");
    if (name == "a file") return dir.write("input", "text");
    if (name == "absent") return path;
    if (name == "a folder") return dir.path();
    if (name == "a device") return "/dev/zero";
    // Matches by prefix, so the rest of the case name is free to describe the situation.
    if (name.starts_with("a FIFO")) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    if (name.starts_with("a pipe")) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], "text", 4), 4);
        ::close(fds[1]);
        // The write end is already closed, so a reader gets the four bytes and then end of file.
        // The read end must stay open until the case is over, because the returned /proc path
        // names this very descriptor.
        writer = fds[0];
        return "/proc/self/fd/" + std::to_string(fds[0]);
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket's entry in the filesystem, and that entry remains after the
    // descriptor is closed.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    return path;
}

}  // namespace

TEST(InputFile, OnlyARegularFileOpensAndNothingElseIsWaitedOn) {
    // A FIFO with no writer, a device that never ends and a socket would each
    // hold a reader for good: they are refused before any read.
    const Case cases[] = {
        {"a file", InputKind::REGULAR, nullptr},
        {"a file", InputKind::REGULAR_OR_PIPE, nullptr},
        {"absent", InputKind::REGULAR, "No such file or directory"},
        {"a folder", InputKind::REGULAR, "Is a directory"},
        {"a folder", InputKind::REGULAR_OR_PIPE, "Is a directory"},
        {"a FIFO with no writer", InputKind::REGULAR, "not a regular file (a FIFO)"},
        {"a pipe", InputKind::REGULAR, "not a regular file (a FIFO)"},
        {"a pipe read on purpose", InputKind::REGULAR_OR_PIPE, nullptr},
        {"a device", InputKind::REGULAR, "not a regular file (a character device)"},
        {"a device", InputKind::REGULAR_OR_PIPE, "not a regular file (a character device)"},
        {"a socket", InputKind::REGULAR, "not a regular file (a socket)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        // Stays -1 unless make leaves a descriptor open, which the end of the loop then closes.
        int writer = -1;
        const std::string path = make(c, dir, writer);
        std::string reason;
        const int fd = open_input_file(path, reason, c.kind);
        if (c.reason) {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(reason, c.reason);
        } else {
            ASSERT_GE(fd, 0) << reason;
            // Zero-filled and larger than the expected four bytes, so the text is already
            // terminated for the string comparison and extra input would show up in the count.
            char text[8] = {};
            EXPECT_EQ(::read(fd, text, sizeof text), 4);
            EXPECT_STREQ(text, "text");
            ::close(fd);
        }
        if (writer >= 0) ::close(writer);
    }
}

TEST(InputFile, AWholeFileIsReadAndAFifoIsRefusedUnread) {
    testsupport::TempDir dir;
    std::vector<unsigned char> bytes;
    std::string reason;
    const std::string text(200000, 'x');
    ASSERT_TRUE(read_input_file(dir.write("big", text), bytes, reason)) << reason;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(read_input_file(dir.file("fifo"), bytes, reason));
    EXPECT_EQ(reason, "not a regular file (a FIFO)");
    // The vector still held 200000 bytes from the first read, so this shows that a refused read
    // empties it rather than leaving old content behind.
    EXPECT_TRUE(bytes.empty());
}

TEST(Shown, ControlCharactersAreEscapedSoAMessageStaysOneLine) {
    // Newline, tab and carriage return get their short escapes; the other control characters
    // become \x and two hex digits, such as \x1b. The name with a null byte needs an explicit
    // length, because building a string from the bare literal would stop at "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"plain/name.script", "plain/name.script"},
        {"two\nlines", "two\\nlines"},
        {"tab\there", "tab\\there"},
        {"cr\rhere", "cr\\rhere"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"esc\x1b[31mred", "esc\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 stays as it is
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(shown(name), expected);
}
