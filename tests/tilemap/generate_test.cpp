// Level generation: the wall table, floor and box placement, and where the colliders end up.
#include "tile_world.h"

#include "platform/physics/physics_components.h"

#include <set>

namespace tilemap_levels_test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Turns a list of (x, y) cells into a wall map on level z = 0. Cells that are not listed have no
// entry at all.
LevelGenerateLogic::WallMap MapOf(const Cells& cells) {
    LevelGenerateLogic::WallMap map;
    for (auto [x, y] : cells)
        map[{x, y, 0}] = true;
    return map;
}

// Each neighbour that is a wall sets one decimal digit of the code: west 1, south 10, east 100,
// north 1000, then north-west 10000, south-west 100000, south-east 1000000 and north-east
// 10000000. The south-west cell of a 2x2 block has walls to the east, north and north-east, so its
// code is 100 + 1000 + 10000000 = 10001100.
TEST(WallTable, PieceTurnAndBorderFollowTheNeighbours) {
    struct Case {
        const char* what;
        Cells walls;
        std::pair<int, int> probe;
        // The four sides alone choose the template and turn: 0 straight, 1 end, 2 corner, 3 T, 4
        // isolated, 5 crossing. At yaw 0 an end opens north, a corner joins north and east, and a
        // T lacks its south arm; a positive yaw turns the piece clockwise seen from above, north
        // towards east.
        int code, templateIndex;
        float yaw;
        // Diagonals matter only here. A corner loses its border when the cell between its two arms
        // is filled, while a wall on the opposite diagonal leaves it drawn. The T with a diagonal
        // wall and both crossings have none.
        bool border;
    };
    const Case cases[] = {
        {"isolated", {{0, 0}}, {0, 0}, 0, 4, 0, true},
        {"run of three: west end", {{0, 0}, {1, 0}, {2, 0}}, {0, 0}, 100, 1, 90, true},
        {"run of three: middle", {{0, 0}, {1, 0}, {2, 0}}, {1, 0}, 101, 0, 90, true},
        {"run of three: east end", {{0, 0}, {1, 0}, {2, 0}}, {2, 0}, 1, 1, -90, true},
        {"end opening north", {{0, 0}, {0, 1}}, {0, 0}, 1000, 1, 0, true},
        {"end opening south", {{0, 0}, {0, 1}}, {0, 1}, 10, 1, 180, true},
        {"north-south run", {{0, 0}, {0, 1}, {0, 2}}, {0, 1}, 1010, 0, 0, true},
        {"L corner, open", {{0, 0}, {1, 0}, {0, 1}}, {0, 0}, 1100, 2, 0, true},
        {"2x2 block: south-west", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 0}, 10001100, 2, 0, false},
        {"2x2 block: south-east", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, 0}, 11001, 2, -90, false},
        {"2x2 block: north-west", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1}, 1000110, 2, 90, false},
        {"2x2 block: north-east", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, 1}, 100011, 2, 180, false},
        {"corner with the other diagonal filled", {{0, 0}, {1, 0}, {0, 1}, {-1, -1}}, {0, 0}, 101100, 2, 0, true},
        {"T north-east-west, no diagonal", {{1, 1}, {0, 1}, {2, 1}, {1, 2}}, {1, 1}, 1101, 3, 0, true},
        {"T with a diagonal wall", {{1, 1}, {0, 1}, {2, 1}, {1, 2}, {0, 0}}, {1, 1}, 101101, 3, 0, false},
        {"T south-east-north", {{1, 1}, {1, 0}, {2, 1}, {1, 2}}, {1, 1}, 1110, 3, 90, true},
        {"T west-south-east", {{1, 1}, {0, 1}, {1, 0}, {2, 1}}, {1, 1}, 111, 3, 180, true},
        {"T west-south-north", {{1, 1}, {0, 1}, {1, 0}, {1, 2}}, {1, 1}, 1011, 3, -90, true},
        {"crossing", {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}}, {1, 1}, 1111, 5, 0, false},
        {"crossing with diagonals", {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}, {2, 2}, {0, 0}}, {1, 1}, 10101111, 5, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = LevelGenerateLogic::CheckSides(MapOf(c.walls), {c.probe.first, c.probe.second, 0});
        EXPECT_EQ(code, c.code);
        const WallPiece piece = WallPieceFor(code);
        EXPECT_EQ(piece.templateIndex, c.templateIndex);
        EXPECT_FLOAT_EQ(piece.yaw, c.yaw);
        EXPECT_EQ(piece.drawBorder, c.border);
    }
    // Other z levels are not neighbours.
    auto map = MapOf({{0, 0}});
    // This wall lies east of the probed cell but one level up, so the code has to stay 0.
    map[{1, 0, 1}] = true;
    EXPECT_EQ(LevelGenerateLogic::CheckSides(map, {0, 0, 0}), 0);
}

// Finds a direct child by name and world position, since many pieces share a template name.
// Returns null when no child lies within 1e-4 of the place.
Object* ChildNamed(Object& root, const std::string& name, Vec3 at) {
    for (Object* c : root.children())
        if (c->name() == name && glm::distance(c->transform().position(), at) < 1e-4f) return c;
    return nullptr;
}

// The table's highest template index is 5, so a wall preset needs six templates, and one with five
// is too short to build from. The cell at (1, 1) also has the wall at (2, 0) on its south-east
// diagonal, giving 1011001, yet it keeps the corner and turn of a plain block.
TEST(LevelGenerate, WallsTakeTheirTemplateTurnAndBorderAndShortPresetsBuildNothing) {
    // North up: a 2x2 block at (0..1, 1..2), every cell a corner with its border hidden; the
    // five-template wall at (3, 0) builds nothing but still makes (2, 0) an end opening east.
    TileWorld world({{"Walls", {"22..",
                                "22..",
                                "..24"}}});
    world.Generate();
    // Pieces stay readable until the end of the frame in which they were merged.
    EXPECT_EQ(world.Objects().children().size(), 5u);
    // Grid y becomes world z, so cell (x, y) is looked up at (x, 0, y).
    for (auto [x, y, name, yaw] : {std::tuple{0, 1, "W2", 0.0f}, {1, 1, "W2", -90.0f}, {0, 2, "W2", 90.0f},
                                   {1, 2, "W2", 180.0f}, {2, 0, "W1", 90.0f}}) {
        Object* piece = ChildNamed(world.Objects(), name, Vec3(float(x), 0, float(y)));
        ASSERT_TRUE(piece) << name << " at " << x << ", " << y;
        EXPECT_NEAR(Yaw(*piece), yaw, 1e-3f);
        if (Object* border = Tools::FindChild(piece, "Border Inner")) {
            EXPECT_FALSE(border->activeSelf());
        }
    }
    world.Frame();
    EXPECT_EQ(world.Colliders().children().size(), 5u); // none for the short wall
}

// The first string is the northern row: item 0 stands at (0, 1), item 1 at (1, 1) and (0, 0), and
// the dot at (1, 0) builds nothing, which leaves three pieces.
TEST(LevelGenerate, FloorCellsTakeTheFirstTemplateOfTheirOwnItem) {
    TileWorld world({{"Floor", {"01",
                                "1."}}});
    world.Generate();
    ASSERT_EQ(world.Floor().children().size(), 3u);
    EXPECT_TRUE(ChildNamed(world.Floor(), "FA", {0, 0, 1}));
    EXPECT_TRUE(ChildNamed(world.Floor(), "FB", {1, 0, 1}));
    EXPECT_TRUE(ChildNamed(world.Floor(), "FB", {0, 0, 0}));
    for (Object* piece : world.Floor().children())
        EXPECT_NEAR(Yaw(*piece), 0, 1e-4f);
}

TEST(LevelGenerate, BoxesAreRandomTemplatesTurnedByQuartersAndReplayWithTheSeed) {
    // Seeds the generator before the world is built, so every random draw of a run starts from the
    // same state. The result lists each box's template name and quarter turn in child order.
    auto run = [](uint64_t seed) {
        platform::Random::Seed(seed);
        TileWorld world({{"Boxes", {"3333", "3333", "3333", "3333"}}});
        world.Generate();
        std::vector<std::pair<std::string, int>> built;
        for (Object* piece : world.Objects().children()) {
            const float yaw = piece->transform().eulerAngles().y;
            // The remainder folds a full turn back to none: a yaw read as 359.99 rounds to 4
            // quarters and counts as 0, the same as a yaw of 0.
            const int quarter = int(std::lround(yaw / 90)) % 4;
            EXPECT_NEAR(yaw, 90.0f * float(std::lround(yaw / 90)), 1e-3f);
            built.emplace_back(piece->name(), quarter);
        }
        return built;
    };
    const auto first = run(7);
    ASSERT_EQ(first.size(), 16u);
    std::set<std::string> names;
    std::set<int> quarters;
    for (const auto& [name, quarter] : first) {
        names.insert(name);
        quarters.insert(quarter);
    }
    // These two checks need seed 7 to draw all three templates and all four turns within 16 boxes.
    // A change in the number or order of random draws may call for another seed.
    EXPECT_EQ(names, (std::set<std::string>{"B0", "B1", "B2"}));
    EXPECT_EQ(quarters.size(), 4u);
    EXPECT_EQ(run(7), first);
}

TEST(LevelGenerate, CollidersKeepTheirWorldPlacementAfterThePiecesAreMerged) {
    platform::Random::Seed(3);
    // Walls at (0, 0), (1, 0), (0, 1): a corner at yaw 0, an end at -90 (+x turns to +z) and an end at
    // 180. Each collider sits at local (0.25, 0, 0) in its piece. A box stands at (1, 1).
    TileWorld world({{"Walls", {"2.",
                                "22"}},
                     {"Boxes", {".3",
                                ".."}}});
    world.Generate();
    ASSERT_EQ(world.Objects().children().size(), 4u);
    // The walls are built first, so the box is the fourth child. Its turn is random, which is why
    // its collider's place is worked out from its own transform.
    const Object& box = *world.Objects().children()[3];
    // Worked out before the frame runs, because merging destroys the pieces and the box reference
    // is dead afterwards. The end at (1, 0) is turned by -90, which takes (0.25, 0, 0) to (0, 0,
    // 0.25) and puts its collider at (1, 0, 0.25).
    std::vector<Vec3> expected = {{0.25f, 0, 0}, {1, 0, 0.25f}, {-0.25f, 0, 1}, box.transform().TransformPoint({0.25f, 0, 0})};
    world.Frame();
    EXPECT_TRUE(world.Objects().children().empty());
    ASSERT_EQ(world.Colliders().children().size(), expected.size());
    // Compared by index, so the colliders must also keep the order in which their pieces were
    // built.
    for (size_t i = 0; i < expected.size(); ++i) {
        Object* collider = world.Colliders().children()[i];
        EXPECT_EQ(collider->name(), "Collider");
        EXPECT_TRUE(collider->activeInHierarchy());
        EXPECT_NEAR(glm::distance(collider->transform().position(), expected[i]), 0, 1e-4f) << i;
        EXPECT_TRUE(collider->GetComponent<platform::BoxCollider>());
    }
}

} // namespace
} // namespace tilemap_levels_test
