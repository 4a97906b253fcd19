/*
 * Checks that types which describe their own members can be written as JSON, read back, copied,
 * created and looked up by name without code of their own for any of it. A Describe function hands
 * the members to a builder, and TypeOf gives the resulting TypeInfo, which ToJson, FromJson,
 * CopyFields and InitInstance work from. The order and kind of the entries in Describe therefore
 * decide what the tests see: ordinary fields go to JSON in that order after those of the base,
 * while runtime fields, events and operations stay out of it. The sample types live in a
 * namespace, but their registered names leave it out.
 */
#include "platform/math/math.h"
#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

#include <new>

namespace game {

// The numbers have a gap: Fight is third in the list but has the value 4, so a value cannot be
// taken for a position.
enum class Mode { None = 0, Walk = 1, Fight = 4 };
void Describe(platform::EnumBuilder<Mode>& e) {
    e.Value("None", Mode::None).Value("Walk", Mode::Walk).Value("Fight", Mode::Fight);
}

struct Waypoint {
    platform::Vec3 point{0};
    float wait = 0.5f;
    static void Describe(platform::TypeBuilder<Waypoint>& t) {
        t.Field("point", &Waypoint::point);
        t.Field("wait", &Waypoint::wait);
    }
};

// The initialisers are the defaults that the tests read back, and the order in Describe is the
// order of the JSON; a change to either shows in the expected results.
struct Record {
    int32_t levelNumber = 1;
    float Speed = 2.5f;
    std::string Name = "mech";
    bool Loop = true;
    uint32_t Count = 7;
    int64_t Big = 1;
    double Precise = 0.25;
    platform::Vec2 Size{1, 2};
    platform::Vec3 Offset{0, 1, 0};
    platform::Quat Turn{1, 0, 0, 0};
    platform::Color Tint{1, 1, 1, 1};
    Mode State = Mode::Walk;
    std::vector<int32_t> Numbers{1, 2};
    std::vector<Waypoint> Route;
    std::map<std::string, float> Volumes;
    int32_t cached = 0; // runtime only
    static void Describe(platform::TypeBuilder<Record>& t) {
        t.Field("levelNumber", &Record::levelNumber);
        t.Field("Speed", &Record::Speed);
        t.Field("Name", &Record::Name);
        t.Field("Loop", &Record::Loop);
        t.Field("Count", &Record::Count);
        t.Field("Big", &Record::Big);
        t.Field("Precise", &Record::Precise);
        t.Field("Size", &Record::Size);
        t.Field("Offset", &Record::Offset);
        t.Field("Turn", &Record::Turn);
        t.Field("Tint", &Record::Tint);
        t.Field("State", &Record::State);
        t.Field("Numbers", &Record::Numbers);
        t.Field("Route", &Record::Route);
        t.Field("Volumes", &Record::Volumes);
        t.RuntimeField("cached", &Record::cached);
    }
};

struct LevelStore {
    int32_t levelLoop = 0;
    int32_t levelNumber = 0;
    int32_t levelCount = 0;
    static void Describe(platform::TypeBuilder<LevelStore>& t) {
        t.Field("levelLoop", &LevelStore::levelLoop);
        t.Field("levelNumber", &LevelStore::levelNumber);
        t.Field("levelCount", &LevelStore::levelCount);
    }
};

struct Named {
    std::string name;
    void SetName(std::string n) { name = std::move(n); }
};

struct BaseRecord {
    virtual ~BaseRecord() = default;
    int32_t Health = 100;
    // Not described, so it stays out of JSON; the test reads it directly to see that Hit ran.
    int calls = 0;
    void Hit() { ++calls; }
    static void Describe(platform::TypeBuilder<BaseRecord>& t) {
        t.Field("Health", &BaseRecord::Health);
        t.Operation("Hit", &BaseRecord::Hit);
    }
};
struct PlainBase { // no vtable: the derived type's base part does not start at offset 0
    float Armor = 3;
};
// Two bases with data cannot share one offset, so at least one of them starts further into the
// object, and its fields are found only by adding that distance.
struct DerivedRecord : PlainBase, BaseRecord {
    float Shield = 5;
    Named Changed;
    static void Describe(platform::TypeBuilder<DerivedRecord>& t) {
        t.Base<BaseRecord>();
        t.Field("Shield", &DerivedRecord::Shield);
        // In C++ this expression is a pointer to a member of PlainBase, so the field has to be
        // placed relative to DerivedRecord.
        t.Field("Armor", &DerivedRecord::Armor); // a member of another C++ base
        t.Event("Changed", &DerivedRecord::Changed);
    }
};

// A reference alone, references in a vector and a nested struct without any: remapping has to look
// inside containers too.
struct Refs {
    platform::Ref<platform::Object> Target;
    std::vector<platform::Ref<platform::Object>> Others;
    Waypoint Where;
    static void Describe(platform::TypeBuilder<Refs>& t) {
        t.Field("Target", &Refs::Target);
        t.Field("Others", &Refs::Others);
        t.Field("Where", &Refs::Where);
    }
};

struct Undescribed {
    int x = 0;
};

} // namespace game

IRONSTRIDE_REGISTER(game::LevelStore);

using namespace platform;
using game::Record;

TEST(Reflect, RecordWritesFieldsInDeclaredOrderAndReadsBack) {
    Record r;
    r.levelNumber = 4;
    r.Speed = 0.3f;
    r.Turn = Euler(Vec3(10, 90, 0));
    r.Tint = Color(1, 0.5f, 0, 1);
    r.State = game::Mode::Fight;
    r.Route = {{Vec3(1, 2, 3), 2}};
    r.Volumes = {{"music", 0.5f}};
    r.cached = 99;
    std::string json = ToJson(r);
    EXPECT_EQ(json,
              R"({"levelNumber":4,"Speed":0.3,"Name":"mech","Loop":true,"Count":7,"Big":1,"Precise":0.25,)"
              R"("Size":[1.0,2.0],"Offset":[0.0,1.0,0.0],"Turn":[10.0,90.0,0.0],"Tint":[1.0,0.5,0.0,1.0],)"
              R"("State":"Fight","Numbers":[1,2],"Route":[{"point":[1.0,2.0,3.0],"wait":2.0}],)"
              R"("Volumes":{"music":0.5}})");

    Record back;
    std::string error;
    ASSERT_TRUE(FromJson(json, back, &error)) << error;
    EXPECT_EQ(back.levelNumber, 4);
    EXPECT_FLOAT_EQ(back.Speed, 0.3f);
    // A quaternion and its negative are the same turn, so after the trip through Euler angles the
    // dot product may be near 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(back.Turn, r.Turn)), 1.0f, 1e-6f);
    EXPECT_EQ(back.Tint, r.Tint);
    EXPECT_EQ(back.State, game::Mode::Fight);
    ASSERT_EQ(back.Route.size(), 1u);
    EXPECT_EQ(back.Route[0].point, Vec3(1, 2, 3));
    EXPECT_EQ(back.Volumes.at("music"), 0.5f);
    EXPECT_EQ(back.cached, 0); // runtime-only: never written
}

TEST(Reflect, DefaultsComeFromInitialisersAndAbsentMembersKeepThem) {
    const TypeInfo& t = TypeOf<Record>();
    // create returns an untyped pointer that the caller owns.
    std::unique_ptr<Record> fresh(static_cast<Record*>(t.create()));
    EXPECT_EQ(fresh->Speed, 2.5f);
    EXPECT_EQ(fresh->Name, "mech");

    Record r;
    // Members not named keep their values. The last pair of the colour is alpha: hex 80 is 128, so
    // 128 / 255, about 0.502.
    ASSERT_TRUE(FromJson(R"({"Speed": 4, "Tint": "#FF000080", "Size": [3, 4]})", r));
    EXPECT_EQ(r.Speed, 4.0f);
    EXPECT_EQ(r.levelNumber, 1);
    EXPECT_EQ(r.Name, "mech");
    EXPECT_NEAR(r.Tint.w, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(r.Tint.x, 1.0f);
    // Read over the same object: three numbers give a colour with alpha set to 1, not left at the
    // earlier 0.502.
    ASSERT_TRUE(FromJson(R"({"Tint": [0.5, 0.5, 0.5], "State": 1})", r));
    EXPECT_EQ(r.Tint, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(r.State, game::Mode::Walk); // an enumerator's number is accepted too
}

TEST(Reflect, StoredRecordFormat) {
    game::LevelStore s{0, 5, 12};
    EXPECT_EQ(ToJson(s), R"({"levelLoop":0,"levelNumber":5,"levelCount":12})");
    const TypeInfo* found = TypeRegistry::Get().Find("LevelStore");
    ASSERT_NE(found, nullptr);
    // The registry and TypeOf give the same object, so types can be compared by address.
    EXPECT_EQ(found, &TypeOf<game::LevelStore>());
}

TEST(Reflect, TypesWithoutDescribeAreNamedAndEmpty) {
    const TypeInfo& t = TypeOf<game::Undescribed>();
    EXPECT_EQ(t.name, "Undescribed");
    EXPECT_TRUE(t.AllFields().empty());
    EXPECT_EQ(TypeRegistry::Get().Find("Undescribed"), &t);
    EXPECT_EQ(ToJson(game::Undescribed{}), "{}");
}

TEST(Reflect, BaseFieldsComeFirstAtTheRightOffsets) {
    const TypeInfo& t = TypeOf<game::DerivedRecord>();
    ASSERT_EQ(t.AllFields().size(), 3u);
    EXPECT_EQ(t.AllFields()[0].name, "Health");
    EXPECT_TRUE(t.IsA(TypeOf<game::BaseRecord>()));
    EXPECT_FALSE(TypeOf<game::BaseRecord>().IsA(t));

    game::DerivedRecord d;
    d.Health = 7;
    d.Armor = 1.5f;
    EXPECT_EQ(ToJson(d), R"({"Health":7,"Shield":5.0,"Armor":1.5})");
    ASSERT_TRUE(FromJson(R"({"Health": 60, "Armor": 9})", d));
    EXPECT_EQ(d.Health, 60);
    EXPECT_EQ(d.Armor, 9.0f);

    const OperationInfo* hit = t.FindOperation("Hit");
    ASSERT_NE(hit, nullptr);
    // Hit is declared on BaseRecord but invoked with a DerivedRecord, so the call has to reach the
    // base part to count in d.calls.
    hit->invoke(&d);
    EXPECT_EQ(d.calls, 1);
}

TEST(Reflect, EventMembersGetTraceNamesOnNewInstances) {
    const TypeInfo& t = TypeOf<game::DerivedRecord>();
    std::unique_ptr<game::DerivedRecord> d(static_cast<game::DerivedRecord*>(t.create()));
    EXPECT_EQ(d->Changed.name, "DerivedRecord.Changed");
    game::DerivedRecord plain;
    // Plain construction leaves the event unnamed; InitInstance adds the type and field name,
    // which create and construct do by themselves.
    InitInstance(t, &plain);
    EXPECT_EQ(plain.Changed.name, "DerivedRecord.Changed");

    // Placed in storage of the caller's: the same default instance, and the destructor runs there
    // (the name is a heap string: a missed destructor shows as a leak under the sanitizers).
    ASSERT_EQ(t.size, sizeof(game::DerivedRecord));
    ASSERT_EQ(t.align, alignof(game::DerivedRecord));
    alignas(game::DerivedRecord) unsigned char storage[sizeof(game::DerivedRecord)];
    t.construct(storage);
    auto* placed = std::launder(reinterpret_cast<game::DerivedRecord*>(storage));
    EXPECT_EQ(placed->Changed.name, "DerivedRecord.Changed");
    EXPECT_EQ(placed->Shield, 5.0f);
    EXPECT_EQ(placed->Health, 100);
    // The storage is a local array, so the object is destroyed in place and no memory is released
    // for the array itself.
    t.destruct(placed);
}

TEST(Reflect, CopyRemapsListedHandlesAndKeepsOthers) {
    Handle inside{3, 1}, outside{8, 2}, copy{20, 1};
    game::Refs src;
    src.Target = Ref<Object>::FromHandle(inside);
    src.Others = {Ref<Object>::FromHandle(outside), Ref<Object>::FromHandle(inside)};
    src.Where.wait = 9;
    RemapTable remap;
    // Only inside is listed, so it becomes copy both in Target and in the vector, while outside is
    // kept as it is.
    remap.Add(inside, copy);
    game::Refs dst;
    CopyFields(TypeOf<game::Refs>(), &src, &dst, &remap);
    EXPECT_EQ(dst.Target.handle(), copy);
    ASSERT_EQ(dst.Others.size(), 2u);
    EXPECT_EQ(dst.Others[0].handle(), outside);
    EXPECT_EQ(dst.Others[1].handle(), copy);
    EXPECT_EQ(dst.Where.wait, 9.0f);

    Record a, b;
    a.cached = 5;
    a.Route = {{Vec3(1), 1}};
    CopyFields(TypeOf<Record>(), &a, &b, nullptr);
    EXPECT_EQ(b.cached, 5); // runtime-only fields are copied
    EXPECT_EQ(b.Route.size(), 1u);
}
