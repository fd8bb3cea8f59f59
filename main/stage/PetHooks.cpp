/*
 * Holds the process-wide set of hooks, created with every function unset.
 */
#include "main/stage/PetHooks.h"

namespace tessaline {

PetHooks& PetHooks::shared() {
    static PetHooks hooks;
    return hooks;
}

}  // namespace tessaline
