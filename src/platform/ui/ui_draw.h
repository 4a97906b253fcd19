#pragma once
// Draws the scene's UI over the 3D frame: each frame's layout pass (BuildUIFrame) becomes the
// renderer's screen-space items. Modules render in the order they were created, so create this one
// right after the RenderModule. Without a renderer (the no-render mode) the layout pass still runs
// every frame, so UI rects, raycasts and layout groups behave the same.
//
// Screen size and renderer come from the scene's RenderModule (the InputModule's screen size when
// there is none). Sprites are image paths in the default asset database, loaded and kept on the GPU
// while an image names them, shown or not: a panel opened later (the pause menu) then shows without
// reading and uploading its images in the frame it opens.
#include "platform/render/render.h"
#include "platform/ui/ui_components.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class UIRenderModule : public SceneModule {
  public:
    void Render(Scene& scene) override;

    // The layout pass of the latest frame and what it handed to the renderer.
    const UIFrame& lastFrame() const { return _frame; }
    const std::vector<Draw2DItem>& lastItems() const { return _items; }

  private:
    const Texture* Sprite(const std::string& path);
    void PrepareSprites(const Scene& scene, Renderer& renderer);

    UIFrame _frame;
    std::vector<Draw2DItem> _items;
    std::unordered_map<std::string, AssetRef<Texture>> _sprites; // null: failed, reported once
    TexturePtr _missing;                                         // drawn for sprites that failed
};

// Where text sits in its rect, as the renderer's horizontal and vertical alignment.
void ToTextAlign(TextAlignment alignment, TextAlign& horizontal, TextVerticalAlign& vertical);

} // namespace platform
