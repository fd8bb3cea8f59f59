// PeekPanels: the notch card's two windows on the desktop. The catcher panel lies over the
// notch (or the free middle of the menu bar), reports the pointer entering, leaving and
// clicking, and draws the neck, the black strip that joins the notch to the open card. The card
// panel hangs under the menu bar and shows the card as one bitmap on a sliding layer, draws
// hover highlights and turns clicks into taps. Owned by the controller (NotchPeek), which it
// reports to; both panels are made on first use and kept. Main thread only.
#pragma once

#include <memory>

#include "main/notch/NotchPeek.h"
#include "platform/desk/Window.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class PeekPanels final : public PeekWindows {
  public:
    static constexpr int kLevel = 26;
    static constexpr double kSlideWidth = 350;

    PeekPanels();
    ~PeekPanels() override;

    void attach(NotchPeek& owner) override { owner_ = &owner; }
    void placeCatcher(const desk::Rect& frame, double neckHeight) override;
    void removeCatcher() override;
    void showNeck(bool on, double duration) override;
    bool makeCard() override;
    bool hasCard() const override { return card_ != nullptr; }
    void setCardFrame(const desk::Rect& frame) override;
    std::optional<desk::Rect> cardFrame() const override {
        if (!card_) return std::nullopt;
        return card_->frame();
    }
    void present(const PeekContent& content, double centerX, double scale) override;
    void update(const PeekContent& content) override;
    const PeekContent* content() const override { return content_ ? &*content_ : nullptr; }
    std::optional<double> layoutHeight() const override;
    bool catcherShown() const override { return catcher_ && catcher_->isVisible(); }
    bool cardShown() const override { return card_ && card_->isVisible(); }
    void orderCardFront() override;
    void orderCardOut() override;
    void animateIn(double notchWidth, bool fromCurrent, std::function<void()> done) override;
    void animateOut(std::function<void()> done) override;
    void stopAnimations() override;

    // Tests: the panels as the desktop sees them.
    desk::Panel* catcherPanel() const { return catcher_.get(); }
    desk::Panel* cardPanel() const { return card_.get(); }
    // The card's picture as the face layer shows it; none before the first present.
    gfx::ImageRef face() const { return face_ ? face_->contents() : nullptr; }

  private:
    static std::unique_ptr<desk::Panel> makePanel(const desk::Rect& frame, const char* title);
    void makeCatcher(const desk::Rect& frame);
    void cardMouse(const desk::Event& event);
    void setHover(std::optional<PeekHit> hover);
    void drawFace();

    NotchPeek* owner_ = nullptr;
    std::unique_ptr<desk::Panel> catcher_;
    std::shared_ptr<layers::Layer> catcherRoot_, neck_;
    std::unique_ptr<desk::Panel> card_;
    std::shared_ptr<layers::Layer> cardRoot_, slide_, shade_, face_;
    std::optional<PeekContent> content_;
    std::optional<PeekArt::Layout> lay_;
    std::optional<PeekHit> hover_;
    desk::Rect body_;
    double scale_ = 2;
    layers::Transform3D hiddenTransform_;
};

}  // namespace tessaline
