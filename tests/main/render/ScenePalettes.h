// The palettes the contact sheets draw each scene family with, chosen so that every scene
// shows its parts (a dark sky for the night scenes, warm colours for the lava and the sunset).
#pragma once

#include <vector>

#include "main/model/RGB.h"
#include "main/render/StyleRenderer.h"

namespace tessaline {

inline std::vector<RGB> contactSheetPalette(SceneFamily family) {
    switch (family) {
        case SceneFamily::city:
            return {RGB::fromHex(0x0B1030), RGB::fromHex(0x2A2060), RGB::fromHex(0x7A3A70),
                    RGB::fromHex(0xFFD27A)};
        case SceneFamily::sunsetSea:
            return {RGB::fromHex(0xFF8A3D), RGB::fromHex(0xE0457B), RGB::fromHex(0x3B1E6E),
                    RGB::fromHex(0x1F4E8C)};
        case SceneFamily::fireflies:
            return {RGB::fromHex(0x0E1A2B), RGB::fromHex(0x1E3550), RGB::fromHex(0x3A5A70),
                    RGB::fromHex(0xD8F36A)};
        case SceneFamily::aurora:
            return {RGB::fromHex(0x061226), RGB::fromHex(0x2EF2A0), RGB::fromHex(0x3FA8FF),
                    RGB::fromHex(0xB455FF)};
        case SceneFamily::starfield:
        case SceneFamily::comet:
            return {RGB::fromHex(0x060A1E), RGB::fromHex(0x1A1448), RGB::fromHex(0x4A3AA0),
                    RGB::fromHex(0xFF7AD9)};
        case SceneFamily::snow:
            return {RGB::fromHex(0x2B4A7A), RGB::fromHex(0x7FA6D6), RGB::fromHex(0x3A3F7A)};
        case SceneFamily::lava:
            return {RGB::fromHex(0x2A0608), RGB::fromHex(0xFF4A1C), RGB::fromHex(0xFFB02E),
                    RGB::fromHex(0xD0206A)};
        default:
            return {RGB::fromHex(0x3A7BFF), RGB::fromHex(0xA24BFF), RGB::fromHex(0xFF5FA2),
                    RGB::fromHex(0x2ED8C3)};
    }
}

}  // namespace tessaline
