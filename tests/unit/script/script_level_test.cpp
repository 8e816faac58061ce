// A recording names its level and keeps that version beside it; a script's
// level line loads the level from its path where that is still the version,
// else from the kept copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "script/script_file.hpp"
#include "script/script_level.hpp"
#include "support/run_process.hpp"

using namespace rc;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// The small example level, copied to FOLDER under the temporary folder.
void copy_small_level(const TempDir& dir, const std::string& folder) {
    const fs::path from = fs::path(RAYCASTER_SOURCE_DIR) / "levels";
    const fs::path to = fs::path(dir.path()) / folder;
    fs::create_directories(to);
    fs::copy_file(from / "small.tmx", to / "small.tmx");
    fs::copy_file(from / "textures.tsx", to / "textures.tsx");
    fs::copy(from / "textures", to / "textures", fs::copy_options::recursive);
}

// Records the level as the game does: keeps it beside REC and writes its line.
std::string record(const TempDir& dir, const std::string& map, const std::string& rest) {
    LoadedLevel level;
    level.keep_bytes = true;
    std::string error;
    EXPECT_TRUE(load_level(dir.file(map), level, error)) << error;
    EXPECT_TRUE(keep_level(level, dir.file("rec.script"), error)) << error;
    return dir.write("rec.script", level_line(level, dir.file("rec.script")) + rest);
}

// Reads the script as the programs do: its levels into levels.
struct Played {
    std::vector<std::unique_ptr<LoadedLevel>> levels;
    replay::Script script;
    const LoadedLevel& start() const { return *script.levels.front(); }
};
bool play(const std::string& script, const std::string& level_option, Played& out, std::string& error) {
    return load_script(script, out.script, error, false, {},
                       level_resolver(script, level_option, out.levels));
}

}  // namespace

TEST(ScriptLevel, ARecordingPlaysItsOwnVersionFromThePathOrTheKeptCopy) {
    TempDir dir;
    copy_small_level(dir, "my levels");
    const std::string rec = record(dir, "my levels/small.tmx", "cell 11 9 3\nframe 0.016\n");
    const std::string text = testsupport::read_file(rec);
    ASSERT_EQ(text.rfind("level my%20levels/small.tmx ", 0), 0u) << text;

    Played played;
    std::string error;
    ASSERT_TRUE(play(rec, "", played, error)) << error;
    EXPECT_EQ(played.start().path, dir.file("my levels/small.tmx"));
    EXPECT_EQ(played.start().data.width, 12);
    const std::string digest = played.start().digest;

    // Edited since: the kept copy plays, the same version.
    dir.write("my levels/textures.tsx", testsupport::read_file(dir.file("my levels/textures.tsx")) + "\n");
    Played kept;
    ASSERT_TRUE(play(rec, "", kept, error)) << error;
    EXPECT_EQ(kept.start().digest, digest);
    EXPECT_EQ(kept.start().path.rfind(dir.file("rec.script.levels/" + digest + "/"), 0), 0u)
        << kept.start().path;

    // Neither: refused at the level line, naming both places.
    fs::remove_all(dir.file("rec.script.levels"));
    Played none;
    EXPECT_FALSE(play(rec, "", none, error));
    EXPECT_EQ(error, dir.file("rec.script") + ":1: " + dir.file("my levels/small.tmx") +
                         ": not the version of the level the script was made in, and " +
                         dir.file("rec.script.levels/" + digest) + " keeps no copy of it");
}

// The replay tool plays a recording in its level by itself, as --level would.
TEST(ScriptLevel, TheReplayToolLoadsTheLevelARecordingNames) {
    TempDir dir;
    dir.add_assets();
    copy_small_level(dir, "lv");
    const std::string walk = "frame 0.016 W\nframe 0.016 W D\nframe 0.016 SPACE\n";
    const std::string rec = record(dir, "lv/small.tmx", walk);
    dir.write("walk.script", walk);
    const auto named = testsupport::run_process({RAYCASTER_REPLAY, "--trace", "a.jsonl", "rec.script"},
                                                dir.path());
    ASSERT_EQ(named.status, 0) << named.err;
    const auto given = testsupport::run_process(
        {RAYCASTER_REPLAY, "--level", "lv/small.tmx", "--trace", "b.jsonl", "walk.script"}, dir.path());
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(testsupport::read_file(dir.file("a.jsonl")), testsupport::read_file(dir.file("b.jsonl")));
    const auto both = testsupport::run_process({RAYCASTER_REPLAY, "--level", "lv/small.tmx", "rec.script"},
                                               dir.path());
    EXPECT_EQ(both.status, 2);
}

// A level read again during a recording is a level line at that frame, and
// the replay puts that version in place there.
TEST(ScriptLevel, ALevelLineAfterAFramePutsThatVersionInPlaceAtThatFrame) {
    TempDir dir;
    dir.add_assets();
    copy_small_level(dir, "lv");
    const std::string first = record(dir, "lv/small.tmx", "");
    std::string map = testsupport::read_file(dir.file("lv/small.tmx"));
    const std::string one_more =
        "  <object id=\"9\" type=\"decoration\" gid=\"8\" x=\"320\" y=\"320\" width=\"64\" height=\"64\"/>\n";
    map.insert(map.find(" </objectgroup>"), one_more);
    dir.write("lv/small.tmx", map);
    LoadedLevel second;
    second.keep_bytes = true;
    std::string error;
    ASSERT_TRUE(load_level(dir.file("lv/small.tmx"), second, error)) << error;
    ASSERT_TRUE(keep_level(second, dir.file("rec.script"), error)) << error;
    dir.write("rec.script", testsupport::read_file(first) + "frame 0.016\n" +
                                level_line(second, dir.file("rec.script")) + "frame 0.016\n");
    dir.write("lv/small.tmx", "edited again, and broken");  // only the kept copies can play it now
    const auto r = testsupport::run_process({RAYCASTER_REPLAY, "--trace", "t.jsonl", "rec.script"},
                                            dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = testsupport::split_lines(testsupport::read_file(dir.file("t.jsonl")));
    ASSERT_EQ(lines.size(), 2u);
    auto entities = [](const std::string& line) {
        const std::string list = line.substr(line.find("\"entities\":"));
        return std::count(list.begin(), list.end(), '{');
    };
    EXPECT_EQ(entities(lines[0]), 3);
    EXPECT_EQ(entities(lines[1]), 4);
}

TEST(ScriptLevel, LevelLinesAreCheckedLikeEveryOtherLine) {
    TempDir dir;
    copy_small_level(dir, "lv");
    const std::string rec = record(dir, "lv/small.tmx", "");
    const std::string line = testsupport::read_file(rec);
    const std::string sha = line.substr(line.size() - 65, 64);
    struct Case {
        std::string text;
        std::string level_option;
        std::string want;  // after "rec.script:"
    };
    const Case cases[] = {
        {line + "cell 11 9 3\nframe 0.016\n", "", ""},
        {line + "cell 12 0 3\n", "", "2: X is too large: must be a whole number from 0 to 11, not '12'"},
        {"frame 0.016\n" + line + "frame 0.016\n", "", ""},  // the level put in place at the second frame
        {line + "frame 0.016\n" + line + "cell 11 9 3\n", "", ""},
        {line + line, "", "2: level: a script starts in one level"},
        {"level lv/small.tmx " + sha.substr(1) + "\n", "",
         "1: level: SHA256 must be 64 lowercase hexadecimal digits, not '" + sha.substr(1, 40) + "...'"},
        {"level lv/small%2.tmx " + sha + "\n", "",
         "1: level: '%' in a path must be followed by two hexadecimal digits"},
        {"level lv/small.tmx\n", "", "1: level: expected PATH SHA256"},
        // A path with a NUL byte would name another file than it says.
        {"level lv/small%00.tmx " + sha + "\n", "", "1: level: the path holds a NUL byte"},
        {line + "save at%00.save\nframe 0.016\n", "", "2: save: the path holds a NUL byte"},
        {line + std::string("save at\0.save\nframe 0.016\n", 25), "", "2: save: the path holds a NUL byte"},
        {line, "other.tmx", "1: the script names its own level; leave --level out"},
    };
    for (const Case& c : cases) {
        const std::string script = dir.write("rec.script", c.text);
        Played level;
        std::string error;
        const bool ok = play(script, c.level_option, level, error);
        EXPECT_EQ(ok, c.want.empty()) << c.text;
        if (!c.want.empty()) {
            EXPECT_EQ(error, script + ":" + c.want);
        }
    }
}

// The kept copy never goes through a link planted in REC.levels/: a link
// where a folder must be is refused before anything is written, and a link
// or a file in a kept file's place is replaced, its target left as it was.
TEST(ScriptLevel, TheKeptCopyFollowsNoLink) {
    TempDir dir;
    copy_small_level(dir, "lv");
    LoadedLevel level;
    level.keep_bytes = true;
    std::string error;
    ASSERT_TRUE(load_level(dir.file("lv/small.tmx"), level, error)) << error;
    const std::string rec = dir.file("rec.script");
    const fs::path kept = fs::path(rec + ".levels") / level.digest;
    fs::create_directories(dir.file("outside"));
    const std::string outside = dir.write("outside/small.tmx", "not to be replaced");

    struct Case {
        const char* name;
        void (*plant)(const fs::path& kept, const fs::path& outside_dir);
        const char* fault;  // where kept_level_may_write refuses, after the kept folder's path; "" for none
    };
    const Case cases[] = {
        {"the digest's folder a link",
         [](const fs::path& k, const fs::path& o) {
             fs::create_directories(k.parent_path());
             fs::create_directory_symlink(o, k);
         },
         ": cannot keep the level: a link where a folder must be"},
        {"REC.levels a file",
         [](const fs::path& k, const fs::path&) {
             std::FILE* f = std::fopen(k.parent_path().c_str(), "w");
             std::fclose(f);
         },
         ": cannot keep the level: not a folder"},
        {"the map's place a link",
         [](const fs::path& k, const fs::path& o) {
             fs::create_directories(k);
             fs::create_symlink(o / "small.tmx", k / "small.tmx");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(rec + ".levels");
        c.plant(kept, dir.file("outside"));
        const bool may = kept_level_may_write(level, rec, error);
        EXPECT_EQ(may, c.fault[0] == '\0') << error;
        if (!may) {
            const std::string at = std::string(c.name) == "REC.levels a file" ? rec + ".levels"
                                                                              : kept.string();
            EXPECT_EQ(error, at + c.fault);
            EXPECT_FALSE(keep_level(level, rec, error));
        } else {
            ASSERT_TRUE(keep_level(level, rec, error)) << error;
            EXPECT_FALSE(fs::is_symlink(kept / "small.tmx"));
            EXPECT_EQ(testsupport::read_file((kept / "small.tmx").string()),
                      testsupport::read_file(dir.file("lv/small.tmx")));
        }
        EXPECT_EQ(testsupport::read_file(outside), "not to be replaced");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("outside")), fs::directory_iterator()), 1);
    }
}

// A recording whose level does not load is refused with the reader's own
// line, not as another version of the level.
TEST(ScriptLevel, ALevelThatDoesNotLoadIsRefusedForItsOwnFault) {
    TempDir dir;
    copy_small_level(dir, "lv");
    const std::string rec = record(dir, "lv/small.tmx", "frame 0.016\n");
    fs::remove_all(dir.file("rec.script.levels"));
    dir.write("lv/textures/bricks.png", "GIF89a and the rest of a picture that is not a PNG");
    Played played;
    std::string error;
    EXPECT_FALSE(play(rec, "", played, error));
    EXPECT_EQ(error, dir.file("rec.script") + ":1: " + dir.file("lv/textures/bricks.png") +
                         ": not a PNG image (global tile ID 1, named at " + dir.file("lv/textures.tsx") +
                         ":5)");
}

TEST(ScriptLevel, ALevelsOwnSoundsAreKeptWithItAndPlayFromTheCopy) {
    TempDir dir;
    copy_small_level(dir, "lv");
    const std::string wav = std::string("RIFF\0\0\0\0WAVEfmt ", 16) + "bang";
    fs::create_directories(dir.file("lv/sounds"));
    dir.write("lv/sounds/bang.wav", wav);
    std::string map = testsupport::read_file(dir.file("lv/small.tmx"));
    const size_t props = map.find("<properties>");
    ASSERT_NE(props, std::string::npos);
    map.insert(props + 12, "<property name=\"sound_shot\" type=\"file\" value=\"sounds/bang.wav\"/>");
    dir.write("lv/small.tmx", map);
    const std::string rec = record(dir, "lv/small.tmx", "frame 0.016\n");

    // The sound changed since: the kept copy plays, with the sound as it was.
    dir.write("lv/sounds/bang.wav", wav + "!");
    Played kept;
    std::string error;
    ASSERT_TRUE(play(rec, "", kept, error)) << error;
    const std::string copy = dir.file("rec.script.levels/" + kept.start().digest + "/");
    ASSERT_EQ(kept.start().path.rfind(copy, 0), 0u) << kept.start().path;
    ASSERT_EQ(kept.start().sounds.size(), 1u);
    EXPECT_EQ(kept.start().sounds[0].name, "shot");
    EXPECT_EQ(kept.start().sounds[0].bytes, wav);
    EXPECT_EQ(kept.start().sounds[0].path.rfind(copy, 0), 0u) << kept.start().sounds[0].path;
}
