/*
 * Turns the UI layout of a scene into textured rects and text for the renderer. Render picks the
 * screen size, runs the layout pass, then converts each draw item in order and submits the list in
 * one call. Textures come from a cache keyed by path, which is filled on first use and shared by
 * the upfront preparation and the conversion loop.
 */
#include "platform/ui/ui_draw.h"

#include "platform/app/log.h"
#include "platform/assets/asset_database.h"
#include "platform/input/input_module.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_components.h"

namespace platform {

void ToTextAlign(TextAlignment a, TextAlign& h, TextVerticalAlign& v) {
    const int i = static_cast<int>(a); // rows of three: upper, middle, lower; left, centre, right
    // The remainder picks the column and the quotient the row: index 5 gives 5 % 3 = 2, right, and
    // 5 / 3 = 1, middle.
    h = i % 3 == 0 ? TextAlign::Left : i % 3 == 1 ? TextAlign::Center : TextAlign::Right;
    v = i / 3 == 0   ? TextVerticalAlign::Top
        : i / 3 == 1 ? TextVerticalAlign::Middle
                     : TextVerticalAlign::Bottom;
}

const Texture* UIRenderModule::Sprite(const std::string& path) {
    auto it = _sprites.find(path);
    if (it == _sprites.end()) {
        RegisterRenderAssetLoaders();
        std::string error;
        AssetRef<Texture> t = AssetDatabase::Default().Load<Texture>(path, &error);
        if (!t) log::Error("UI sprite: " + error);
        // A failed load is stored as null too, so later frames find the entry and neither retry
        // nor log again.
        it = _sprites.emplace(path, std::move(t)).first;
    }
    if (it->second) return it->second.get();
    if (!_missing) _missing = Texture::Solid(Color(1, 0, 1, 1)); // the fault shows on screen
    return _missing.get();
}

void UIRenderModule::PrepareSprites(const Scene& scene, Renderer& renderer) {
    for (Component* c : scene.ComponentsOfType(TypeOf<UIImage>())) {
        const std::string& path = static_cast<const UIImage*>(c)->sprite;
        if (!path.empty()) renderer.Prepare(*Sprite(path));
    }
}

void UIRenderModule::Render(Scene& scene) {
    const RenderModule* render = scene.FindModule<RenderModule>();
    Vec2 screen(1);
    if (render)
        screen = Vec2(static_cast<float>(render->screenWidth()), static_cast<float>(render->screenHeight()));
    else if (const InputModule* input = scene.FindModule<InputModule>())
        screen = input->screenSize();
    BuildUIFrame(scene, screen, _frame);

    // Cleared before the renderer check, so lastItems() is empty rather than stale when nothing is
    // drawn.
    _items.clear();
    Renderer* renderer = render ? render->renderer() : nullptr;
    if (!renderer) return;
    PrepareSprites(scene, *renderer);
    for (const UIDrawItem& d : _frame.drawItems) {
        Draw2DItem item;
        item.min = d.screen.min;
        item.max = d.screen.max;
        item.color = d.color;
        if (d.kind == UIDrawItem::Kind::Rect) {
            if (!d.sprite.empty()) item.texture = Sprite(d.sprite);
        } else {
            item.kind = Draw2DItem::Kind::Text;
            item.text = d.text;
            item.fontSize = d.fontSize;
            ToTextAlign(d.alignment, item.align, item.verticalAlign);
        }
        _items.push_back(std::move(item));
    }
    renderer->Render2D(_items);
}

} // namespace platform
