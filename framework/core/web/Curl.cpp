/*
 * Prepares libcurl once per process, creates easy handles with the shared options, and wraps
 * header lists, status lookup and error texts for the callers.
 */
#include "framework/core/web/Curl.h"

#include <mutex>

namespace Halvorn::Web::detail {
namespace {

constexpr long kMaxRedirects = 50;

// The result is kept, so after a failed initialisation later calls return false without trying
// again.
bool GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

}  // namespace

CurlEasy NewCurlEasy(bool followRedirects, char (&errorBuffer)[CURL_ERROR_SIZE]) {
  // Emptied before the early returns, so that CurlErrorText never reads an uninitialised buffer.
  // The handle keeps a pointer to it, so the buffer must outlive the handle's transfers.
  errorBuffer[0] = '\0';
  if (!GlobalInit()) return nullptr;
  CurlEasy handle(curl_easy_init());
  if (!handle) return nullptr;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // An address from content or the network must not reach files or other protocols.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  return handle;
}

void AppendHeader(CurlList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown) {
    (void)list.release();
    // The old nodes are now part of the grown list; without the release, reset would free them.
    list.reset(grown);
  }
}

long ResponseCode(CURL* handle) {
  long code = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

std::string CurlErrorText(CURLcode code, const char* errorBuffer) {
  std::string text = curl_easy_strerror(code);
  if (errorBuffer && errorBuffer[0] != '\0') {
    text += ": ";
    text += errorBuffer;
    while (!text.empty() && text.back() == '\n') text.pop_back();
  }
  return text;
}

}  // namespace Halvorn::Web::detail
