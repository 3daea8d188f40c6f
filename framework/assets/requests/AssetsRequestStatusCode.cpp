/*
 * Gives status codes their fixed texts and translates the outcome of a file download into an asset
 * request status. Codes that mean the same in both sets pass through by number, so the two sets
 * must keep equal values for them.
 */
#include "framework/assets/requests/AssetsRequestStatusCode.h"

#include "framework/core/web/FileDownloaderStatusCode.h"

namespace Halvorn::Assets {

// The views point at string literals and stay valid for the life of the program.
std::optional<std::string_view> AssetsRequestStatusCode::GetMessage(int statusCode) {
  switch (statusCode) {
    case Success:
      return "Loading the resource has loaded successfully.";
    case UnknownError:
      return "Unknown assets request error.";
    case ResourceSaveFailed:
      return "Unknown error while saving the resource on disk.";
    case NoSpaceOnDisk:
      return "Not enough space on disk to save the resource.";
    case ResourceLoadFailed:
      return "Unknown error while loading the resource to memory.";
    case BadWebRequest:
      return "Invalid web request. Check settings of the resource variant in the config.";
    case WebRequestCanceled:
      return "Web request has been cancelled.";
    case AlreadyDownloading:
      return "Already downloading the assets resource by another request.";
    case ClientClosedRequest:
      return "Client closed the request.";
    case ServerError:
      return "Unknown server error.";
    default:
      return std::nullopt;
  }
}

int AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(int code) {
  using Web::FileDownloaderStatusCode;
  switch (code) {
    case FileDownloaderStatusCode::Success:
    case FileDownloaderStatusCode::UnknownError:
    case FileDownloaderStatusCode::FileSaveFailed:
    case FileDownloaderStatusCode::NoSpaceOnDisk:
    case FileDownloaderStatusCode::BadWebRequest:
    case FileDownloaderStatusCode::WebRequestCanceled:
    case FileDownloaderStatusCode::ServerError:
      // Returned unchanged, so 500 stays 500.
      return code;
    case FileDownloaderStatusCode::FileAlreadyExist:
      // The asset codes have no value for an existing target, so it counts as a failed save.
      return ResourceSaveFailed;
    default:
      // Also catches asset codes that no download reports, such as 200 or 499.
      return UnknownError;
  }
}

}  // namespace Halvorn::Assets
