// Runs every program of the OpenQASM 3 corpus. The first line of each file
// states what the analysis must find:
//   // expect: ok              no error of any kind
//   // expect: syntax          the syntax-error flag
//   // expect: semantic N      exactly N semantic errors in the main text
//   // expect: unsupported     at least one unsupported construct

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "palvek/qasm3/analysis.hpp"

namespace palvek::qasm3 {
namespace {

namespace fs = std::filesystem;

// Collects bare file names ending in ".qasm" from the corpus directory, without recursing into
// subdirectories, and sorts them because directory_iterator yields entries in an unspecified
// order; the sorted list keeps the generated test names and their order the same from run to run.
std::vector<std::string> corpus_files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PALVEK_QASM3_CORPUS_DIR)) {
        if (entry.path().extension() == ".qasm") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string read(const fs::path& path) {
    // Binary mode hands the bytes to the analysis unchanged, with no newline translation on any
    // platform.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Lists every syntax, semantic and unsupported finding, one per line. The result is empty exactly
// when all three lists are empty, so it doubles as the "ok" check and as the failure message of
// the other branches.
std::string report(const AnalysedProgram& program) {
    std::string text;
    for (const auto& e : program.syntax_errors)
        text += "syntax " + std::to_string(e.location.line) + ":" + std::to_string(e.location.column) + " " + e.message + "\n";
    for (const auto& e : program.semantic_errors) text += "semantic " + std::to_string(e.location.line) + " " + e.message + "\n";
    for (const auto& e : program.unsupported) text += "unsupported " + e.construct + "\n";
    return text;
}

// A shrunken or misplaced corpus would otherwise still pass, only with fewer generated cases.
TEST(Qasm3Corpus, HoldsAtLeastFortyPrograms) { EXPECT_GE(corpus_files().size(), 40u); }

class Qasm3CorpusProgram : public testing::TestWithParam<std::string> {};

TEST_P(Qasm3CorpusProgram, AnalysesAsItsFirstLineStates) {
    const std::string text = read(fs::path(PALVEK_QASM3_CORPUS_DIR) / GetParam());
    const std::string marker = "// expect: ";
    // rfind with position 0 only matches at the very start, so this is a prefix test on the whole
    // file.
    ASSERT_EQ(text.rfind(marker, 0), 0u) << "first line must state the expectation";
    // The expectation runs from just after the marker up to the first newline. With no newline,
    // find returns npos and substr takes the rest of the text.
    const std::string expectation = text.substr(marker.size(), text.find('\n') - marker.size());
    const AnalysedProgram program = analyze(text);
    if (expectation == "ok") {
        EXPECT_EQ(report(program), "");
    } else if (expectation == "syntax") {
        EXPECT_TRUE(program.has_syntax_error());
    } else if (expectation.rfind("semantic ", 0) == 0) {
        EXPECT_FALSE(program.has_syntax_error()) << report(program);
        EXPECT_TRUE(program.unsupported.empty()) << report(program);
        // 9 is the length of "semantic ". The count is compared as text, so "semantic 2" matches a
        // count of 2 and "semantic 02" never does.
        EXPECT_EQ(std::to_string(program.semantic_errors.size()), expectation.substr(9)) << report(program);
    } else if (expectation == "unsupported") {
        EXPECT_FALSE(program.has_syntax_error()) << report(program);
        EXPECT_FALSE(program.unsupported.empty());
    } else {
        FAIL() << "unknown expectation '" << expectation << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(Qasm3, Qasm3CorpusProgram, testing::ValuesIn(corpus_files()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Drops the five characters of ".qasm", so "bell.qasm" runs as the
                             // test named "bell".
                             return info.param.substr(0, info.param.size() - 5);
                         });

}  // namespace
}  // namespace palvek::qasm3
