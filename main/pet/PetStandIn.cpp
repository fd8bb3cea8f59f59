#include "main/pet/PetStandIn.h"

#include "main/infra/Log.h"

namespace tessaline {

const std::map<std::string, PetStandIn::Source>& PetStandIn::plan() {
    // In each alias pair the left name is the clip the pet asks for and the right one the clip
    // shown instead: a fox asked to "yip" plays the cat's "meow". Several names may share one
    // clip, as "listen" and "sniff" both use "hunt". The table is built on the first call and
    // lives until the program ends, so references into it stay valid.
    static const std::map<std::string, Source> table{
        {"fox",
         {.atlas = "cat",
          .alias = {{"yip", "meow"},
                    {"listen", "hunt"},
                    {"play_bow", "stretch_yawn"},
                    {"tail_chase", "chase_tail"},
                    {"dive", "pounce"},
                    {"chew", "groom"},
                    {"sniff", "hunt"},
                    {"dance_hop", "dance_disco"},
                    {"dance_tail", "dance_twirl"},
                    {"dance_spin", "dance_twirl"},
                    {"dance_sway", "dance_headbang"}}}},
        {"santa",
         {.atlas = "capy",
          .alias = {{"laugh", "squeak"},
                    {"wave", "squeak"},
                    {"staff_tap", "nudge"},
                    {"kick", "nudge"},
                    {"beard_stroke", "chew"},
                    {"frost_breath", "yawn"},
                    {"tea", "chew"},
                    {"stretch_yawn", "yawn"},
                    {"pant", "exhausted"},
                    {"blink", "squeak"},
                    {"dance_prisyadka", "dance_bounce"},
                    {"dance_staff", "dance_spin"},
                    {"dance_clap", "dance_bounce"}}}},
        {"dragon",
         {.atlas = "duck",
          .alias = {{"roar", "quack"},
                    {"fire_puff", "quack"},
                    {"hop_fly", "flap"},
                    {"nudge", "peck"},
                    {"tail_swat", "peck"},
                    {"sneeze", "shake"},
                    {"chomp", "peck"},
                    {"lie_down", "sit_down"},
                    {"loaf", "sit"},
                    {"stretch_yawn", "flap"},
                    {"pant", "exhausted"},
                    {"blink", "quack"},
                    {"sniff", "peck"},
                    {"dance_wings", "dance_chicken"},
                    {"dance_stomp", "dance_bob"},
                    {"dance_spin", "dance_twist"}}}},
        {"rumpel",
         {.atlas = "santa",
          .alias = {{"giggle", "laugh"},
                    {"shh", "wave"},
                    {"tiptoe", "walk"},
                    {"stomp", "staff_tap"},
                    {"spinning", "tea"},
                    {"push", "kick"},
                    {"scheme", "beard_stroke"},
                    {"munch", "tea"},
                    {"dance_feet", "dance_clap"},
                    {"dance_tiptoe", "dance_prisyadka"},
                    {"dance_onefoot", "dance_staff"}}}},
        {"krampus",
         {.atlas = "dragon",
          .alias = {{"tongue", "roar"},
                    {"ring", "flap"},
                    {"switch_swat", "tail_swat"},
                    {"goat_leap", "hop_fly"},
                    {"kick", "nudge"},
                    {"scratch", "preen"},
                    {"munch", "chomp"},
                    {"dance_bells", "dance_wings"},
                    {"dance_leap", "dance_spin"},
                    {"dance_headbang", "dance_bob"}}}},
    };
    return table;
}

bool PetStandIn::active(const std::string& atlasName) {
    // The pet's own atlas wins as soon as it exists, without a change to the table. Without a
    // development directory the answer is false for every name.
    return Log::devDir() && plan().contains(atlasName) && !PetAtlas::exists(atlasName);
}

PetAtlas::Ref PetStandIn::atlas(const std::string& atlasName) {
    if (!active(atlasName)) return nullptr;
    // The lookup can't throw, because active() has just confirmed that the name is in the table.
    const Source& source = plan().at(atlasName);
    PetAtlas::Ref atlas = PetAtlas::standIn(source.atlas, source.alias);
    if (!atlas) return nullptr;
    Log::write("pets: TEMP stand-in for " + atlasName + " — " + source.atlas +
               " frames (dev build only, not for release)");
    return atlas;
}

}  // namespace tessaline
