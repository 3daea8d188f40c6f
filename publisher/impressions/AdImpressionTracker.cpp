/*
 * Keeps a stored queue of ad impression records and posts them one at a time to the impression
 * service. TrackImpression adds up revenue, completes the record, saves the queue and starts
 * SendImpressions unless it is already running. That routine sends the front record and drops it
 * once HandleAnswer calls it settled; otherwise the record stays and is tried again after a
 * growing, capped wait. The queue and the lifetime revenue live in the preferences, so Initialize
 * can carry on after a restart.
 */
#include "publisher/impressions/AdImpressionTracker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "engine/core/TypeText.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/logging/Log.h"
#include "framework/core/text/NumberFormat.h"
#include "framework/core/web/JsonHttpContent.h"
#include "framework/core/web/WebRequest.h"
#include "publisher/analytics/FirebaseBinding.h"
#include "publisher/attribution/ConversionReporter.h"
#include "publisher/devid/DEVID.h"
#include "publisher/native/AttributionNative.h"

namespace Tarnwick::HyperCasual {
namespace {

using Halvorn::Log;
using Halvorn::PropertyTree;
using Halvorn::Serialization::Json::JsonObjectType;
using Halvorn::Serialization::Json::JsonProperty;
using JsonText = Halvorn::Serialization::Json::Json;

constexpr int kSendTimeoutMilliseconds = 30000;

// Sets `key` to a value of its own kind, replacing whatever the record held under it.
void Set(PropertyTree& record, const std::string& key, std::string text, JsonObjectType type) {
  // A key can be held as a plain property or as a subtree, so both are cleared. This also lets a
  // retry replace the earlier "request_timestamp".
  record.RemoveProperty(key);
  record.RemovePropertyTree(key);
  record.AddProperty(key, std::make_shared<JsonProperty>(std::move(text), type));
}

void SetText(PropertyTree& record, const std::string& key, std::string text) {
  Set(record, key, std::move(text), JsonObjectType::String);
}

void SetValue(PropertyTree& record, const std::string& key, const ImpressionValue& value) {
  // One overload for each kind of value, so the JSON type follows the type the SDK reported: the
  // text "5" stays a string and the integer 5 becomes a number.
  struct Writer {
    PropertyTree& record;
    const std::string& key;
    void operator()(std::nullptr_t) const { Set(record, key, "null", JsonObjectType::Null); }
    void operator()(bool v) const { Set(record, key, v ? "true" : "false", JsonObjectType::Boolean); }
    void operator()(std::int64_t v) const { Set(record, key, std::to_string(v), JsonObjectType::Number); }
    void operator()(double v) const {
      // JSON has no text for the non-finite values.
      if (std::isfinite(v))
        Set(record, key, Engine::TypeText::Format(v), JsonObjectType::Number);
      else
        Set(record, key, "null", JsonObjectType::Null);
    }
    void operator()(const std::string& v) const { SetText(record, key, v); }
  };
  std::visit(Writer{record, key}, value);
}

std::string UnixSecondsNow() { return std::to_string(Engine::Time::UtcNow().UnixMilliseconds() / 1000); }

// "ad_revenue_over_0_1" for 0.1, "ad_revenue_over_1" for 1.0.
std::string FloorEventName(double floor) {
  // The dot is replaced after formatting, so 0.1 turns from "0.1" into "0_1" within the name.
  std::string name = "ad_revenue_over_" + Halvorn::FormatNumber(floor);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

// Answers that refuse the record itself: sending it again cannot succeed.
bool RefusesTheRecord(int code) { return code == 400 || code == 413 || code == 422; }

// Ends in exactly one added slash when the setting has none, so paths can be appended directly. An
// empty result means that no address is set, and SendImpressions then stops.
std::string ServiceBase() {
  std::string base = DEVID::GetLocalParameter(AdImpressionTracker::ServiceUrlSetting);
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

// A missing key reads as empty text, the same as an empty value.
std::string ValueOf(const PropertyTree& record, std::string_view key) {
  const auto property = record.GetProperty(key);
  return property ? property->Value() : std::string();
}

}  // namespace

AdImpressionTracker& AdImpressionTracker::CreateUnder(Engine::GameObject& parent) {
  Engine::GameObject& object = Engine::GameObject::Create(ObjectName);
  object.GetTransform().SetParent(&parent.GetTransform(), false);
  auto& tracker = object.AddComponent<AdImpressionTracker>();
  // Restores the revenue and the queue before the caller gets the tracker, so that its first
  // TrackImpression adds to the stored state.
  tracker.Initialize();
  return tracker;
}

void AdImpressionTracker::Initialize() {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  lifetimeRevenue_ = 0;
  if (store.HasKey(LifetimeRevenueKey)) {
    double stored = 0;
    // Revenue is stored as text; text that does not parse, or that gives a negative or non-finite
    // number, counts as 0.
    if (Engine::TypeText::Parse(store.GetString(LifetimeRevenueKey), stored) && std::isfinite(stored) && stored >= 0)
      lifetimeRevenue_ = stored;
  }
  // The queue must be loaded first, because StartSending returns at once when it is empty.
  LoadQueue();
  StartSending();
}

void AdImpressionTracker::LoadQueue() {
  impressionList_.clear();
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  if (!store.HasKey(QueueKey)) return;
  const std::string text = store.GetString(QueueKey);
  Halvorn::PropertyTreePtr tree;
  std::string problem;
  try {
    tree = JsonText::GetPropertyTreeFromJson(text);
    // An empty tree is accepted whatever its layout, so an empty stored list or object simply
    // gives an empty queue.
    if (!tree->HasSequentialLayout() && !(tree->Properties().empty() && tree->PropertyTrees().empty()))
      problem = "the stored text is no array";
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) {
    Log::Error("AdImpressionTracker :: DeserializeImpressions :: Can't Deserialize impression list :: " + problem);
    // Kept aside, so that nothing queued is lost to the empty queue that replaces it.
    store.SetString(UnreadableQueueKey, text);
    // The text has been copied to the other key by now, so deleting the original loses nothing and
    // the next start does not meet the same error.
    store.DeleteKey(QueueKey);
    store.Save();
    return;
  }
  // Index order; a value that is no record is left out.
  std::vector<std::pair<std::size_t, Record>> ordered;
  // The keys are parsed as numbers so that the sort below puts 2 before 10, which text order would
  // not.
  for (const auto& [key, child] : tree->PropertyTrees()) {
    std::size_t index = 0;
    if (Engine::TypeText::Parse(key, index) && child && !child->HasSequentialLayout())
      ordered.emplace_back(index, child);
  }
  // Plain values count as properties and records as trees. Two records and a stray number make 3
  // entries but only 2 kept, which gives the warning.
  if (ordered.size() != tree->PropertyTrees().size() + tree->Properties().size())
    Log::Warning("AdImpressionTracker :: DeserializeImpressions :: values that are no impression records are left out");
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [index, record] : ordered) impressionList_.push_back(std::move(record));
}

// Writes the whole queue anew under the keys "0", "1" and so on, which LoadQueue uses to restore
// the order. Call it after every change to the list, or a restart brings back the old one.
void AdImpressionTracker::StoreQueue() {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  if (impressionList_.empty()) {
    store.DeleteKey(QueueKey);
  } else {
    PropertyTree array;
    array.SetHasSequentialLayout(true);
    for (std::size_t i = 0; i < impressionList_.size(); ++i)
      array.AddPropertyTree(std::to_string(i), impressionList_[i]);
    store.SetString(QueueKey, JsonText::GetJsonFromPropertyTree(array));
  }
  store.Save();
}

void AdImpressionTracker::TrackImpression(const ImpressionData& impressionDict, const std::string& adMediation,
                                          std::optional<double> revenue) {
  // Revenue is counted before the record is queued, so it does not depend on whether the record is
  // ever delivered.
  AddRevenue(revenue);
  auto record = std::make_shared<PropertyTree>();
  for (const auto& [key, value] : impressionDict) SetValue(*record, key, value);
  // Written after the SDK's data, so these fields win when the SDK reports a key of the same name.
  SetText(*record, "ad_mediation", adMediation);
  SetText(*record, "app_id", DEVID::GetAppId());
  SetText(*record, "appsflyer_id", Bridge::AttributionNative::GetDeviceId());
  SetText(*record, "server_version", ServerVersion);
  SetText(*record, "event_timestamp", UnixSecondsNow());
  impressionList_.push_back(std::move(record));
  if (impressionList_.size() > MaxQueuedRecords) {
    const std::size_t dropped = impressionList_.size() - MaxQueuedRecords;
    // Drops from the front, where the oldest records are: one record over the limit removes one.
    // The front record may be on its way just then; SendImpressions holds its own pointer to it,
    // so it stays alive.
    impressionList_.erase(impressionList_.begin(), impressionList_.begin() + static_cast<std::ptrdiff_t>(dropped));
    Log::Error("AdImpressionTracker :: TrackImpression :: the queue holds " + std::to_string(MaxQueuedRecords) +
               " records; the oldest was dropped");
  }
  StoreQueue();
  // Does nothing while the routine runs; its loop reaches the new record by itself.
  StartSending();
}

// Adds valid revenue to the lifetime total, then reports the total and the floors it has passed.
// With no revenue, or an ignored one, the unchanged total is still reported and stored.
void AdImpressionTracker::AddRevenue(std::optional<double> revenue) {
  if (revenue) {
    if (std::isfinite(*revenue) && *revenue >= 0)
      lifetimeRevenue_ += *revenue;
    else
      Log::Warning("AdImpressionTracker :: TrackImpression :: the revenue " + Halvorn::FormatNumber(*revenue) +
                   " is ignored");
  }
  if (ConversionReporter* reporter = ConversionReporter::Instance())
    reporter->UpdateConversionValue(static_cast<float>(lifetimeRevenue_));
  // A loop rather than a single test, since one large revenue can pass several floors at once. The
  // total must be above a floor: exactly 0.1 does not yet pass a floor of 0.1.
  while (actualFloor_ < RevenueFloors.size() && lifetimeRevenue_ > RevenueFloors[actualFloor_]) {
    FirebaseBinding::LogEventOnce(FloorEventName(RevenueFloors[actualFloor_]));
    ++actualFloor_;
  }
  // Only set here; TrackImpression's StoreQueue call saves the preferences afterwards.
  Engine::Preferences::Store().SetString(LifetimeRevenueKey, Halvorn::FormatNumber(lifetimeRevenue_));
}

float AdImpressionTracker::TimeForNextRetry() {
  failCount_ += 1;
  // Grows with the cube of the failures in a row: 1, 8, then 27 seconds, up to MaxRetrySeconds.
  // HandleAnswer sets the count back to 0 when a record is settled.
  return std::min(failCount_ * failCount_ * failCount_, MaxRetrySeconds);
}

void AdImpressionTracker::StartSending() {
  // The flag allows one routine at a time; two would both send the front record.
  if (impressionSending_ || impressionList_.empty()) return;
  if (!IsActiveAndEnabled()) return;  // it sends once it is enabled again
  StartRoutine(SendImpressions());
}

Engine::Routine AdImpressionTracker::SendImpressions() {
  impressionSending_ = true;
  while (!impressionList_.empty()) {
    // Read again for each record, so a changed address is used from the next attempt.
    const std::string base = ServiceBase();
    if (base.empty()) {
      if (!warnedNoService_)
        Log::Warning(std::string("AdImpressionTracker :: no impression service address is set (") + ServiceUrlSetting +
                     "); impressions are kept until one is");
      // The warning is given once, though each later TrackImpression starts the routine again and
      // ends up here.
      warnedNoService_ = true;
      break;
    }
    // A shared pointer to the record itself, not a copy of its contents. Drop later finds the
    // record by this pointer, even if the queue has changed during the wait.
    const Record record = impressionList_.front();
    // Set anew for every attempt, while "event_timestamp" keeps the time of the impression.
    SetText(*record, "request_timestamp", UnixSecondsNow());
    const char* path = ValueOf(*record, "ad_mediation") == MoPubMediation ? "send-data/" : "send-data/ironsource/";
    // The body is sent as the writer makes it, with the plain media type the service expects.
    auto payload =
        std::make_shared<Halvorn::Serialization::Json::JsonPayload>(JsonText::GetJsonFromPropertyTree(*record));
    auto request = std::make_unique<Halvorn::Web::WebRequest>(base + path + ServerVersion, payload);
    request->SetMethod("POST");
    request->SetTimeout(kSendTimeoutMilliseconds);
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetDispatchEventsInMainThread(false);
    // The callback need not run on the main thread, hence the atomic. It is shared with the
    // callback so that it outlives this routine if the routine is stopped first.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    request->Send([answered] { answered->store(true); });
    while (!answered->load()) co_yield nullptr;

    const Halvorn::Web::WebResponse* response = request->Response();
    const bool settled =
        response && HandleAnswer(response->code, response->success, response->Text(), response->message);
    // The response belongs to the request, so the request is let go only after the answer has been
    // read, and before a retry wait that may be long.
    request.reset();
    if (settled) {
      Drop(record);
    } else {
      co_yield Engine::WaitForSeconds{TimeForNextRetry()};
    }
  }
  // Reached by an empty queue and by a missing address alike, so a later StartSending can start
  // the routine again.
  impressionSending_ = false;
}

// True means the record is settled and leaves the queue, whether it was taken or refused; false
// means that it stays for another try.
bool AdImpressionTracker::HandleAnswer(int code, bool success, const std::optional<std::string>& body,
                                       const std::optional<std::string>& message) {
  // Tested before the general failure below, which would keep the record and hold up all those
  // behind it.
  if (RefusesTheRecord(code)) {
    failCount_ = 0;
    Log::Error("AdImpressionTracker :: SendingImpressionData :: the service refused the record (" +
               std::to_string(code) + "); it is dropped");
    return true;
  }
  if (code != 200 || !success) {
    // A code of 0 stands for no HTTP answer, so the transport's message is logged in its place.
    Log::Warning("AdImpressionTracker :: SendingImpressionData :: no answer taken (" +
                 (code ? std::to_string(code) : message.value_or("no response")) + "); retrying");
    return false;
  }
  // From here on the record counts as delivered. A body that reports an error or cannot be read is
  // logged, but the record is not sent again.
  failCount_ = 0;
  std::string problem;
  try {
    const auto tree = JsonText::GetPropertyTreeFromJson(body.value_or(""));
    const auto status = tree->GetProperty("status");
    // An array has no use here even if it parses, so it is reported before the status is looked
    // at.
    if (tree->HasSequentialLayout()) {
      problem = "the answer is no object";
    } else if (!status) {
      problem = "the answer has no status";
    } else if (status->Value() == "ok") {
      Log::Info("AdImpressionTracker :: SendingImpressionData :: OK");
    } else if (const auto text = tree->GetProperty("message")) {
      Log::Error("AdImpressionTracker :: SendingImpressionData :: Server Error :: " + text->Value());
    } else {
      problem = "the answer has no message";
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty())
    Log::Error("AdImpressionTracker :: SendingImpressionData :: Can't Deserialize server response :: " + problem);
  return true;
}

void AdImpressionTracker::Drop(const Record& record) {
  // The queue may have dropped it meanwhile, when it overflowed.
  const auto found = std::find(impressionList_.begin(), impressionList_.end(), record);
  if (found == impressionList_.end()) return;
  impressionList_.erase(found);
  // Saved after each settled record, so a restart does not send it a second time.
  StoreQueue();
}

// Registers the tracker with the engine's type registry under its dotted name, as a kind of
// Component.
void AdImpressionTracker::RegisterTypes() {
  Engine::Types::Register<AdImpressionTracker>("Tarnwick.HyperCasual.AdImpressionTracker").Base<Engine::Component>();
}

}  // namespace Tarnwick::HyperCasual
