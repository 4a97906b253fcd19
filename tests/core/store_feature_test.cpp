// The store's frame-by-frame accounting of record operations.
#include "core/prefs.h"
#include "core/store_feature.h"
#include "platform/app/log.h"
#include "platform/app/trace.h"
#include "platform/store/store.h"
#include "platform/store/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace game;

namespace {

struct TestRecord {
    int32_t value = 0;
    static void Describe(platform::TypeBuilder<TestRecord>& t) { t.Field("value", &TestRecord::value); }
};

// A record owner of its own record type, as the level, sound and vibration owners are.
template <class R> struct Owner : platform::Component {
    std::string key;
    int loads = 0, saves = 0;
    bool gotRecord = false;
    void OnCreate() override {
        StoreSystem::Events().LoadStoreData.Subscribe(this, &Owner::Load);
        StoreSystem::Events().SaveStoreData.Subscribe(this, &Owner::Save);
    }
    void Load() {
        StoreSystem::Raise().LoadDataByType(AnyRecord::Of(R{}), key, [this](const AnyRecord* r) {
            ++loads;
            gotRecord = r != nullptr;
        });
    }
    void Save() {
        StoreSystem::Raise().SaveDataByType(AnyRecord::Of(R{}), key, [this] { ++saves; });
    }
};
struct RecordA : TestRecord {};
struct RecordB : TestRecord {};
struct RecordC : TestRecord {};

struct Store : ::testing::Test {
    platform::KeyValueStore kv = platform::KeyValueStore::OpenInMemory();
    platform::Scene scene;
    std::vector<std::pair<int, std::string>> notifications; // frame, event
    void SetUp() override {
        Tools::SetPrefsStore(&kv);
        scene.time().fixedFrameDuration = 1.0f / 30;
        auto* o = scene.CreateObject("Store");
        o->AddComponent<StoreSystem>();
        o->AddComponent<StoreLogic>();
        StoreSystem::Events().StoreDataLoaded.Subscribe([this] { Note("loaded"); });
        StoreSystem::Events().StoreDataSaved.Subscribe([this] { Note("saved"); });
    }
    void TearDown() override { Tools::SetPrefsStore(nullptr); }
    void Note(const char* what) { notifications.emplace_back(scene.time().frameCount, what); }
    template <class R> Owner<R>* AddOwner(const char* key) {
        auto* owner = scene.CreateObject(key)->AddComponent<Owner<R>>();
        owner->key = key;
        return owner;
    }
    // Raises `request` in frame `frame` (before its hooks run) and steps to the end of frame `until`.
    void RunFrames(int until) {
        while (scene.time().frameCount <= until)
            scene.Step(0);
    }
};

TEST_F(Store, CompletionIsRaisedLateInTheFrameInWhichTheLastRecordIsAccountedFor) {
    struct Case {
        int owners;
        int frame; // frame of the completion, counting the request's frame as 1
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        notifications.clear();
        int first = scene.time().frameCount;
        std::vector<platform::Object*> made;
        if (c.owners > 0) made.push_back(&AddOwner<RecordA>("a")->object());
        if (c.owners > 1) made.push_back(&AddOwner<RecordB>("b")->object());
        if (c.owners > 2) made.push_back(&AddOwner<RecordC>("c")->object());
        StoreSystem::Raise().LoadStoreData();
        EXPECT_EQ(StoreSystem::Data().status.size(), std::size_t(c.owners)); // read at once, accounted later
        RunFrames(first + 4);
        ASSERT_EQ(notifications.size(), 1u) << c.owners;
        EXPECT_EQ(notifications[0], std::make_pair(first + c.frame - 1, std::string("loaded"))) << c.owners;
        EXPECT_EQ(StoreSystem::Data().Status, StoreStatus::Complete);
        for (auto* o : made)
            scene.DestroyImmediate(o);
    }
}

TEST_F(Store, ASecondOperationOnATypeStillInTheTableRunsAndIsAccountedForOnce) {
    auto* a = AddOwner<RecordA>("a");
    auto* b = AddOwner<RecordB>("b");
    StoreSystem::Raise().SaveStoreData();        // frame 1: two entries
    scene.Step(0);                               // late in frame 1: one removed
    a->Save();                                   // frame 2: a again, while b's entry is still listed
    EXPECT_EQ(a->saves, 2);
    EXPECT_EQ(b->saves, 1);
    EXPECT_EQ(StoreSystem::Data().status.size(), 2u);
    RunFrames(5);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0], std::make_pair(3, std::string("saved")));
    EXPECT_TRUE(kv.HasKey("a") && kv.HasKey("b"));
}

TEST_F(Store, AnEntryInErrorIsLoggedAndDropped) {
    std::vector<std::string> errors;
    platform::log::SetSink(
        [](std::string_view line, bool isError, void* user) {
            if (isError) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        },
        &errors);
    StoreSystem::Raise().LoadStoreData();
    StoreSystem::Data().status["LevelStore"] = StoreStatus::Error;
    scene.Step(0);
    platform::log::SetSink(nullptr, nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"StoreFeature Loading: LevelStore Error"});
    ASSERT_EQ(notifications.size(), 1u);
}

// Log lines captured while a test runs.
struct CapturedLog {
    std::vector<std::string> info, errors;
    CapturedLog() {
        platform::log::SetSink(
            [](std::string_view line, bool isError, void* user) {
                auto* self = static_cast<CapturedLog*>(user);
                (isError ? self->errors : self->info).emplace_back(line);
            },
            this);
    }
    ~CapturedLog() { platform::log::SetSink(nullptr, nullptr); }
    bool Has(const std::vector<std::string>& lines, std::string_view text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

// A save that the store refuses is logged, never announced as done, and tried again by the next
// save-everything request, which then completes.
TEST_F(Store, AFailedSaveIsNotAnnouncedAndTheNextSaveWritesIt) {
    AddOwner<RecordA>("a");
    platform::KeyValueStore refusing = platform::KeyValueStore::Open({}, [](std::string_view) {});
    Tools::SetPrefsStore(&refusing);
    CapturedLog log;
    StoreSystem::Raise().SaveStoreData();
    RunFrames(3);
    EXPECT_TRUE(notifications.empty());
    EXPECT_EQ(StoreSystem::Data().Status, StoreStatus::Error);
    EXPECT_TRUE(log.Has(log.errors, "StoreFeature Saving: RecordA Error"));
    EXPECT_FALSE(log.Has(log.info, "SaveStoreData Complete"));

    Tools::SetPrefsStore(&kv); // room on the disk again
    StoreSystem::Raise().SaveStoreData();
    RunFrames(6);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].second, "saved");
    EXPECT_EQ(kv.GetString("a"), "{}"); // the test records have no fields of their own
}

// A record that has not changed since it was read is not written again: a copy of the game that
// changed nothing leaves alone what another copy saved meanwhile.
TEST_F(Store, UnchangedRecordsAreNotWrittenAgain) {
    kv.SetString("a", "{}");
    AddOwner<RecordA>("a");
    AddOwner<RecordB>("b"); // nothing stored: its defaults are new to the store
    StoreSystem::Raise().LoadStoreData();
    RunFrames(3);
    kv.SetString("a", "{ }"); // saved by someone else
    StoreSystem::Raise().SaveStoreData();
    RunFrames(6);
    EXPECT_EQ(kv.GetString("a"), "{ }");
    EXPECT_EQ(kv.GetString("b"), "{}");
    EXPECT_EQ(notifications.back().second, "saved");
}

// Progress the store could not read must not be replaced by the defaults used in its place, even
// once the store can be written again.
TEST_F(Store, ARecordThatCouldNotBeReadIsNeverSavedOver) {
    store_test::TempDir dir;
    platform::KeyValueStore::Open(dir.Path()).SetString("a", R"({"value":12})");
    sqlite3* holder = nullptr; // holds the file exclusively: it can be neither read nor written
    ASSERT_EQ(sqlite3_open((dir.Path() / platform::KeyValueStore::FileName).c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET text = text",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    platform::KeyValueStore locked = platform::KeyValueStore::Open(dir.Path(), [](std::string_view) {});
    Tools::SetPrefsStore(&locked);
    auto* a = AddOwner<RecordA>("a");
    CapturedLog log;
    StoreSystem::Raise().LoadStoreData();
    RunFrames(3);
    EXPECT_FALSE(a->gotRecord);
    EXPECT_EQ(notifications.at(0).second, "loaded"); // the game starts on its defaults all the same
    EXPECT_TRUE(log.Has(log.errors, "StoreFeature Loading: RecordA Error"));

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    StoreSystem::Raise().SaveStoreData();
    RunFrames(6);
    EXPECT_EQ(StoreSystem::Data().Status, StoreStatus::Error);
    locked = platform::KeyValueStore::OpenInMemory(); // lets go of the folder
    Tools::SetPrefsStore(&kv);
    EXPECT_EQ(platform::KeyValueStore::Open(dir.Path()).GetString("a"), R"({"value":12})");
}

TEST(Prefs, RecordsRoundTripAndUnreadableTextsGiveNothing) {
    platform::KeyValueStore kv = platform::KeyValueStore::OpenInMemory();
    Tools::SetPrefsStore(&kv);
    EXPECT_TRUE(Tools::SetDataToPrefs("k", AnyRecord::Of(LevelStore{0, 4, 2, {}})));
    EXPECT_EQ(kv.GetString("k"), R"({"levelLoop":0,"levelNumber":4,"levelCount":2,"levelStars":[]})");
    AnyRecord back = Tools::GetDataFromPrefs("k", AnyRecord::Of(LevelStore{}));
    ASSERT_TRUE(back.As<LevelStore>());
    EXPECT_EQ(back.As<LevelStore>()->levelNumber, 4);
    for (const char* text : {"", "not json", "{\"levelNumber\": true}", "null", "{\"levelNumber\": 4"})
        EXPECT_FALSE(Tools::JsonToObject(text, AnyRecord::Of(LevelStore{}))) << text;
    EXPECT_FALSE(Tools::GetDataFromPrefs("absent", AnyRecord::Of(LevelStore{})));
    Tools::SetPrefsStore(nullptr);
}

// Stored values are range-checked as content is: out of range gives nothing, naming the field.
TEST(Prefs, StoredValuesOutsideTheirRangesGiveNothingAndNameTheField) {
    struct Case {
        AnyRecord prototype;
        const char* text;
        const char* field; // null: the record is usable
    };
    const Case cases[] = {
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":0})", "/levelNumber"},
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":2147483647})", "/levelNumber"},
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":1000000000,"levelCount":-1})", "/levelCount"},
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":1000000000})", nullptr},
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":3,"levelStars":[3,0,1]})", nullptr},
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":3,"levelStars":[3,0,4]})", "/levelStars/2"},
        {AnyRecord::Of(LevelStore{}), R"({"levelNumber":3,"levelStars":[-1]})", "/levelStars/0"},
        {AnyRecord::Of(SoundStore{}), R"({"SoundVolume":-5,"MusicVolume":0})", "/SoundVolume"},
        {AnyRecord::Of(SoundStore{}), R"({"SoundVolume":1,"MusicVolume":1e30})", "/MusicVolume"},
        {AnyRecord::Of(SoundStore{}), R"({"SoundVolume":0,"MusicVolume":1})", nullptr},
        {AnyRecord::Of(VibrationStore{}), R"({"Volume":1e39})", "/Volume"}, // beyond float: infinite
        {AnyRecord::Of(VibrationStore{}), R"({"Volume":1.0000001})", "/Volume"},
    };
    for (const Case& c : cases) {
        std::string error;
        AnyRecord read = Tools::JsonToObject(c.text, c.prototype, &error);
        EXPECT_EQ(bool(read), c.field == nullptr) << c.text;
        if (c.field) {
            EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.text << ": " << error;
        }
    }
}

} // namespace
