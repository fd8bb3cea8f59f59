#include "main/model/Hash01.h"

namespace tessaline {

double hash01(std::int64_t x, std::int64_t y, std::int64_t z) {
    // Unsigned words wrap by definition; signed ones would overflow.
    std::uint64_t h = (static_cast<std::uint64_t>(x) * 73856093ULL) ^
                      (static_cast<std::uint64_t>(y) * 0x67A4A8DDAA7B510BULL) ^
                      (static_cast<std::uint64_t>(z) * 0x97648A2AAB6EE679ULL);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return static_cast<double>(h % 100000) / 100000.0;
}

}  // namespace tessaline
