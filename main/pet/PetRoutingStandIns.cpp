// Plain forms of the idle gesture, cursor reaction and event menu of the robot and the alien,
// until their own join the brain: a blink, a look toward the cursor, and a trip through the
// door or a jump.
#include "main/pet/PetBrain.h"

namespace tessaline {

PetBrain::Menu PetBrain::robotMenu(double) const {
    return {{"hide", 5}, {"jump", 1}};
}
void PetBrain::robotFidget() {
    add(PetStep::play("blink"));
}
void PetBrain::robotCursor(double x) {
    add(PetStep::face(x > body->x()));
    add(PetStep::loop("look_up", 1.2));
}

PetBrain::Menu PetBrain::alienMenu(double) const {
    return {{"hide", 5}, {"jump", 1}};
}
void PetBrain::alienFidget() {
    add(PetStep::play("blink"));
}
void PetBrain::alienCursor(double x) {
    add(PetStep::face(x > body->x()));
    add(PetStep::loop("look_up", 1.2));
}

}  // namespace tessaline
