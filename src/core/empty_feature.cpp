/*
 * Ties the scaffold's fields to the text names they are described under; a renamed member keeps
 * its old name in content until its string changes too.
 */
#include "core/empty_feature.h"

namespace game {

void EmptyPreset::Describe(platform::TypeBuilder<EmptyPreset>& t) {
    t.Field("Name", &EmptyPreset::Name);
    t.Field("Icon", &EmptyPreset::Icon);
    t.Field("Template", &EmptyPreset::Template);
}

void EmptyObject::Describe(platform::TypeBuilder<EmptyObject>& t) {
    t.Field("Preset", &EmptyObject::Preset);
    t.Field("Ref", &EmptyObject::Ref);
}

void EmptyData::Describe(platform::TypeBuilder<EmptyData>& t) { t.Field("listObjects", &EmptyData::listObjects); }

} // namespace game

