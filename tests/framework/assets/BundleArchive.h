/*
 * Writes zip archives into a memory buffer with libzip and returns the bytes, ready to be served
 * or put on disk. BuildBundle composes the JSON manifest and hands it to BuildZip as the first
 * file; tests call BuildZip alone for archives without a manifest or with a false one.
 */
#pragma once
// Builds bundle archives in memory for tests: a zip holding "bundle.json" and the given entries.

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace Halvorn::Testing {

using BundleEntries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// `manifest` empty: one naming `name` and every entry in order.
inline std::string BuildZip(const BundleEntries& files) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close gives up the archive's reference to the buffer; this extra one keeps it alive for
  // reading back.
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : files) {
    // libzip does not copy these bytes and reads them in zip_close, so `files` must stay unchanged
    // until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  zip_close(zip);
  std::string out;
  zip_source_open(target);
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  out.resize(static_cast<std::size_t>(size));
  zip_source_read(target, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

inline std::string BuildBundle(const std::string& name, const BundleEntries& entries) {
  std::string manifest = R"({"name": ")" + name + R"(", "entries": [)";
  // Names are not escaped, so they must hold no quote or backslash.
  for (std::size_t i = 0; i < entries.size(); ++i) manifest += (i ? ", \"" : "\"") + entries[i].first + "\"";
  manifest += "]}";
  BundleEntries files{{"bundle.json", manifest}};
  files.insert(files.end(), entries.begin(), entries.end());
  return BuildZip(files);
}

}  // namespace Halvorn::Testing
