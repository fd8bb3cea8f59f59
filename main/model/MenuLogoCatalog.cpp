/*
 * Holds one replaceable lookup function and forwards identifier queries to it.
 */
#include "main/model/MenuLogoCatalog.h"

#include <utility>

namespace tessaline::MenuLogoCatalog {

namespace {

std::function<bool(std::string_view)>& lookup() {
    static std::function<bool(std::string_view)> fn;
    return fn;
}

}  // namespace

void install(std::function<bool(std::string_view id)> knows) {
    lookup() = std::move(knows);
}

bool knows(std::string_view id) {
    // The first test matters: calling an empty std::function throws std::bad_function_call.
    return lookup() && lookup()(id);
}

}  // namespace tessaline::MenuLogoCatalog
