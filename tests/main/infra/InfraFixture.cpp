/*
 * Gives each infra test the same starting state and provides the file and text helpers the tests
 * compare with. SetUp() and TearDown() reset the state that outlives a test: the main bundle, the
 * run log, the localisation tables and the usage counter. The helpers use nothing of the fixture.
 */
#include "tests/main/infra/InfraFixture.h"

#include <fstream>
#include <sstream>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "platform/base/Bundle.h"

namespace infra_test {

void InfraTest::SetUp() {
    // Goes first, since the log and the tables are looked up again below and must find the new
    // home.
    ManualTimeTest::SetUp();
    auto& bundle = base::Bundle::main();
    bundle.info = {};
    bundle.resourcePath = testing_support::sourceDir() / "Resources";
    tessaline::Log::reloadForTesting();
    tessaline::L10n::reloadForTesting();
    tessaline::Usage::setCounter({});
}

void InfraTest::TearDown() {
    tessaline::Usage::setCounter({});
    base::Bundle::main().info = {};
    ManualTimeTest::TearDown();
    // Reloaded after the base class has finished, so neither stays tied to this test's home.
    tessaline::Log::reloadForTesting();
    tessaline::L10n::reloadForTesting();
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // With an unopened or empty file nothing is inserted and the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    // A line feed at the end of the file does not produce an extra empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool matchesShape(std::string_view text, std::string_view shape) {
    std::size_t t = 0;
    for (char c : shape) {
        if (c == '#') {
            const std::size_t from = t;
            while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
            // A # needs at least one digit and takes all that follow: #s matches 3s and 12s, but
            // not s.
            if (t == from) return false;
        } else {
            if (t >= text.size() || text[t] != c) return false;
            ++t;
        }
    }
    // Text left over after the shape is used up is a mismatch.
    return t == text.size();
}

}  // namespace infra_test
