#pragma once
// The libcurl handles the web classes share, and the options every request of theirs gets:
// HTTP(S) only (also after a redirect), optional redirects, no signals, certificate checks on.

#include <curl/curl.h>

#include <memory>
#include <string>

namespace Halvorn::Web::detail {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// A fresh handle with the common options set; null when libcurl cannot start.
CurlEasy NewCurlEasy(bool followRedirects, char (&errorBuffer)[CURL_ERROR_SIZE]);
void AppendHeader(CurlList& list, const std::string& line);
// The handle's HTTP status of the last response, 0 when none arrived.
long ResponseCode(CURL* handle);
// libcurl's description of `code`, with the detail from the error buffer when it has one.
std::string CurlErrorText(CURLcode code, const char* errorBuffer);

}  // namespace Halvorn::Web::detail
