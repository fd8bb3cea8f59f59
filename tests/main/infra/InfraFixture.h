// The fixture of the infra tests: a fresh home (TESSALINE_HOME), fresh defaults, the manual
// clock, the repository's resources, a bundle without a developer directory, and the run log
// and the localisation tables found again for every test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestSupport.h"

namespace infra_test {

class InfraTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path logFolder() const { return home() / "Library/Logs/Tessaline"; }
    std::filesystem::path logFile() const { return logFolder() / "runtime.log"; }
    std::filesystem::path previousFile() const { return logFolder() / "runtime.prev.log"; }
};

// The whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// The file's lines without their line feeds.
std::vector<std::string> readLines(const std::filesystem::path& path);
using testing_support::logMessages;
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Whether `text` has the shape `shape`, where '#' stands for one or more digits and every
// other character for itself.
bool matchesShape(std::string_view text, std::string_view shape);

}  // namespace infra_test
