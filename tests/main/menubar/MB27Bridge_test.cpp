// The door to the macOS 27 menu-bar client: unavailable before macOS 27 or when the framework
// lacks a piece, answers that always arrive later on the main queue ("unavailable", "config
// nil", the framework's own error with its assertion), the identifiers handed over in their
// order, and invalidation only of objects that answer it.
#include <gtest/gtest.h>

#include "main/menubar/MB27Bridge.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

// Drives the bridge to the system's menu-bar client against a simulated service whose faults are
// set for each test. A test loads a service, asks the bridge to activate a list of identifiers,
// lets time run and then looks at both ends: the answer the caller got and the activations the
// service recorded. The bridge keeps state between services, so a test that loads several resets
// it in between. An answer may carry an error, an assertion or both.
struct Answer {
    int calls = 0;
    MB27Bridge::Assertion assertion;
    std::optional<std::string> error;
};

class MB27BridgeTest : public MenubarTest {
  protected:
    void useService(desktop::MenuBarServiceSpec spec, int major = 27) {
        loadAt(major, [&](desktop::Scenario& s) { s.menuBarService = std::move(spec); });
    }
    // Activates and checks the answer is not given before the main queue runs.
    Answer activate(const std::vector<std::string>& allowed) {
        // Shared with the callback, so an answer that came after this function returned would
        // still write to live memory.
        auto answer = std::make_shared<Answer>();
        MB27Bridge::activate(allowed, [answer](MB27Bridge::Assertion a,
                                               std::optional<std::string> e) {
            ++answer->calls;
            answer->assertion = std::move(a);
            answer->error = std::move(e);
        });
        EXPECT_EQ(answer->calls, 0) << "never answered from inside activate";
        // One second covers the longest delay used here, 0.5 s, so the returned copy is complete.
        advance(1);
        return *answer;
    }
};

TEST_F(MB27BridgeTest, BeforeMacOS27ItIsUnavailableAndAnswersUnavailableLater) {
    useService({}, 26);
    EXPECT_FALSE(MB27Bridge::available());
    const Answer a = activate({"dev.quorvel.tessaline"});
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.assertion, nullptr);
    EXPECT_EQ(a.error, std::optional<std::string>("unavailable"));
}

TEST_F(MB27BridgeTest, AFrameworkMissingAnyPieceMakesItUnavailable) {
    // Each list takes away one piece, a method or a class, and leaves the rest in place, so the
    // bridge has to look for each of the four by itself.
    const std::vector<std::vector<std::string>> missing = {
        {"invalidate"},
        {"MBAssessmentModeConfiguration"},
        {"activateWithConfiguration:completionHandler:"},
        {"initWithAllowedSystemItems:allowedBundleIdentifiers:"},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(m.front());
        // Reset before each service, so that nothing found for the previous one decides this case.
        MB27Bridge::resetForTesting();
        useService({.missing = m});
        EXPECT_FALSE(MB27Bridge::available());
        EXPECT_EQ(activate({"a"}).error, std::optional<std::string>("unavailable"));
    }
    MB27Bridge::resetForTesting();
    useService({.framework = false});
    EXPECT_FALSE(MB27Bridge::available());
}

TEST_F(MB27BridgeTest, ANilConfigurationAnswersConfigNilWithoutAnAssertion) {
    useService({.configurationNil = true});
    // The mechanism counts as available here: the empty configuration shows only when an
    // activation is tried, and it ends there without reaching the service.
    ASSERT_TRUE(MB27Bridge::available());
    const Answer a = activate({"a"});
    EXPECT_EQ(a.error, std::optional<std::string>("config nil"));
    EXPECT_EQ(a.assertion, nullptr);
    EXPECT_TRUE(desktop_->menuBarService()->activations().empty());
}

TEST_F(MB27BridgeTest, TheIdentifiersReachTheSystemInTheirOrderWithTheSystemItems) {
    useService({});
    // Neither sorted nor free of repeats on purpose: z.last comes before a.first, and a.first is
    // there twice. Sorting or merging on the way would change the recorded list.
    const Answer a = activate({"dev.quorvel.tessaline", "z.last", "a.first", "a.first"});
    EXPECT_EQ(a.error, std::nullopt);
    ASSERT_NE(a.assertion, nullptr);
    const auto activations = desktop_->menuBarService()->activations();
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].allowed,
              (std::vector<std::string>{"dev.quorvel.tessaline", "z.last", "a.first", "a.first"}));
    // The system items are passed along with the caller's list, as the 64 numbers from 0 to 63.
    ASSERT_EQ(activations[0].systemItems.size(), 64u);
    EXPECT_EQ(activations[0].systemItems.front(), 0);
    EXPECT_EQ(activations[0].systemItems.back(), 63);
    EXPECT_EQ(desktop_->menuBarService()->activeCount(), 1);
    // The activation lasts until it is invalidated: the service's count falls from 1 to 0 only
    // with this call.
    MB27Bridge::invalidate(a.assertion);
    EXPECT_EQ(desktop_->menuBarService()->activeCount(), 0);
}

TEST_F(MB27BridgeTest, AFrameworkErrorComesWithItsAssertionLeftAsItIs) {
    useService({.answers = {{.delay = 0.5, .error = "Not permitted"}}});
    const Answer a = activate({"a"});
    EXPECT_EQ(a.error, std::optional<std::string>("Not permitted"));
    // An assertion alone is therefore no sign of success; a caller has to look at the error as
    // well.
    EXPECT_NE(a.assertion, nullptr);
}

TEST_F(MB27BridgeTest, InvalidateLeavesAnObjectThatDoesNotAnswerItAlone) {
    // Says no to every method it is asked about but counts calls to invalidate, so a call made
    // without asking first would show.
    struct Deaf : desk::mbclient::Assertion {
        int invalidated = 0;
        void activate(std::shared_ptr<desk::mbclient::Configuration>,
                      std::function<void(std::optional<std::string>)>) override {}
        bool respondsTo(std::string_view) const override { return false; }
        void invalidate() override { ++invalidated; }
    };
    auto deaf = std::make_shared<Deaf>();
    MB27Bridge::invalidate(deaf);
    // A null assertion is accepted too, so a caller may pass on what a failed activation gave it.
    MB27Bridge::invalidate(nullptr);
    EXPECT_EQ(deaf->invalidated, 0);
}

}  // namespace
}  // namespace tessaline::testing
