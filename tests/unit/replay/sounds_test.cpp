// The replay tool's --sounds: every sound the game plays, with its frame,
// volume, pan and file, run as the README shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.hpp"

using testsupport::read_file;
using testsupport::run_process;
using testsupport::split_lines;
using testsupport::TempDir;

namespace {

// Passed as the second argument of run_process, so the relative script path below and the assets/
// paths in the expected output are taken from the source tree.
const std::string SOURCE = RAYCASTER_SOURCE_DIR;

// A WAV file's first bytes and nothing more: the stand-in reads only them.
const std::string WAV_HEAD = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
const std::string OGG_HEAD = "OggS\0\x02";

// A 3 x 2 open map with the player at (1.5, 1.5) facing -x, and these
// properties.
std::string map_with(const std::string& properties) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"3\" height=\"2\" "
           "tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
           " <properties>" +
           properties +
           "</properties>\n"
           " <layer id=\"1\" name=\"walls\" width=\"3\" height=\"2\"><data encoding=\"csv\">0,0,0,0,0,0</data></layer>\n"
           " <objectgroup id=\"2\" name=\"things\">\n"
           "  <object id=\"1\" type=\"player\" x=\"24\" y=\"24\"><point/></object>\n"
           " </objectgroup>\n"
           "</map>\n";
}

// Neither argument is escaped for XML, so both must be free of quotes, ampersands and angle
// brackets.
std::string file_property(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" type=\"file\" value=\"" + value + "\"/>";
}

}  // namespace

TEST(ReplaySounds, ThePickupAndTheShotAreHeardAsTheyHappen) {
    // The walk collects the pistol in frame 14 and fires in frame 121, the
    // last: both the player's own, centred at full volume.
    TempDir dir;
    const std::string list = dir.file("sounds.jsonl");
    auto r = run_process({RAYCASTER_REPLAY, "--sounds", list, "tests/replays/walk_to_wall.script"}, SOURCE);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole list is compared, so a third sound, or these two in another order, fails too.
    EXPECT_EQ(split_lines(read_file(list)),
              (std::vector<std::string>{
                  R"({"frame":14,"sound":"weapon","volume":1,"pan":0,"file":"assets/sounds/weapon.wav"})",
                  R"({"frame":121,"sound":"shot","volume":1,"pan":0,"file":"assets/sounds/shot.wav"})"}));
}

TEST(ReplaySounds, ThePlayedSoundsChangeNoOtherOutput) {
    TempDir dir;
    const std::string script = "tests/replays/walk_to_wall.script";
    auto plain = run_process({RAYCASTER_REPLAY, "--trace", dir.file("a.jsonl"), script}, SOURCE);
    // The same script again with --sounds as the only added option; the trace goes to a second
    // name so that both can be compared afterwards.
    auto heard = run_process(
        {RAYCASTER_REPLAY, "--trace", dir.file("b.jsonl"), "--sounds", dir.file("s.jsonl"), script}, SOURCE);
    // Both runs must succeed first, since two failed runs could also agree in their output.
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(heard.status, 0) << heard.err;
    EXPECT_EQ(heard.out, plain.out);
    EXPECT_EQ(read_file(dir.file("b.jsonl")), read_file(dir.file("a.jsonl")));
}

TEST(ReplaySounds, ALevelsOwnSoundReplacesOursAndItsMusicLoops) {
    TempDir dir;
    dir.write("bang.wav", WAV_HEAD);
    dir.write("theme.ogg", OGG_HEAD);
    // The properties hold bare file names while the process runs in the source tree; the expected
    // paths in the temporary folder show that they are resolved from the map's own folder.
    const std::string map = dir.write(
        "m.tmx", map_with(file_property("sound_shot", "bang.wav") + file_property("music", "theme.ogg")));
    // This map has no pickup, so the script itself gives the gun. The first frame presses nothing,
    // which puts the music in frame 1 and the shot in frame 2.
    const std::string script = dir.write("s.script",
                                         "gun 1\nframe 0.0166666666666667\nframe 0.0166666666666667 SPACE\n");
    const std::string list = dir.file("sounds.jsonl");
    auto r = run_process({RAYCASTER_REPLAY, "--level", map, "--sounds", list, script}, SOURCE);
    ASSERT_EQ(r.status, 0) << r.err;
    // Two frames run but the music is listed once, when it starts, at half the volume of the shot.
    EXPECT_EQ(
        split_lines(read_file(list)),
        (std::vector<std::string>{
            R"({"frame":1,"sound":"music","volume":0.5,"pan":0,"file":")" + dir.file("theme.ogg") + "\"}",
            R"({"frame":2,"sound":"shot","volume":1,"pan":0,"file":")" + dir.file("bang.wav") + "\"}"}));
}

TEST(ReplaySounds, ABadSoundOfALevelIsRefusedInOneLine) {
    struct Case {
        const char* name;
        std::string properties;
        std::string file;   // written as sound.bin
        std::string error;  // after the folder
    };
    // The first three faults lie with the named file, so the message starts with that file's path
    // and the expected text stops before the map's position. The last lies with the property name,
    // so the message starts with the map and its line.
    const Case cases[] = {
        {"not a sound", file_property("sound_shot", "sound.bin"), "GIF89a",
         "/sound.bin: not a WAV or OGG file (property at "},
        {"music that is no music", file_property("music", "sound.bin"), "RIFF\0\0\0\0WAVE",
         "/sound.bin: not an OGG, MP3, XM or MOD file (property at "},
        {"a file not there", file_property("sound_door_open", "nowhere.wav"), "",
         "/nowhere.wav: No such file or directory (property at "},
        {"a name the game has not", file_property("sound_jump", "sound.bin"), WAV_HEAD,
         "/m.tmx:3: property 'sound_jump': the game has no sound named 'jump'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("sound.bin", c.file);
        const std::string map = dir.write("m.tmx", map_with(c.properties));
        // One frame without keys: no shot is fired and no door is opened, so the refusal can't
        // depend on the sound being played.
        const std::string script = dir.write("s.script", "frame 0.0166666666666667\n");
        auto r = run_process({RAYCASTER_REPLAY, "--level", map, "--sounds", dir.file("l.jsonl"), script},
                             SOURCE);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(split_lines(r.err).size(), 1u) << c.name << ": " << r.err;
        // rfind from position 0 can match only at the start, so this checks that the message
        // begins with the folder and the expected text.
        EXPECT_EQ(r.err.rfind(dir.path() + c.error, 0), 0u) << c.name << ": " << r.err;
        // The file's fault names the property that named it.
        if (c.error.back() == ' ') {
            EXPECT_EQ(r.err.substr(r.err.size() - 9), "m.tmx:3)\n") << c.name << ": " << r.err;
        }
    }
}
