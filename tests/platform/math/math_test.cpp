#include "platform/math/math.h"

#include "support/expect_near.h"

#include <gtest/gtest.h>

using namespace platform;


TEST(Rotation, ConventionsTable) {
    struct Case {
        Vec3 euler;
        Vec3 input, expected;
    } cases[] = {
        {{0, 90, 0}, axis::Forward, axis::Right},   // positive yaw turns +z toward +x
        {{90, 0, 0}, axis::Forward, -axis::Up},     // positive pitch turns +z toward -y (down)
        {{0, 0, 90}, axis::Right, axis::Up},        // positive roll turns +x toward +y
        {{0, -90, 0}, axis::Forward, -axis::Right},
        {{30, 90, 0}, axis::Forward, {0.8660254f, -0.5f, 0}}, // roll, then pitch, then yaw
        {{0, 90, 90}, axis::Right, axis::Up},                 // roll first: +x -> +y, yaw keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Rotation, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 358, 0}, {0, 358, 0}},
        {{90, 45, 0}, {90, 45, 0}}, // gimbal lock: roll folds into yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        Vec3 e = EulerAngles(Euler(c.in));
        ExpectNear(e, c.out, 2e-2f);
        EXPECT_LT(e.x, 360.0f);
        EXPECT_GE(e.y, 0.0f);
    }
}

TEST(Rotation, LookRotationAndRotateTowards) {
    Quat q = LookRotation({1, 0, 1});
    ExpectNear(q * axis::Forward, Normalize(Vec3(1, 0, 1)));
    ExpectNear(EulerAngles(q), {0, 45, 0});
    ExpectNear(LookRotation({0, 1, 0}) * axis::Forward, axis::Up); // forward parallel to up still works
    EXPECT_NEAR(Angle(LookRotation(Vec3(0)), QuatIdentity), 0, 1e-4f);

    Quat to = Euler(0, 90, 0);
    Quat step = RotateTowards(QuatIdentity, to, 30);
    EXPECT_NEAR(Angle(QuatIdentity, step), 30, 1e-2f);
    EXPECT_NEAR(EulerAngles(step).y, 30, 1e-2f);
    EXPECT_NEAR(Angle(RotateTowards(QuatIdentity, to, 500), to), 0, 1e-2f); // never overshoots
}

TEST(Scalars, DeltaAngleAndMoveTowards) {
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(NormalizeAngle(-30), 330);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10);
    ExpectNear(MoveTowards(Vec3(0), Vec3(0, 0, 10), 4), {0, 0, 4});
    ExpectNear(Normalize(Vec3(0)), Vec3(0)); // no NaN
}
