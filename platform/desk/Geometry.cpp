/*
 * Writes points and rectangles as text, with whole coordinates shown without a decimal point.
 */
#include "platform/desk/Geometry.h"

#include <cmath>
#include <sstream>

namespace desk {

namespace {
std::string number(double v) {
    std::ostringstream out;
    // The bound keeps the cast within range: 24.0 gives "24", while 1e15, infinity and NaN go to
    // the stream.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        out << static_cast<long long>(v);
    } else {
        out << v;
    }
    return out.str();
}
}  // namespace

std::string toString(Point p) {
    return "{" + number(p.x) + ", " + number(p.y) + "}";
}

std::string toString(const Rect& r) {
    return "{" + toString(r.origin) + ", {" + number(r.width()) + ", " + number(r.height()) + "}}";
}

}  // namespace desk
