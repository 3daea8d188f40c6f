#pragma once
// The record kept beside each cached file as "<base>.meta": the version the file was downloaded
// for, the response's content type as received and the extension chosen from it. Written as
// compact JSON in member order: {"fileVersion":1,"mimeType":"image/png","fileExtension":".png"}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::Assets {

struct AssetMetadata {
  std::uint32_t fileVersion = 0;
  std::string mimeType;       // empty when the response had no Content-Type
  std::string fileExtension;  // "" or one of the content-type table's extensions

  static void RegisterTypes();
};

// The extension for a Content-Type value, compared exactly and case-sensitively ("image/png"
// gives ".png", "image/png; charset=binary" nothing); empty for anything else or no header.
std::string_view ExtensionForContentType(std::optional<std::string_view> contentType);
// Whether a stored extension is one the table can give (or empty): a .meta naming any other is
// refused, so that no stored value can point a lookup at another file.
bool IsKnownFileExtension(std::string_view extension);

}  // namespace Halvorn::Assets
