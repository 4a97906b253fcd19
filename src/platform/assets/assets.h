#pragma once
// Assets: the asset database (JSON assets, registered loaders, built-in resources by name),
// templates and scene files with their instantiation, and scene loading by name.
#include "platform/assets/asset_database.h"
#include "platform/assets/scene_manager.h"
#include "platform/assets/template.h"
#include "platform/reflect/reflect.h"
