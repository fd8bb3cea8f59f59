// Colour comparisons for the model's tests: readable failures and a tolerance where the
// arithmetic of a blend is not exact.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "main/model/RGB.h"

namespace tessaline {

inline void PrintTo(const RGB& c, std::ostream* os) {
    *os << "RGB(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline void expectNear(const RGB& actual, const RGB& expected, double eps = 1e-12) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
}

inline void expectNear(const std::vector<RGB>& actual, const std::vector<RGB>& expected,
                       double eps = 1e-12) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(actual[i], expected[i], eps);
    }
}

}  // namespace tessaline
