/*
 * Registers the shared test types so that JSON can name them.
 */
#include "asset_fixture.h"

IRONSTRIDE_REGISTER(assets_test::Preset);
IRONSTRIDE_REGISTER(assets_test::OtherPreset);
IRONSTRIDE_REGISTER(assets_test::Mover);
IRONSTRIDE_REGISTER(assets_test::Health);
