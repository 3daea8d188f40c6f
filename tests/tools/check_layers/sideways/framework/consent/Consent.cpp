#include "framework/core/services/ILocalizationService.h"
#include "framework/localization/LocalizationService.h"
