#pragma once
// Store pages and review requests, which this platform does not offer: each call does nothing.

#include <string>

namespace Tarnwick::HyperCasual {

class StoreNativeView {
 public:
  static void ShowAppInStore(const std::string& /*appId*/) {}
  static void ShowAppInStore(const std::string& /*appid*/, bool /*landscape*/) {}
};

class IOSReviewController {
 public:
  static void RequestReview() {}
};

}  // namespace Tarnwick::HyperCasual
