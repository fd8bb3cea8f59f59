// What a pet atlas must hold for one clip: the clip's name, whether it plays once, loops or may
// do either, and the fewest frames its cues need.
#pragma once

namespace petgen_test {

enum class Play { Once, Loops, Either };

struct Need {
    const char* clip;
    Play play;
    int minFrames = 1;
};

}  // namespace petgen_test
