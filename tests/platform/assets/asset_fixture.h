#pragma once
// A throw-away asset folder ("assets" inside a fresh temporary folder) and the small types the asset
// tests load.
#include "platform/assets/assets.h"
#include "platform/scene/scene.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace assets_test {

class AssetFolder {
  public:
    AssetFolder() : _root(_base.path() / "assets") { std::filesystem::create_directories(_root); }
    void Write(const std::string& relative, const std::string& text) const { _base.Write("assets/" + relative, text); }
    const std::filesystem::path& root() const { return _root; }
    const std::filesystem::path& base() const { return _base.path(); }

  private:
    support::TempFolder _base{"assets"};
    std::filesystem::path _root;
};

struct Preset : platform::Asset {
    int32_t Health = 100;
    float SpeedMove = 10;
    platform::AssetRef<platform::Template> Template;
    platform::AssetRef<Preset> Next;
    static void Describe(platform::TypeBuilder<Preset>& t) {
        t.Field("Health", &Preset::Health);
        t.Field("SpeedMove", &Preset::SpeedMove);
        t.Field("Template", &Preset::Template);
        t.Field("Next", &Preset::Next);
    }
};

struct OtherPreset : platform::Asset {};

// A non-JSON asset made by a registered loader; remembers the thread that loaded it.
struct Probe : platform::Asset {
    std::string text;
    std::thread::id loadedOn;
};

struct Mover : platform::Component {
    float Speed = 1;
    platform::Ref<platform::Object> Target;
    platform::Ref<Mover> Buddy;
    std::vector<platform::Ref<platform::Object>> Path;
    platform::AssetRef<Preset> Settings;
    platform::AssetRef<Probe> Marker;
    // What OnCreate saw: fields must be set by then, references must already point at the copies.
    float speedAtCreate = -1;
    bool targetAtCreate = false;
    bool buddyAtCreate = false;
    std::thread::id createdOn;
    int creates = 0;
    void OnCreate() override {
        ++creates;
        speedAtCreate = Speed;
        targetAtCreate = bool(Target);
        buddyAtCreate = bool(Buddy);
        createdOn = std::this_thread::get_id();
    }
    static void Describe(platform::TypeBuilder<Mover>& t) {
        t.Field("Speed", &Mover::Speed);
        t.Field("Target", &Mover::Target);
        t.Field("Buddy", &Mover::Buddy);
        t.Field("Path", &Mover::Path);
        t.Field("Settings", &Mover::Settings);
        t.Field("Marker", &Mover::Marker);
    }
};

struct Health : platform::Component {
    int32_t Value = 3;
    static void Describe(platform::TypeBuilder<Health>& t) { t.Field("Value", &Health::Value); }
};

} // namespace assets_test
