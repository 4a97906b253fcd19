/*
 * Drives trails and particle bursts directly with chosen times, so ages and distances can be
 * worked out by hand and no scene is needed. A trail is updated with the head's position and the
 * absolute time, while a particle simulation is stepped by elapsed seconds.
 */
#include "platform/render/particles.h"
#include "platform/render/trail.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(TrailTest, KeepsSpacedPointsAndAgesThemOut) {
    Trail t;
    t.time = 0.5f;
    t.minVertexDistance = 1.0f;
    for (int i = 0; i <= 10; ++i)
        t.Update(Vec3(0.25f * i, 0, 0), 0.02f * i); // 2.5 units in 0.2 s
    // One point per unit travelled plus the tail anchor and the head.
    EXPECT_GE(t.Points().size(), 3u);
    EXPECT_LE(t.Points().size(), 5u);
    EXPECT_EQ(t.Points().back().position, Vec3(2.5f, 0, 0)) << "the last point follows the head";
    EXPECT_EQ(t.Points().front().position, Vec3(0)) << "the tail starts where the trail began";
    // Standing still: everything older than `time` drops off.
    t.Update(Vec3(2.5f, 0, 0), 0.65f);
    // At time 0.65 with a life of 0.5, only points born at 0.15 or later may remain.
    for (const auto& p : t.Points())
        EXPECT_LE(0.65f - p.born, t.time);
    // With emission off, the update adds no point at the new head, and by time 5 all the earlier
    // ones have expired.
    t.emitting = false;
    t.Update(Vec3(9, 0, 0), 5.0f);
    EXPECT_TRUE(t.Points().empty());
    t.emitting = true;
    t.Update(Vec3(1, 1, 1), 6.0f);
    t.Clear();
    EXPECT_TRUE(t.Points().empty());
}

TEST(ParticleTest, BurstLivesOutItsLifetimeWithinTheSpread) {
    ParticleSimulation e(42);
    e.settings.lifetime = Vec2(0.5f, 1.0f);
    // Equal ends of the range give every particle a speed of exactly 2, so with gravity and drag
    // at zero the distances below are exact.
    e.settings.speed = Vec2(2, 2);
    e.settings.spreadAngle = 30;
    e.settings.gravity = 0;
    e.settings.drag = 0;
    e.settings.maxParticles = 100;
    e.Burst(150, Vec3(0), Vec3(0, 0, 1));
    ASSERT_EQ(e.Particles().size(), 100u) << "capped at maxParticles";
    for (const auto& p : e.Particles()) {
        EXPECT_LE(Angle(p.velocity, axis::Forward), 30.01f);
        EXPECT_NEAR(Length(p.velocity), 2.0f, 1e-4f);
    }
    e.Step(0.25f);
    ASSERT_EQ(e.Particles().size(), 100u);
    const auto& p = e.Particles()[0];
    // 2 units/s * 0.25 s = 0.5 from the origin.
    EXPECT_NEAR(Length(p.position), 0.5f, 1e-4f);
    EXPECT_LT(e.ColorOf(p).w, e.settings.startColor.w); // fading
    EXPECT_LT(e.SizeOf(p), p.size);
    // The total of 1.05 s is past the longest lifetime of 1 s.
    e.Step(0.8f);
    EXPECT_FALSE(e.Alive());
}

} // namespace
