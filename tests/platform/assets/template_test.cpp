/*
 * Builds object trees from JSON templates, scene files and live objects, and checks what arrives
 * in the scene: references, overrides, callback timing and memory. Files are written into the
 * fixture's folder and loaded through the database, then turned into objects by Instantiate,
 * InstantiateScene or a SceneManager. Mover records in its own fields what it saw when it was
 * created, so the order of steps can be checked afterwards. Broken files are judged by their error
 * text and by the scene's root count, which a failed load must leave alone. Asynchronous loads
 * finish only while frames are stepped, so those tests drive scene.Step themselves.
 */
#include "asset_fixture.h"

using namespace platform;
using assets_test::AssetFolder;
using assets_test::Health;
using assets_test::Mover;

namespace {
// A squad: the root's Mover points at the leader object, the leader's Mover and the root itself;
// the leader's Mover points back. An inactive child carries a Health.
const char* kSquad = R"({"$type": "Template", "root": {
  "name": "Squad", "id": 1, "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"$type": "Mover", "id": 2, "Speed": 5, "Target": 3, "Buddy": 4, "Path": [1, 3],
                  "Settings": "presets/mech.json"}],
  "children": [
    {"name": "Leader", "id": 3, "components": [{"$type": "Mover", "id": 4, "Speed": 7, "Buddy": 2, "Target": 1}]},
    {"name": "Off", "active": false, "components": [{"$type": "Health", "Value": 9}]}
  ]}})";

// Counts its live instances; over-aligned, with a list whose storage is on the heap.
struct alignas(64) Counted : Component {
    // Only the default constructor adds to the count while every destruction takes from it, so it
    // stays right only if each prototype and each copy is made through that constructor.
    static inline int live = 0;
    // If a prototype's memory were released without running its destructor, this list's buffer
    // would leak and the count would stay above zero.
    std::vector<int32_t> Values;
    Counted() { ++live; }
    ~Counted() override { --live; }
    static void Describe(TypeBuilder<Counted>& t) { t.Field("Values", &Counted::Values); }
};

class TemplateTest : public ::testing::Test {
  protected:
    // The squad names presets/mech.json in its Settings, so both files are in place before a test
    // loads the template.
    void SetUp() override {
        ASSERT_TRUE(db.AddRoot(folder.root()));
        folder.Write("presets/mech.json", R"({"$type": "Preset", "Health": 80})");
        folder.Write("templates/squad.json", kSquad);
    }
    // Members are destroyed in reverse order: the scene and its objects go first, then the
    // database, and the folder last.
    AssetFolder folder;
    AssetDatabase db;
    Scene scene;
};
} // namespace
// Lets the generated scene text name this type in "$type".
IRONSTRIDE_REGISTER(Counted);

// In the file, id 3 is the Leader object and id 4 its Mover. The root's Target 3 must therefore
// become this copy's own leader, and Buddy 4 that leader's Mover, never the template's or the
// other copy's.
TEST_F(TemplateTest, CopiesRemapInternalReferencesAndCreateAfterFieldsAreSet) {
    std::string error;
    auto squad = db.Load<Template>("templates/squad.json", &error);
    ASSERT_TRUE(squad) << error;

    Object* a = Instantiate(scene, *squad);
    Object* b = Instantiate(scene, *squad);
    for (Object* copy : {a, b}) {
        ASSERT_EQ(copy->children().size(), 2u);
        Object* leader = copy->children()[0];
        auto* root = copy->GetComponent<Mover>();
        auto* lead = leader->GetComponent<Mover>();
        ASSERT_TRUE(root && lead);
        EXPECT_EQ(root->Target.Get(), leader);
        EXPECT_EQ(root->Buddy.Get(), lead);
        // Path is [1, 3] in the file: list elements are remapped like single references and keep
        // their order, the root first and the leader second.
        ASSERT_EQ(root->Path.size(), 2u);
        EXPECT_EQ(root->Path[0].Get(), copy);
        EXPECT_EQ(root->Path[1].Get(), leader);
        EXPECT_EQ(lead->Buddy.Get(), root);
        EXPECT_EQ(lead->Target.Get(), copy);
        EXPECT_EQ(root->Settings, db.Load<assets_test::Preset>("presets/mech.json")); // assets are shared
        // OnCreate ran once, at once, after every field and reference was in place.
        EXPECT_EQ(root->creates, 1);
        EXPECT_EQ(root->speedAtCreate, 5.0f);
        EXPECT_TRUE(root->targetAtCreate && root->buddyAtCreate);
        EXPECT_EQ(lead->speedAtCreate, 7.0f);
        // The root refers down to the leader and the leader back up to the root. Both see their
        // references when created, so no OnCreate may run until the whole tree is linked.
        EXPECT_TRUE(lead->buddyAtCreate);

        EXPECT_EQ(copy->transform().localPosition(), Vec3(1, 2, 3));
        EXPECT_NEAR(copy->transform().localEulerAngles().y, 90.0f, 1e-3f);
        Object* off = copy->children()[1];
        EXPECT_FALSE(off->activeSelf());
        // An inactive child is still copied with its field values.
        EXPECT_EQ(off->GetComponent<Health>()->Value, 9);
    }
    // If Instantiate handed out the same object twice, the checks in the loop could still pass;
    // this one could not.
    EXPECT_NE(a->GetComponent<Mover>()->Target.Get(), b->GetComponent<Mover>()->Target.Get());
}

// A copy with an inactive root gets its fields at once, but its OnCreate waits for the first
// activation. The Speed of 3 must survive that wait and be what OnCreate sees.
TEST_F(TemplateTest, InactiveTemplateCreatesWhenActivated) {
    folder.Write(
        "templates/idle.json",
        R"({"$type": "Template", "root": {"active": false, "components": [{"$type": "Mover", "Speed": 3}]}})");
    auto idle = db.Load<Template>("templates/idle.json");
    ASSERT_TRUE(idle);
    Object* o = Instantiate(scene, *idle);
    auto* m = o->GetComponent<Mover>();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(m->creates, 0);
    o->SetActive(true);
    EXPECT_EQ(m->creates, 1);
    EXPECT_EQ(m->speedAtCreate, 3.0f);
}

// The source here is a live tree, not a template. A reference to something inside the tree moves
// to the matching copy, while one to something outside keeps its target: Target follows the copied
// child, Buddy stays on the external Mover.
TEST_F(TemplateTest, LiveCopyRemapsInsideAndKeepsOutside) {
    Object* outside = scene.CreateObject("Outside");
    auto* external = outside->AddComponent<Mover>();
    Object* src = scene.CreateObject("Source");
    Object* child = scene.CreateObject("Child", src);
    auto* m = src->AddComponent<Mover>();
    m->Speed = 8;
    m->Target = child;
    m->Buddy = external;
    // One entry lies inside the copied tree and one outside, so remapping has to be decided for
    // each element and not for the list as a whole.
    m->Path = {Ref<Object>(src), Ref<Object>(outside)};
    child->AddComponent<Health>()->Value = 4;
    // Enabled is state of the component set by its own call, not a value like Health's Value, so
    // the copy has to carry it over as well.
    child->GetComponent<Health>()->SetEnabled(false);
    src->transform().SetLocalPosition(Vec3(4, 5, 6));

    // The new parent is also the target of Path[1]. Hanging the copy below it must not make it
    // count as part of the source tree.
    Object* copy = Instantiate(scene, *src, outside);
    EXPECT_EQ(copy->parent(), outside);
    EXPECT_EQ(copy->name(), "Source");
    // The local position is carried over unchanged, so the copy sits at (4, 5, 6) relative to its
    // new parent.
    EXPECT_EQ(copy->transform().localPosition(), Vec3(4, 5, 6));
    auto* cm = copy->GetComponent<Mover>();
    ASSERT_EQ(copy->children().size(), 1u);
    Object* copiedChild = copy->children()[0];
    EXPECT_EQ(cm->Target.Get(), copiedChild);
    EXPECT_EQ(cm->Buddy.Get(), external);
    EXPECT_EQ(cm->Path[0].Get(), copy);
    EXPECT_EQ(cm->Path[1].Get(), outside);
    EXPECT_EQ(cm->creates, 1);
    // The source's Speed was assigned after AddComponent, but the copy receives the 8 before its
    // OnCreate runs.
    EXPECT_EQ(cm->speedAtCreate, 8.0f);
    EXPECT_TRUE(cm->targetAtCreate);
    auto* h = copiedChild->GetComponent<Health>();
    EXPECT_EQ(h->Value, 4);
    EXPECT_FALSE(h->enabled());

    // Copying an object under itself copies the tree as it was, once.
    Object* nested = Instantiate(scene, *src, src);
    // The source has one child when the copy starts, so the copy gets one and the source ends with
    // two: Child and the copy. Following the live child list while adding to it could copy the
    // copy into itself.
    EXPECT_EQ(nested->children().size(), 1u);
    EXPECT_EQ(src->children().size(), 2u);
}

// Local ids belong to one file. The scene's ids 1 to 3 overlap those inside squad.json, where 2 is
// the root's Mover, yet the camera's Target 2 must mean the Squad A object.
TEST_F(TemplateTest, SceneFileBuildsInstancesWithOverridesAndKeepsKeptObjects) {
    // Camera comes first and refers to entries further down, so references can be resolved only
    // once all the objects are known.
    folder.Write("scenes/level.json", R"({"$type": "Scene", "objects": [
      {"name": "Camera", "id": 1, "components": [{"$type": "Mover", "Target": 2, "Buddy": 3}]},
      {"template": "templates/squad.json", "id": 2, "name": "Squad A", "position": [9, 0, 0]},
      {"template": "templates/squad.json", "name": "Squad B", "active": false},
      {"name": "Spare", "components": [{"$type": "Mover", "id": 3, "Speed": 2}]}
    ]})");
    Object* kept = scene.CreateObject("Kept");
    scene.KeepAcrossLoads(kept);
    // The reference is expected to turn false once the load destroys its object, which a plain
    // pointer could not report.
    Ref<Object> old(scene.CreateObject("Old"));

    SceneManager scenes(scene, db);
    std::string error;
    // The bare name "level" stands for scenes/level.json.
    ASSERT_TRUE(scenes.LoadScene("level", &error)) << error;
    EXPECT_FALSE(old);
    EXPECT_TRUE(scene.FindObject("Kept"));
    Object* camera = scene.FindObject("Camera");
    Object* squadA = scene.FindObject("Squad A");
    // Squad B is inactive, so the search is told to include inactive objects.
    Object* squadB = scene.FindObject("Squad B", true);
    ASSERT_TRUE(camera && squadA && squadB);
    auto* cam = camera->GetComponent<Mover>();
    EXPECT_EQ(cam->Target.Get(), squadA);
    EXPECT_EQ(cam->Buddy.Get(), scene.FindObject("Spare")->GetComponent<Mover>());
    // Camera is listed before both of its targets and still sees them in OnCreate: creation waits
    // for the whole scene, not just for one object.
    EXPECT_TRUE(cam->targetAtCreate && cam->buddyAtCreate);
    // The instance's [9, 0, 0] replaces the template's [1, 2, 3] outright and is not added to it.
    EXPECT_EQ(squadA->transform().localPosition(), Vec3(9, 0, 0));
    EXPECT_NEAR(squadA->transform().localEulerAngles().y, 90.0f, 1e-3f); // not overridden: the template's
    EXPECT_FALSE(squadB->activeSelf());
    // The template's root is active; the instance's "active": false must take effect early enough
    // to hold back OnCreate.
    EXPECT_EQ(squadB->GetComponent<Mover>()->creates, 0);
    EXPECT_EQ(squadA->GetComponent<Mover>()->Target.Get(), squadA->children()[0]);
}

// A file's prototypes share one memory block (many blocks' worth here): each is constructed in
// place at its type's alignment, holds what the file says, and is destroyed when the file goes.
TEST_F(TemplateTest, PrototypesLiveExactlyAsLongAsTheirFile) {
    // A Counted takes at least its alignment of 64 bytes, so 2000 of them need 128,000 bytes or
    // more.
    const int count = 2000;
    std::string text = R"({"$type": "Scene", "objects": [)";
    // Object i gets the values [i, 7], so object 5 holds [5, 7] and a prototype swapped with
    // another one shows up.
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "N", "children": [{"components": [)") +
                R"({"$type": "Counted", "Values": [)" + std::to_string(i) + R"(, 7]}]}]})";
    text += "]}";
    folder.Write("scenes/many.json", text);
    // The later checks compare absolute counts, so nothing may be left alive from before.
    ASSERT_EQ(Counted::live, 0);
    {
        std::string error;
        auto file = db.Load<SceneFile>("scenes/many.json", &error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(Counted::live, count);
        ASSERT_EQ(file->objects.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const ComponentDesc& c = file->objects[std::size_t(i)].children.at(0).components.at(0);
            // Checked for every prototype, since the first one in a block may be aligned by chance
            // while its neighbours are not.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.prototype.get()) % 64, 0u);
            EXPECT_EQ(static_cast<const Counted*>(c.prototype.get())->Values, (std::vector<int32_t>{i, 7}));
        }
        auto roots = InstantiateScene(scene, *file);
        ASSERT_EQ(roots.size(), std::size_t(count));
        EXPECT_EQ(roots[5]->children()[0]->GetComponent<Counted>()->Values, (std::vector<int32_t>{5, 7}));
        scene.Step(0);
        // Prototypes and copies together make 4000 live instances here. No frame is stepped before
        // the count is read, so Clear itself has to bring it back to 2000.
        scene.Clear();
        EXPECT_EQ(Counted::live, count); // the copies are gone, the prototypes are the file's
    }
    // The block above has released the test's hold on the file. Called inside it, this would find
    // the file still in use and the prototypes would have to stay.
    db.UnloadUnused();
    EXPECT_EQ(Counted::live, 0);
}

// Each case is a complete scene file with a mistake in it. The expected message starts with the
// JSON path of the offending spot, with array positions counted from 0, and is compared in full,
// so its wording is fixed here too.
TEST_F(TemplateTest, BrokenSceneFilesAreRefusedWholeAndChangeNothing) {
    // A template that has itself as a child would expand without end. The mistake belongs to the
    // template, so the error names this file and not the scene that uses it.
    folder.Write("templates/self.json",
                 R"({"$type": "Template", "root": {"children": [{"template": "templates/self.json"}]}})");
    struct Case {
        const char* text;
        const char* error; // after "assets/scenes/broken.json: " unless it names another file
    } cases[] = {
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Mover", "Speed": "fast"}]}]})",
         R"(/objects/0/components/0/Speed: expected a number, found "fast")"},
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Mover", "Target": 7}]}]})",
         "/objects/0/components/0/Target: expected the id of an object, found 7, which no object or "
         "component in this file has"},
        {R"({"$type": "Scene", "objects": [{"id": 1, "components": [{"$type": "Mover", "Buddy": 1}]}]})",
         "/objects/0/components/0/Buddy: expected the id of a Mover component, found 1, which is an object"},
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Health", "id": 2}, {"$type": "Mover", "Buddy": 2}]}]})",
         "/objects/0/components/1/Buddy: expected the id of a Mover component, found 2, which is a Health "
         "component"},
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Mover", "Target": 0}]}]})",
         "/objects/0/components/0/Target: expected a local id of 1 or more, found 0"},
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Nope"}]}]})",
         R"(/objects/0/components/0/$type: unknown component type "Nope")"},
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Preset"}]}]})",
         R"(/objects/0/components/0/$type: expected a component type, found "Preset" (an asset type))"},
        {R"({"$type": "Scene", "objects": [{"components": [{"Speed": 1}]}]})",
         "/objects/0/components/0/$type: missing: expected a component type name"},
        {R"({"$type": "Scene", "objects": [{"colour": 1}]})",
         "/objects/0/colour: unknown member of an object (expected name, id, active, layer, position, "
         "rotation, "
         "scale, components, children or template)"},
        {R"({"$type": "Scene", "objects": [{"template": "templates/squad.json", "components": []}]})",
         "/objects/0/components: a template instance sets only name, id, active, position, rotation and "
         "scale"},
        {R"({"$type": "Scene", "objects": [{"template": "templates/none.json"}]})",
         R"(/objects/0/template: "templates/none.json": no such asset)"},
        {R"({"$type": "Scene", "objects": [{"id": 1}, {"id": 1}]})",
         "/objects/1/id: id 1 is already used at /objects/0/id"},
        {R"({"$type": "Scene", "objects": [{"layer": 40}]})",
         "/objects/0/layer: expected a layer number from 0 to 31, found 40"},
        {R"({"$type": "Scene", "objects": [{"position": [1, 2]}]})",
         "/objects/0/position: expected an array of 3 numbers, found an array"},
        {R"({"$type": "Scene", "object": []})", R"(/object: unknown member (expected "objects"))"},
        {R"({"$type": "Scene"})", "/objects: missing"},
        {R"({"$type": "Scene", "objects": [{"template": "templates/self.json"}]})",
         R"(assets/templates/self.json: /root/children/0/template: template "templates/self.json" contains itself)"},
    };
    SceneManager scenes(scene, db);
    // With one object present, a failed load that cleared the scene would leave 0 roots, and one
    // that added objects would leave more than 1.
    scene.CreateObject("Before");
    for (const Case& c : cases) {
        folder.Write("scenes/broken.json", c.text);
        db.UnloadUnused(); // forget the previous case's failure
        std::string error;
        EXPECT_FALSE(scenes.LoadScene("broken", &error)) << c.text;
        std::string expected = c.error;
        // A message starting with "/" is a path inside broken.json and gets that file's name in
        // front; the self-containing template's message already carries its own.
        if (expected.starts_with("/")) expected = "assets/scenes/broken.json: " + expected;
        EXPECT_EQ(error, expected);
        EXPECT_EQ(scene.roots().size(), 1u) << c.text;
        EXPECT_TRUE(scene.FindObject("Before"));
    }
}

// The probe asset notes the thread that loaded it and Mover the thread that created it. Comparing
// both with the test's thread shows that parsing happens elsewhere while objects are built here.
TEST_F(TemplateTest, AsyncLoadParsesOffTheMainThreadAndBuildsAtTheEndOfAFrame) {
    // The registration is static, not tied to this fixture's database, so the other loader of this
    // type further down uses an extension of its own.
    AssetDatabase::RegisterLoader<assets_test::Probe>(
        ".probe", [](const LoadRequest&, std::string&) -> std::shared_ptr<assets_test::Probe> {
            auto p = std::make_shared<assets_test::Probe>();
            p->loadedOn = std::this_thread::get_id();
            return p;
        });
    folder.Write("marks/a.probe", "x");
    folder.Write("scenes/async.json", R"({"$type": "Scene", "objects": [
      {"name": "Walker", "components": [{"$type": "Mover", "Speed": 4, "Marker": "marks/a.probe"}]},
      {"template": "templates/squad.json"}]})");
    Ref<Object> old(scene.CreateObject("Old"));
    SceneManager scenes(scene, db);
    auto op = scenes.LoadSceneAsync("async");
    // Holds even if the parse has already finished, because the switch waits for the end of a
    // frame and none has been stepped.
    EXPECT_FALSE(op->isDone());
    int frames = 0;
    // The limit of 2000 frames, with at least 1 ms of sleep after each unfinished one, gives the
    // load two seconds or more; one that never ends then fails the check below instead of hanging
    // the run.
    while (!op->isDone() && frames < 2000) {
        EXPECT_FALSE(scene.FindObject("Walker")) << "objects must appear all at once, at the end of a frame";
        scene.Step(1.0f / 60);
        ++frames;
        if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded()) << op->error();
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(old);
    Object* walker = scene.FindObject("Walker");
    ASSERT_TRUE(walker);
    auto* m = walker->GetComponent<Mover>();
    EXPECT_EQ(m->creates, 1);
    EXPECT_EQ(m->speedAtCreate, 4.0f);
    EXPECT_EQ(m->createdOn, std::this_thread::get_id());
    ASSERT_TRUE(m->Marker);
    EXPECT_NE(m->Marker->loadedOn, std::this_thread::get_id());
    // This instance sets no name, so it keeps the template's.
    EXPECT_TRUE(scene.FindObject("Squad"));

    // A broken file: the operation ends with the error and the scene stays as it was.
    folder.Write("scenes/bad.json", R"({"$type": "Scene", "objects": [{"nme": "x"}]})");
    auto bad = scenes.LoadSceneAsync("bad");
    for (frames = 0; !bad->isDone() && frames < 2000; ++frames) {
        scene.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(bad->isDone());
    EXPECT_FALSE(bad->succeeded());
    // Only the start is compared, up to the misspelt member's path and the kind of error.
    EXPECT_TRUE(bad->error().starts_with("assets/scenes/bad.json: /objects/0/nme: unknown member"))
        << bad->error();
    // Walker comes from the first load, so finding it shows that the failed one did not clear the
    // scene.
    EXPECT_TRUE(scene.FindObject("Walker"));
}

// With a fixed frame duration the switch comes at the end of the first frame however slow the parse,
// so that two runs of the same command switch scenes in the same frame.
TEST_F(TemplateTest, AsyncLoadUnderAFixedFrameDurationCompletesInTheFirstFrame) {
    AssetDatabase::RegisterLoader<assets_test::Probe>(
        ".slow", [](const LoadRequest&, std::string&) -> std::shared_ptr<assets_test::Probe> {
            // 50 ms is about three frames of 1/60 s, so the parse cannot be ready by the end of
            // the first frame unless Step waits for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return std::make_shared<assets_test::Probe>();
        });
    folder.Write("marks/b.slow", "x");
    folder.Write("scenes/slow.json", R"({"$type": "Scene", "objects": [
      {"name": "Walker", "components": [{"$type": "Mover", "Marker": "marks/b.slow"}]}]})");
    scene.time().fixedFrameDuration = 1.0f / 60;
    SceneManager scenes(scene, db);
    auto op = scenes.LoadSceneAsync("slow");
    // The frame's length comes from fixedFrameDuration, so 0 will do here. There is no loop: this
    // one call has to outlast the parse and make the switch.
    scene.Step(0);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded()) << op->error();
    EXPECT_TRUE(scene.FindObject("Walker"));
}

// The text is checked whole however far the content is read: a damaged text is reported as one, not
// as whatever content error comes first, and a damaged value is found where nothing takes it.
TEST_F(TemplateTest, DamagedTextIsReportedAsSuchWhereverItIs) {
    // 1100 rounds of an object holding an array, plus the outer object, its array and the
    // innermost object, make 2203 levels. The brackets all match, so only the depth is wrong.
    std::string deep = R"({"$type": "Scene", "objects": [)";
    for (int i = 0; i < 1100; ++i)
        deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 1100; ++i)
        deep += "]}";
    deep += "]}";
    struct Case {
        std::string text;
        const char* error; // after "assets/scenes/broken.json: "; "…" stands for the parser's own words
    } cases[] = {
        // A content error first, the damage later.
        {R"({"$type": "Scene", "objects": [{"colour": 1}, {"name": "a" "b"}]})",
         R"(malformed JSON: …(at /objects/1/name))"},
        {R"({"$type": "Scene", "objects": [{"layer": 40}], "x": tru})", R"(malformed JSON: …(at /x))"},
        // After the root, in a member passed over, in a number no reader takes.
        {R"({"$type": "Scene", "objects": []} [])", R"(malformed JSON: …)"},
        {R"({"$type": "Scene", "objects": []}})", R"(malformed JSON: …)"},
        {R"({"$type": "Scene", "$type": nul, "objects": []})", R"(malformed JSON: …(at /$type))"},
        {R"({"$type": "Scene", "objects": [{"components": [{"$type": "Health", "$type": [1,}]}]})",
         R"(malformed JSON: …(at /objects/0/components/0/$type/1))"},
        {R"({"$type": "Scene", "objects": [{"position": [123456789012345678901234567890, 0, 0]}]})",
         R"(malformed JSON: …Problem while parsing a number)"},
        {R"({"$type": "Scene", "objects": [{"position": [1, 2, 3, 1e999]}]})",
         R"(/objects/0/position/3: expected a number within double range, found 1e999)"},
        {R"({"$type": "Scene", "objects": [{"name": "a"} {"name": "b"}]})",
         R"(malformed JSON: …(at /objects/1))"},
        {deep, R"(malformed JSON: …too deep (too many nested objects and arrays))"},
    };
    SceneManager scenes(scene, db);
    for (const Case& c : cases) {
        folder.Write("scenes/broken.json", c.text);
        db.UnloadUnused();
        std::string error;
        EXPECT_FALSE(scenes.LoadScene("broken", &error)) << c.text.substr(0, 200);
        std::string expected = "assets/scenes/broken.json: " + std::string(c.error);
        // The expected text is split at the ellipsis: for "malformed JSON: …(at /x)" the error
        // must begin with the file name and "malformed JSON: " and end with "(at /x)". If nothing
        // follows the ellipsis, only the beginning counts.
        std::size_t gap = expected.find("…");
        if (gap == std::string::npos)
            EXPECT_EQ(error, expected);
        else
            EXPECT_TRUE(error.starts_with(expected.substr(0, gap)) &&
                        error.ends_with(expected.substr(gap + std::string("…").size())))
                << error;
        // This scene starts out empty, so a refused file must leave no root at all.
        EXPECT_EQ(scene.roots().size(), 0u) << c.text.substr(0, 200);
    }
}
