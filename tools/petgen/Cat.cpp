/*
 * Assembles the cat's atlas character first, because the scruff grab point and the tricks' hit
 * point are measured against that same atlas.
 */
#include "tools/petgen/CatClips.h"
#include "tools/petgen/CatRig.h"

namespace petgen {

Atlas catAtlas() {
    Atlas atlas{.name = "cat", .character = cat::character()};
    atlas.clips = cat::everydayClips();
    for (Clip& clip : atlas.clips)
        if (clip.name == "scruff") clip.grab = cat::scruffGrab(atlas);
    for (Clip& clip : cat::trickClips(atlas)) atlas.clips.push_back(std::move(clip));
    return atlas;
}


}  // namespace petgen
