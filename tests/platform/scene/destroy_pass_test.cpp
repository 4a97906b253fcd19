// Many objects destroyed in one end-of-frame pass: what survives keeps its lists and order, what
// dies runs its handlers in marking order while the whole pass is still reachable, then is gone.
#include "recorder.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace scene_test;
using Strings = std::vector<std::string>;

namespace {

// In OnDestroy, notes what it can still reach: the objects in `watch`, found by name, by Ref and
// through their parent, and whether they read destroyed. It writes to a list of the test's, since
// it is freed with the pass.
struct Witness : Component {
    std::vector<Ref<Object>> watch;
    Strings* seen = nullptr;
    void OnDestroy() override {
        for (const Ref<Object>& r : watch) {
            Object* o = r.Get();
            if (!o) {
                seen->push_back("gone");
                continue;
            }
            const bool found = scene().FindObject(o->name(), true) == o;
            const bool underParent = !o->parent() || o->siblingIndex() >= 0;
            seen->push_back(o->name() + (found && underParent ? " found" : " lost") +
                            (o->destroyMarked() ? " marked" : " live"));
        }
    }
};

// A level root with `n` pieces, each with a recorder and a "border" grandchild with one.
struct Pieces {
    Object* root;
    std::vector<Object*> pieces;
    Pieces(Scene& scene, const std::string& name, int n) : root(scene.CreateObject(name)) {
        for (int i = 0; i < n; ++i) {
            Object* p = scene.CreateObject(name + std::to_string(i), root);
            AddRecorder(p, p->name());
            AddRecorder(scene.CreateObject(p->name() + "b", p), p->name() + "b");
            pieces.push_back(p);
        }
    }
};

// The log without the frame and late-frame entries.
Strings Handlers() {
    Strings out = Log();
    std::erase_if(out, [](const std::string& s) { return s.ends_with(".Frame") || s.ends_with(".Late"); });
    return out;
}

Strings Tags(const std::vector<Recorder*>& rs) {
    Strings out;
    for (Recorder* r : rs)
        out.push_back(r->tag);
    return out;
}

} // namespace

TEST(DestroyPass, ManyChildrenAndSiblingsGoInOnePassAndSurvivorsKeepTheirOrder) {
    SceneFixture f;
    constexpr int n = 40;
    Pieces level(f.scene, "p", n); // every even piece destroyed on its own, front first
    Pieces gone(f.scene, "g", 3);  // destroyed whole
    Pieces after(f.scene, "a", 2); // untouched, after both in the hierarchy
    f.Frames(1);

    std::vector<Ref<Object>> deadObjects;
    std::vector<Ref<Recorder>> deadRecorders;
    for (int i = 0; i < n; i += 2) {
        Object* p = level.pieces[i];
        deadObjects.emplace_back(p);
        deadObjects.emplace_back(p->children()[0]);
        deadRecorders.emplace_back(p->GetComponent<Recorder>());
        f.scene.Destroy(p);
    }
    f.scene.Destroy(gone.root);
    // A component destroyed alone on a survivor, marked after the objects: its handlers still
    // come first, as components alone always do.
    Ref<Recorder> alone(level.pieces[1]->children()[0]->GetComponent<Recorder>());
    f.scene.Destroy(alone.Get());
    const std::size_t objectsBefore = f.scene.objectCount();
    Log().clear();
    f.Frames(1);

    // Handlers: the lone component, then each marked subtree, OnDisable of all before OnDestroy.
    Strings expected;
    expected = {"p1b.Disable", "p1b.Destroy"};
    for (int i = 0; i < n; i += 2) {
        const std::string t = "p" + std::to_string(i);
        expected.insert(expected.end(), {t + ".Disable", t + "b.Disable", t + ".Destroy", t + "b.Destroy"});
    }
    expected.insert(expected.end(),
                    {"g0.Disable", "g0b.Disable", "g1.Disable", "g1b.Disable", "g2.Disable", "g2b.Disable",
                     "g0.Destroy", "g0b.Destroy", "g1.Destroy", "g1b.Destroy", "g2.Destroy", "g2b.Destroy"});
    EXPECT_EQ(Handlers(), expected);

    // Lists: the parent keeps its odd children in order, the roots lose the destroyed one.
    ASSERT_EQ(level.root->children().size(), std::size_t(n / 2));
    for (int i = 0; i < n / 2; ++i)
        EXPECT_EQ(level.root->children()[i], level.pieces[2 * i + 1]);
    EXPECT_EQ(f.scene.roots(), (std::vector<Object*>{level.root, after.root}));
    EXPECT_TRUE(level.pieces[1]->children()[0]->components().empty());
    EXPECT_EQ(f.scene.objectCount(), objectsBefore - n - 7);

    // Type list and hook lists: exactly the survivors, in hierarchy order.
    Strings survivors;
    for (int i = 1; i < n; i += 2) {
        survivors.push_back("p" + std::to_string(i));
        if (i != 1) survivors.push_back("p" + std::to_string(i) + "b");
    }
    survivors.insert(survivors.end(), {"a0", "a0b", "a1", "a1b"});
    EXPECT_EQ(Tags(f.scene.FindAll<Recorder>(true)), survivors);
    Log().clear();
    f.Frames(1);
    Strings frames;
    for (const std::string& s : Log())
        if (s.ends_with(".Frame")) frames.push_back(s.substr(0, s.size() - 6));
    EXPECT_EQ(frames, survivors);

    // Handles: every destroyed one reads absent, and stays so once its slot is used again.
    for (const auto& r : deadObjects)
        EXPECT_FALSE(r);
    for (const auto& r : deadRecorders)
        EXPECT_FALSE(r);
    EXPECT_FALSE(alone);
    for (int i = 0; i < 3 * n; ++i)
        f.scene.CreateObject("reuse")->AddComponent<Recorder>();
    for (const auto& r : deadObjects)
        EXPECT_FALSE(r);
    for (const auto& r : deadRecorders)
        EXPECT_FALSE(r);
    EXPECT_TRUE(Ref<Object>(level.pieces[1]));
}

TEST(DestroyPass, HandlersSeeTheWholePassAndWhatTheyAddDiesWithIt) {
    SceneFixture f;
    Object* parent = f.scene.CreateObject("parent");
    Object* first = f.scene.CreateObject("first", parent);
    Object* last = f.scene.CreateObject("last", parent);
    Object* other = f.scene.CreateObject("other");
    // The first one marked sees the one marked after it, and the reverse.
    Strings firstSaw, lastSaw;
    auto* w1 = first->AddComponent<Witness>();
    w1->watch = {Ref<Object>(last), Ref<Object>(other)};
    w1->seen = &firstSaw;
    auto* w2 = last->AddComponent<Witness>();
    w2->watch = {Ref<Object>(first)};
    w2->seen = &lastSaw;

    // A handler that adds a child under its dying object and destroys another object at once.
    struct Adder : Component {
        Object* immediate = nullptr;
        bool* goneInHandler = nullptr;
        void OnDestroy() override {
            AddRecorder(scene().CreateObject("late", &object()), "late");
            Ref<Object> target(immediate);
            scene().DestroyImmediate(immediate);
            *goneInHandler = !target;
        }
    };
    bool goneInHandler = true;
    auto* adder = last->AddComponent<Adder>();
    adder->goneInHandler = &goneInHandler;
    adder->immediate = f.scene.CreateObject("extra");
    AddRecorder(adder->immediate, "extra");
    Ref<Object> extra(adder->immediate);
    f.Frames(1);

    f.scene.Destroy(first);
    f.scene.Destroy(last);
    Log().clear();
    f.Frames(1);
    EXPECT_EQ(firstSaw, (Strings{"last found marked", "other found live"}));
    EXPECT_EQ(lastSaw, (Strings{"first found marked"}));
    // The added child ran its handlers in the same pass; the immediate destruction waited for the
    // pass to end rather than freeing an object from under its handlers.
    EXPECT_FALSE(goneInHandler);
    // (The added recorder's tag is set after its creation hooks ran.)
    EXPECT_EQ(Handlers(), (Strings{".Create", ".Enable", "late.Disable", "late.Destroy", "extra.Disable",
                                   "extra.Destroy"}));
    EXPECT_TRUE(parent->children().empty());
    EXPECT_FALSE(extra);
    EXPECT_EQ(f.scene.FindObject("late", true), nullptr);
    EXPECT_EQ(f.scene.roots(), (std::vector<Object*>{parent, other}));
}
