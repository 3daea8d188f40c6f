#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits. For checksums, not for secrets.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Halvorn::Utility {

class CryptographyUtility {
 public:
  // Digest of the text's UTF-8 bytes.
  static std::string MD5(std::string_view input);
  static std::string MD5(std::span<const std::byte> data);
};

}  // namespace Halvorn::Utility
