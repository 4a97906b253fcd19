#pragma once
// Reflection: describe a type once (type.h), read and write it as JSON (json.h), copy its fields
// with reference remapping (copy.h).
#include "platform/reflect/asset.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/copy.h"
#include "platform/reflect/json.h"
#include "platform/reflect/type.h"
