#include "framework/consent/Consent.h"
#include "framework/core/services/ILocalizationService.h"
#include "engine/core/Event.h"
