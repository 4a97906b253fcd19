/*
 * Assembles the world in an order that counts. The asset roots come before the canvas is loaded,
 * the systems its screens read come before it is placed, and GameLogic comes last. If the canvas
 * cannot be loaded, canvas stays null and loadError holds the reason, which callers check first.
 */
#include "screens/screens_world.h"

namespace screens_test {

ScreensWorld::ScreensWorld(spine_test::WorldOptions options, int level) : world(WithoutGameLogic(options)) {
    platform::RegisterRenderAssetLoaders();
    world.db.AddRoot(IRONSTRIDE_SOURCE_DIR "/assets");
    world.db.AddRoot(IRONSTRIDE_BINARY_DIR "/assets");
    world.levelSettings->levelNumber = level;
    world.scene.CreateObject("Weapons")->AddComponent<WeaponsSystem>(); // FireStart's record
    world.scene.CreateObject("Bullets")->AddComponent<BulletsSystem>(); // the complete card's score
    world.scene.CreateObject("Units")->AddComponent<UnitsSystem>();
    world.scene.CreateObject("Cockpit")->AddComponent<CockpitSystem>(); // read by the touch layer
    std::string error;
    canvasTemplate = world.db.Load<platform::Template>("ui/screens/screen_canvas.json", &error);
    if (canvasTemplate) canvas = platform::Instantiate(world.scene, *canvasTemplate);
    loadError = error;
    world.rootGame->parent()->AddComponent<GameLogic>();
}

} // namespace screens_test
