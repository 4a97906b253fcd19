#include "core/events.h"
#include "core/feature_events.h"
#include "platform/app/trace.h"

#include <gtest/gtest.h>

using namespace game;
using Strings = std::vector<std::string>;

// A const record is the subscribe-only view: subscribing compiles on it, raising does not.
template <class E>
concept RaisesSetWeapon = requires(E& e) {
    e.SetWeapon(nullptr);
};
template <class E>
concept RaisesSetWeaponByName = requires(E& e) {
    e.SetWeapon.Raise(nullptr);
};
template <class E>
concept SubscribesSetWeapon = requires(E& e) {
    e.SetWeapon.Subscribe([](CockpitWeaponRef*) {});
};
template <class E>
concept AsksFindNearUnits = requires(E& e) {
    e.FindNearUnits.Raise(platform::Vec3(0), 1.0f);
};
static_assert(SubscribesSetWeapon<const CockpitEvents> && SubscribesSetWeapon<CockpitEvents>);
static_assert(!RaisesSetWeapon<const CockpitEvents> && !RaisesSetWeaponByName<const CockpitEvents>);
static_assert(RaisesSetWeapon<CockpitEvents> && RaisesSetWeaponByName<CockpitEvents>);
static_assert(!AsksFindNearUnits<const UnitsEvents> && AsksFindNearUnits<UnitsEvents>);

// A feature reached through its instance hands out the same two sides: the view from Events() is
// read-only, and there is no raise side on a feature held const.
template <class F>
concept RaisesThroughFeature = requires(F& f) {
    f.Raise().SetWeapon(nullptr);
};
struct WeaponFeature : FeatureEvents<CockpitEvents> {};
static_assert(SubscribesSetWeapon<decltype(std::declval<WeaponFeature&>().Events())>);
static_assert(!RaisesSetWeapon<std::remove_reference_t<decltype(std::declval<WeaponFeature&>().Events())>>);
static_assert(RaisesThroughFeature<WeaponFeature> && !RaisesThroughFeature<const WeaponFeature>);

TEST(Event, FreshRecordsRaiseAsNoOps) {
    MechEvents mech;
    UnitsEvents units;
    mech.SetMechStatus(MechStatus::Aim);
    mech.WalkStart();
    EXPECT_FALSE(units.FindNearUnits(platform::Vec3(0), 10).has_value()); // no subscriber, no answer
}

TEST(Event, SubscriptionOrderAndNestedRaisesCompleteFirst) {
    GameEvents events;
    Strings log;
    events.GameLevelLoad.Subscribe([&] {
        log.push_back("load.1");
        events.GameReady();
    });
    events.GameLevelLoad.Subscribe([&] { log.push_back("load.2"); });
    events.GameReady.Subscribe([&] { log.push_back("ready.1"); });
    events.GameReady.Subscribe([&] { log.push_back("ready.2"); });
    events.GameLevelLoad();
    EXPECT_EQ(log, (Strings{"load.1", "ready.1", "ready.2", "load.2"}));
}

TEST(Event, SubscribingDuringRaiseJoinsFromNextRaise) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int v) {
        seen.push_back(v);
        for (int i = 0; i < 64; ++i)
            e.Subscribe([&](int w) { seen.push_back(-w); }); // grows storage
    });
    e(1);
    EXPECT_EQ(seen, std::vector<int>{1});
    seen.clear();
    e(2);
    EXPECT_EQ(seen.size(), 65u);
}

TEST(Query, LastSubscriberAnswers) {
    Query<int(int)> q;
    int calls = 0;
    q.Subscribe([&](int v) { return ++calls, v + 1; });
    q.Subscribe([&](int v) { return ++calls, v * 10; });
    EXPECT_EQ(q(4).value(), 40);
    EXPECT_EQ(calls, 2);
}

TEST(Event, ComponentSubscriberIsSkippedOnceDestroyed) {
    platform::Scene scene;
    struct Listener : platform::Component {
        int heard = 0;
        void Heard() { ++heard; }
    };
    Event<> e;
    auto* a = scene.CreateObject("a")->AddComponent<Listener>();
    int afterDestroy = 0;
    e.Subscribe(a, &Listener::Heard);
    e.Subscribe([&] { ++afterDestroy; });
    e();
    EXPECT_EQ(a->heard, 1);
    scene.DestroyImmediate(&a->object());
    e(); // the destroyed listener is not called; the others still are
    EXPECT_EQ(afterDestroy, 2);
}

// A handler that destroys a later subscriber at once, in a scene whose other objects come and go
// between raises: the destroyed one is skipped within the same raise, and one that subscribed after
// a release is still called.
TEST(Event, ComponentDestroyedDuringRaiseIsSkippedAtOnce) {
    platform::Scene scene;
    struct Listener : platform::Component {
        int heard = 0;
        void Heard(int) { ++heard; }
    };
    Event<int> e;
    auto* victim = scene.CreateObject("victim")->AddComponent<Listener>();
    e.Subscribe([&](int v) {
        if (v == 2) scene.DestroyImmediate(&victim->object());
    });
    e.Subscribe(victim, &Listener::Heard);
    e(1);
    EXPECT_EQ(victim->heard, 1);
    e(2); // must not reach the destroyed listener

    scene.DestroyImmediate(scene.CreateObject("passer-by")); // a release unrelated to the subscribers
    auto* late = scene.CreateObject("late")->AddComponent<Listener>();
    e.Subscribe(late, &Listener::Heard);
    e(3);
    e(4);
    EXPECT_EQ(late->heard, 2);
}

// Handlers take their own copy of each argument; the raise itself copies nothing more.
TEST(Event, ArgumentsAreCopiedOnlyIntoEachHandler) {
    struct Counted {
        int* copies;
        explicit Counted(int* c) : copies(c) {}
        Counted(const Counted& o) : copies(o.copies) { ++*copies; }
    };
    platform::Scene scene;
    struct Listener : platform::Component {
        void Heard(Counted) {}
    };
    Event<Counted> e;
    for (int i = 0; i < 3; ++i)
        e.Subscribe(scene.CreateObject("l")->AddComponent<Listener>(), &Listener::Heard);
    int copies = 0;
    Counted arg(&copies);
    e(arg);
    EXPECT_EQ(copies, 1 + 3); // into Raise's parameter, then one per handler
}

// Member handlers of every shape reach the right object, in order: a plain member, a virtual one
// overridden further down, and one of a base that sits at an offset inside the component (its
// `this` differs from the component's). Queries answer through the same calls, with a class result.
namespace handler_shapes {
struct Log {
    std::vector<std::string> heard;
};
struct Tagged {
    std::string tag = "tagged";
    Log* log = nullptr;
    void Heard(int v) { log->heard.push_back(tag + std::to_string(v)); }
    std::string Answer(int v) { return tag + "?" + std::to_string(v); }
};
struct Base : platform::Component {
    Log* log = nullptr;
    virtual void Heard(int v) { log->heard.push_back("base" + std::to_string(v)); }
    void Plain(int v) { log->heard.push_back("plain" + std::to_string(v)); }
    virtual std::string Answer(int v) { return "base?" + std::to_string(v); }
};
struct Derived : Base {
    void Heard(int v) override { log->heard.push_back("derived" + std::to_string(v)); }
    std::string Answer(int v) override { return "derived?" + std::to_string(v); }
};
struct Offset : platform::Component, Tagged {};
} // namespace handler_shapes

TEST(Event, MemberHandlersOfEveryShapeReachTheirObject) {
    using namespace handler_shapes;
    platform::Scene scene;
    Log log;
    auto* derived = scene.CreateObject("d")->AddComponent<Derived>();
    auto* offset = scene.CreateObject("o")->AddComponent<Offset>();
    derived->log = offset->log = &log;
    ASSERT_NE(static_cast<void*>(static_cast<Tagged*>(offset)), static_cast<void*>(offset));

    Event<int> e;
    e.Subscribe<Base>(derived, &Base::Plain);
    e.Subscribe<Base>(derived, &Base::Heard); // virtual: the override runs
    e.Subscribe<Offset>(offset, &Tagged::Heard);
    e.Subscribe([&](int v) { log.heard.push_back("fn" + std::to_string(v)); });
    e(7);
    EXPECT_EQ(log.heard, (Strings{"plain7", "derived7", "tagged7", "fn7"}));

    Query<std::string(int)> q;
    q.Subscribe<Base>(derived, &Base::Answer);
    EXPECT_EQ(q(1), "derived?1");
    q.Subscribe<Offset>(offset, &Tagged::Answer);
    EXPECT_EQ(q(2), "tagged?2");

    log.heard.clear();
    scene.DestroyImmediate(&derived->object());
    e(8); // skipped whichever way it is called
    EXPECT_EQ(log.heard, (Strings{"tagged8", "fn8"}));
}

TEST(Trace, OneLinePerRaiseWithFrameAndNamedArguments) {
    platform::Scene scene;
    Strings lines;
    platform::trace::SetSink([](std::string_view l, void* u) { static_cast<Strings*>(u)->emplace_back(l); },
                             &lines);
    MechEvents mech;
    StoreEvents store;
    store.StoreDataLoaded(); // raised without subscribers: still traced
    scene.time().fixedFrameDuration = 0.1f;
    scene.Step(0);
    scene.Step(0);
    mech.SetMechStatus(MechStatus::MoveMode);
    mech.MechDamage(2.5f);
    auto* unitHolder = scene.CreateObject("Tank 1");
    Event<platform::Object*> withObject{"Test.Object"};
    withObject(unitHolder);
    Event<int> untraced{nullptr};
    untraced(1);
    platform::trace::SetSink(nullptr, nullptr);
    EXPECT_EQ(lines, (Strings{"1 StoreEvents.StoreDataLoaded", "3 MechEvents.SetMechStatus MoveMode",
                              "3 MechEvents.MechDamage 2.5", "3 Test.Object Tank 1"}));
    EXPECT_FALSE(platform::trace::Enabled());
}
