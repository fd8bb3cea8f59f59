// The pixel pool: bytes come back when an image's last holder lets go, never while it is held,
// at most as many as the pool keeps, and images outlive the pool.
#include <gtest/gtest.h>

#include "platform/gfx/PixelPool.h"

using namespace gfx;

namespace {

// A 4 × 2 image in `pool` whose every byte is `fill`.
ImageRef pooledImage(PixelPool& pool, std::uint8_t fill) {
    std::vector<std::uint8_t> bytes = pool.take(4 * 4 * 2);
    std::fill(bytes.begin(), bytes.end(), fill);
    return pool.wrap(4, 2, std::move(bytes), 16);
}

}  // namespace

TEST(PixelPool, ADroppedImagesBytesServeTheNextImage) {
    auto pool = PixelPool::make(2);
    ImageRef first = pooledImage(*pool, 10);
    ASSERT_TRUE(first);
    const std::uint8_t* bytes = first->data();
    first.reset();
    EXPECT_EQ(pool->spareCount(), 1u);
    ImageRef second = pooledImage(*pool, 20);
    EXPECT_EQ(second->data(), bytes);
    EXPECT_EQ(second->pixel(1, 1).a, 20);
    EXPECT_EQ(pool->allocations(), 1u);
}

TEST(PixelPool, AHeldImageKeepsItsBytesWhoeverHoldsIt) {
    auto pool = PixelPool::make(2);
    ImageRef shown = pooledImage(*pool, 10);
    // A second holder (a layer and a compositor's snapshot) keeps the bytes from the pool too.
    ImageRef copy = shown;
    shown.reset();
    ImageRef next = pooledImage(*pool, 20);
    EXPECT_NE(next->data(), copy->data());
    EXPECT_EQ(copy->pixel(0, 0).a, 10) << "a held image was written over";
    EXPECT_EQ(pool->allocations(), 2u);
}

TEST(PixelPool, KeepsNoMoreSpareBuffersThanItsCapacity) {
    auto pool = PixelPool::make(2);
    std::vector<ImageRef> alive;
    for (int i = 0; i < 5; ++i) alive.push_back(pooledImage(*pool, 1));
    alive.clear();
    EXPECT_EQ(pool->spareCount(), 2u);
    EXPECT_EQ(pool->allocations(), 5u);
}

TEST(PixelPool, ASpareTooSmallIsNotHandedOut) {
    auto pool = PixelPool::make(2);
    pooledImage(*pool, 1).reset();
    const std::vector<std::uint8_t> larger = pool->take(4 * 4 * 8);
    EXPECT_EQ(larger.size(), 4u * 4 * 8);
    EXPECT_EQ(pool->allocations(), 2u);
    EXPECT_EQ(pool->spareCount(), 1u);
}

TEST(PixelPool, ImagesOutliveThePoolAndRefuseBadSizes) {
    auto pool = PixelPool::make(2);
    ImageRef image = pooledImage(*pool, 30);
    EXPECT_FALSE(pool->wrap(4, 2, pool->take(8), 16)) << "too few bytes for the rows";
    EXPECT_FALSE(pool->wrap(0, 2, pool->take(32), 16));
    pool.reset();
    EXPECT_EQ(image->pixel(3, 1).a, 30);
    image.reset();  // nothing to give back to; the bytes are freed
}

// Images that grow (a bar whose render scale rose) fit none of the spares left from the smaller
// ones; the larger buffers given back take their places, so the pool serves the new size
// without allocating again.
TEST(PixelPool, LargerBuffersGivenBackTakeThePlacesOfSmallerSpares) {
    auto pool = PixelPool::make(2);
    {
        ImageRef a = pooledImage(*pool, 1), b = pooledImage(*pool, 2);
    }
    ASSERT_EQ(pool->spareCount(), 2u);
    const auto largeImage = [&pool] {
        return pool->wrap(4, 8, pool->take(4 * 4 * 8), 16);
    };
    {
        ImageRef a = largeImage(), b = largeImage();
        ASSERT_TRUE(a && b);
    }
    const std::size_t made = pool->allocations();
    EXPECT_EQ(made, 4u);
    EXPECT_EQ(pool->spareCount(), 2u);
    for (int frame = 0; frame < 10; ++frame) {
        ImageRef shown = largeImage(), inFlight = largeImage();
        ASSERT_TRUE(shown && inFlight);
    }
    EXPECT_EQ(pool->allocations(), made) << "the small spares kept the larger buffers out";
    // A smaller image is served from a larger spare.
    ImageRef small = pooledImage(*pool, 3);
    EXPECT_EQ(pool->allocations(), made);
    EXPECT_EQ(small->pixel(3, 1).a, 3);
}
