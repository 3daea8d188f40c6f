/*
 * Turns download outcome codes into fixed texts and HTTP statuses into outcome codes, without any
 * state.
 */
#include "framework/core/web/FileDownloaderStatusCode.h"

namespace Halvorn::Web {

// The views point at string literals, so they stay valid for the whole program and callers need
// not copy them.
std::optional<std::string_view> FileDownloaderStatusCode::GetMessage(int statusCode) {
  switch (statusCode) {
    case Success:
      return "File has been successfully downloaded.";
    case UnknownError:
      return "Unknown file downloading error.";
    case Timeout:
      return "Request timed out.";
    case FileSaveFailed:
      return "Unknown error while saving file on disk.";
    case NoSpaceOnDisk:
      return "Not enough space on disk to save file.";
    case FileAlreadyExist:
      return "Destination target file exists. Set OverwriteIfExists to true, if you want to enable file overwrites";
    case BadWebRequest:
      return "Invalid web request.";
    case WebRequestCanceled:
      return "Web request has been cancelled.";
    case ServerError:
      return "Unknown server error.";
    default:
      return std::nullopt;
  }
}

// For example, 204 gives Success, 503 gives ServerError and 404 gives BadWebRequest, as does a 302
// that was not followed.
int FileDownloaderStatusCode::AnalyzeHttpStatusCode(int httpStatusCode) {
  if (httpStatusCode >= 200 && httpStatusCode <= 299) return Success;
  if (httpStatusCode >= 500 && httpStatusCode <= 599) return ServerError;
  return BadWebRequest;
}

}  // namespace Halvorn::Web
