/*
 * Defines an interface whose calls take three routes. Operations that finish later come as a
 * virtual form with a callback plus, for many, a short non-virtual form that passes a null
 * callback, so an implementation overrides just the callback form. Typed property calls are
 * templates, which cannot be virtual, so they fetch the registry through the virtual
 * PropertyRegistry() and fall back to an answer of their own when it is null. The deprecated
 * clear-and-restart calls funnel into two protected hooks. In the default bodies Answer runs the
 * callback before the call returns, so callers must cope with an answer that comes at once as well
 * as one that comes later.
 */
#pragma once
// The data service as callers reach it (Core::Data()): live, typed, observable properties by key,
// kept in data containers and saved to the preference store; saves, deletes and clears; profiles;
// and the data-conflict events. Main thread only; callbacks and events may come later, always on
// the main thread. Every callback may be null, except GetProfilesStates's. The data library
// (framework/data/service/DataService.h) implements it.
//
// Each operation's body is the answer of a service that keeps nothing (false to callbacks, null
// or empty results, a detached property), so that a stand-in need only override what it serves.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/SmartProperty.h"
#include "framework/core/services/ContainerKey.h"
#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn::Data {

// Declarations suffice here because these types appear only inside shared_ptr, which can be named,
// copied and released without the full definition. Code that calls a member on one of them must
// include its definition.
class IDataConflict;
class IDataConflictResolutionStatus;
class IProfile;
class IReadonlyDataContainer;
// The live property registry (framework/data/property/Properties.h). The operations that reach it
// are templates over it, so that only code calling them needs its definition and this interface
// needs nothing from the data library.
class Properties;

class IProfileState {
 public:
  virtual ~IProfileState() = default;
  // Gives a reference, not a copy, so keep the ProfileStatePtr for as long as the reference is
  // used.
  virtual const std::string& Key() const = 0;
  virtual bool IsEmpty() const = 0;
};

using ProfileStatePtr = std::shared_ptr<IProfileState>;
using ProfilePtr = std::shared_ptr<const IProfile>;

// ICoreService is a virtual base, so a class that implements several service interfaces still
// holds a single ICoreService part.
class IDataService : public virtual ICoreService, public Engine::EventSource<IDataService> {
 public:
  using Callback = std::function<void(bool)>;
  // (container or property key, success)
  using KeyCallback = std::function<void(const std::string&, bool)>;
  using ProfileStateCallback = std::function<void(bool, const ProfileStatePtr&)>;
  using ProfilesStatesCallback = std::function<void(bool, const std::vector<ProfileStatePtr>&)>;
  using Action = std::function<void()>;

  // This event and those down to DataSaveError each carry one string by reference; a handler that
  // needs it after it returns must copy it.
  Engine::Event<IDataService, const std::string&> ContainerInitializationSucceeded;
  Engine::Event<IDataService, const std::string&> ContainerInitializationFailed;
  Engine::Event<IDataService, const std::string&> DataFormatError;
  Engine::Event<IDataService, const std::string&> WillSaveContainer;
  Engine::Event<IDataService, const std::string&> SavingContainerSucceeded;
  Engine::Event<IDataService, const std::string&> SavingContainerFailed;
  Engine::Event<IDataService, const std::string&> PropertyCreated;
  Engine::Event<IDataService, const std::string&> PropertyRemoved;
  Engine::Event<IDataService, const std::string&> WillSaveProperty;
  Engine::Event<IDataService, const std::string&> SavingPropertySucceeded;
  Engine::Event<IDataService, const std::string&> SavingPropertyFailed;
  // The message text of a save that failed on the storage side.
  Engine::Event<IDataService, const std::string&> DataSaveError;
  // The conflict comes as a reference to a shared pointer. A handler that settles it later, for
  // example after asking the player, must copy the pointer to keep the object alive.
  Engine::Event<IDataService, const std::shared_ptr<IDataConflict>&> DataConflict;
  Engine::Event<IDataService, const std::shared_ptr<IDataConflictResolutionStatus>&> DataConflictResolutionFinished;
  // Older form of DataConflict, one raise per container: (container key, current copy,
  // alternative copy, use current, use alternative). Obsolete: DataConflictLegacy will be removed
  // in the future; use DataConflict instead.
  Engine::Event<IDataService, const std::string&, const std::shared_ptr<IReadonlyDataContainer>&,
                const std::shared_ptr<IReadonlyDataContainer>&, const Action&, const Action&>
      DataConflictLegacy;

  // The key getters return by value, so a result stays usable after the profile or container
  // changes. An empty string is the answer when there is no such key.
  virtual std::string CurrentProfileKey() const { return {}; }
  virtual std::string DefaultContainerKey() const { return {}; }
  virtual std::string DefaultLocalContainerKey() const { return {}; }
  virtual std::string DefaultCloudContainerKey() const { return {}; }
  virtual std::string InternalContainerKey() const { return {}; }
  virtual bool IsContainerInitialized(std::string_view) const { return false; }
  virtual bool IsContainerInitializing(std::string_view) const { return false; }
  // Overriding the two-argument form in a derived class hides this one for calls made through the
  // derived type, unless it adds a using-declaration. Calls through IDataService are unaffected;
  // the same holds for the other short forms below.
  void InitializeDataContainer(const std::string& containerKey) { InitializeDataContainer(containerKey, nullptr); }
  virtual void InitializeDataContainer(const std::string&, Callback callback) { Answer(callback, false); }
  void DeinitializeDataContainer(const std::string& containerKey) { DeinitializeDataContainer(containerKey, nullptr); }
  virtual void DeinitializeDataContainer(const std::string&, Callback callback) { Answer(callback, false); }

  // Registry is a template parameter only to delay the lookup of its members until a caller
  // instantiates the method; naming Properties directly would need its definition here. The
  // "template" keyword in the body is required because the type of registry depends on that
  // parameter.
  template <class T, class Registry = Properties>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    // The fallback builds a new property at each call, so two requests for the same key give two
    // unrelated objects and a value set on one is not seen through the other.
    return registry ? registry->template GetProperty<T>(key) : std::make_shared<SmartProperty<T>>();
  }
  template <class T, class Registry = Properties>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const ContainerKey& dataContainerKey) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    // The container key matters only when there is a registry; the fallback belongs to no
    // container.
    return registry ? registry->template GetProperty<T>(key, dataContainerKey) : std::make_shared<SmartProperty<T>>();
  }
  template <class T, class Registry = Properties>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const T& defaultValue) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    // The default value goes into the fallback too: GetProperty<int>("coins", 100) on a service
    // without a registry gives a property built from 100, not from 0.
    return registry ? registry->template GetProperty<T>(key, defaultValue)
                    : std::make_shared<SmartProperty<T>>(defaultValue);
  }
  template <class T, class Registry = Properties>
  std::shared_ptr<SmartProperty<T>> GetProperty(std::string_view key, const T& defaultValue,
                                                const ContainerKey& dataContainerKey) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    return registry ? registry->template GetProperty<T>(key, defaultValue, dataContainerKey)
                    : std::make_shared<SmartProperty<T>>(defaultValue);
  }
  // When the default is omitted, T{} is used, which is 0 for int and empty for std::string; a T
  // without a default constructor needs the argument.
  template <class T, class Registry = Properties>
  std::shared_ptr<SmartProperty<T>> GetTemporaryProperty(std::string_view key, const T& defaultValue = T{}) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    return registry ? registry->template GetTemporaryProperty<T>(key, defaultValue)
                    : std::make_shared<SmartProperty<T>>(defaultValue);
  }

  // GetProperty<std::string>(key, defaultValue, dataContainerKey) and GetProperty<int>(...) for
  // callers that cannot include the registry's definition (other services).
  virtual std::shared_ptr<SmartProperty<std::string>> GetTextProperty(std::string_view, const std::string& defaultValue,
                                                                      const ContainerKey&) {
    return std::make_shared<SmartProperty<std::string>>(defaultValue);
  }
  // A virtual method cannot be a template, so each value type offered this way needs a method of
  // its own.
  virtual std::shared_ptr<SmartProperty<int>> GetIntegerProperty(std::string_view, int defaultValue,
                                                                 const ContainerKey&) {
    return std::make_shared<SmartProperty<int>>(defaultValue);
  }

  template <class Registry = Properties>
  [[deprecated(
      "RemoveProperty is obsolete and will be removed in the future. It is not working as intended. Try "
      "DeleteProperty instead.")]] bool
  RemoveProperty(std::string_view key) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    // The result comes back directly, unlike DeleteProperty, which reports through its callback;
    // without a registry it is false.
    return registry && registry->RemoveProperty(key);
  }
  void DeleteProperty(const std::string& key) { DeleteProperty(key, nullptr); }
  virtual void DeleteProperty(const std::string&, Callback callback) { Answer(callback, false); }
  void DeleteProperties(const std::vector<std::string>& keys) { DeleteProperties(keys, nullptr); }
  // One result covers the whole list. The default reports false even for an empty list.
  virtual void DeleteProperties(const std::vector<std::string>&, Callback callback) { Answer(callback, false); }
  template <class Registry = Properties>
  bool ContainsPropertyKey(std::string_view key) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    return registry && registry->ContainsPropertyKey(key);
  }
  template <class Registry = Properties>
  [[deprecated(
      "This method will be removed in future releases. It was useless. Use GetPropertyValueType "
      "instead.")]] const Engine::TypeInfo*
  GetPropertyType(std::string_view key) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    // Null is a possible answer, so check the pointer before reading the type information.
    return registry ? registry->GetPropertyType(key) : nullptr;
  }
  template <class Registry = Properties>
  const Engine::TypeInfo* GetPropertyValueType(std::string_view key) {
    std::shared_ptr<Registry> registry = PropertyRegistry();
    return registry ? registry->GetPropertyValueType(key) : nullptr;
  }
  template <class T>
  [[deprecated(
      "This method will be removed in future releases. Use Core.Data.GetProperty() to get property object "
      "and work on that object's .Value property instead.")]] void
  SetPropertyValue(std::string_view key, T value, const ContainerKey& dataContainerKey) {
    // GetProperty falls back to a detached property, so without a registry the value goes into an
    // object this call does not keep, and a later GetProperty will not show it. The registry's
    // definition must be included by whoever calls this.
    GetProperty<T>(key, dataContainerKey)->SetValue(std::move(value));
  }
  [[deprecated("Concept of persistence is being removed from Core.Data. Use IsContainerAvailable instead.")]] bool
  IsPersistanceSupported(std::string_view persistence) const {
    // The persistence name is passed on unchanged as a container key.
    return IsContainerAvailable(persistence);
  }
  virtual bool IsContainerAvailable(std::string_view) const { return false; }
  virtual bool HasContainer(std::string_view) const { return false; }
  // The answer arrives through the callback, so a null callback makes the call pointless for a
  // caller who wants to know.
  virtual void CanSave(const std::string& containerKey, KeyCallback callback) { Answer(callback, containerKey, false); }

  void SaveAll() { SaveAll(nullptr); }
  virtual void SaveAll(Callback callback) { Answer(callback, false); }
  void SaveAllImmediately() { SaveAllImmediately(nullptr); }
  virtual void SaveAllImmediately(Callback callback) { Answer(callback, false); }
  void Save(const std::string& containerKey) { Save(containerKey, nullptr); }
  // The key is handed back with the result so that one callback can serve several saves: by
  // default Save("settings", cb) calls cb("settings", false).
  virtual void Save(const std::string& containerKey, KeyCallback callback) { Answer(callback, containerKey, false); }
  void SaveImmediately(const std::string& containerKey) { SaveImmediately(containerKey, nullptr); }
  virtual void SaveImmediately(const std::string& containerKey, KeyCallback callback) {
    Answer(callback, containerKey, false);
  }
  void SaveProperty(const std::string& propertyKey) { SaveProperty(propertyKey, nullptr); }
  // Here the callback's string is the property key, not the key of the container that holds it.
  virtual void SaveProperty(const std::string& propertyKey, KeyCallback callback) {
    Answer(callback, propertyKey, false);
  }
  void SavePropertyImmediately(const std::string& propertyKey) { SavePropertyImmediately(propertyKey, nullptr); }
  virtual void SavePropertyImmediately(const std::string& propertyKey, KeyCallback callback) {
    Answer(callback, propertyKey, false);
  }

  // Takes no callback and returns nothing, so the call itself does not tell whether the switch
  // happened.
  virtual void SwitchProfile(const std::string&) {}
  virtual void GetProfileState(const std::string&, ProfileStateCallback callback) {
    // Failure comes with a null state, so the callback must test the flag or the pointer before
    // using it.
    if (callback) callback(false, nullptr);
  }
  virtual void GetProfileState(const std::string&, const std::string&, ProfileStateCallback callback) {
    if (callback) callback(false, nullptr);
  }
  virtual void GetProfilesStates(ProfilesStatesCallback callback) {
    // The empty list is a temporary that lives only for the duration of the call; a callback that
    // keeps the list must copy it.
    if (callback) callback(false, {});
  }
  // Has no short form, so a caller who does not want the result passes nullptr.
  virtual void ClearProfileData(const std::string&, Callback callback) { Answer(callback, false); }
  virtual void ClearProfileData(const std::string&, const std::string&, Callback callback) { Answer(callback, false); }
  virtual std::vector<std::string> GetProfilesKeys() const { return {}; }
  // Null stands for no profile. The pointer is to a const profile, so callers can read it but not
  // change it through this.
  virtual ProfilePtr GetProfile(const std::string&) const { return nullptr; }
  virtual std::vector<ProfilePtr> GetProfiles() const { return {}; }

  [[deprecated(
      "'ClearAllAndQuit' is obsolete and should not be used. Quitting application does not work. Use "
      "ClearAllAndReinitialize instead.")]] void
  ClearAllAndQuit() {
    // Takes the same path as ClearAllAndReinitialize but with a null callback, so the caller is
    // not told the outcome.
    ClearAllThenRestart(nullptr);
  }
  [[deprecated(
      "'ClearAllQuit' is obsolete and should not be used. Quitting application does not work. Use "
      "ClearAndReinitialize instead.")]] void
  ClearAndQuit(const std::string& containerKey) {
    ClearThenRestart(containerKey, nullptr);
  }
  [[deprecated(
      "'ClearAllAndReinitialize' is obsolete. Use ClearAll instead and reinitialize core manually as "
      "needed.")]] void
  ClearAllAndReinitialize(Callback callback = nullptr) {
    // The callback was taken by value, so moving it on spares a copy of whatever it captured.
    ClearAllThenRestart(std::move(callback));
  }
  [[deprecated("'ClearAndReinitialize' is obsolete. Use Clear instead and reinitialize core manually as needed.")]] void
  ClearAndReinitialize(const std::string& containerKey, Callback callback = nullptr) {
    ClearThenRestart(containerKey, std::move(callback));
  }
  void ClearAll() { ClearAll(nullptr); }
  virtual void ClearAll(Callback callback) { Answer(callback, false); }
  void Clear(const std::string& containerKey) { Clear(containerKey, nullptr); }
  virtual void Clear(const std::string&, Callback callback) { Answer(callback, false); }
  // Answers true by default, where the other yes-or-no queries here answer false, so a service
  // that keeps nothing does not appear to hold malformed data.
  virtual bool IsDataFormatCorrect(std::string_view) const { return true; }

 protected:
  // The registry behind GetProperty and the other property operations; null for a service that
  // keeps nothing.
  virtual std::shared_ptr<Properties> PropertyRegistry() const { return nullptr; }
  // What the deprecated clear-and-restart forms do: clear, restart the framework, then report.
  virtual void ClearAllThenRestart(Callback callback) { Answer(callback, false); }
  // Protected, so outside callers get here only through ClearAndQuit and ClearAndReinitialize; an
  // implementation overrides this hook and both follow.
  virtual void ClearThenRestart(const std::string&, Callback callback) { Answer(callback, false); }

  // Calling an empty std::function throws std::bad_function_call, so this test is what lets the
  // short forms pass nullptr. An override that runs a callback itself needs the same test.
  static void Answer(const Callback& callback, bool result) {
    if (callback) callback(result);
  }
  static void Answer(const KeyCallback& callback, const std::string& key, bool result) {
    if (callback) callback(key, result);
  }
};

}  // namespace Halvorn::Data
