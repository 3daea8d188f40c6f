#pragma once
// The engine's bundle loader over our archives (see ZipAssetBundle.h): the file is read and
// checked when the load starts; from the next frame on one entry is unpacked per frame, in the
// scene system's Motion slot, and the request's progress follows. A file that is missing, larger
// than a bundle may be, or fails a check ends the request at once with the reason. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/AssetBundle.h"
#include "framework/assets/bundles/ZipAssetBundle.h"

namespace Halvorn::Assets {

class ZipAssetBundleLoader final : public Engine::IAssetBundleLoader {
 public:
  // Room for the zip's own records around the largest content a bundle may unpack to.
  static constexpr std::uint64_t MaxArchiveBytes = BundleManifest::MaxUnpackedBytes + (std::uint64_t{16} << 20);

  std::shared_ptr<Engine::AssetBundleLoadRequest> LoadFromFileAsync(const std::string& path) override;
};

}  // namespace Halvorn::Assets
