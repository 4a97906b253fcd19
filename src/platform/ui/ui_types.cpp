/*
 * Calls TypeOf for nine UI types, so that one call to RegisterUiTypes covers the whole set.
 */
#include "platform/ui/ui_types.h"

#include "platform/ui/ui_components.h"

namespace platform {

void RegisterUiTypes() {
    TypeOf<UIRect>();
    TypeOf<Canvas>();
    TypeOf<UIGraphic>();
    TypeOf<UIImage>();
    TypeOf<UIText>();
    TypeOf<UIButton>();
    TypeOf<UISlider>();
    TypeOf<HorizontalLayoutGroup>();
    TypeOf<UIEventSystem>();
}

} // namespace platform
