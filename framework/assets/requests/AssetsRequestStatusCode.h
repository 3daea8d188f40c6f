#pragma once
// The status code of every asset request, its fixed message, and the mapping from the outcome of
// a file download.

#include <optional>
#include <string_view>

namespace Halvorn::Assets {

struct AssetsRequestStatusCode {
  static constexpr int Success = 0;
  static constexpr int UnknownError = 1;
  static constexpr int ResourceSaveFailed = 100;
  static constexpr int NoSpaceOnDisk = 101;
  static constexpr int ResourceLoadFailed = 200;
  static constexpr int BadWebRequest = 400;
  static constexpr int WebRequestCanceled = 401;
  static constexpr int AlreadyDownloading = 402;
  static constexpr int ClientClosedRequest = 499;
  static constexpr int ServerError = 500;

  // The message of a code above; nothing for any other value.
  static std::optional<std::string_view> GetMessage(int statusCode);
  // 0, 1, 100, 101, 400, 401 and 500 stay; 102 (target exists) becomes 100; anything else 1.
  static int AnalyzeFileDownloaderStatusCode(int fileDownloaderStatusCode);
};

}  // namespace Halvorn::Assets
