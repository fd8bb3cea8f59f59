/*
 * Turns the settings model and the controller's card state into one PeekContent value. make picks
 * the open tab, takes its chip ids from the frozen rows or computes and freezes them, then fills
 * in the pet, palette, music and finished chips. The row of ids can therefore be older than the
 * rest, which is read from the model afresh on each call. The music and pet parts take the state
 * they need and leave it unchanged.
 */
#include "main/notch/PeekCardContent.h"

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/notch/PeekChips.h"
#include "main/notch/PeekText.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

std::vector<std::string> chipIDs(const BarModel& model, PeekCardState& state,
                                 PeekContent::Tab tab) {
    // A frozen row wins, even an empty one: a theme or recent list that changes later does not
    // reach it until `state.frozen` is emptied.
    if (const auto frozen = state.frozen.find(tab); frozen != state.frozen.end()) {
        return frozen->second;
    }
    std::vector<std::string> ids;
    switch (tab) {
        case PeekContent::Tab::themes:
            ids = PeekChips::themes(model.presetID(), state.recent);
            break;
        case PeekContent::Tab::music:
            ids = PeekChips::equalizers(model.musicPresetID());
            break;
        case PeekContent::Tab::decor:
            ids = PeekChips::decors(model.decor());
            break;
    }
    state.frozen[tab] = ids;
    return ids;
}

// Empty on the themes or music tab while the model is in another mode, so a preset not in use is
// not marked. Read fresh, so the mark can move along a frozen row.
std::string currentChip(const BarModel& model, PeekContent::Tab tab) {
    switch (tab) {
        case PeekContent::Tab::themes:
            return model.mode() == Mode::theme ? model.presetID() : std::string();
        case PeekContent::Tab::music:
            return model.mode() == Mode::music ? model.musicPresetID() : std::string();
        case PeekContent::Tab::decor:
            return std::string(model.decor().rawValue());
    }
    return {};
}

std::optional<PeekContent::Music> fromModel(const BarModel& model) {
    const auto& track = model.music();
    // An untitled track counts as none, because the override and the hold are matched by title;
    // music() then falls back to the one-shot read.
    if (model.mode() != Mode::music || !track || track->title.empty()) return std::nullopt;
    return PeekContent::Music{.title = track->title,
                              .artist = track->artist.empty() ? track->album : track->artist,
                              .art = track->artwork,
                              .playing = track->playing,
                              .start = track->start,
                              .pos = track->pos,
                              .duration = track->duration};
}

}  // namespace

std::optional<PeekContent::Music> PeekCardContent::music(const BarModel& model,
                                                         const PeekCardState& state,
                                                         double mediaNow) {
    auto candidate = fromModel(model);
    if (!candidate) candidate = state.playing;
    if (!candidate) return std::nullopt;
    // Applied before the visibility test below, so a track paused by the override stays on the
    // card only if its title is held. With `until` at 100 it works at 99.9 and has lapsed at 100.
    if (const auto& o = state.playOverride;
        o && o->title == candidate->title && mediaNow < o->until) {
        candidate->playing = o->playing;
    }
    if (candidate->playing || state.heldTitle == candidate->title) return candidate;
    return std::nullopt;
}

std::optional<PeekContent::Pet> PeekCardContent::pet(PetKind chosen, const PeekLivePet& live,
                                                     int petTurn) {
    if (chosen == PetKind::off) return std::nullopt;
    // A live pet of another kind lends neither its mood nor its portrait.
    const bool own = live.brain != nullptr && live.kind == chosen;
    const auto mood =
        PeekMood::key(own ? std::optional(PeekMood::of(*live.brain)) : std::nullopt, chosen);
    gfx::ImageRef portrait = own && live.body ? PeekPet::live(*live.body) : nullptr;
    if (!portrait) portrait = PeekPet::still(chosen, "idle");
    // Turn 0 offers stroking, 1 playing, 2 stroking again.
    const bool play = petTurn % 2 != 0;
    return PeekContent::Pet{.name = PeekText::petName(chosen, std::nullopt),
                            .mood = tr(mood),
                            .portrait = std::move(portrait),
                            .action = play ? tr("Поиграть") : tr("Погладить"),
                            .play = play};
}

PeekContent PeekCardContent::make(const BarModel* model, PeekCardState& state,
                                  const PeekLivePet& live, double mediaNow) {
    PeekContent content;
    if (model == nullptr) return content;
    content.tab = state.tab.value_or(PeekContent::Tab::themes);
    const auto ids = chipIDs(*model, state, content.tab);
    content.currentID = currentChip(*model, content.tab);
    content.pet = pet(model->pet(), live, state.petTurn);
    // The palette goes by shownMode, the chip mark by mode, so the two can differ.
    content.palette =
        (model->shownMode() == Mode::music ? model->musicPreset() : model->preset()).colors;
    content.music = music(*model, state, mediaNow);
    content.tabTitles = PeekText::tabs(std::nullopt);
    content.chips = PeekChips::build(content.tab, ids, !model->lightText(), std::nullopt);
    return content;
}

}  // namespace tessaline
