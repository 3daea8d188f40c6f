/*
 * Describes the privacy module's enums, interfaces and classes to the engine's type registry under
 * string names. Configuration refers to views and storages by these names, and
 * ConsentStatusController looks up its advertising-identifier source by interface, so both the
 * strings and the Implements entries matter at run time. RegisterPrivacyTypes runs all the steps.
 */
#include "framework/privacy/PrivacyTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneTypes.h"
#include "framework/core/services/CoreService.h"
#include "framework/privacy/config/ConsentConfigNode.h"
#include "framework/privacy/config/PrivacyPolicyViewConfigNode.h"
#include "framework/privacy/data/DataServiceConsentStatusData.h"
#include "framework/privacy/data/HostixAdvertisingIdentifierStatusData.h"
#include "framework/privacy/data/PreferencesConsentStatusData.h"
#include "framework/privacy/service/ConsentService.h"
#include "framework/privacy/views/AdvertisingIdentifierConsentView.h"
#include "framework/privacy/views/PrivacyPolicyView.h"
#include "framework/privacy/views/PrivacyPolicyViewController.h"

namespace Halvorn::Privacy {

void ConsentService::RegisterTypes() {
  Engine::Types::Register<ConsentService>("Halvorn.Privacy.ConsentService")
      .Base<CoreService>()
      .Implements<IConsentService>();
}

namespace {

// ConsentType is registered with Flags() because a view configuration may combine several types in
// one mask; a ConsentStatus is a single value.
void RegisterEnums() {
  Engine::Types::RegisterEnum<ConsentType>("Halvorn.Privacy.ConsentType")
      .Value("None", ConsentType::None)
      .Value("PrivacyPolicy", ConsentType::PrivacyPolicy)
      .Value("Analytics", ConsentType::Analytics)
      .Value("Profiling", ConsentType::Profiling)
      .Value("AdvertisingIdentifier", ConsentType::AdvertisingIdentifier)
      .Value("Over16YearsOld", ConsentType::Over16YearsOld)
      .Value("All", ConsentType::All)
      .Flags();
  Engine::Types::RegisterEnum<ConsentStatus>("Halvorn.Privacy.ConsentStatus")
      .Value("Unknown", ConsentStatus::Unknown)
      .Value("Granted", ConsentStatus::Granted)
      .Value("Denied", ConsentStatus::Denied);
}

// The consent storage is chosen by its registered name, but the advertising-identifier source is
// the first implementation found, so registering a second one could change which is used.
void RegisterStatusSources() {
  using Engine::Types;
  Types::RegisterInterface<Data::IConsentStatusData>("Halvorn.Privacy.Data.IConsentStatusData");
  Types::RegisterInterface<Data::IAdvertisingIdentifierStatusData>(
      "Halvorn.Privacy.Data.IAdvertisingIdentifierStatusData");
  Types::Register<Data::PreferencesConsentStatusData>("Halvorn.Privacy.Data.PreferencesConsentStatusData")
      .Implements<Data::IConsentStatusData>();
  Types::Register<Data::DataServiceConsentStatusData>("Halvorn.Privacy.Data.DataServiceConsentStatusData")
      .Implements<Data::IConsentStatusData>();
  // The registered name has no "Data" part, matching the namespace of the class, unlike its
  // interface.
  Types::Register<HostixAdvertisingIdentifierStatusData>("Halvorn.Privacy.HostixAdvertisingIdentifierStatusData")
      .Implements<Data::IAdvertisingIdentifierStatusData>();
}

void RegisterViews() {
  using Engine::Types;
  Types::RegisterInterface<IConsentView>("Halvorn.Privacy.IConsentView");
  Types::Register<PrivacyPolicyView>("Halvorn.Privacy.PrivacyPolicyView").Implements<IConsentView>();
  Types::Register<AdvertisingIdentifierConsentView>("Halvorn.Privacy.AdvertisingIdentifierConsentView")
      .Implements<IConsentView>();
  // The controller is a component, hence the different call. Its method is published under a
  // string, which does not follow a rename of the C++ method.
  Engine::RegisterComponent<PrivacyPolicyViewController>("Halvorn.Privacy.PrivacyPolicyViewController")
      .Method("NativePopupClosed", &PrivacyPolicyViewController::NativePopupClosed);
}

}  // namespace

// The enums come first, so that ConsentType is registered before the configuration type that has a
// field of it. The module object stays alive through all the steps.
void RegisterPrivacyTypes() {
  Engine::TypeModule module("Halvorn.Privacy");
  RegisterEnums();
  Configuration::ConsentConfigNode::RegisterTypes();
  Configuration::PrivacyPolicyViewConfigNode::RegisterTypes();
  RegisterStatusSources();
  RegisterViews();
  ConsentService::RegisterTypes();
}

}  // namespace Halvorn::Privacy
