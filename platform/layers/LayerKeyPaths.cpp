// Reading and writing layer properties by key path, the way animations address them.
#include <cmath>

#include "platform/layers/Layer.h"

namespace layers {

namespace {

// Gives animations string-keyed access to a layer's properties: `value` reads one as an
// AnimatedValue and `setValue` writes one back. Both compare the key with the plain property names
// first, then hand anything starting with "transform" or "sublayerTransform" to the transform
// helpers, which take the matrix apart into named parts. Types must match exactly, since
// std::get_if yields null for any other alternative of the variant. An unknown key or a mismatched
// type is reported through an empty optional or false, and the layer then stays as it was.
template <class T>
const T* as(const AnimatedValue& v) {
    return std::get_if<T>(&v);
}

// Reads the part of a transform that a "transform.*" key path names.
std::optional<AnimatedValue> transformPart(const Transform3D& t, std::string_view sub) {
    // An empty remainder means the key named the whole transform, so the matrix is returned
    // without being decomposed.
    if (sub.empty()) return AnimatedValue{t};
    const TransformParts p = decompose(t);
    if (sub == ".rotation" || sub == ".rotation.z") return p.rotationZ;
    // Reads the mean of x and y and leaves z out: scales of 1 and 3 read as 2.
    if (sub == ".scale") return (p.scaleX + p.scaleY) / 2;
    if (sub == ".scale.x") return p.scaleX;
    if (sub == ".scale.y") return p.scaleY;
    if (sub == ".scale.z") return p.scaleZ;
    // A size carries the pair, x as width and y as height; the z translation has its own key.
    if (sub == ".translation") return gfx::Size{p.translateX, p.translateY};
    if (sub == ".translation.x") return p.translateX;
    if (sub == ".translation.y") return p.translateY;
    if (sub == ".translation.z") return p.translateZ;
    return std::nullopt;
}

// Writes one part of a transform, keeping the others.
bool setTransformPart(Transform3D& t, std::string_view sub, const AnimatedValue& v) {
    // The whole matrix is replaced as given, so nothing passes through decompose and compose here.
    if (sub.empty()) {
        if (const auto* m = as<Transform3D>(v)) {
            t = *m;
            return true;
        }
        return false;
    }
    // The edit is made on a copy of the parts, and `t` is assigned only once both name and type
    // have matched. The new matrix is built from these parts alone, so it keeps of the old one
    // just what they hold.
    TransformParts p = decompose(t);
    if (sub == ".translation") {
        const auto* s = as<gfx::Size>(v);
        if (!s) return false;
        p.translateX = s->width;
        p.translateY = s->height;
        t = compose(p);
        return true;
    }
    // Every part other than ".translation" is a single number, so one type check serves all the
    // branches below.
    const double* d = as<double>(v);
    if (!d) return false;
    if (sub == ".rotation" || sub == ".rotation.z") {
        p.rotationZ = *d;
    } else if (sub == ".scale") {
        // Sets all three axes, though reading ".scale" averages only x and y: after writing 2,
        // ".scale.z" is 2 as well.
        p.scaleX = p.scaleY = p.scaleZ = *d;
    } else if (sub == ".scale.x") {
        p.scaleX = *d;
    } else if (sub == ".scale.y") {
        p.scaleY = *d;
    } else if (sub == ".scale.z") {
        p.scaleZ = *d;
    } else if (sub == ".translation.x") {
        p.translateX = *d;
    } else if (sub == ".translation.y") {
        p.translateY = *d;
    } else if (sub == ".translation.z") {
        p.translateZ = *d;
    } else {
        return false;
    }
    t = compose(p);
    return true;
}

// T is deduced from the field, so the field's own type decides which alternative is accepted;
// nothing is converted, and on a mismatch the field is untouched.
template <class T>
bool put(T& field, const AnimatedValue& v) {
    if (const auto* x = as<T>(v)) {
        field = *x;
        return true;
    }
    return false;
}

}  // namespace

std::optional<AnimatedValue> Layer::value(std::string_view k) const {
    const LayerProperties& p = p_;
    if (k == "position") return p.position;
    if (k == "position.x") return p.position.x;
    if (k == "position.y") return p.position.y;
    if (k == "bounds") return p.bounds;
    if (k == "bounds.origin") return p.bounds.origin;
    if (k == "bounds.origin.x") return p.bounds.origin.x;
    if (k == "bounds.origin.y") return p.bounds.origin.y;
    if (k == "bounds.size") return p.bounds.size;
    if (k == "bounds.size.width") return p.bounds.size.width;
    if (k == "bounds.size.height") return p.bounds.size.height;
    if (k == "anchorPoint") return p.anchorPoint;
    if (k == "zPosition") return p.zPosition;
    if (k == "opacity") return p.opacity;
    if (k == "cornerRadius") return p.cornerRadius;
    if (k == "borderWidth") return p.borderWidth;
    if (k == "borderColor") return p.borderColor;
    if (k == "backgroundColor") return p.backgroundColor;
    if (k == "shadowColor") return p.shadowColor;
    if (k == "shadowOpacity") return p.shadowOpacity;
    if (k == "shadowRadius") return p.shadowRadius;
    if (k == "shadowOffset") return p.shadowOffset;
    // An unset path gives an empty optional, the same answer as an unknown key.
    if (k == "shadowPath") {
        if (p.shadowPath) return *p.shadowPath;
        return std::nullopt;
    }
    if (k == "contentsRect") return p.contentsRect;
    if (k == "contents") return p.contents;
    if (k == "contentsScale") return p.contentsScale;
    // Drops the 9 letters of "transform" and keeps the dot: "transform.scale.x" passes on
    // ".scale.x".
    if (k.starts_with("transform")) return transformPart(p.transform, k.substr(9));
    if (k.starts_with("sublayerTransform")) {
        return transformPart(p.sublayerTransform, k.substr(17));
    }
    return std::nullopt;
}

bool Layer::setValue(std::string_view k, const AnimatedValue& v) {
    LayerProperties& p = p_;
    bool ok = false;
    if (k == "position") {
        ok = put(p.position, v);
    } else if (k == "position.x") {
        ok = put(p.position.x, v);
    } else if (k == "position.y") {
        ok = put(p.position.y, v);
    } else if (k == "bounds") {
        ok = put(p.bounds, v);
    } else if (k == "bounds.origin") {
        ok = put(p.bounds.origin, v);
    } else if (k == "bounds.origin.x") {
        ok = put(p.bounds.origin.x, v);
    } else if (k == "bounds.origin.y") {
        ok = put(p.bounds.origin.y, v);
    } else if (k == "bounds.size") {
        ok = put(p.bounds.size, v);
    } else if (k == "bounds.size.width") {
        ok = put(p.bounds.size.width, v);
    } else if (k == "bounds.size.height") {
        ok = put(p.bounds.size.height, v);
    } else if (k == "anchorPoint") {
        ok = put(p.anchorPoint, v);
    } else if (k == "zPosition") {
        ok = put(p.zPosition, v);
    } else if (k == "opacity") {
        ok = put(p.opacity, v);
    } else if (k == "cornerRadius") {
        ok = put(p.cornerRadius, v);
    } else if (k == "borderWidth") {
        ok = put(p.borderWidth, v);
    } else if (k == "borderColor") {
        ok = put(p.borderColor, v);
    } else if (k == "backgroundColor") {
        ok = put(p.backgroundColor, v);
    } else if (k == "shadowColor") {
        ok = put(p.shadowColor, v);
    } else if (k == "shadowOpacity") {
        ok = put(p.shadowOpacity, v);
    } else if (k == "shadowRadius") {
        ok = put(p.shadowRadius, v);
    } else if (k == "shadowOffset") {
        ok = put(p.shadowOffset, v);
    } else if (k == "shadowPath") {
        // Only a path value is accepted, so this key can set or replace the shadow path but not
        // remove it.
        if (const auto* path = as<gfx::Path>(v)) {
            p.shadowPath = *path;
            ok = true;
        }
    } else if (k == "contentsRect") {
        ok = put(p.contentsRect, v);
    } else if (k == "contents") {
        ok = put(p.contents, v);
    } else if (k == "contentsScale") {
        ok = put(p.contentsScale, v);
    } else if (k.starts_with("transform")) {
        ok = setTransformPart(p.transform, k.substr(9), v);
    } else if (k.starts_with("sublayerTransform")) {
        ok = setTransformPart(p.sublayerTransform, k.substr(17), v);
    }
    // Runs after every successful write, even one that stores an equal value, and is skipped when
    // nothing was written.
    if (ok) touch();
    return ok;
}

}  // namespace layers
