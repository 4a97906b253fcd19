/*
 * Shows how a feature's parts connect: an object component points at its preset asset and its ref
 * component, the data record lists the objects, and the system class binds settings, data and
 * events together. Logic is a separate component.
 */
#pragma once
// The blank scaffold of a feature: copy its shape when adding one. It carries no behaviour.
#include "core/events.h"
#include "core/system.h"
#include "platform/assets/template.h"
#include "platform/reflect/asset.h"

#include <string>
#include <vector>

namespace game {

struct EmptyRef : platform::Component {
    static void Describe(platform::TypeBuilder<EmptyRef>&) {}
};

struct EmptyPreset : platform::Asset {
    std::string Name;
    platform::AssetRef<platform::Asset> Icon;        // image
    platform::AssetRef<platform::Template> Template; // root carries an EmptyRef
    static void Describe(platform::TypeBuilder<EmptyPreset>& t);
};

struct EmptyObject : platform::Component {
    platform::AssetRef<EmptyPreset> Preset;
    platform::Ref<EmptyRef> Ref;
    static void Describe(platform::TypeBuilder<EmptyObject>& t);
};

struct EmptySettings : platform::Asset {
    static void Describe(platform::TypeBuilder<EmptySettings>&) {}
};

struct EmptyData {
    // An entry can outlast its object, so code walking such a list tests Get() for null, as the
    // weapon loops do.
    std::vector<platform::Ref<EmptyObject>> listObjects;
    static void Describe(platform::TypeBuilder<EmptyData>& t);
};

// EmptyEvents is declared in core/events.h with the other event records, so a copied feature adds
// its own there.
class EmptySystem : public System<EmptySystem, EmptySettings, EmptyData, EmptyEvents> {
public:
    static void Describe(platform::TypeBuilder<EmptySystem>& t) { DescribeSystem(t); }
};

struct EmptyLogic : platform::Component {
    static void Describe(platform::TypeBuilder<EmptyLogic>&) {}
};

} // namespace game
