#pragma once
// The data service as the facade knows it (Core::Data()); the interface lives with the data service.

#include "framework/data/service/IDataService.h"
