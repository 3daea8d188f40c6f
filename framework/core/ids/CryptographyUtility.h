#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits. For checksums, not for secrets.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Halvorn::Utility {

class CryptographyUtility {
 public:
  // Digest of the text's UTF-8 bytes.
  static std::string MD5(std::string_view input);
  static std::string MD5(std::span<const std::uint8_t> data);
};

}  // namespace Halvorn::Utility
