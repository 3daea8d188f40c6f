#pragma once
// Bundles in our own format: a zip archive holding "bundle.json" ({"name": ..., "entries": [...]},
// the entry names in bundle order) and the entries themselves. The archive is read into memory
// and checked before anything is unpacked: an entry name with "..", an absolute path, a
// backslash or a NUL, more than 4,096 entries, or more than 256 MiB unpacked in all fails the
// load. A load unpacks one entry per Step(), so a routine spreads it over frames; once complete
// the bundle joins the engine's loaded bundles, unless one of its name is loaded already.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/AssetBundle.h"

namespace Halvorn::Assets {

struct BundleManifest {
  std::string name;
  std::vector<std::string> entries;

  static constexpr std::string_view FileName = "bundle.json";
  static constexpr std::size_t MaxEntries = 4096;
  static constexpr std::uint64_t MaxUnpackedBytes = std::uint64_t{256} << 20;
  static void RegisterTypes();
};

class ZipAssetBundle final : public Engine::AssetBundle {
 public:
  const std::string& Name() const override { return name_; }
  std::vector<std::string> EntryNames() const override { return order_; }
  std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view entryName, std::string& error) override;

 private:
  friend class ZipBundleLoad;
  ZipAssetBundle() = default;
  static void Join(const std::shared_ptr<ZipAssetBundle>& bundle) { Register(bundle); }

  std::string name_;
  std::vector<std::string> order_;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> entries_;
};

// One load of a bundle archive, a step at a time.
class ZipBundleLoad {
 public:
  ~ZipBundleLoad();
  ZipBundleLoad(const ZipBundleLoad&) = delete;
  ZipBundleLoad& operator=(const ZipBundleLoad&) = delete;

  // Reads and checks the archive; null with `error` when it is no bundle or fails a check.
  static std::unique_ptr<ZipBundleLoad> Open(std::vector<std::uint8_t> archive, std::string& error);

  bool IsDone() const { return done_; }
  float Progress() const;
  // Unpacks the next entry; at the end the bundle is complete and registered. False once done.
  bool Step();
  // Once done: the loaded bundle, or null with Error() saying why.
  const std::shared_ptr<ZipAssetBundle>& Bundle() const { return bundle_; }
  const std::string& Error() const { return error_; }

 private:
  ZipBundleLoad() = default;
  void Fail(std::string error);

  std::vector<std::uint8_t> archive_;
  void* zip_ = nullptr;  // zip_t*, kept out of this header
  std::shared_ptr<ZipAssetBundle> bundle_;
  std::vector<std::string> pending_;
  std::size_t next_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace Halvorn::Assets
