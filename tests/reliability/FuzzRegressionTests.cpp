#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "fuzz/support/FuzzInputs.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The inputs the fuzzers found faults with, kept under tests/reliability/fuzz/<fuzzer>/, replayed
// through what the fuzzer does with an input: each must now run through without a crash, a
// sanitizer finding or a broken invariant (which aborts), and every line it logs is one line.
std::vector<std::filesystem::path> Findings(const std::string& fuzzer) {
    const std::filesystem::path folder = std::filesystem::path(GG_SOURCE_DIR) / "tests/reliability/fuzz" / fuzzer;
    std::vector<std::filesystem::path> files;
    std::error_code none; // a fuzzer without findings has no folder
    for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ExpectOneLineEach(const engine::LogCapture& log) {
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

/// What each fuzzer does with one input, in a fresh engine on a fresh assets folder.
struct Fuzzer {
    const char* Name;
    void (*Run)(const std::filesystem::path& root, const std::string& bytes);
};

const Fuzzer Fuzzers[] = {
    {"scene",
     [](const std::filesystem::path& root, const std::string& bytes) {
         engine::Engine engine(root);
         fuzz::RunSceneInput(engine, root, bytes);
     }},
    {"anim",
     [](const std::filesystem::path& root, const std::string& bytes) {
         engine::Engine engine(root);
         fuzz::RunAnimInput(engine, root, bytes, 0);
     }},
    {"scenario", [](const std::filesystem::path& root, const std::string& bytes) { fuzz::RunScenarioInput(root, bytes); }},
    {"localization",
     [](const std::filesystem::path& root, const std::string& bytes) {
         engine::Engine engine(root);
         fuzz::RunLocalizationInput(engine, root, bytes);
     }},
    {"receiver",
     [](const std::filesystem::path& root, const std::string& bytes) {
         engine::Engine engine(root);
         fuzz::RunReceiverInput(engine, bytes);
     }},
};

TEST(FuzzFindings, EveryKeptFindingNowRunsCleanly) {
    int replayed = 0;
    for (const Fuzzer& fuzzer : Fuzzers) {
        for (const auto& file : Findings(fuzzer.Name)) {
            SCOPED_TRACE(std::string(fuzzer.Name) + "/" + file.filename().string());
            test_support::EngineFixture fixture({.CopiedFiles = {}, .LinkRealAssets = true});
            engine::LogCapture log;
            fuzzer.Run(fixture.Root(), Bytes(file));
            ExpectOneLineEach(log);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no finding under tests/reliability/fuzz";
}

} // namespace
