/*
 * Checks click ripples and notification waves against explicit times, so no case waits on a real
 * clock. Ripples go in through add and come out of pack as position and age pairs; waves go in
 * through fire and are read back as a start or an age per slot. Both use -1 for an empty place.
 */
#include "main/render/Ripples.h"

#include <gtest/gtest.h>

#include "main/render/NotificationWaves.h"

namespace tessaline {
namespace {

TEST(Ripples, NoRipplesPackAsMinusOne) {
    Ripples ripples;
    const auto lanes = ripples.pack(10);
    for (float v : lanes) EXPECT_EQ(v, -1.0f);
}

TEST(Ripples, PackOldestFirstAsPositionAndAge) {
    Ripples ripples;
    ripples.add(100, 10.0);
    ripples.add(250, 10.5);
    const auto lanes = ripples.pack(11.0);
    const std::array<float, 8> expected{100, 1.0f, 250, 0.5f, -1, -1, -1, -1};
    EXPECT_EQ(lanes, expected);
}

TEST(Ripples, FifthClickReplacesTheOldest) {
    Ripples ripples;
    // The clicks fall at 10.0 to 10.8 s, so at 11.0 the first is only 1.0 s old: it goes for lack
    // of room, not by expiry.
    for (int i = 0; i < 5; ++i) ripples.add(10.0 * (i + 1), 10.0 + 0.2 * i);
    const auto lanes = ripples.pack(11.0);
    EXPECT_EQ(ripples.list().size(), 4u);
    EXPECT_EQ(lanes[0], 20.0f);  // the first click is gone
    EXPECT_EQ(lanes[6], 50.0f);
    EXPECT_FLOAT_EQ(lanes[7], 0.2f);
}

TEST(Ripples, ExpireAfterTheirLifetime) {
    Ripples ripples;
    ripples.add(100, 0.5);
    ripples.add(200, 0.8);
    // 1.3 s old still shows; 1.31 s old does not.
    auto lanes = ripples.pack(1.8);
    EXPECT_EQ(lanes[0], 100.0f);
    lanes = ripples.pack(1.81);
    // The survivor moves up to the first pair, and pack also removes the expired ripple from the
    // list.
    EXPECT_EQ(lanes[0], 200.0f);
    EXPECT_EQ(lanes[2], -1.0f);
    EXPECT_EQ(ripples.list().size(), 1u);
}

TEST(NotificationWaves, BothSlotsStartFree) {
    NotificationWaves waves;
    EXPECT_EQ(waves.firstAge(0), -1);
    EXPECT_EQ(waves.secondAge(0), -1);
}

TEST(NotificationWaves, ThirdWaveWithinTheWindowRestartsTheFirstSlot) {
    NotificationWaves waves;
    waves.fire(10.0);
    waves.fire(10.5);
    EXPECT_DOUBLE_EQ(waves.firstAge(11.0), 1.0);
    EXPECT_DOUBLE_EQ(waves.secondAge(11.0), 0.5);
    // Both slots are busy here, at 1.8 s and 1.3 s old, so the older wave gives way.
    waves.fire(11.8);
    EXPECT_EQ(waves.firstStart(), 11.8);
    EXPECT_EQ(waves.secondStart(), 10.5);
}

TEST(NotificationWaves, SlotIsFreeAfterOnePointNineSeconds) {
    NotificationWaves waves;
    waves.fire(10.0);
    waves.fire(11.0);
    waves.fire(11.9);  // the first wave is 1.9 s old: its slot is free again
    EXPECT_EQ(waves.firstStart(), 11.9);
    EXPECT_EQ(waves.secondStart(), 11.0);
    waves.fire(12.95);  // first busy (1.05 s), second 1.95 s old: free
    EXPECT_EQ(waves.secondStart(), 12.95);
}

TEST(NotificationWaves, AgeShownForTwoSeconds) {
    NotificationWaves waves;
    waves.fire(10.0);
    EXPECT_DOUBLE_EQ(waves.firstAge(11.99), 1.99);
    EXPECT_EQ(waves.firstAge(12.0), -1);
}

}  // namespace
}  // namespace tessaline
