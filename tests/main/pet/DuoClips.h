// The clips of Rumpelstiltskin's and Krampus's atlases for the brain's tests, beyond the cat's
// (BrainTest::catClips): "shh", "ring" and "stomp" strike at frame 3, the goat's leap travels
// 40 px.
#pragma once

#include <string>

namespace tessaline::testing {

inline std::string duoClips() {
    return R"(,
        "shh": {"n": 6, "fps": 10, "loop": false, "hit": [3, 60, 20]},
        "ring": {"n": 6, "fps": 10, "loop": false, "hit": [3, 70, 30]},
        "stomp": {"n": 6, "fps": 10, "loop": false, "hit": [3, 60, 70]},
        "giggle": {"n": 6, "fps": 10, "loop": false},
        "scheme": {"n": 6, "fps": 10, "loop": true},
        "blink": {"n": 3, "fps": 10, "loop": false},
        "scratch": {"n": 6, "fps": 10, "loop": true},
        "sniff": {"n": 6, "fps": 10, "loop": true},
        "tiptoe": {"n": 8, "fps": 10, "loop": true, "speed": 25},
        "switch_swat": {"n": 6, "fps": 10, "loop": false},
        "startle": {"n": 4, "fps": 10, "loop": false},
        "tongue": {"n": 6, "fps": 10, "loop": false},
        "munch": {"n": 6, "fps": 10, "loop": true},
        "exhausted": {"n": 6, "fps": 10, "loop": true},
        "goat_leap": {"n": 8, "fps": 10, "loop": false, "mx": [0, 10, 20, 30, 40]},
        "jump": {"n": 8, "fps": 10, "loop": false})";
}

}  // namespace tessaline::testing
