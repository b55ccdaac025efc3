/*
 * Checks that recorded input replays to the same end, and that broken recordings are refused with
 * a precise message. The first test records a scenario through the command line, replays the file,
 * then replays a copy with one pointer move altered. The second calls sim::Recording::Load
 * directly to inspect the LoadError for a table of bad texts, then sends two bad paths through the
 * command line to check the exit code and wording. Files made on the way live in a temporary
 * folder that goes when the test ends.
 */
#include "apps/gravitygun-sim/CommandLine.h"
#include "apps/gravitygun-sim/Recording.h"
#include "engine/scene/LoadError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string Source = GG_SOURCE_DIR;

// A scratch folder named after the running test, so it can be made only inside a test body:
// outside one, current_test_info() is null. The destructor deletes the folder with its contents,
// also when a failed ASSERT leaves the test early.
struct TempFolder {
    fs::path Path = fs::temp_directory_path() /
                    ("gg-recording-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { fs::create_directories(Path); }
    ~TempFolder() { fs::remove_all(Path); }
    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned. Binary mode keeps bytes such as the "\r\n" of the garbage
        // case unchanged.
        std::ofstream(Path / name, std::ios::binary) << text;
        return (Path / name).string();
    }
};

// A file that cannot be opened gives an empty text, which then fails the searches made in it.
std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the long pointer of the nesting case: the text opens 200 brackets, but the error is
// expected after 127 steps of "/0", where the reader gives up.
std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// Runs the simulator and returns its exit code. The text in said is replaced on each call,
// standard output first and errors after it.
int Sim(const std::vector<std::string>& args, std::string& said) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = sim::RunCommandLine(args, out, err);
    said = out.str() + err.str();
    return code;
}

TEST(Recording, ARecordedPlayReplaysToTheSameEndAndAChangedOneDoesNot) {
    TempFolder folder;
    const std::string file = (folder.Path / "play.jsonl").string();
    std::string said;
    ASSERT_EQ(Sim({"--assets", Source + "/assets", "--scenario",
                   Source + "/tests/fixtures/recordings/short_play.scenario.json", "--record", file},
                  said),
              0)
        << said;
    // The pull collected the yard's coins and the W key added its thousand.
    EXPECT_NE(said.find("recorded " + file + ": 200 frames, ended with hash "), std::string::npos) << said;
    // 1030 is the thousand from the W key plus 30 from the coins the pull collected.
    EXPECT_NE(said.find("coins 1030, level 0, scene Sandbox"), std::string::npos) << said;
    const std::string text = Read(file);
    // These fragments are matched byte for byte, so they also pin the written form: no spaces,
    // "at" before "pointer", and 270.0 with its decimal.
    for (const char* heard : {R"({"at":[270.0,380.0],"pointer":"down"})", R"({"at":[300.0,435.0],"pointer":"move"})",
                              R"({"key":"W","press":true},{"key":"W","press":false})", R"({"pause":true})"}) {
        EXPECT_NE(text.find(heard), std::string::npos) << heard << " is not in\n" << text;
    }

    ASSERT_EQ(Sim({"--assets", Source + "/assets", "--replay", file}, said), 0) << said;
    EXPECT_NE(said.find("ok " + file + ": 200 frames replayed, ended as recorded (hash "), std::string::npos) << said;

    // The second drag steers 30 pixels further left: the play goes elsewhere and the replay says so.
    std::string changed = text;
    const std::string move = R"({"at":[300.0,435.0],"pointer":"move"})";
    // If the move were absent, find would give npos and replace would throw std::out_of_range. The
    // rest of the file stays as it was, so the end line still holds the old hash for the replay to
    // disagree with.
    changed.replace(changed.find(move), move.size(), R"({"at":[270.0,435.0],"pointer":"move"})");
    const std::string other = folder.Write("changed.jsonl", changed);
    // The altered file is well formed, so it is played in full and the mismatch gives 1; a file
    // that cannot be loaded gives 2, as the next test shows.
    EXPECT_EQ(Sim({"--assets", Source + "/assets", "--replay", other}, said), 1) << said;
    EXPECT_NE(said.find("FAIL " + other + ": the replay of 200 frames ended with hash "), std::string::npos) << said;
    EXPECT_NE(said.find("; the recorded run ended with hash "), std::string::npos) << said;
}

TEST(Recording, ABadFileGetsOneErrorNamingTheLineAndTheReason) {
    TempFolder folder;
    const std::string header =
        R"({"recording": "gravitygun input", "version": 1, "scene": "Sample", "seed": 1, "frameTime": 0.02, "screen": [540, 960]})"
        "\n";
    const std::string end = R"({"end": true, "frames": 9, "hash": "0123456789abcdef", "coins": 0, "level": 0})"
                            "\n";
    struct Case {
        const char* Name;
        std::string Text;
        std::string Place;  // the LoadError's pointer
        std::string Reason; // part of its reason
    };
    // Line breaks are separate ordinary literals because "\n" inside a raw string would stay a
    // backslash and an n. Frame numbers must rise strictly, so 5 after 5 is out of order. 1e300 is
    // valid JSON and fits a double, but lies beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"empty", "", "", "the file is empty"},
        {"garbage", "\x89PNG\r\n\x1a\n", "line 1", "not JSON"},
        {"no header", R"({"frame": 1})" "\n" + end, "line 1", "the first line is the header"},
        {"newer version", R"({"recording": "gravitygun input", "version": 2})" "\n", "line 1",
         "version 2 is not one this build reads (1)"},
        {"seed of the wrong kind",
         R"({"recording": "gravitygun input", "version": 1, "scene": "Sample", "seed": "one"})" "\n", "line 1",
         "\"seed\" must be a whole number"},
        {"cut off", header + R"({"frame": 2, "in": [{"pointer": "down", "at": [1, 2]}]})" "\n", "line 2",
         "the recording stops here without its end line"},
        {"cut mid-line", header + R"({"frame": 2, "in": [{"poin)", "line 2", "not JSON"},
        {"nested past the reader's depth", header + R"({"frame": 2, "in": )" + std::string(200, '[') + "\n",
         "line 2/in" + Repeated("/0", 127), "nested deeper than 128 levels"},
        {"frames out of order", header + R"({"frame": 5})" "\n" R"({"frame": 5})" "\n" + end, "line 3",
         "frame 5 is out of order"},
        {"unknown pointer", header + R"({"frame": 1, "in": [{"pointer": "drag", "at": [1, 2]}]})" "\n" + end,
         "line 2/in/0", "\"pointer\" is \"down\", \"move\" or \"up\""},
        {"place not numbers", header + R"({"frame": 1, "in": [{"pointer": "up", "at": ["a", 2]}]})" "\n" + end,
         "line 2/in/0/at", "must be two numbers"},
        {"place past any float", header + R"({"frame": 1, "in": [{"pointer": "up", "at": [1e300, 2]}]})" "\n" + end,
         "line 2/in/0/at", "must be two numbers"},
        {"unknown event", header + R"({"frame": 1, "in": [{"shake": true}]})" "\n" + end, "line 2/in/0",
         "an event is one of"},
        {"unknown step", header + R"({"frame": 1, "in": [{"step": {"do": "fly"}}]})" "\n" + end,
         "line 2/in/0/step/do", "got \"fly\""},
        {"negative frame time", header + R"({"frame": 1, "dt": -0.5})" "\n" + end, "line 2",
         "\"dt\" must be seconds above 0 and up to 1"},
        {"real time without dt",
         R"({"recording": "gravitygun input", "version": 1, "scene": "Sample", "seed": 1, "frameTime": 0, "screen": [540, 960]})"
         "\n" R"({"frame": 1})" "\n" + end,
         "line 2", "a run on real time gives every frame its \"dt\""},
        {"screen of no size",
         R"({"recording": "gravitygun input", "version": 1, "scene": "Sample", "seed": 1, "frameTime": 0.02, "screen": [0, 960]})"
         "\n",
         "line 1/screen", "a screen is 1 to 16384 pixels"},
        {"frame past the end", header + R"({"frame": 12})" "\n" + end, "line 3", "but frame 12 is listed"},
        {"bad hash", header + R"({"end": true, "frames": 9, "hash": "xyz", "coins": 0, "level": 0})" "\n", "line 2",
         "16 hex digits"},
        {"text after the end", header + end + R"({"frame": 10})" "\n", "line 3", "nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        // The cases share one file name; opening it for output truncates it, so nothing of the
        // previous case remains.
        const std::string file = folder.Write("bad.jsonl", c.Text);
        try {
            sim::Recording::Load(file);
            // Reached only if the load did not throw. An exception of another type is not caught
            // here and would end the test with the later cases untried.
            ADD_FAILURE() << c.Name << ": loaded";
        } catch (const engine::scene::LoadError& e) {
            EXPECT_EQ(e.File, file) << c.Name;
            EXPECT_EQ(e.Pointer, c.Place) << c.Name << ": " << e.what();
            EXPECT_NE(e.Reason.find(c.Reason), std::string::npos) << c.Name << ": " << e.what();
        }
    }
    // The counterpart to the table: the same header and end line around a plain frame load, so the
    // refusals above come from what the cases changed. The frame needs no "dt" because the header
    // sets a frame time of 0.02.
    EXPECT_NO_THROW(sim::Recording::Load(folder.Write("good.jsonl", header + R"({"frame": 3})" "\n" + end)));

    // Through the simulator: one line, exit 2, and no run.
    std::string said;
    const std::string cut = Source + "/tests/fixtures/recordings/cut_off.jsonl";
    EXPECT_EQ(Sim({"--assets", Source + "/assets", "--replay", cut}, said), 2);
    // The entire output is compared, so any extra line on either stream would fail this.
    EXPECT_EQ(said, "FAIL " + cut + ": line 3: the recording stops here without its end line (cut off while it was "
                                    "written?)\n");
    // A file that is not there has no line to name, so the message says "(whole file)" in that
    // place.
    EXPECT_EQ(Sim({"--assets", Source + "/assets", "--replay", (folder.Path / "none.jsonl").string()}, said), 2);
    EXPECT_NE(said.find("none.jsonl: (whole file): the file cannot be read"), std::string::npos) << said;
}

} // namespace
