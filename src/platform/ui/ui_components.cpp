// Registration and behaviour of the UI components, and the per-frame layout pass over a scene.
#include "platform/ui/ui_components.h"

#include "platform/input/input_module.h"

#include <algorithm>

namespace platform {

void Describe(EnumBuilder<TextAlignment>& e) {
    e.Value("UpperLeft", TextAlignment::UpperLeft)
        .Value("UpperCenter", TextAlignment::UpperCenter)
        .Value("UpperRight", TextAlignment::UpperRight)
        .Value("MiddleLeft", TextAlignment::MiddleLeft)
        .Value("MiddleCenter", TextAlignment::MiddleCenter)
        .Value("MiddleRight", TextAlignment::MiddleRight)
        .Value("LowerLeft", TextAlignment::LowerLeft)
        .Value("LowerCenter", TextAlignment::LowerCenter)
        .Value("LowerRight", TextAlignment::LowerRight);
}

void Describe(EnumBuilder<CanvasScaling::Mode>& e) {
    e.Name("CanvasScaleMode");
    e.Value("ConstantPixelSize", CanvasScaling::Mode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", CanvasScaling::Mode::ScaleWithScreenSize);
}

void UIListenerList::Invoke() const {
    std::size_t n = _listeners.size(); // listeners added meanwhile wait for the next run
    for (std::size_t i = 0; i < n; ++i) {
        // The reference stays valid if the listener adds more listeners, since push_back on a
        // deque does not move existing elements.
        const Listener& l = _listeners[i];
        // A bound listener holds a raw owner pointer, so its handle must resolve before fn is
        // called. Checking just before each call also catches an owner destroyed by an earlier
        // listener of the same run.
        if (!l.owner || handles::Resolve(l.owner)) l.fn();
    }
}

void UIRect::SetLayout(const RectLayout& l) {
    anchorMin = l.anchorMin;
    anchorMax = l.anchorMax;
    offsetMin = l.offsetMin;
    offsetMax = l.offsetMax;
    pivot = l.pivot;
}

// Converts through a RectLayout copy and writes all five fields back, so the size arithmetic stays
// in RectLayout.
void UIRect::SetSizeDelta(Vec2 size) {
    RectLayout l = layout();
    l.SetSizeDelta(size);
    SetLayout(l);
}

void UIRect::SetAnchoredPosition(Vec2 position) {
    RectLayout l = layout();
    l.SetAnchoredPosition(position);
    SetLayout(l);
}

void UIRect::Describe(TypeBuilder<UIRect>& t) {
    t.Field("anchorMin", &UIRect::anchorMin).Range(0, 1);
    t.Field("anchorMax", &UIRect::anchorMax).Range(0, 1);
    t.Field("offsetMin", &UIRect::offsetMin).Range(-100000, 100000);
    t.Field("offsetMax", &UIRect::offsetMax).Range(-100000, 100000);
    t.Field("pivot", &UIRect::pivot).Range(-10, 10);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("scaleMode", &Canvas::scaleMode);
    t.Field("scaleFactor", &Canvas::scaleFactor).Range(0.01, 100);
    t.Field("referenceResolution", &Canvas::referenceResolution).Range(1, 100000);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1);
    t.Field("sortOrder", &Canvas::sortOrder).Range(-32768, 32767);
}

void UIGraphic::Describe(TypeBuilder<UIGraphic>& t) {
    t.Field("color", &UIGraphic::color).Range(0, 1);
    t.Field("raycastTarget", &UIGraphic::raycastTarget);
}

void UIImage::Describe(TypeBuilder<UIImage>& t) {
    t.Base<UIGraphic>();
    t.Field("sprite", &UIImage::sprite);
}

void UIText::Describe(TypeBuilder<UIText>& t) {
    t.Base<UIGraphic>();
    t.Field("text", &UIText::text);
    t.Field("fontSize", &UIText::fontSize).Range(1, 1000);
    t.Field("alignment", &UIText::alignment);
}

void UIButton::Describe(TypeBuilder<UIButton>& t) {
    t.Field("interactable", &UIButton::interactable);
    t.Field("pressFeedback", &UIButton::pressFeedback);
}

void UISlider::Describe(TypeBuilder<UISlider>& t) {
    t.Field("value", &UISlider::value);
    t.Field("fillRect", &UISlider::fillRect);
}

// Copies the fields into the plain struct that LayoutHorizontal takes. Arrange calls this on every
// pass, so a changed field takes effect at the next layout.
HorizontalLayout HorizontalLayoutGroup::group() const {
    HorizontalLayout g;
    g.paddingLeft = paddingLeft;
    g.paddingRight = paddingRight;
    g.paddingTop = paddingTop;
    g.paddingBottom = paddingBottom;
    g.spacing = spacing;
    g.childAlignment = childAlignment;
    g.controlChildWidth = childControlWidth;
    g.controlChildHeight = childControlHeight;
    g.forceExpandWidth = childForceExpandWidth;
    g.forceExpandHeight = childForceExpandHeight;
    return g;
}

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.Field("paddingLeft", &HorizontalLayoutGroup::paddingLeft).Range(-100000, 100000);
    t.Field("paddingRight", &HorizontalLayoutGroup::paddingRight).Range(-100000, 100000);
    t.Field("paddingTop", &HorizontalLayoutGroup::paddingTop).Range(-100000, 100000);
    t.Field("paddingBottom", &HorizontalLayoutGroup::paddingBottom).Range(-100000, 100000);
    t.Field("spacing", &HorizontalLayoutGroup::spacing).Range(-100000, 100000);
    t.Field("childAlignment", &HorizontalLayoutGroup::childAlignment);
    t.Field("childControlWidth", &HorizontalLayoutGroup::childControlWidth);
    t.Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight);
}

void UIEventSystem::Describe(TypeBuilder<UIEventSystem>&) {}

// --- layout pass ---------------------------------------------------------------------------------

static Handle Unpack(UIElementId id) {
    // The low 32 bits become the first handle field and the high 32 bits the second:
    // 0x0000000200000005 gives {5, 2}.
    return {std::uint32_t(id), std::uint32_t(id >> 32)};
}

// The component behind a handle when it is a T (by its registered type), else nullptr.
template <class T> static T* ComponentAs(Handle h) {
    auto* c = static_cast<Component*>(handles::Resolve(h));
    // The type test must come before the downcast, because an id may name a component of another
    // type. IsA also accepts derived types, so the handle of a UIImage passes as a UIGraphic.
    return c && c->type().IsA(TypeOf<T>()) ? static_cast<T*>(c) : nullptr;
}

UIGraphic* UIGraphicOf(UIElementId element) {
    return ComponentAs<UIGraphic>(Unpack(element));
}

// Walks one canvas tree depth first, parents before children, appending to a frame that
// BuildUIFrame has already cleared. That order is what makes later entries draw over earlier ones.
struct UILayoutPass {
    UIFrame& frame;

    void LayOut(Canvas& canvas, Vec2 screenSize) {
        float scale = CanvasScaleFactor(canvas.scaling(), screenSize);
        canvas._appliedScale = scale;
        // The root's placement comes from the screen alone. Passing true makes Visit ignore the
        // layout and local scale of the canvas object itself.
        Visit(canvas.object(), PlaceCanvas(screenSize, scale), true);
    }

    void Visit(Object& o, const PlacedRect& parent, bool isCanvasRoot) {
        PlacedRect placed = parent;
        UIRect* rect = o.GetComponent<UIRect>();
        if (!isCanvasRoot) {
            Vec3 s = o.transform().localScale();
            // Without a UIRect the object stretches over its parent, but its local scale still
            // applies and carries on to its children.
            placed = PlaceChild(parent, rect ? rect->layout() : RectLayout::Stretch(), Vec2(s.x, s.y));
        }
        if (rect) rect->_placed = placed;

        std::vector<UIGraphic*> graphics;
        o.GetComponents(graphics);
        // A disabled graphic yields neither a draw item nor a hit target, yet its children are
        // still visited.
        for (UIGraphic* g : graphics)
            if (g->enabled()) Emit(*g, placed);

        // Must run before the loop below: it rewrites the children's anchors and offsets, which
        // Visit then reads to place them in this same pass.
        if (auto* group = o.GetComponent<HorizontalLayoutGroup>(); group && group->enabled())
            Arrange(o, *group, placed);
        // An inactive child is skipped with its whole subtree, so the rects in there keep the
        // placement of an earlier pass.
        for (Object* child : o.children())
            if (child->activeSelf()) Visit(*child, placed, false);
    }

    void Emit(UIGraphic& g, const PlacedRect& placed) {
        UIElementId id = g.handle().Packed();
        // Graphics that ignore the pointer are listed too, with the flag passed along for the
        // raycast to judge.
        frame.hitTargets.push_back({id, placed.screen, g.raycastTarget});
        UIDrawItem item;
        item.element = id;
        item.screen = placed.screen;
        item.color = g.color;
        // A graphic that is neither image nor text takes no branch and goes out with the item's
        // default kind and no sprite.
        if (g.type().IsA(TypeOf<UIImage>())) {
            item.sprite = static_cast<UIImage&>(g).sprite;
        } else if (g.type().IsA(TypeOf<UIText>())) {
            const auto* text = static_cast<const UIText*>(&g);
            item.kind = UIDrawItem::Kind::Text;
            item.text = text->text;
            // Converts canvas units to pixels by the vertical scale. The absolute value keeps a
            // mirrored element's size positive: 14 at a scale of -2 gives 28.
            item.fontSize = text->fontSize * std::fabs(placed.scale.y);
            item.alignment = text->alignment;
        }
        frame.drawItems.push_back(std::move(item));
    }

    static void Arrange(Object& o, const HorizontalLayoutGroup& group, const PlacedRect& placed) {
        std::vector<UIRect*> rects;
        std::vector<Vec2> sizes;
        for (Object* child : o.children()) {
            UIRect* r = child->activeSelf() ? child->GetComponent<UIRect>() : nullptr;
            if (!r) continue;
            rects.push_back(r);
            // Measures the child from its current layout, in the parent's unscaled local units.
            // After the first pass both anchors are (0, 0), so this returns the size written last
            // time. A stretched child whose width the group does not control therefore freezes:
            // measured as 400 in a 400 wide parent, it stays 400 when the parent is resized.
            sizes.push_back(LayoutRect(placed.local, r->layout()).Size());
        }
        std::vector<Rect> cells = LayoutHorizontal(placed.local, group.group(), sizes);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // With both anchors on the parent's lower left corner, the offsets are simply the
            // cell's corners relative to that corner. For a parent minimum of (-200, -50), a cell
            // starting at (-190, -50) gets offsetMin (10, 0).
            rects[i]->anchorMin = rects[i]->anchorMax = Vec2(0);
            rects[i]->offsetMin = cells[i].min - placed.local.min;
            rects[i]->offsetMax = cells[i].max - placed.local.min;
        }
    }
};

void BuildUIFrame(Scene& scene, Vec2 screenSize, UIFrame& frame) {
    frame.hitTargets.clear();
    frame.drawItems.clear();

    // Sliders go first so that the fill's new anchors are used by the layout below in the same
    // frame.
    for (Component* c : scene.ComponentsOfType(TypeOf<UISlider>())) {
        if (!c->object().activeInHierarchy()) continue;
        auto* slider = static_cast<UISlider*>(c);
        if (UIRect* fill = slider->fillRect.Get()) {
            fill->anchorMin.x = 0;
            // Only the horizontal anchors are written. A value of 0.25 spans the left quarter and
            // 1.5 the full width; the fill's own offsets still add to that.
            fill->anchorMax.x = Clamp01(slider->value);
        }
    }

    // Root canvases only: a canvas inside another lays out as an ordinary element of the outer one.
    std::vector<Canvas*> canvases;
    for (Component* component : scene.ComponentsOfType(TypeOf<Canvas>())) {
        auto* c = static_cast<Canvas*>(component);
        if (!c->enabled() || !c->object().activeInHierarchy()) continue;
        Object* parent = c->object().parent();
        // The search starts at the parent so that the canvas does not find itself.
        if (!parent || !parent->GetComponentInParent<Canvas>()) canvases.push_back(c);
    }
    // The sort must be stable: canvases with equal sortOrder keep the order in which the scene
    // listed them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    UILayoutPass pass{frame};
    for (Canvas* c : canvases)
        pass.LayOut(*c, screenSize);
}

// --- event system ----------------------------------------------------------------------------------

UIEventSystem* UIEventSystem::Current() {
    Scene* scene = Scene::Current();
    return scene ? scene->FindFirst<UIEventSystem>() : nullptr;
}

Vec2 UIEventSystem::ScreenSize() const {
    const InputModule* input = scene().FindModule<InputModule>();
    return input ? input->screenSize() : Vec2(1);
}

// Runs a full layout pass first, so the answer reflects changes made since the last frame. This
// also rewrites placements, slider fills and layout groups, and overwrites the shared _frame and
// _hits.
void UIEventSystem::Raycast(Vec2 point, std::vector<UIGraphic*>& results) {
    results.clear();
    BuildUIFrame(scene(), ScreenSize(), _frame);
    UIRaycast(_frame.hitTargets, point, _hits);
    for (UIElementId id : _hits)
        if (UIGraphic* g = UIGraphicOf(id)) results.push_back(g);
}

bool UIEventSystem::IsOverUI(Vec2 point) {
    BuildUIFrame(scene(), ScreenSize(), _frame);
    return platform::IsOverUI(_frame.hitTargets, point);
}

// The first active, enabled button at or above a graphic's object.
static UIButton* ButtonAbove(UIElementId element) {
    UIGraphic* g = UIGraphicOf(element);
    for (Object* o = g ? &g->object() : nullptr; o; o = o->parent()) {
        std::vector<UIButton*> buttons;
        o->GetComponents(buttons);
        // A disabled button is passed over and the search goes on upwards. One that is merely not
        // interactable still stops it, so the press does not reach a button further up.
        for (UIButton* b : buttons)
            if (b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

static UIButton* ButtonOf(UIElementId id) {
    return ComponentAs<UIButton>(Unpack(id));
}

bool UIEventSystem::PressBeganOverUI() const {
    // Comparing frame numbers lets the answer expire by itself in the next frame, with no reset.
    // The first test covers -1, meaning no press yet.
    return _pressOverUIFrame >= 0 && _pressOverUIFrame == scene().time().frameCount;
}

void UIEventSystem::OnFrame() {
    InputModule* module = scene().FindModule<InputModule>();
    if (!module) return;
    const Input& in = module->input();
    // Frames without a press or release stop here, before paying for a layout pass.
    if (!in.GetPointerDown() && !in.GetPointerUp()) return;

    UIElementId topmost = 0;
    BuildUIFrame(scene(), module->screenSize(), _frame);
    UIRaycast(_frame.hitTargets, in.PointerPosition(), _hits);
    if (!_hits.empty()) topmost = _hits.front();
    // Recorded before any listener runs, and for any raycast target hit, whether or not a button
    // lies above it.
    if (in.GetPointerDown() && topmost) _pressOverUIFrame = scene().time().frameCount;

    // A button handles all three events, so every lookup resolves to the same button.
    auto handlerOf = [](UIElementId hit, UIPointerEvent) -> UIElementId {
        UIButton* b = ButtonAbove(hit);
        return b ? b->handle().Packed() : 0;
    };
    // The router keeps the pressed button between frames, so it needs the release even when
    // topmost is 0, meaning nothing was hit.
    UIPointerRouter::Dispatch d = _router.Update(in.GetPointerDown(), in.GetPointerUp(), topmost, handlerOf);
    // Each lookup goes through the handle again: a listener may destroy the button.
    if (UIButton* b = ButtonOf(d.down); b && b->isActiveAndEnabled() && b->interactable && b->pressFeedback)
        onButtonPress.Invoke();
    if (UIButton* b = ButtonOf(d.down); b && b->isActiveAndEnabled()) b->onPointerDown.Invoke();
    if (UIButton* b = ButtonOf(d.up); b && b->isActiveAndEnabled()) b->onPointerUp.Invoke();
    // Runs last. When press and release fall in one frame, a down or up listener that disables the
    // button also stops its click.
    if (UIButton* b = ButtonOf(d.click); b && b->isActiveAndEnabled() && b->interactable) b->onClick.Invoke();
}

} // namespace platform
