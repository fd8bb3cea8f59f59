// The layer tree and its model values: tree edits, frames, key paths and keyed values.
#include <gtest/gtest.h>

#include "platform/layers/Layer.h"

namespace {

using layers::Layer;
using layers::LayerRef;

// Exercises the layer tree and the values layers hold, using the layer's own calls with no
// rendering. The tree tests turn sublayers into raw pointers, first to last, so one comparison
// checks both membership and sequence. The rest cover geometry derived from position, anchor and
// transforms, access by string key, and the counters that show whether a layer or its subtree
// changed.
std::vector<const Layer*> order(const Layer& l) {
    std::vector<const Layer*> out;
    for (const auto& s : l.sublayers()) out.push_back(s.get());
    return out;
}

TEST(LayerTree, InsertsMovesAndRemoves) {
    auto root = std::make_shared<Layer>();
    auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>(),
         c = std::make_shared<Layer>();
    root->addSublayer(a);
    root->addSublayer(b);
    root->insertSublayer(c, 0);
    EXPECT_EQ(order(*root), (std::vector<const Layer*>{c.get(), a.get(), b.get()}));
    // c is already a child here: inserting it again moves it, so the list keeps three entries
    // instead of holding c twice.
    root->insertSublayerAbove(c, b.get());
    EXPECT_EQ(order(*root), (std::vector<const Layer*>{a.get(), b.get(), c.get()}));
    root->insertSublayerBelow(c, a.get());
    EXPECT_EQ(order(*root), (std::vector<const Layer*>{c.get(), a.get(), b.get()}));
    EXPECT_EQ(a->superlayer(), root);

    // Moving a layer to another parent takes it out of the first.
    auto other = std::make_shared<Layer>();
    other->addSublayer(a);
    EXPECT_EQ(order(*root), (std::vector<const Layer*>{c.get(), b.get()}));
    EXPECT_EQ(a->superlayer(), other);

    b->removeFromSuperlayer();
    EXPECT_EQ(b->superlayer(), nullptr);
    EXPECT_EQ(order(*root), (std::vector<const Layer*>{c.get()}));

    auto d = std::make_shared<Layer>();
    root->replaceSublayer(c.get(), d);
    EXPECT_EQ(order(*root), (std::vector<const Layer*>{d.get()}));
    EXPECT_EQ(c->superlayer(), nullptr);
}

TEST(LayerTree, RefusesCycles) {
    auto root = std::make_shared<Layer>(), child = std::make_shared<Layer>();
    root->addSublayer(child);
    // root is already above child, so accepting this would close a loop; the call leaves both
    // layers as they were. The next one tries the shortest loop, a layer inside itself.
    child->addSublayer(root);
    root->addSublayer(root);
    EXPECT_EQ(root->superlayer(), nullptr);
    EXPECT_EQ(child->sublayers().size(), 0u);
    EXPECT_EQ(root->sublayers().size(), 1u);
}

TEST(LayerTree, RefusesMasksThatLeadBackToTheLayer) {
    auto root = std::make_shared<Layer>(), child = std::make_shared<Layer>();
    root->addSublayer(child);
    // A mask counts as a link too: root already holds child, so it can't become child's mask.
    child->setMask(root);
    child->setMask(child);
    EXPECT_EQ(child->mask(), nullptr);
    auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>();
    a->setMask(b);
    // a already reaches b through its mask, so the reverse link is refused and the earlier one
    // stays.
    b->setMask(a);
    EXPECT_EQ(a->mask(), b);
    EXPECT_EQ(b->mask(), nullptr);
}

TEST(LayerTree, SuperlayerIsWeak) {
    auto child = std::make_shared<Layer>();
    {
        auto root = std::make_shared<Layer>();
        // root holds child, but child's link back doesn't keep root alive, so root goes when the
        // block ends.
        root->addSublayer(child);
    }
    EXPECT_EQ(child->superlayer(), nullptr);
}

TEST(LayerGeometry, FrameFollowsPositionAnchorAndTransform) {
    Layer l;
    l.setBounds({0, 0, 40, 20});
    l.setAnchorPoint({0.5, 0});
    l.setPosition({100, 10});
    // x = 100 − 0.5 × 40 = 80, and y = 10 − 0 × 20 = 10.
    EXPECT_EQ(l.frame(), (gfx::Rect{80, 10, 40, 20}));
    l.setTransform(layers::Transform3D::scale(2, 2));
    // Scaling keeps the anchor at (100, 10): the width becomes 80, so x = 100 − 0.5 × 80 = 60.
    EXPECT_EQ(l.frame(), (gfx::Rect{60, 10, 80, 40}));
    l.setTransform({});
    // Setting the frame works back through the anchor, still (0.5, 0): position.x = 0 + 0.5 × 10 =
    // 5.
    l.setFrame({0, 0, 10, 10});
    EXPECT_EQ(l.position(), (gfx::Point{5, 0}));
    EXPECT_EQ(l.bounds().size, (gfx::Size{10, 10}));
}

TEST(LayerGeometry, ConvertsPointsThroughTheTree) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 200, 100});
    root->setSublayerTransform(layers::Transform3D::translation(10, 60));
    auto child = std::make_shared<Layer>();
    child->setBounds({0, 0, 10, 10});
    child->setPosition({5, 5});
    root->addSublayer(child);
    // Centred on (5, 5), the child has its origin at (0, 0) before the sublayer transform moves it
    // to (10, 60). The next check takes the inverse way.
    EXPECT_EQ(child->convertPoint({0, 0}, root.get()), (gfx::Point{10, 60}));
    EXPECT_EQ(root->convertPoint({10, 60}, child.get()), (gfx::Point{0, 0}));
}

TEST(LayerKeyPaths, ReadAndWriteModelValues) {
    Layer l;
    EXPECT_TRUE(l.setValue("position.x", 3.0));
    EXPECT_TRUE(l.setValue("bounds.size.width", 8.0));
    EXPECT_TRUE(l.setValue("backgroundColor", gfx::Color::rgba(1, 0, 0)));
    EXPECT_TRUE(l.setValue("contentsRect", gfx::Rect{0.5, 0, 0.5, 1}));
    EXPECT_EQ(l.position().x, 3);
    EXPECT_EQ(l.bounds().size.width, 8);
    EXPECT_EQ(l.backgroundColor(), gfx::Color::rgba(1, 0, 0));
    EXPECT_EQ(std::get<gfx::Rect>(*l.value("contentsRect")), (gfx::Rect{0.5, 0, 0.5, 1}));
    // An unknown path reads as empty and its write returns false, so a caller can notice a
    // misspelt key.
    EXPECT_FALSE(l.value("nonsense"));
    EXPECT_FALSE(l.setValue("nonsense", 1.0));
}

TEST(LayerKeyedValues, StoreTheCallersValuesByType) {
    Layer l;
    l.setKeyedValue("decorKind", std::string("garland"));
    l.setKeyedValue("decorGen", 3.0);
    l.setKeyedValue("decorReduced", true);
    l.setKeyedValue("decorGeom", std::vector<double>{1, 2, 3, 4});
    EXPECT_EQ(l.string("decorKind"), "garland");
    EXPECT_EQ(l.number("decorGen"), 3.0);
    EXPECT_EQ(l.boolean("decorReduced"), true);
    EXPECT_EQ(l.number("decorKind"), std::nullopt);  // wrong type reads as absent
    // A second set under the same name replaces the value.
    l.setKeyedValue("decorGen", 4.0);
    EXPECT_EQ(l.number("decorGen"), 4.0);
    l.removeKeyedValue("decorGen");
    EXPECT_EQ(l.keyedValue("decorGen"), nullptr);
    // Presentation copies carry the values.
    EXPECT_EQ(l.clone()->string("decorKind"), "garland");
}

TEST(LayerVersion, CountsUpOnChanges) {
    auto root = std::make_shared<Layer>();
    const auto v0 = root->version();
    root->setOpacity(0.5);
    EXPECT_GT(root->version(), v0);
    const auto v1 = root->version();
    const auto t1 = root->treeVersion();
    root->addSublayer(std::make_shared<Layer>());
    // A new child leaves root's own counter alone and shows in treeVersion, so code watching a
    // whole subtree must compare that one.
    EXPECT_EQ(root->version(), v1);
    EXPECT_GT(root->treeVersion(), t1);
}

TEST(LayerVersion, SettingTheValueAPropertyHoldsIsNoChange) {
    auto layer = std::make_shared<Layer>();
    layer->setOpacity(0.5);
    layer->setPosition({3, 4});
    layer->setHidden(true);
    const auto image = gfx::Image::fromRGBA(1, 1, std::vector<std::uint8_t>(4, 255).data(), 4,
                                            gfx::AlphaMode::Straight);
    layer->setContents(image);
    const auto v = layer->version();
    layer->setOpacity(0.5);
    layer->setPosition({3, 4});
    layer->setHidden(true);
    layer->setContents(image);
    EXPECT_EQ(layer->version(), v) << "a sprite at rest leaves nothing to redraw";
    layer->setPosition({3, 4.5});
    EXPECT_GT(layer->version(), v);
}

}  // namespace
