#pragma once
// Numeric outcomes of a file download, their fixed messages, and the mapping from an HTTP status.

#include <optional>
#include <string_view>

namespace Halvorn::Web {

struct FileDownloaderStatusCode {
  static constexpr int Success = 0;
  static constexpr int UnknownError = 1;
  static constexpr int Timeout = 2;
  static constexpr int FileSaveFailed = 100;
  static constexpr int NoSpaceOnDisk = 101;
  static constexpr int FileAlreadyExist = 102;
  static constexpr int BadWebRequest = 400;
  static constexpr int WebRequestCanceled = 401;
  static constexpr int ServerError = 500;

  // The fixed message of a known code; nothing for any other value.
  static std::optional<std::string_view> GetMessage(int statusCode);
  // 2xx gives Success, 5xx ServerError, anything else BadWebRequest.
  static int AnalyzeHttpStatusCode(int httpStatusCode);
};

}  // namespace Halvorn::Web
