/*
 * Turns a zip archive held in memory into a loaded asset bundle, in two stages.
 * ZipBundleLoad::Open checks the entry names, declared sizes and manifest, unpacking nothing but
 * the manifest. Step then unpacks one listed entry per call and, after the last, closes the
 * archive and tries to register the bundle. libzip reads straight from archive_, so that buffer
 * must stay untouched while zip_ is open. Once done_ is set, the caller finds either a bundle or
 * an error text.
 */
#include "framework/assets/bundles/ZipAssetBundle.h"

#include <zip.h>

#include <cstring>

#include "engine/core/QuotedText.h"
#include "engine/core/TypeRegistry.h"
#include "framework/assets/cache/AssetsUtility.h"
#include "framework/core/json/Json.h"

namespace Halvorn::Assets {
namespace {

constexpr std::uint64_t kMaxManifestBytes = 1 << 20;

zip_t* Zip(void* handle) { return static_cast<zip_t*>(handle); }

// Returns the reason for a refusal, or nullopt for an acceptable name. Open applies it to the
// archive's names and to those the manifest lists.
std::optional<std::string> CheckEntryName(std::string_view name) {
  if (name.empty()) return "Bundle entry names must not be empty.";
  if (name.find('\0') != std::string_view::npos)
    return "Bundle entry " + Engine::QuotedInput(name) + " is refused: it holds a NUL character.";
  if (auto refused = AssetsUtility::CheckPathValue(name, "bundle entry")) return refused;
  return std::nullopt;
}

// The entry's bytes, refusing more than it declares: a lying size cannot unpack without bound.
std::optional<std::vector<std::uint8_t>> ReadIndex(zip_t* zip, zip_uint64_t index, zip_uint64_t size,
                                                   std::string& error) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) {
    error = zip_strerror(zip);
    return std::nullopt;
  }
  // The spare byte exposes an entry longer than declared: with a size of 100 the buffer holds 101,
  // and a total of 101 is refused. It also keeps the last request from having zero length, which
  // would look like the end.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
  zip_uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(file, bytes.data() + total, bytes.size() - total);
    if (got < 0) {
      // The text belongs to the file handle, so it is copied before the handle is closed.
      error = zip_file_strerror(file);
      zip_fclose(file);
      return std::nullopt;
    }
    if (got == 0) break;
    total += static_cast<zip_uint64_t>(got);
    if (total > size) {
      zip_fclose(file);
      error = "it unpacks to more bytes than it declares";
      return std::nullopt;
    }
  }
  zip_fclose(file);
  bytes.resize(static_cast<std::size_t>(total));
  return bytes;
}

}  // namespace

void BundleManifest::RegisterTypes() {
  Engine::Types::Register<BundleManifest>("Halvorn.Assets.BundleManifest")
      .Field("name", &BundleManifest::name)
      .Field("entries", &BundleManifest::entries);
}

std::optional<std::vector<std::uint8_t>> ZipAssetBundle::ReadEntry(std::string_view entryName, std::string& error) {
  const auto found = entries_.find(entryName);
  if (found == entries_.end()) {
    error = "The bundle " + name_ + " has no entry " + Engine::QuotedInput(entryName) + ".";
    return std::nullopt;
  }
  // Hands out a copy, so the caller may change the bytes without touching the bundle.
  return found->second;
}

// Closes the archive of a load that failed or was dropped midway; a completed one has set zip_ to
// null. This body runs before archive_ is destroyed, as libzip needs.
ZipBundleLoad::~ZipBundleLoad() {
  if (zip_) zip_discard(Zip(zip_));
}

std::unique_ptr<ZipBundleLoad> ZipBundleLoad::Open(std::vector<std::uint8_t> archive, std::string& error) {
  std::unique_ptr<ZipBundleLoad> load(new ZipBundleLoad());
  load->archive_ = std::move(archive);
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(load->archive_.data(), load->archive_.size(), 0, &zipError);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
  if (!zip) {
    error = std::string("The bundle is no zip archive: ") + zip_error_strerror(&zipError);
    // A failed open leaves the source with the caller; after a successful one the archive owns it.
    if (source) zip_source_free(source);
    zip_error_fini(&zipError);
    return nullptr;
  }
  zip_error_fini(&zipError);
  // From here on, an early return closes the archive through the destructor of `load`.
  load->zip_ = zip;

  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // The extra one is for the manifest itself: 4,096 entries and bundle.json make 4,097. Folder
  // entries count here too.
  if (count < 0 || static_cast<std::uint64_t>(count) > BundleManifest::MaxEntries + 1) {
    error = "The bundle holds " + std::to_string(count) + " entries, more than " +
            std::to_string(BundleManifest::MaxEntries) + ".";
    return nullptr;
  }
  std::uint64_t unpacked = 0;
  std::optional<zip_uint64_t> manifestIndex;
  std::map<std::string, std::pair<zip_uint64_t, zip_uint64_t>, std::less<>> indexOf;  // index, size
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
      error = "The bundle's entry " + std::to_string(i) + " cannot be read.";
      return nullptr;
    }
    const std::string name = stat.name;
    if (name.ends_with('/')) continue;  // a folder
    if (auto refused = CheckEntryName(name)) {
      error = *refused;
      return nullptr;
    }
    unpacked += stat.size;
    if (unpacked > BundleManifest::MaxUnpackedBytes) {
      error = "The bundle unpacks to more than " + std::to_string(BundleManifest::MaxUnpackedBytes >> 20) + " MiB.";
      return nullptr;
    }
    if (name == BundleManifest::FileName) manifestIndex = i;
    indexOf[name] = {i, stat.size};
  }
  if (!manifestIndex) {
    error = "The bundle has no " + std::string(BundleManifest::FileName) + ".";
    return nullptr;
  }
  const auto [index, size] = indexOf[std::string(BundleManifest::FileName)];
  std::string readError;
  const auto manifestBytes = size <= kMaxManifestBytes ? ReadIndex(zip, index, size, readError) : std::nullopt;
  // A manifest that is too large or cannot be read becomes null here and ends in the same refusal
  // as an empty name.
  const auto manifest =
      manifestBytes ? Serialization::Json::Json::DeserializeFromString<BundleManifest>(
                          std::string_view(reinterpret_cast<const char*>(manifestBytes->data()), manifestBytes->size()))
                    : nullptr;
  if (!manifest || manifest->name.empty()) {
    error = "The bundle's " + std::string(BundleManifest::FileName) + " names no bundle.";
    return nullptr;
  }
  // The list needs its own limit, because it could repeat names and so be longer than the
  // archive's index.
  if (manifest->entries.size() > BundleManifest::MaxEntries) {
    error = "The bundle lists more than " + std::to_string(BundleManifest::MaxEntries) + " entries.";
    return nullptr;
  }
  // Each listed name must be in the archive, since Step looks entries up by name. Files that are
  // not listed are allowed and are left packed.
  for (const std::string& entry : manifest->entries) {
    if (auto refused = CheckEntryName(entry)) {
      error = *refused;
      return nullptr;
    }
    if (!indexOf.contains(entry)) {
      error = "The bundle lists the entry " + Engine::QuotedInput(entry) + ", which it does not hold.";
      return nullptr;
    }
  }
  load->bundle_ = std::shared_ptr<ZipAssetBundle>(new ZipAssetBundle());
  load->bundle_->name_ = manifest->name;
  // order_ keeps the manifest's order for EntryNames, while the entries_ map sorts by name.
  load->bundle_->order_ = manifest->entries;
  load->pending_ = manifest->entries;
  return load;
}

float ZipBundleLoad::Progress() const {
  if (done_) return 1.0f;
  // The added one stands for the closing step that registers the bundle: with three entries
  // unpacked out of three, progress is 3/4, and it reaches 1 only when done_ is set.
  return pending_.empty() ? 0.0f : static_cast<float>(next_) / static_cast<float>(pending_.size() + 1);
}

// Three entries take four calls: three return true, and the fourth registers the bundle and
// returns false. False also follows a failure, so the caller must look at Bundle() or Error().
bool ZipBundleLoad::Step() {
  if (done_) return false;
  if (next_ < pending_.size()) {
    const std::string& name = pending_[next_++];
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (zip_stat(Zip(zip_), name.c_str(), 0, &stat) == 0) bytes = ReadIndex(Zip(zip_), stat.index, stat.size, error);
    if (!bytes) {
      Fail("The bundle's entry " + Engine::QuotedInput(name) + " cannot be unpacked: " + error);
      return false;
    }
    bundle_->entries_[name] = std::move(*bytes);
    return true;
  }
  done_ = true;
  // The archive must be closed before its buffer is cleared, because libzip still points into it.
  zip_discard(Zip(zip_));
  zip_ = nullptr;
  archive_.clear();
  ZipAssetBundle::Join(bundle_);
  // Join returns nothing, so IsLoaded tells whether the bundle was accepted.
  if (!bundle_->IsLoaded()) {
    error_ = "A bundle named " + Engine::QuotedInput(bundle_->Name()) + " is already loaded.";
    bundle_.reset();
  }
  return false;
}

void ZipBundleLoad::Fail(std::string error) {
  done_ = true;
  error_ = std::move(error);
  bundle_.reset();
}

}  // namespace Halvorn::Assets
