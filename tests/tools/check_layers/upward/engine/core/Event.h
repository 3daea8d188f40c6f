#pragma once
// fine
#include "engine/core/Types.h"
#include "framework/core/Core.h"
