/*
 * Asks the user for consent through configured views, one ask at a time, and records what changed.
 * Initialization reads the configuration, creates the status controller, builds the view list and
 * then starts the automatic ask. An ask is checked against the supported types, queued behind the
 * previous one, and shows each view that covers a requested type. The collected answers are
 * compared with a snapshot taken before the first view; differences are stored, announced and
 * saved. Failures inside a queued ask come back as an error result.
 */
#include "framework/privacy/service/ConsentService.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Diagnostics.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Privacy {
namespace {

constexpr const char* kService = "ConsentService";
constexpr const char* kAsk = "AskForConsentAsync";
constexpr const char* kNode = "ConsentConfigNode";

// Keeps what follows the last dot, so "A.B.View" gives "View"; a null type gives an empty name.
std::string ShortName(const Engine::TypeInfo* type) {
  const std::string name = type ? type->DisplayName() : std::string();
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string DescribeResult(ConsentType mask, const std::string& view, const ConsentViewResult& result) {
  std::string text = std::string(kService) + " " + kAsk + " for type " + ConsentTypeText(mask) + " using view " + view +
                     ". Result is ";
  if (result.HasError()) return text + "an error: '" + result.Error() + "'.";
  for (const auto& [type, status] : result.ConsentsStatuses())
    text += "\n" + ConsentTypeText(type) + " : " + ConsentStatusText(status);
  return text;
}

}  // namespace

ConsentService::~ConsentService() = default;

// The throw does not reach the asker: views are created inside a queued ask, where RunAsk turns
// the exception into an error result.
std::shared_ptr<IConsentView> ConsentService::ConsentViewInfo::CreateInstance() const {
  auto view = Utility::ReflectionUtility::CreateInstance<IConsentView>(consentViewType);
  if (!view) throw std::runtime_error("'" + ShortName(consentViewType) + "' could not be created as a consent view.");
  return view;
}

void ConsentService::OnInitialize() {
  bool hasViewList = false;
  // Without the node nothing below is created, so the controller stays null; the other methods
  // test for that before they use it.
  configNode_ = Configuration::ConsentConfigNode::Read(Core::Config(), hasViewList);
  if (!configNode_) {
    Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", kNode, kService);
    return;
  }
  consentStatusController_ = std::make_unique<Data::ConsentStatusController>(configNode_->consentStatusDataTypeName);
  controllerChanged_ = consentStatusController_->ConsentStatusChanged.Connect(
      [this](ConsentType type, ConsentStatus status) { Raise(ConsentStatusChanged, type, status); });
  CreateViewsInfos(hasViewList);

  // An entry counts only when it is flagged as automatic and names a view, as there would be
  // nothing to show otherwise.
  ConsentType automaticMask = ConsentType::None;
  for (const auto& entry : configNode_->consentTypeViewConfigurations)
    if (entry.askForConsentAutomatically && !entry.consentViewTypeName.empty()) automaticMask |= entry.consentType;
  // Comes last because the ask relies on the controller and on the supported types that
  // CreateViewsInfos collects. The member holds the task so that it keeps running.
  automaticAsk_ = AskForConsentAutomatically(automaticMask, hasViewList);
}

void ConsentService::OnDeinitialize() {
  consentViewsInfo_.clear();
  consentConfigurationView_.reset();
  supportedConsentTypes_ = ConsentType::None;
  controllerChanged_.Disconnect();
}

void ConsentService::CreateViewsInfos(bool hasViewList) {
  std::map<std::string, ConsentViewInfo, std::less<>> infos;
  // Finds or adds the info of a view name, so entries naming the same view share one info and the
  // view is shown once for their combined types. An empty name or an unknown type gives null and
  // adds nothing.
  const auto getOrCreate = [&infos](const std::string& name) -> ConsentViewInfo* {
    if (name.empty()) return nullptr;
    if (auto found = infos.find(name); found != infos.end()) return &found->second;
    const auto type = Utility::ReflectionUtility::GetTypeIncludingFormerNames(name);
    if (!type) {
      Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", kService, name, kNode);
      return nullptr;
    }
    return &infos.emplace(name, ConsentViewInfo{type, ConsentType::None}).first->second;
  };
  if (hasViewList) {
    for (const auto& entry : configNode_->consentTypeViewConfigurations) {
      ConsentViewInfo* info = getOrCreate(entry.consentViewTypeName);
      // The types of an entry without a usable view stay out of the supported mask, so a later ask
      // for them is refused unless another entry covers them.
      if (!info) continue;
      info->consentType |= entry.consentType;
      supportedConsentTypes_ |= entry.consentType;
    }
  }
  consentViewsInfo_.clear();
  for (const auto& [name, info] : infos) consentViewsInfo_.push_back(info);
  // The map yields views in name order, and the stable sort keeps that order between views of
  // equal priority.
  std::stable_sort(consentViewsInfo_.begin(), consentViewsInfo_.end(), [](const auto& a, const auto& b) {
    return GetPriorityIndex(a.consentType) < GetPriorityIndex(b.consentType);
  });
  // Looked up after the view list was filled, so a view named only here is not shown by ordinary
  // asks. A name already listed gives the existing info with its types.
  if (ConsentViewInfo* management = getOrCreate(configNode_->consentManagementViewTypeName))
    consentConfigurationView_ = *management;
}

// A view ranks by its most urgent type: a mask holding the entries at positions 1 and 3 of
// ConsentPriority gives 1. A mask with none of them gets the largest int and sorts last.
int ConsentService::GetPriorityIndex(ConsentType mask) {
  for (int i = 0; i < static_cast<int>(std::size(ConsentPriority)); ++i)
    if (HasAny(mask, ConsentPriority[i])) return i;
  return std::numeric_limits<int>::max();
}

ConsentStatus ConsentService::GetConsentStatus(ConsentType consentType) {
  // A combined mask has no single status to return, so it is refused; the overload taking a mask
  // answers for several types.
  if (!IsSingleConsentType(consentType)) {
    Log::WarningFormat("{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
                       kService, "GetConsentStatus", "consentType");
    return ConsentStatus::Unknown;
  }
  return consentStatusController_ ? consentStatusController_->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  if (!consentStatusController_) {
    Log::WarningFormat("{0} {1}: '{2}' is not set up, so the status of '{3}' is not stored.", kService,
                       "SetConsentStatus", kNode, ConsentTypeText(consentType));
    return;
  }
  // A combined mask is split, because the controller takes one type at a time.
  for (const ConsentType single : SingleTypesOf(consentType))
    consentStatusController_->SetConsentStatus(single, consentStatus);
}

std::map<ConsentType, ConsentStatus> ConsentService::GetConsentStatuses() {
  std::map<ConsentType, ConsentStatus> statuses;
  for (const ConsentType single : kSingleConsentTypes) statuses[single] = GetConsentStatus(single);
  return statuses;
}

ConsentStatuses ConsentService::GetConsentStatuses(ConsentType mask) {
  ConsentStatuses statuses;
  for (const ConsentType single : SingleTypesOf(mask)) statuses.emplace_back(single, GetConsentStatus(single));
  return statuses;
}

Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType) {
  // The bits left over are the requested types no view covers. One of them refuses the whole ask:
  // with views for A and B, asking for A and C fails because of C, and no view is shown.
  const ConsentType unsupported = consentType & ~supportedConsentTypes_;
  if (unsupported != ConsentType::None) {
    Log::ErrorFormat(
        "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure consent views "
        "for missing types in '{4}'.",
        kService, kAsk, ConsentTypeText(unsupported), ConsentTypeText(supportedConsentTypes_), kNode);
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::string(UnsupportedConsentTypeError)));
  }
  return Enqueue([this, consentType] { return Ask(consentType); });
}

Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
  if (!consentConfigurationView_)
    return Task<ConsentViewResult>::FromResult(ConsentViewResult(std::string(ManagementViewMissingError)));
  return Enqueue([this] { return OpenManagement(); });
}

// Chains asks through lastAsk_: each new one waits for the task stored there and then takes its
// place. With A running, B waits for A and C waits for B, so two views of different asks are not
// shown together. The first ask waits on an already finished empty result.
Task<ConsentViewResult> ConsentService::Enqueue(std::function<Task<ConsentViewResult>()> ask) {
  Task<ConsentViewResult> previous =
      lastAsk_ ? *lastAsk_ : Task<ConsentViewResult>::FromResult(ConsentViewResult(ConsentStatuses{}));
  Task<ConsentViewResult> task = RunAsk(std::move(previous), std::move(ask));
  lastAsk_ = task;
  return task;
}

Task<ConsentViewResult> ConsentService::RunAsk(Task<ConsentViewResult> previous,
                                               std::function<Task<ConsentViewResult>()> ask) {
  // Every ask ends with a result, never an exception, so waiting for the previous one cannot throw.
  co_await previous;
  std::string error;
  // Whatever the ask throws becomes an error result here, which keeps the chain going for the asks
  // queued behind it.
  try {
    ConsentViewResult result = co_await ask();
    co_return result;
  } catch (...) {
    error = Engine::Diagnostics::CurrentExceptionText();
  }
  Log::ErrorFormat("{0} {1} failed: {2}", kService, kAsk, error);
  co_return ConsentViewResult(error);
}

Task<ConsentViewResult> ConsentService::Ask(ConsentType consentType) {
  if (consentStatusController_) co_await consentStatusController_->WaitForInitialization();
  // Taken after the storage is ready and before a view is shown; it is the baseline that decides
  // which answers count as changes.
  const Previous previous = GetConsentStatuses();
  // A copy: the list may be dropped by a stop while a view is shown.
  const std::vector<ConsentViewInfo> infos = consentViewsInfo_;
  ConsentStatuses answers;
  for (const ConsentViewInfo& info : infos) {
    // One shared type is enough to show a view, which then asks for all its configured types,
    // including those not requested.
    if (!HasAny(info.consentType, consentType)) continue;
    ConsentViewResult result = co_await ShowView(info, consentType);
    // Returns before anything is applied: if the first view answers and the second fails, the
    // first one's answers are not stored either.
    if (result.HasError()) co_return result;
    answers.insert(answers.end(), result.ConsentsStatuses().begin(), result.ConsentsStatuses().end());
  }
  ApplyConsentStatusChange(previous, answers);
  co_return ConsentViewResult(std::move(answers));
}

Task<ConsentViewResult> ConsentService::ShowView(const ConsentViewInfo& info, ConsentType requested) {
  const std::string viewName = ShortName(info.consentViewType);
  Log::InfoFormat("{0} {1} for type {2} using view {3}.", kService, kAsk, ConsentTypeText(info.consentType), viewName);
  // Held by this coroutine, so the view lives until its Show has finished.
  const std::shared_ptr<IConsentView> view = info.CreateInstance();
  // A view must support every type configured for it, even when the unsupported one was not
  // requested; otherwise it is not shown.
  const ConsentType unsupported = info.consentType & ~view->SupportedConsentTypes();
  if (unsupported != ConsentType::None) {
    Log::ErrorFormat(
        "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix configuration "
        "in '{5}'.",
        kService, kAsk, viewName, ConsentTypeText(unsupported), ConsentTypeText(requested), kNode);
    co_return ConsentViewResult(std::string(InvalidViewTypeError));
  }
  ConsentViewResult result = co_await view->Show(GetConsentStatuses(info.consentType));
  const ConsentType mask = info.consentType;
  Log::Info(Log::MessageBuilder([&] { return DescribeResult(mask, viewName, result); }));
  co_return result;
}

Task<ConsentViewResult> ConsentService::OpenManagement() {
  const Previous previous = GetConsentStatuses();
  // A copy, because OnDeinitialize may reset the member while the view is open.
  const ConsentViewInfo info = *consentConfigurationView_;
  const std::shared_ptr<IConsentView> view = info.CreateInstance();
  // The management view receives the statuses of all types, whatever mask its info carries.
  ConsentViewResult result = co_await view->Show(GetConsentStatuses(ConsentType::All));
  if (!result.HasError()) ApplyConsentStatusChange(previous, result.ConsentsStatuses());
  co_return result;
}

// Stores and announces the answers that differ from the snapshot, then starts one save for them
// together. An answer equal to the earlier status is skipped, so confirming the same choices
// raises no event and saves nothing.
void ConsentService::ApplyConsentStatusChange(const Previous& previous, const ConsentStatuses& answers) {
  bool changed = false;
  for (const auto& [type, status] : answers) {
    const auto before = previous.find(type);
    // A type absent from the snapshot counts as Unknown before.
    const ConsentStatus previousStatus = before != previous.end() ? before->second : ConsentStatus::Unknown;
    if (status == previousStatus) continue;
    Log::InfoFormat("{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.", kService,
                    "ApplyConsentStatusChange", ConsentTypeText(type), ConsentStatusText(previousStatus),
                    ConsentStatusText(status));
    // Stored before the event is raised, so that a handler asking the controller comes after the
    // write.
    if (consentStatusController_) consentStatusController_->SetConsentStatus(type, status);
    Raise(ConsentStatusChanged, type, status);
    changed = true;
  }
  if (!changed || !consentStatusController_) return;
  Task<bool> save = consentStatusController_->SaveConsentStatuses();
  // The continuation captures nothing of the service, so it does not depend on the service's
  // lifetime. A save that threw and one that returned false take the same warning path.
  save.ContinueWith([](const Task<bool>& saved) {
    if (saved.IsCompletedSuccessfully() && saved.Result())
      Log::InfoFormat("{0} {1} saved the consent statuses.", kService, "ApplyConsentStatusChange");
    else
      Log::WarningFormat("{0} {1} could not save the consent statuses; they hold for this run only.", kService,
                         "ApplyConsentStatusChange");
  });
  std::erase_if(saves_, [](const Task<bool>& kept) { return kept.IsCompleted(); });
  // An unfinished save is kept so that it can run to its end; finished ones were dropped just
  // before.
  if (!save.IsCompleted()) saves_.push_back(std::move(save));
}

Task<> ConsentService::AskForConsentAutomatically(ConsentType automaticMask, bool hasAutomaticMask) {
  Log::InfoFormat("{0} {1}", kService, "AskForConsentAutomatically");
  // Before the storage is ready a stored answer could read as Unknown, and the user would be asked
  // again.
  co_await consentStatusController_->WaitForInitialization();
  ConsentType toAsk = ConsentType::None;
  for (const ConsentType single : kSingleConsentTypes) {
    // Types already answered are left out, so a Denied is not asked again at the next start.
    if (GetConsentStatus(single) != ConsentStatus::Unknown) continue;
    // Without a view list there are no automatic flags to go by, so every Unknown type is taken.
    if (!hasAutomaticMask || HasAny(automaticMask, single)) toAsk |= single;
  }
  // Uses the public entry, so the automatic ask passes the same support check and queue as the
  // others.
  if (toAsk != ConsentType::None) co_await AskForConsentAsync(toAsk);
}

}  // namespace Halvorn::Privacy
