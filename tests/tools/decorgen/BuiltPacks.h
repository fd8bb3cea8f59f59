// The decoration packs as the build wrote them, read once per test program with the
// application's own pack reader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "main/decor/DecorPack.h"
#include "tests/support/TestSupport.h"

namespace decorgen_testing {

inline std::filesystem::path decorDir() {
    return testing_support::buildDir() / "Resources" / "Decor";
}

// The pack of that id; a failure and an empty pack when it does not load.
inline const tessaline::DecorPack& pack(const std::string& id) {
    static std::map<std::string, std::shared_ptr<tessaline::DecorPack>> loaded;
    auto& slot = loaded[id];
    if (!slot) slot = tessaline::DecorPack::load(id, decorDir() / id);
    if (!slot) {
        ADD_FAILURE() << id << ": no pack";
        slot = std::make_shared<tessaline::DecorPack>();
    }
    return *slot;
}

}  // namespace decorgen_testing
