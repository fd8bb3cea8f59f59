// Precompiled once and put before every test file (cmake/Tessaline.cmake): GoogleTest and the
// standard headers most test files include. Parsing these is a large share of compiling a
// test file under the sanitizers. Test files still include what they use themselves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
