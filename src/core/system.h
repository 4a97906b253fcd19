#pragma once
// The two feature roles that own a feature's records.
//
// System: one component in the scene is the feature's singleton, reached class-wide through
// Settings(), Data(), Events() (subscribing) and Raise() (raising). Each accessor first checks the instance
// (searching the scene again once the old one is destroyed) and creates an absent record on first use:
// settings with the type's initial values, an empty data record, an events record without subscribers.
//
// Feature: for features with several instances or reached through a scene object; public Settings
// and Data fields, no class-wide accessors, and the events record split the same way through the
// instance (FeatureEvents, core/feature_events.h).
#include "platform/app/log.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene.h"

#include <memory>

namespace game {

template <class Self, class SettingsT, class DataT, class EventsT> class System : public platform::Component {
public:
    using SettingsType = SettingsT;
    using DataType = DataT;
    using EventsType = EventsT;

    static inline platform::Ref<Self> Instance;

    static const SettingsT& Settings() {
        Self* self = CheckInstance();
        if (!self) return Orphan().settingsValue;
        if (!self->settings) self->settings = std::make_shared<SettingsT>();
        return *self->settings;
    }
    static DataT& Data() {
        Self* self = CheckInstance();
        if (!self) return Orphan().dataValue;
        return self->data;
    }
    // The subscribe side: what every feature sees of the events record; nothing can be raised on it.
    static const EventsT& Events() { return Raise(); }
    // The raise side, for the event's raisers: `CockpitSystem::Raise().SetWeapon(panel)`.
    static EventsT& Raise() {
        Self* self = CheckInstance();
        if (!self) return Orphan().eventsValue;
        if (!self->events) self->events = std::make_unique<EventsT>();
        return *self->events;
    }

    // Scene data: the settings asset and the data record are set by the designers and stored with
    // the scene (a System always holds its data record); the events record exists only at run time.
    platform::AssetRef<SettingsT> settings;
    DataT data;
    std::unique_ptr<EventsT> events;

    static void DescribeSystem(platform::TypeBuilder<Self>& t) {
        t.Field("settings", &Self::settings);
        t.Field("data", &Self::data);
    }

protected:
    static Self* CheckInstance() {
        if (Self* s = Instance.Get()) return s;
        platform::Scene* scene = platform::Scene::Current();
        Instance = scene ? scene->FindFirst<Self>() : nullptr;
        return Instance.Get();
    }

private:
    // Records handed out when the scene has no System of this kind, so that a missing feature is a
    // logged content fault rather than a crash.
    struct OrphanRecords {
        SettingsT settingsValue;
        DataT dataValue;
        EventsT eventsValue;
        OrphanRecords() { platform::log::Error(platform::TypeOf<Self>().name + ": no instance in the scene"); }
    };
    static OrphanRecords& Orphan() {
        static OrphanRecords o;
        return o;
    }
};

} // namespace game
