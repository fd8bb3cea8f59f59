// For the extras tab's tests: a notched simulated desktop that records the clicks, the build's
// bundle (decoration packs, fonts, sounds), a fresh model and one host for the view under test,
// with helpers that click, type and paste into it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "main/decor/Decor.h"
#include "main/decor/DecorPack.h"
#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/panel/BarRoom.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"

class ExtrasTabTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
        tessaline::Decor::resetForTesting();
        tessaline::DecorPack::resetForTesting();
        // The interface in its source language, so the tests read the texts as written.
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("ru")});
        tessaline::L10n::reloadForTesting();
        model_ = std::make_unique<tessaline::BarModel>();
    }
    void TearDown() override {
        host_.reset();
        model_.reset();
        tessaline::BarRoom::simWidest().reset();
        tessaline::DecorPack::resetForTesting();
        tessaline::Decor::resetForTesting();
        KitSoundTest::TearDown();
        tessaline::L10n::reloadForTesting();
    }
    tessaline::BarModel& model() { return *model_; }

    // The clicks played, by name: the build's bundle holds the click files ("ui_on.wav") once
    // the sounds target has been built, and the synthesised clicks ("ui_on") before; either is
    // the same click.
    std::vector<std::string> sounds() const {
        std::vector<std::string> names = KitSoundTest::sounds();
        for (std::string& name : names) {
            if (name.ends_with(".wav")) name.resize(name.size() - 4);
        }
        return names;
    }

    views::Host& mount(views::View content, views::Size size = {420, 1500},
                       views::ColorScheme scheme = views::ColorScheme::Dark) {
        views::HostOptions options{.environment =
                                       views::Environment{}.with(views::env::colorScheme, scheme)};
        options.services.pasteboardString = [this] { return pasteboard_; };
        host_ = std::make_unique<views::Host>(
            content.frame(size.width, size.height, views::Alignment::top()), std::move(options));
        host_->setSize(size);
        host_->update();
        return *host_;
    }
    bool shows(const std::string& id) const { return host_->frameOf(id).has_value(); }
    void click(const std::string& id) {
        const auto frame = host_->frameOf(id);
        ASSERT_TRUE(frame) << id << "\n" << host_->dump();
        host_->mouseDown(frame->center());
        host_->mouseUp(frame->center());
        settle();
    }
    void type(const std::string& text) {
        host_->keyDown(views::KeyPress::character(text));
        settle();
    }
    void paste(const std::string& text) {
        pasteboard_ = text;
        host_->keyDown(views::KeyPress::character("v", views::kCommandKey));
        settle();
    }
    void settle() {
        host_->update();
        advance(0.05);
        host_->update();
    }

    std::unique_ptr<views::Host> host_;
    std::unique_ptr<tessaline::BarModel> model_;
    std::optional<std::string> pasteboard_;
};
