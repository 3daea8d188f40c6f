#pragma once
#include "engine/core/Event.h"
