// A bar editor mounted in a host with its own dropdown menu center, over the model of the test,
// under the manual clock and the recording desktop, with the accessibility lookups the bar tab
// tests share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/kit/UI2Menu.h"
#include "main/kit/UI2Root.h"
#include "main/kit/UI2Section.h"
#include "main/model/BarModel.h"
#include "main/panel/BarTab.h"
#include "platform/base/UserDefaults.h"
#include "platform/views/Host.h"
#include "platform/views/Views.h"
#include "tests/main/kit/KitSoundFixture.h"

class BarTabTest : public KitSoundTest {
  protected:
    void SetUp() override {
        KitSoundTest::SetUp();
        tessaline::UI2Live::resetForTesting();
        owned_ = std::make_unique<tessaline::BarModel>();
        menu_ = std::make_shared<tessaline::UI2MenuCenter>();
    }
    void TearDown() override {
        host_.reset();
        owned_.reset();
        tessaline::UI2Live::resetForTesting();
        KitSoundTest::TearDown();
    }
    tessaline::BarModel& model() { return *owned_; }
    // The tab with every part, its import answered by `answer` when the test set one.
    tessaline::BarTab tab(std::set<tessaline::BarTab::Part> parts = {tessaline::BarTab::Part::themes,
                                                                     tessaline::BarTab::Part::music,
                                                                     tessaline::BarTab::Part::look},
                          int gridCols = 2) {
        return tessaline::BarTab{
            .model = owned_.get(),
            .edit = [this](tessaline::ThemeDraft d) { drafts_.push_back(d); },
            .setSticky = [this](bool on) { sticky_.push_back(on); },
            .parts = std::move(parts),
            .gridCols = gridCols,
            .importer = [this](tessaline::ThemeStore::ImportCompletion done) {
                pending_ = std::move(done);
            }};
    }
    views::Host& mount(const tessaline::BarTab& barTab, views::Size size = {364, 1800},
                       views::ColorScheme scheme = views::ColorScheme::Dark) {
        views::View root = tessaline::ui2MenuHost(
            tessaline::ui2InWindow(views::View(barTab)).frame(size.width, size.height,
                                                              views::Alignment::top()),
            menu_);
        host_ = std::make_unique<views::Host>(
            root, views::HostOptions{.environment = views::Environment{}.with(
                                         views::env::colorScheme, scheme)});
        host_->setSize(size);
        host_->update();
        return *host_;
    }
    void refresh() {
        host_->update();
        tree_ = host_->accessibility();
    }
    const views::AxElement* find(const std::string& label) {
        refresh();
        return tree_.find(label);
    }
    // Every element with that role, depth first.
    std::vector<views::AxElement> withRole(views::AxRole role) {
        refresh();
        std::vector<views::AxElement> out;
        collect(tree_, role, out);
        return out;
    }
    static void collect(const views::AxElement& at, views::AxRole role,
                        std::vector<views::AxElement>& out) {
        if (at.role == role) out.push_back(at);
        for (const auto& child : at.children) collect(child, role, out);
    }
    void clickAt(views::Point p) {
        host_->mouseDown(p);
        host_->mouseUp(p);
        host_->update();
        advance(0.05);  // past the sounds' guard
    }
    void click(const std::string& label) {
        const views::AxElement* e = find(label);
        ASSERT_NE(e, nullptr) << label << " in\n" << tree_.dump();
        clickAt(e->frame.center());
    }
    // Opens a dropdown by its title and returns the rows of its menu.
    std::vector<tessaline::UI2MenuItem> openMenu(const std::string& title) {
        click(title);
        return menu_->items();
    }
    // Chooses row `index` of a dropdown's menu as the menu does: it closes, then the row acts.
    void choose(const std::string& title, std::size_t index) {
        const std::vector<tessaline::UI2MenuItem> rows = openMenu(title);
        ASSERT_LT(index, rows.size());
        menu_->close();
        rows[index].action();
        refresh();
    }

    std::unique_ptr<views::Host> host_;
    std::unique_ptr<tessaline::BarModel> owned_;
    std::shared_ptr<tessaline::UI2MenuCenter> menu_;
    views::AxElement tree_;
    std::vector<tessaline::ThemeDraft> drafts_;
    std::vector<bool> sticky_;
    tessaline::ThemeStore::ImportCompletion pending_;
};
