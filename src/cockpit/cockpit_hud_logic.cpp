#include "cockpit/cockpit_hud_logic.h"

#include "audio/vibration_feature.h"
#include "cockpit/hit_feedback.h"
#include "core/game_feature.h"
#include "core/tools.h"
#include "view/camera_feature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
using platform::Color;
using platform::Object;
using platform::UIImage;
using platform::UIRect;
using platform::UIText;
using platform::Vec2;
using platform::Vec3;

constexpr Color HitRed{0.95f, 0.12f, 0.08f, 1};
constexpr Color Warning{1.0f, 0.62f, 0.1f, 1};
constexpr float ProximityMargin = 70; // canvas units from the screen's edge to an out-of-view marker's centre
constexpr float ProximitySize = 84;   // canvas units across the marker's frame
constexpr float EdgeWidth = 90;       // canvas units: the flash band's depth into the screen
constexpr float DashboardTop = 0.3f;  // of the screen's height: the proximity marker stays above the panels

template <class G>
G* Element(Object& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    Object* o = parent.scene().CreateObject(name, &parent);
    o->AddComponent<UIRect>()->SetLayout({anchorMin, anchorMax, offsetMin, offsetMax, Vec2(0.5f)});
    G* g = o->AddComponent<G>();
    g->raycastTarget = false; // feedback only: presses go through to the cockpit
    return g;
}

UIRect* Group(Object& parent, const char* name, Vec2 size) {
    Object* o = parent.scene().CreateObject(name, &parent);
    auto* rect = o->AddComponent<UIRect>();
    rect->SetLayout({Vec2(0), Vec2(0), -size * 0.5f, size * 0.5f, Vec2(0.5f)});
    o->SetActive(false);
    return rect;
}

Color WithAlpha(Color c, float a) {
    c.w = a;
    return c;
}

// The HUD's widgets are its own, made by Build() at creation: the null checks on them below only cover
// one destroyed with its canvas (a scene being torn down), which is not worth a line in the log.
void Show(const platform::Ref<UIRect>& rect, bool shown) {
    if (UIRect* r = rect.Get())
        if (r->object().activeSelf() != shown) r->object().SetActive(shown);
}

// A point's screen pixels to the canvas units of an element anchored at the bottom-left corner.
void PlaceAt(UIRect& rect, Vec2 pixels, float scale) {
    rect.SetAnchoredPosition(pixels / (scale > 0 ? scale : 1));
}
} // namespace

void CockpitHudLogic::Describe(platform::TypeBuilder<CockpitHudLogic>& t) {
    t.Field("SoundImpact", &CockpitHudLogic::SoundImpact);
    t.Field("SoundHullWarning", &CockpitHudLogic::SoundHullWarning);
    t.Field("SoundProximity", &CockpitHudLogic::SoundProximity);
    t.Field("VibrationHit", &CockpitHudLogic::VibrationHit);
    t.Field("FlashTime", &CockpitHudLogic::FlashTime).Range(0.05, 5);
    t.Field("ShakeReach", &CockpitHudLogic::ShakeReach).Range(0, 0.2);
    t.Field("ShakeTime", &CockpitHudLogic::ShakeTime).Range(0, 2);
    t.Field("WarningRepeat", &CockpitHudLogic::WarningRepeat).Range(0, 30);
    t.Field("HitMarkerTime", &CockpitHudLogic::HitMarkerTime).Range(0.02, 2);
    t.Field("KillMarkerTime", &CockpitHudLogic::KillMarkerTime).Range(0.02, 2);
    t.Field("ChirpFar", &CockpitHudLogic::ChirpFar).Range(0.05, 10);
    t.Field("ChirpNear", &CockpitHudLogic::ChirpNear).Range(0.05, 10);
}

void CockpitHudLogic::OnCreate() {
    Build();
    const MechEvents& mech = MechSystem::Events();
    mech.MechHit.Subscribe(this, &CockpitHudLogic::MechHit);
    mech.MechDamage.Subscribe(this, &CockpitHudLogic::MechDamage);
    mech.MechStatusChanged.Subscribe(this, &CockpitHudLogic::MechStatusChanged);
    UnitsSystem::Events().UnitHit.Subscribe(this, &CockpitHudLogic::UnitHit);
    GameSystem::Events().GameLevelReady.Subscribe(this, &CockpitHudLogic::GameLevelReady);
}

void CockpitHudLogic::OnDestroy() {
    if (Object* canvas = _canvas ? &_canvas.Get()->object() : nullptr) scene().Destroy(canvas);
}

// The canvas is a root of its own below the screens (sort order 5 against their 10), so the fail
// and pause views cover the markers.
void CockpitHudLogic::Build() {
    Object* root = scene().CreateObject("Cockpit HUD");
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = 5;
    root->AddComponent<UIRect>()->SetLayout({Vec2(0), Vec2(1), Vec2(0), Vec2(0), Vec2(0.5f)});
    _canvas = canvas;

    // Three bands per edge, each deeper and fainter, fake a glow fading into the screen.
    static const char* names[4] = {"Hit Front", "Hit Right", "Hit Behind", "Hit Left"};
    for (int side = 0; side < 4; ++side)
        for (int band = 0; band < 3; ++band) {
            float depth = EdgeWidth * float(band + 1) / 3;
            Vec2 aMin, aMax, oMin(0), oMax(0);
            switch (HitFeedback::Side(side)) {
            case HitFeedback::Side::Front:
                aMin = {0, 1}, aMax = {1, 1}, oMin = {0, -depth};
                break;
            case HitFeedback::Side::Right:
                aMin = {1, 0}, aMax = {1, 1}, oMin = {-depth, 0};
                break;
            case HitFeedback::Side::Behind:
                aMin = {0, 0}, aMax = {1, 0}, oMax = {0, depth};
                break;
            case HitFeedback::Side::Left:
                aMin = {0, 0}, aMax = {0, 1}, oMax = {depth, 0};
                break;
            }
            UIImage* image = Element<UIImage>(*root, names[side], aMin, aMax, oMin, oMax);
            image->color = WithAlpha(HitRed, 0);
            _edges[std::size_t(side)][std::size_t(band)] = image;
        }

    // Four diagonal strokes of three dots round the crosshair: an X with its middle left open.
    UIRect* marker = Group(*root, "Hit Marker", Vec2(120));
    for (int i = 0; i < 12; ++i) {
        int corner = i / 3, step = i % 3;
        Vec2 dir(corner % 2 ? 1.0f : -1.0f, corner / 2 ? 1.0f : -1.0f);
        Vec2 centre = dir * (16.0f + 9.0f * float(step));
        _hitDots[std::size_t(i)] = Element<UIImage>(marker->object(), "Hit Dot", Vec2(0.5f), Vec2(0.5f),
                                                    centre - Vec2(4), centre + Vec2(4));
    }
    _hitMarker = marker;

    // Low in the windscreen, just above the dashboard: clear of the crosshair and of the tutorial
    // cards at the top of the screen. On a dark plate: red on sand or sky alone reads poorly.
    UIImage* plate = Element<UIImage>(*root, "Hull Warning", {0.5f, DashboardTop}, {0.5f, DashboardTop},
                                      {-290, 10}, {290, 90});
    plate->color = {0.05f, 0.03f, 0.03f, 0.55f};
    plate->object().SetActive(false);
    _warning = Element<UIText>(plate->object(), "Label", Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    _warning->text = "HULL CRITICAL";
    _warning->fontSize = 56;
    _warning->alignment = platform::TextAlignment::MiddleCenter;
    _warning->color = HitRed;

    UIRect* proximity = Group(*root, "Proximity Marker", Vec2(ProximitySize));
    float h = ProximitySize * 0.5f, w = 6;
    const Vec2 frame[4][2] = {
        {{-h, h - w}, {h, h}}, {{-h, -h}, {h, -h + w}}, {{-h, -h}, {-h + w, h}}, {{h - w, -h}, {h, h}}};
    for (int i = 0; i < 4; ++i)
        _proximityFrame[std::size_t(i)] =
            Element<UIImage>(proximity->object(), "Frame", Vec2(0.5f), Vec2(0.5f), frame[i][0], frame[i][1]);
    UIText* bang = Element<UIText>(proximity->object(), "Sign", Vec2(0.5f), Vec2(0.5f), Vec2(-h), Vec2(h));
    bang->text = "!";
    bang->fontSize = 60;
    bang->alignment = platform::TextAlignment::MiddleCenter;
    bang->color = Warning;
    _proximityLabel = Element<UIText>(proximity->object(), "Distance", Vec2(0.5f), Vec2(0.5f), {-160, h + 4},
                                      {160, h + 44});
    _proximityLabel->fontSize = 30;
    _proximityLabel->alignment = platform::TextAlignment::MiddleCenter;
    _proximityLabel->color = Warning;
    _proximity = proximity;
}

platform::Camera* CockpitHudLogic::ViewCamera() const {
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    CameraRef* ref = rig ? rig->Ref.Get() : nullptr;
    return ref ? ref->camera.Get() : nullptr;
}

void CockpitHudLogic::MechHit(Vec3 source) {
    platform::Camera* camera = ViewCamera();
    if (!camera) return; // no camera rig in this scene
    const platform::Transform& eye = camera->transform();
    auto side = HitFeedback::SideOf(eye.position(), eye.forward(), source);
    _flash[std::size_t(side)] = 1;
}

// Heard after the damage logic (which subscribed first, with the mech's system): health is lowered.
void CockpitHudLogic::MechDamage(float) {
    SoundSystem::Raise().PlaySoundPreset(SoundImpact.get());
    if (VibrationHit != VibrationEnum::None) VibrationSystem::Raise().VibrationPlay(VibrationHit);
    if (platform::Camera* camera = ViewCamera()) {
        if (_shake <= 0 || _shaken.Get() != &camera->object()) {
            _shaken = &camera->object();
            _shakeRest = camera->transform().localPosition();
        }
        _shake = ShakeTime;
    }
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    float full = mech && mech->Preset ? mech->Preset->Health : 0;
    float now = scene().time().time;
    if (mech && HitFeedback::HullCritical(mech->Health, full) && now - _lastWarning >= WarningRepeat) {
        _lastWarning = now;
        SoundSystem::Raise().PlaySoundPreset(SoundHullWarning.get());
    }
}

void CockpitHudLogic::UnitHit(UnitObject* unit) {
    if (!unit) return;
    // A plain hit (another unit in the same splash, say) never cuts a kill's marker short.
    if (!unit->IsDie && _kill && _hitTimer > HitMarkerTime) return;
    _kill = unit->IsDie;
    _hitTimer = _kill ? KillMarkerTime : HitMarkerTime;
}

void CockpitHudLogic::MechStatusChanged(MechStatus status) {
    if (status == MechStatus::Battle) {
        _battle = true;
        _chirpTimer = 0;
    } else if (status != MechStatus::Aim && status != MechStatus::DetectEnemy) {
        _battle = false;
    }
}

// A new level: nothing of the last one's feedback is left on the screen or in the view.
void CockpitHudLogic::GameLevelReady() {
    Clear();
}

void CockpitHudLogic::Clear() {
    _flash.fill(0);
    _hitTimer = 0;
    _battle = false;
    _lastWarning = -1e9f;
    if (_shake > 0)
        if (Object* o = _shaken.Get()) o->transform().SetLocalPosition(_shakeRest);
    _shake = 0;
    UpdateFlash(0);
    Show(_hitMarker, false);
    Show(_proximity, false);
    if (UIText* w = _warning.Get()) w->object().parent()->SetActive(false);
}

bool CockpitHudLogic::HullWarningShown() const {
    const UIText* w = _warning.Get();
    return w && w->object().activeInHierarchy();
}
bool CockpitHudLogic::ProximityShown() const {
    const UIRect* r = _proximity.Get();
    return r && r->object().activeSelf();
}
bool CockpitHudLogic::HitMarkerShown() const {
    const UIRect* r = _hitMarker.Get();
    return r && r->object().activeSelf();
}

void CockpitHudLogic::OnLateFrame() {
    float dt = scene().time().deltaTime;
    platform::Camera* camera = ViewCamera();
    const platform::Canvas* canvas = _canvas.Get();
    float scale = canvas ? canvas->appliedScale() : 1;
    UpdateFlash(dt);
    UpdateShake(dt);
    UpdateHitMarker(dt, camera, scale);
    UpdateHullWarning();
    UpdateProximity(dt, camera, scale);
}

void CockpitHudLogic::UpdateFlash(float dt) {
    for (std::size_t side = 0; side < 4; ++side) {
        _flash[side] = std::max(0.0f, _flash[side] - dt / FlashTime);
        // Eased out: bright at once, most of the fade late.
        float a = _flash[side] * _flash[side];
        for (std::size_t band = 0; band < 3; ++band)
            if (UIImage* image = _edges[side][band].Get()) {
                image->color = WithAlpha(HitRed, a * 0.28f);
                image->object().SetActive(a > 0);
            }
    }
}

// A small, fast, dying wobble of the pilot's view: no randomness, so a seeded run stays the same.
void CockpitHudLogic::UpdateShake(float dt) {
    if (_shake <= 0) return;
    Object* o = _shaken.Get();
    _shake = std::max(0.0f, _shake - dt);
    if (!o) return;
    float k = ShakeTime > 0 ? _shake / ShakeTime : 0;
    float t = scene().time().time;
    Vec3 offset(std::sin(t * 71.0f), std::sin(t * 53.0f + 1.3f), 0);
    o->transform().SetLocalPosition(_shakeRest + offset * (ShakeReach * k * k));
}

void CockpitHudLogic::UpdateHitMarker(float dt, platform::Camera* camera, float scale) {
    _hitTimer = std::max(0.0f, _hitTimer - dt);
    bool shown = _hitTimer > 0;
    Show(_hitMarker, shown);
    UIRect* marker = _hitMarker.Get();
    if (!shown || !marker || !camera) return;
    if (!_reticle)
        if (AimObject* aim = scene().FindFirst<AimObject>())
            if (AimRef* ref = aim->Ref.Get()) // required of a stored aim
                _reticle = Tools::FindChild(ref->AimPivot.Get(), "Reticle");
    Vec2 size(float(camera->pixelWidth()), float(camera->pixelHeight()));
    Vec2 at = size * 0.5f;
    if (Object* reticle = _reticle.Get(); reticle && reticle->activeInHierarchy()) {
        Vec3 p = camera->WorldToScreenPoint(reticle->transform().position());
        if (p.z > 0) at = {p.x, p.y};
    }
    PlaceAt(*marker, at, scale);
    float life = _hitTimer / (_kill ? KillMarkerTime : HitMarkerTime);
    marker->transform().SetLocalScale(Vec3(_kill ? 1.6f - 0.3f * life : 1.0f));
    Color c = _kill ? HitRed : Color{1, 1, 1, 1};
    for (auto& dot : _hitDots)
        if (UIImage* image = dot.Get()) image->color = WithAlpha(c, 0.35f + 0.65f * life);
}

// Blinks twice a second while the hull is critical; a wreck (health 0) is the fail view's to show.
void CockpitHudLogic::UpdateHullWarning() {
    UIText* warning = _warning.Get();
    if (!warning) return;
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    float full = mech && mech->Preset ? mech->Preset->Health : 0;
    bool critical = mech && HitFeedback::HullCritical(mech->Health, full);
    Object* plate = warning->object().parent();
    if (plate && plate->activeSelf() != critical) plate->SetActive(critical);
    float phase = std::fmod(scene().time().time, 0.5f) / 0.5f;
    warning->color = WithAlpha(HitRed, phase < 0.65f ? 1.0f : 0.45f);
}

void CockpitHudLogic::UpdateProximity(float dt, platform::Camera* camera, float scale) {
    UIRect* marker = _proximity.Get();
    const MechObject* mech = MechSystem::Data().MechObject.Get();
    float fail = UnitsSystem::Settings().DistanceFail;
    UnitObject* unit = nullptr;
    if (_battle && mech && camera && marker)
        unit = HitFeedback::NearestMovingUnit(MechSystem::Data().targetUnits, mech->transform().position(),
                                              2 * fail);
    Show(_proximity, unit != nullptr);
    if (!unit) return;

    Vec3 position = unit->transform().position();
    Vec2 size(float(camera->pixelWidth()), float(camera->pixelHeight()));
    Vec2 at = HitFeedback::EdgeMarker(camera->WorldToScreenPoint(position), size, ProximityMargin * scale);
    PlaceAt(*marker, {at.x, std::max(at.y, size.y * DashboardTop)}, scale);
    // 0 at twice DistanceFail, 1 at DistanceFail: yellow to red, chirps from slow to fast.
    float distance = platform::Distance(position, mech->transform().position());
    float closeness = fail > 0 ? std::clamp(2 - distance / fail, 0.0f, 1.0f) : 1;
    Color c = glm::mix(Warning, HitRed, closeness);
    for (auto& bar : _proximityFrame)
        if (UIImage* image = bar.Get()) image->color = c;
    if (UIText* label = _proximityLabel.Get()) {
        char text[32];
        std::snprintf(text, sizeof text, "ENEMY %.0f m", double(distance));
        label->text = text;
        label->color = c;
    }
    _chirpTimer -= dt;
    if (_chirpTimer <= 0) {
        _chirpTimer = ChirpFar + (ChirpNear - ChirpFar) * closeness;
        SoundSystem::Raise().PlaySoundPreset(SoundProximity.get());
    }
}

} // namespace game
