#pragma once
// One distinct remote creative address and the queued ads waiting for it. Guarded by the download
// manager's lock.

#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/queue/AdData.h"

namespace Halvorn::CrossPromo::Downloads {

struct AssetRequest {
  std::string remoteUrl;
  std::string localUrl;  // the local file once downloaded
  // Whether the address was first asked for as a content creative (else as a host creative).
  bool isContent = false;
  bool isBeingDownloaded = false;
  // An ad waiting for this creative, and whether it wants it as its content (else as its host).
  struct Element {
    std::shared_ptr<AdData> ad;
    bool asContent = false;
  };
  // One ad may appear more than once.
  std::vector<Element> elements;
};

}  // namespace Halvorn::CrossPromo::Downloads
