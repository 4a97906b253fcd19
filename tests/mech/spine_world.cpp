/*
 * Builds a small running game from code: level templates are written as JSON into a temporary
 * folder, loaded back through the asset database and listed in LevelSettings, and then the systems
 * and their logic components are created in one batch. Log and trace lines can be collected
 * alongside, for checks on which events were raised and in what order. The sinks and the prefs
 * store are installed through static setters and cleared on destruction, so two captures or two
 * worlds should not overlap.
 */
#include "mech/spine_world.h"

namespace spine_test {

// `waypoints` needs at least one entry, or StartPoint would refer to an id that no component has.
// `name` is inserted as it stands, so it must not need JSON escaping.
std::string LevelJson(const std::string& name, const std::vector<Vec3>& waypoints,
                      const std::vector<BattlePoint>& battles, int props) {
    std::ostringstream s;
    auto vec = [&](Vec3 v) { s << '[' << v.x << ',' << v.y << ',' << v.z << ']'; };
    // Route points get ids from 101 up, in order. With three waypoints, StartPoint is 101, the
    // points are 101, 102 and 103, and the first two link to 102 and 103.
    const int firstPointId = 100;
    s << R"({"$type":"Template","root":{"name":")" << name
      << R"(","components":[{"$type":"LevelObject","StartPoint":)" << (firstPointId + 1)
      << R"(}],"children":[)";
    bool first = true;
    // The three loops below fill one children array, so they share this flag; the separator is
    // right even when some of the lists are empty.
    auto comma = [&] {
        s << (first ? "" : ",");
        first = false;
    };
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        comma();
        s << R"({"name":"Point )" << i << R"(","position":)";
        vec(waypoints[i]);
        s << R"(,"components":[{"$type":"LevelPointMoveRef","id":)" << (firstPointId + 1 + int(i));
        // The last point gets no NextPoint, which is what ends the route.
        if (i + 1 < waypoints.size()) s << R"(,"NextPoint":)" << (firstPointId + 2 + int(i));
        s << "}]}";
    }
    for (std::size_t i = 0; i < battles.size(); ++i) {
        comma();
        s << R"({"name":"Battle )" << i << R"(","position":)";
        vec(battles[i].position);
        s << R"(,"scale":)";
        // The radius is carried as half of the x scale: a radius of 4 is written as scale [8,1,1].
        vec({battles[i].radius * 2, 1, 1});
        s << R"(,"components":[{"$type":"LevelPointBattleRef"}]})";
    }
    for (int i = 0; i < props; ++i) {
        comma();
        // Positions are fixed by the index, so runs are repeatable: prop 8 lands at x 56 % 50 = 6,
        // z 104 % 80 = 24. The child makes each prop two objects.
        s << R"({"name":"Prop )" << i << R"(","position":[)" << (i * 7 % 50) << ",0," << (i * 13 % 80)
          << R"(],"scale":[3,2,3],"children":[{"name":"Detail"}]})";
    }
    s << "]}}";
    return s.str();
}

// The sinks hold the address of this object, which is why it cannot be copied. Lines arrive as
// views and are stored as strings of their own.
Capture::Capture() {
    platform::log::SetSink(
        [](std::string_view line, bool isError, void* user) {
            auto* c = static_cast<Capture*>(user);
            (isError ? c->errors : c->log).emplace_back(line);
        },
        this);
    platform::trace::SetSink(
        [](std::string_view line, void* user) { static_cast<Capture*>(user)->trace.emplace_back(line); },
        this);
}

// Without this, later lines would be written into a destroyed object.
Capture::~Capture() {
    platform::log::SetSink(nullptr, nullptr);
    platform::trace::SetSink(nullptr, nullptr);
}

// The added space ties the match to the start of the event name, while its end stays open:
// "SoundEvents." collects all sound events, and a status after the name narrows the result.
std::vector<std::string> Capture::Events(std::string_view event) const {
    std::vector<std::string> out;
    for (auto& l : trace)
        if (l.find(std::string(" ") + std::string(event)) != std::string::npos) out.push_back(l);
    return out;
}

// A plain search anywhere in the line, without the leading space that Events asks for.
int Capture::Find(std::string_view text) const {
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].find(text) != std::string::npos) return int(i);
    return -1;
}

WorldOptions WithoutGameLogic(int levelCount, std::vector<Vec3> route) {
    WorldOptions o;
    o.gameLogic = false;
    o.levelCount = levelCount;
    o.route = std::move(route);
    return o;
}

// The scene is the last of the services declared in the class, so it is destroyed before the
// audio, database, folder and store it uses.
World::World(WorldOptions options)
    : ownStore(platform::KeyValueStore::OpenInMemory()),
      audio(platform::AudioOptions{.output = platform::AudioOutput::Silent}) {
    // Set before any component exists, so that a load or save raised later finds its store.
    Tools::SetPrefsStore(options.store ? options.store : &ownStore);
    scene.time().fixedFrameDuration = 1.0f / 30;
    scene.Module<platform::AudioModule>().Attach(audio);
    db.AddRoot(folder.path());
    levelSettings = std::make_shared<LevelSettings>();
    levelSettings->storeName = options.levelStoreName;
    for (int i = 0; i < options.levelCount; ++i) {
        std::string path = "levels/level" + std::to_string(i + 1) + ".json";
        // The file has to be written before db.Load, which finds it by the same relative path
        // under the root added above.
        folder.Write(
            path, LevelJson("Level " + std::to_string(i + 1), options.route, options.battles, options.props));
        std::string error;
        levelSettings->LevelRefs.push_back(db.Load<platform::Template>(path, &error));
    }
    footStep = Preset("footstep");
    war = Preset("war");
    mechPreset = std::make_shared<MechPreset>();
    mechPreset->FootStep = footStep;
    auto mechSettings = std::make_shared<MechSettings>();
    mechSettings->WarEnvironment = war;

    // Settings and data fields are filled in after AddComponent but before EndBatch; keep new
    // assignments inside the batch as well.
    scene.BeginBatch();
    std::vector<platform::Object*> roots;
    // Collects top-level objects for EndBatch; the mech model and RootGame are created under a
    // parent and are not listed.
    auto root = [&](const char* name) {
        roots.push_back(scene.CreateObject(name));
        return roots.back();
    };
    platform::Object* store = root("Store");
    store->AddComponent<StoreSystem>();
    store->AddComponent<StoreLogic>();
    platform::Object* level = root("Level");
    level->AddComponent<LevelSystem>()->settings = levelSettings;
    level->AddComponent<LevelSaveLoadLogic>();
    platform::Object* sound = root("Sound");
    sound->AddComponent<SoundSystem>();
    sound->AddComponent<SoundLogic>();
    sound->AddComponent<SoundStoreLogic>();
    platform::Object* vibration = root("Vibration");
    vibration->AddComponent<VibrationSystem>();
    vibration->AddComponent<VibrationLogic>();
    vibration->AddComponent<VibrationStoreLogic>();
    platform::Object* mechRoot = root("Mech");
    auto* mechSystem = mechRoot->AddComponent<MechSystem>();
    mechSystem->settings = mechSettings;
    platform::Object* model = scene.CreateObject("Mech Model", mechRoot);
    mech = model->AddComponent<MechObject>();
    mech->Preset = mechPreset;
    animationEvents = model->AddComponent<AnimationEvents>();
    mechSystem->data.MechObject = mech;
    mechRoot->AddComponent<MechLogic>();
    mechRoot->AddComponent<MechMoveLogic>();
    platform::Object* game = root("Game");
    rootGame = scene.CreateObject("RootGame", game);
    auto* gameSystem = game->AddComponent<GameSystem>();
    gameSystem->data.RootGame = rootGame;
    if (options.gameLogic) game->AddComponent<GameLogic>();
    scene.EndBatch(roots);
}

World::~World() {
    // The destructor body runs before the members go, so the prefs are detached while `ownStore`
    // still exists.
    Tools::SetPrefsStore(nullptr);
}

platform::AssetRef<SoundPreset> World::Preset(const std::string& name) {
    // The path is a label here, with no file written for it. The clip is a constant tone level of
    // 4410 samples at 44100 per second, a tenth of a second.
    auto p = std::make_shared<SoundPreset>();
    p->path = "presets/" + name + ".json";
    p->Clip = std::make_shared<platform::AudioClip>(std::vector<int16_t>(4410, 1000), 1, 44100);
    return p;
}

} // namespace spine_test
