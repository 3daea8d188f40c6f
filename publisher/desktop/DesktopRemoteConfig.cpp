/*
 * Keeps one set of remote values in memory and answers the native calls that fetch and list them.
 * Register publishes an object whose fetch call leads to Fetch, which either answers at once or
 * starts a request whose handler passes the result to Answer. Answer picks the source, Succeed
 * stores the values and posts the message, and getRemoteConfigs hands out what is stored. The
 * mutex guards the request, the interval and the values: Fetch and the request's handler take it,
 * and the helpers they call rely on it being held.
 */
#include "publisher/desktop/DesktopRemoteConfig.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/files/FileRead.h"
#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/core/logging/Log.h"
#include "framework/core/web/WebRequest.h"
#include "publisher/desktop/JsonLines.h"
#include "publisher/devid/DEVID.h"
#include "publisher/native/RemoteConfigNative.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

using Bridge::RemoteConfigNative;

// Remote values are small; a larger answer is refused rather than kept in memory.
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

void Post(const char* method) {
  Engine::NativeMessageRouter::Main().Post(RemoteConfigNative::ReceiverObject, method, "");
}

// An unreadable file and a text that is no flat object both end as nullopt with the reason in
// `error`, so callers need only one failure path.
std::optional<JsonMembers> ReadFlatObject(const std::optional<std::string>& text, std::string& error) {
  if (!text) {
    error = "it cannot be read";
    return std::nullopt;
  }
  return ReadJsonObjectMembers(*text, JsonNesting::Refused, error);
}

// Writes each value as a quoted JSON string: a value whose text is 3 goes into the copy as "3".
std::string ObjectText(const JsonMembers& values) {
  JsonObjectText object;
  for (const auto& [key, value] : values) object.Text(key, value);
  return object.Done();
}

}  // namespace

// Both settings are read once, here; a later change to them does not reach this object.
DesktopRemoteConfig::DesktopRemoteConfig(const std::filesystem::path& folder, Engine::ContentFolder content)
    : copyPath_(folder / "remote-config.json"),
      content_(std::move(content)),
      url_(DEVID::GetLocalParameter(UrlSetting)),
      packagedFile_(DEVID::GetLocalParameter(FileSetting)) {}

DesktopRemoteConfig::~DesktopRemoteConfig() {
  // The request is moved out under the lock but destroyed after it is released. Its handler takes
  // the same mutex, so a destruction that waited for the handler with the lock held would never
  // end.
  std::unique_ptr<Halvorn::Web::WebRequest> request;
  {
    std::lock_guard lock(mutex_);
    request = std::move(request_);
  }
  request.reset();
}

void DesktopRemoteConfig::Register() {
  instance_ = std::make_shared<Engine::NativeObject>("NativeFirebaseRemoteConfig");
  instance_->SetMethod("initialize", [this](const Engine::NativeArguments& a) {
    // A missing argument, or one that is not a 64-bit integer, counts as an interval of 0 seconds.
    const std::int64_t* seconds = a.empty() ? nullptr : a[0].If<std::int64_t>();
    {
      std::lock_guard lock(mutex_);
      minimumIntervalSeconds_ = seconds ? *seconds : 0;
    }
    Post(RemoteConfigNative::OnInitializeSucceeded);
    return Engine::NativeResult();
  });
  instance_->SetMethod("fetch", [this](const Engine::NativeArguments&) {
    Fetch();
    return Engine::NativeResult();
  });
  instance_->SetMethod("getRemoteConfigs", [this](const Engine::NativeArguments&) {
    // The list works on its own snapshot, so its size and items stay consistent with each other
    // while a later fetch replaces values_.
    JsonMembers values;
    {
      std::lock_guard lock(mutex_);
      values = values_;
    }
    auto list = std::make_shared<Engine::NativeObject>("java.util.List");
    list->SetMethod("size", [values](const Engine::NativeArguments&) {
      return Engine::NativeResult(static_cast<std::int64_t>(values.size()));
    });
    list->SetMethod("get", [values](const Engine::NativeArguments& a) -> Engine::NativeResult {
      const std::int64_t* index = a.empty() ? nullptr : a[0].If<std::int64_t>();
      // The sign is tested before the cast to an unsigned type. With three values, indexes 0 to 2
      // give an item and any other gives an empty result.
      if (!index || *index < 0 || static_cast<std::size_t>(*index) >= values.size()) return {};
      auto item = std::make_shared<Engine::NativeObject>("RemoteConfigItem");
      const std::string key = values[static_cast<std::size_t>(*index)].first;
      const std::string value = values[static_cast<std::size_t>(*index)].second;
      item->SetMethod("key", [key](const Engine::NativeArguments&) { return Engine::NativeResult(key); });
      item->SetMethod("value", [value](const Engine::NativeArguments&) { return Engine::NativeResult(value); });
      return Engine::NativeResult(item);
    });
    return Engine::NativeResult(list);
  });
  auto nativeClass = std::make_shared<Engine::NativeClass>(RemoteConfigNative::ClassName);
  nativeClass->SetMethod(
      "getInstance", [instance = instance_](const Engine::NativeArguments&) { return Engine::NativeResult(instance); });
  Engine::NativeClasses::Register(std::move(nativeClass));
}

void DesktopRemoteConfig::Fetch() {
  std::lock_guard lock(mutex_);
  if (request_) return;  // the answer on its way answers this fetch too
  // The error_code form does not throw when no copy exists yet; the interval check is then
  // skipped.
  std::error_code error;
  const auto refreshed = std::filesystem::last_write_time(copyPath_, error);
  if (!error) {
    const auto age = std::filesystem::file_time_type::clock::now() - refreshed;
    // With an interval of 3600, a copy refreshed 600 seconds ago answers, while one 3600 seconds
    // old or older leads to a request.
    if (age < std::chrono::seconds(minimumIntervalSeconds_)) {
      std::string problem;
      // A copy that cannot be read does not end the fetch; control falls through to the request
      // below.
      if (auto copy = ReadCopy(problem)) {
        values_ = std::move(*copy);
        Post(RemoteConfigNative::OnFetchSucceeded);
        return;
      }
    }
  }
  // Without an address nothing can be requested, but Answer still tries the copy and the packaged
  // file before it reports failure.
  if (url_.empty()) {
    Answer(std::nullopt, "no address is set (" + std::string(UrlSetting) + ")");
    return;
  }
  request_ = std::make_unique<Halvorn::Web::WebRequest>(url_);
  request_->SetMethod("GET");
  request_->SetMaxResponseBytes(kMaxAnswerBytes);
  // The handler then runs off the main thread and waits at the mutex until this method has
  // returned and released it.
  request_->SetDispatchEventsInMainThread(false);
  Halvorn::Web::WebRequest* sent = request_.get();
  sent->Send([this, sent] {
    std::lock_guard lock(mutex_);
    const Halvorn::Web::WebResponse* response = sent->Response();
    if (response && response->success) {
      // A successful response without text is passed on as an empty body, not as a missing one, so
      // the JSON reader judges it.
      Answer(response->Text().value_or(""), "");
    } else {
      // Picks the most telling reason for the log: the response's own message, else its code, as
      // in "status 404", else "no answer".
      const std::string why = response && response->message     ? *response->message
                              : response && response->code != 0 ? "status " + std::to_string(response->code)
                                                                : std::string("no answer");
      Answer(std::nullopt, why);
    }
    // Destroys the request whose handler this is, which it allows.
    if (request_.get() == sent) request_.reset();
  });
}

// With the mutex held.
void DesktopRemoteConfig::Answer(const std::optional<std::string>& body, const std::string& failure) {
  std::string problem = failure;
  if (body) {
    if (auto values = ReadJsonObjectMembers(*body, JsonNesting::Refused, problem)) {
      std::error_code error;
      std::filesystem::create_directories(copyPath_.parent_path(), error);
      std::ofstream copy(copyPath_, std::ios::binary | std::ios::trunc);
      copy << ObjectText(*values);
      // A copy that cannot be written costs only the later fallback: the fetched values still
      // answer this fetch.
      if (!copy.flush())
        Halvorn::Log::ErrorFormat("Could not keep a copy of the remote values in '{0}'", copyPath_.string());
      Succeed(std::move(*values));
      return;
    }
    // Here the reader has replaced `problem` with its own reason, which is wrapped so that the
    // warnings below name the address as well.
    problem = "the answer of " + url_ + " is no flat JSON object: " + problem;
  }
  std::string copyProblem;
  // Fallback values go through Succeed too, so the receiver gets the same message as after a real
  // download; only the log tells them apart.
  if (auto copy = ReadCopy(copyProblem)) {
    Halvorn::Log::WarningFormat("Remote values not fetched ({0}); the copy of the last fetch answers", problem);
    Succeed(std::move(*copy));
    return;
  }
  std::string packagedProblem;
  if (auto packaged = ReadPackaged(packagedProblem)) {
    Halvorn::Log::WarningFormat("Remote values not fetched ({0}); the packaged values of '{1}' answer", problem,
                                packagedFile_);
    Succeed(std::move(*packaged));
    return;
  }
  Halvorn::Log::WarningFormat("Remote values not fetched ({0}); no copy ({1}) and no packaged values ({2})", problem,
                              copyProblem, packagedProblem);
  // values_ is left as it was, so getRemoteConfigs goes on returning the values of an earlier
  // success.
  Post(RemoteConfigNative::OnFetchFailed);
}

// Called with the mutex held. A copy that does not exist is an ordinary case and is not logged
// here; one that exists but cannot be read is logged as an error.
std::optional<JsonMembers> DesktopRemoteConfig::ReadCopy(std::string& error) const {
  if (!std::filesystem::exists(copyPath_)) {
    error = "none kept yet";
    return std::nullopt;
  }
  auto values = ReadFlatObject(Engine::ReadFileText(copyPath_), error);
  if (!values) {
    Halvorn::Log::ErrorFormat("The copy of the remote values '{0}' is damaged: {1}", copyPath_.string(), error);
  }
  return values;
}

std::optional<JsonMembers> DesktopRemoteConfig::ReadPackaged(std::string& error) const {
  if (packagedFile_.empty()) {
    error = std::string(FileSetting) + " is not set";
    return std::nullopt;
  }
  const auto path = content_.LocateFile(packagedFile_);
  if (!path) {
    error = "'" + packagedFile_ + "' is not in the content folder";
    return std::nullopt;
  }
  auto values = ReadFlatObject(Engine::ReadFileText(*path), error);
  if (!values) Halvorn::Log::ErrorFormat("The packaged remote values '{0}' cannot be read: {1}", packagedFile_, error);
  return values;
}

// Called with the mutex held. The values are stored before the message is posted, so a receiver
// that reacts by calling getRemoteConfigs finds the new ones.
void DesktopRemoteConfig::Succeed(JsonMembers values) {
  values_ = std::move(values);
  Post(RemoteConfigNative::OnFetchSucceeded);
}

// True from the start of a request until its handler has finished Answer, since both ends of that
// span lie under the mutex. A fetch answered without a request never makes it true.
bool DesktopRemoteConfig::Fetching() const {
  std::lock_guard lock(mutex_);
  return request_ != nullptr;
}

}  // namespace Tarnwick::HyperCasual::Desktop
