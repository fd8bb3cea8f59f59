// What Rumpelstiltskin and Krampus do about the words they read in the banner, and what every
// pet does about the words that name the two or their things (gold, straw and the spinning
// wheel; bells). A step whose clip the atlas lacks is left out; the emotes and the other steps
// stay. Main thread, inside the brain's frame.
#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

// The steps of a reaction, each guarded by the atlas having its clip.
struct Say {
    // The brain that receives the steps. It is held by reference, so a Say must not outlive it;
    // both callers make one on the stack for the length of one reaction.
    PetBrain& b;

    // Asked while the reaction is being put together, not when the step's turn comes: what the
    // atlas holds at that moment decides which steps are queued.
    bool has(const std::string& clip) const { return b.body->atlas->has(clip); }
    void play(const std::string& clip) const {
        // A missing clip is skipped without a substitute, unlike pick() with its fallback. For
        // "hello" with an atlas that has no "wave", the chain is just the pet's own clip and the
        // heart.
        if (has(clip)) b.add(PetStep::play(clip));
    }
    void loop(const std::string& clip, double seconds) const {
        if (has(clip)) b.add(PetStep::loop(clip, seconds));
    }
    void emote(const std::string& name) const { b.add(PetStep::emote(name)); }
    void effect(const std::string& name) const {
        // The capture binds the brain itself and not this Say, which is a local of the caller and
        // may be gone when the step runs. The handler is looked up at that later time too, so with
        // none set the step passes without effect.
        b.add(PetStep::act([&brain = b, name] {
            if (brain.onEffect) brain.onEffect(name);
        }));
    }
    void hop() const {
        // Captures the brain for the same reason as effect(); without a squadHop callback the step
        // does nothing.
        b.add(PetStep::act([&brain = b] {
            if (brain.squadHop) brain.squadHop();
        }));
    }
};

}  // namespace

// Only rumpel is tested for, so any other kind calling this gets Krampus's half of each branch.
// The steps are queued in the order written, and the categories exclude one another: the first
// match is the whole reaction.
void PetBrain::duoWord(const std::string& category) {
    const Say say{*this};
    const bool rumpel = sp.kind == PetKind::rumpel;
    // The clip that marks each of the two, shared by "hello" and "love" so that those branches
    // need no test of the kind.
    const std::string own = rumpel ? "giggle" : "tongue";
    if (category == "hello") {
        say.play("wave");
        say.play(own);
        say.emote("heart");
    } else if (category == "cat") {
        if (rumpel) {
            // Queues the shared hush sequence directly, outside Say's clip check; duoRing() and
            // duoStomp() are used in the same way below.
            duoShh();
        } else {
            say.play("tongue");
            say.emote("tongue");
        }
    } else if (category == "capy" || category == "fox" || category == "mouse") {
        say.loop("look_up", 1.0);
        say.emote("question");
    } else if (category == "duck") {
        if (rumpel) {
            say.play("giggle");
        } else {
            say.loop("sniff", 1.0);
            say.emote("question");
        }
    } else if (category == "santa") {
        // Queued ahead of the look_up loop, so the snow is set off before he spends 1.2 s looking
        // up at it.
        say.effect("snow");
        say.loop("look_up", 1.2);
        if (rumpel) {
            say.play("giggle");
            say.emote("snow");
        } else {
            duoRing();
        }
    } else if (category == "dragon") {
        say.play("startle");
        say.emote("bang");
    } else if (category == "gift") {
        if (rumpel) {
            say.loop("scheme", 1.5);
        } else {
            say.play("tongue");
        }
    } else if (category == "sleep") {
        // This branch and the food, love and work ones hold a clip and no emote: when the atlas
        // lacks that clip, nothing at all is queued for the word.
        say.play("stretch_yawn");
    } else if (category == "food") {
        say.loop("munch", 3.0);
    } else if (category == "love") {
        say.play(own);
    } else if (category == "work") {
        say.loop("exhausted", 4.0);
    } else {
        // Any category without a branch of its own, an empty one included, ends here, so an
        // unknown word still gets at least the heart.
        say.play("blink");
        say.emote("heart");
    }
}

namespace {

// The banner names Rumpelstiltskin: he stamps with rage, Krampus mocks, the others wonder.
void rumpelName(PetBrain& b, const Say& say, const std::function<void()>& stomp) {
    switch (b.sp.kind) {
        case PetKind::rumpel:
            say.emote("bang");
            // Called here, while the chain is being built, so the stamp's steps land between the
            // "bang" and the "angry" emote; the second call puts another stamp after it.
            stomp();
            say.emote("angry");
            stomp();
            b.add(PetStep::play("shake"));
            return;
        case PetKind::krampus:
            say.play("tongue");
            say.emote("tongue");
            return;
        case PetKind::ducks:
            say.play("quack");
            say.emote("question");
            return;
        case PetKind::santa:
            say.loop("beard_stroke", 1.2);
            say.emote("question");
            return;
        default:
            // Kinds without a case of their own, such as the cat or the fox, look up for a second
            // before the question mark appears.
            say.loop("look_up", 1.0);
            say.emote("question");
            return;
    }
}

// Gold, straw or the spinning wheel: Rumpelstiltskin schemes and gold glitters.
void gold(PetBrain& b, const Say& say) {
    switch (b.sp.kind) {
        case PetKind::rumpel:
            say.loop("scheme", 1.5);
            // Placed after the scheming loop, so the glitter starts once its 1.5 s are over, or at
            // once when the atlas has no "scheme".
            say.effect("gold");
            say.emote("sparkle");
            say.play("giggle");
            return;
        case PetKind::capybara:
            // The one reaction to gold without an emote; it rests on the "chew" clip alone.
            say.loop("chew", 2.0);
            return;
        case PetKind::ducks:
            say.play("peck");
            say.emote("sparkle");
            return;
        case PetKind::dragon:
            say.loop("sniff", 1.0);
            say.emote("sparkle");
            say.play("nudge");
            return;
        default:
            say.loop("look_up", 1.0);
            say.emote("sparkle");
            return;
    }
}

}  // namespace

// Runs for every kind, so each branch switches on the kind and has a default. Three topics are
// matched by name; the bells are the final else, which therefore also takes any topic not matched
// before.
void PetBrain::duoWordAll(const std::string& topic) {
    const Say say{*this};
    if (topic == "rumpelName") {
        // The lambda may hold the bare this pointer because rumpelName calls it before returning
        // and does not keep it.
        rumpelName(*this, say, [this] { duoStomp(); });
    } else if (topic == "gold") {
        gold(*this, say);
    } else if (topic == "krampusName") {
        switch (sp.kind) {
            case PetKind::krampus:
                duoRing();
                say.play("tongue");
                say.emote("heart");
                break;
            case PetKind::rumpel:
                duoShh();
                break;
            case PetKind::ducks:
                say.play("startle");
                say.emote("bang");
                // Comes last, so the squad hops only after the leading duck's startle and emote
                // have had their turn.
                say.hop();
                break;
            case PetKind::santa:
                say.play("laugh");
                say.emote("bell");
                break;
            default:
                say.play("startle");
                say.emote("bang");
                break;
        }
    } else {
        switch (sp.kind) {
            case PetKind::krampus:
                duoRing();
                // The short pause keeps the two rings apart.
                add(PetStep::loop("idle", 0.3));
                duoRing();
                break;
            case PetKind::ducks:
                say.play("quack");
                say.emote("bell");
                say.hop();
                break;
            case PetKind::santa:
                say.play("wave");
                say.play("laugh");
                say.emote("bell");
                break;
            default:
                say.loop("look_up", 1.0);
                say.emote("bell");
                break;
        }
    }
}

}  // namespace tessaline
