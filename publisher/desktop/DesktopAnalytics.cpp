/*
 * Writes analytics calls as JSON lines to a local file and, where a collector is set and consent
 * given, sends them on over HTTP. The registered native methods build a line and pass it to
 * Record, which appends it to the file and queues it. SendNext takes one line off the queue, and
 * the handler of its request calls SendNext again until the queue is empty. The mutex guards
 * consent, queue and current request, since that handler may run on another thread.
 */
#include "publisher/desktop/DesktopAnalytics.h"

#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/core/logging/Log.h"
#include "framework/core/web/JsonHttpContent.h"
#include "framework/core/web/WebRequest.h"
#include "publisher/desktop/StoredIdentifier.h"
#include "publisher/devid/DEVID.h"
#include "publisher/native/AnalyticsNative.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

std::string TextAt(const Engine::NativeArguments& arguments, std::size_t index) {
  const std::string* text = index < arguments.size() ? arguments[index].If<std::string>() : nullptr;
  return text ? *text : std::string();
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& folder)
    : file_(folder / "analytics.jsonl"), collectorUrl_(DEVID::GetLocalParameter(CollectorUrlSetting)) {}

DesktopAnalytics::~DesktopAnalytics() {
  std::unique_ptr<Halvorn::Web::WebRequest> request;
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    // Once inFlight_ is empty, a handler that still gets the lock sees that its request is no
    // longer the current one and starts no other.
    request = std::move(inFlight_);
  }
  request.reset();  // aborts and waits for its worker, outside the lock its handler takes
}

void DesktopAnalytics::Register() {
  using Bridge::AnalyticsNative;
  auto nativeClass = std::make_shared<Engine::NativeClass>(AnalyticsNative::ClassName);
  // The recording methods hold this object as a plain pointer, so it has to outlive the calls made
  // through the registered class.
  nativeClass->SetMethod("logEvent", [this](const Engine::NativeArguments& a) {
    JsonObjectText line;
    line.Text("kind", "event").Text("name", TextAt(a, 0));
    if (a.size() > 1)
      if (const auto* bundle = a[1].If<Engine::NativeBundle>()) line.Bundle("parameters", *bundle);
    Record(line);
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("setUserProperty", [this](const Engine::NativeArguments& a) {
    Record(JsonObjectText().Text("kind", "user_property").Text("name", TextAt(a, 0)).Text("value", TextAt(a, 1)));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("setConsent", [this](const Engine::NativeArguments& a) {
    // A missing argument, or one that is not a boolean, counts as a refusal.
    const bool consent = !a.empty() && a[0].If<bool>() && *a[0].If<bool>();
    {
      std::lock_guard lock(mutex_);
      consent_ = consent;
    }
    // The flag is set before this line is recorded, so a grant may itself go to the collector,
    // while a withdrawal is written to the file only.
    Record(JsonObjectText().Text("kind", "consent").Bool("granted", consent));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("getAppInstanceId", [](const Engine::NativeArguments&) {
    Engine::NativeMessageRouter::Main().Post(AnalyticsNative::ReceiverObject, AnalyticsNative::AppInstanceIdReceived,
                                             StoredIdentifier(AppInstanceIdKey));
    return Engine::NativeResult();
  });
  Engine::NativeClasses::Register(std::move(nativeClass));
}

void DesktopAnalytics::Record(const JsonObjectText& line) {
  file_.Append(line);
  std::lock_guard lock(mutex_);
  if (collectorUrl_.empty() || !consent_) return;
  // The limit counts waiting lines, not the one being sent. With 100 waiting, the first is dropped
  // and the new one brings the queue back to 100.
  if (queue_.size() >= kQueueLimit) {
    queue_.pop_front();
    Halvorn::Log::Warning("The analytics collector falls behind; the oldest waiting line was dropped");
  }
  queue_.push_back(line.Done());
  if (!inFlight_) SendNext();
}

// With the mutex held.
void DesktopAnalytics::SendNext() {
  if (queue_.empty()) {
    inFlight_.reset();
    return;
  }
  auto payload = std::make_shared<Halvorn::Serialization::Json::JsonPayload>(std::move(queue_.front()));
  // The line leaves the queue before it is sent, so one that fails is logged and not tried again.
  queue_.pop_front();
  auto request = std::make_unique<Halvorn::Web::WebRequest>(collectorUrl_, payload);
  request->SetMethod("POST");
  request->SetTimeout(10000);
  request->SetDispatchEventsInMainThread(false);
  Halvorn::Web::WebRequest* sent = request.get();
  // The old request is the one whose handler runs now, which may destroy it.
  inFlight_ = std::move(request);
  sent->Send([this, sent] {
    std::lock_guard lock(mutex_);
    const Halvorn::Web::WebResponse* response = sent->Response();
    if (!response || !response->success)
      Halvorn::Log::WarningFormat("The analytics collector did not take a line ({0})",
                                  response && response->message ? *response->message : std::string("no answer"));
    // This comes last because SendNext may destroy the request behind `sent`.
    if (inFlight_.get() == sent) SendNext();
  });
}

bool DesktopAnalytics::Sending() const {
  std::lock_guard lock(mutex_);
  return inFlight_ != nullptr || !queue_.empty();
}

}  // namespace Tarnwick::HyperCasual::Desktop
