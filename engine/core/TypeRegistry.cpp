/*
 * Keeps one TypeInfo per C++ type in a process-wide table and indexes it by current name, former
 * name and generic composition. Intern creates an entry on first use; Commit later adds the
 * registered data to that same object, so references handed out earlier see it. One shared mutex
 * guards the tables: lookups take it shared, changes take it exclusively. It is not recursive, so
 * type descriptions, factories and error reports run with it released.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

struct Registry {
  // Guards the containers below. Accessors of TypeInfo itself take no lock.
  std::shared_mutex mutex;
  // Owning through unique_ptr keeps each TypeInfo at a fixed address when the map rehashes, which
  // the raw pointers in the other containers depend on.
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byCppType;  // never shrinks
  // The transparent comparator allows lookups by string_view without building a string.
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::map<std::string, TypeInfo*, std::less<>> byFormerName;
  std::vector<TypeInfo*> named;     // built-ins, then registrations in order
  std::vector<TypeInfo*> composed;  // generic types, whose names follow their arguments'
};

Registry& State() {
  static Registry* registry = new Registry;  // outlives every static that holds a TypeInfo
  return *registry;
}

// Empty outside any TypeModule scope; types drafted then have no module in their qualified name.
thread_local std::string currentModule;

void ReportAll(const std::vector<std::string>& errors) {
  for (const auto& error : errors) Diagnostics::Error(error);
}

}  // namespace

// The previous name is kept and put back by the destructor, so scopes nest: after an inner module
// ends, the outer one is current again. They must end in reverse order of creation, on the thread
// that created them.
TypeModule::TypeModule(std::string name) : previous_(std::exchange(currentModule, std::move(name))) {}
TypeModule::~TypeModule() { currentModule = std::move(previous_); }
const std::string& TypeModule::Current() { return currentModule; }

detail::TypeRegistration Types::NewDraft(std::string fullName) {
  detail::TypeRegistration draft;
  draft.fullName = std::move(fullName);
  // The module is read when the draft is made, not when it is committed.
  draft.module = TypeModule::Current();
  return draft;
}

void Types::EnsureBuiltins() {
  // The initialiser of a local static runs once, even with several threads calling. Callers do
  // this before locking, since Intern takes the same mutex.
  static const bool done = [] {
    Of<bool>(), Of<char>(), Of<std::int8_t>(), Of<std::uint8_t>(), Of<std::int16_t>(), Of<std::uint16_t>();
    Of<std::int32_t>(), Of<std::uint32_t>(), Of<std::int64_t>(), Of<std::uint64_t>();
    Of<float>(), Of<double>(), Of<std::string>();
    return true;
  }();
  (void)done;
}

const TypeInfo& Types::Intern(std::type_index type, detail::TypeCore (*describe)()) {
  Registry& state = State();
  {
    std::shared_lock lock(state.mutex);
    auto it = state.byCppType.find(type);
    if (it != state.byCppType.end()) return *it->second;
  }
  detail::TypeCore core = describe();  // may intern element types; must run unlocked
  std::unique_lock lock(state.mutex);
  // Another thread may have added the type while the lock was released. Its entry is then kept and
  // the `core` built here is discarded, so a type never gets two TypeInfos.
  auto [it, inserted] = state.byCppType.try_emplace(type);
  if (inserted) {
    it->second = std::make_unique<TypeInfo>(std::move(core));
    TypeInfo* info = it->second.get();
    if (!info->core_.fullName.empty()) {
      state.byName.emplace(info->core_.fullName, info);
      state.named.push_back(info);
    } else if (!info->core_.genericArguments.empty()) {
      state.composed.push_back(info);
    }
  }
  // The reference stays valid after the lock is released, because entries are not removed from
  // byCppType.
  return *it->second;
}

const TypeInfo* Types::Find(std::type_index type) {
  Registry& state = State();
  std::shared_lock lock(state.mutex);
  auto it = state.byCppType.find(type);
  return it == state.byCppType.end() ? nullptr : it->second.get();
}

const TypeInfo* Types::Find(std::string_view fullName) {
  EnsureBuiltins();
  Registry& state = State();
  std::shared_lock lock(state.mutex);
  if (auto it = state.byName.find(fullName); it != state.byName.end()) return it->second;
  // Only composed names contain a bracket, so a plain name that was not found ends here without
  // the linear scan.
  if (fullName.find('[') == std::string_view::npos) return nullptr;
  // Composed names are built afresh for each comparison, because registering an argument changes
  // them and an index would go stale.
  for (const TypeInfo* type : state.composed)
    if (type->FullName() == fullName) return type;
  return nullptr;
}

const TypeInfo* Types::FindByFormerName(std::string_view formerName) {
  Registry& state = State();
  std::shared_lock lock(state.mutex);
  auto it = state.byFormerName.find(formerName);
  return it == state.byFormerName.end() ? nullptr : it->second;
}

const TypeInfo* Types::FindIncludingFormerNames(std::string_view name) {
  // A current name takes precedence, so a former name that another type has since registered as
  // its own leads to that newer type.
  if (const TypeInfo* type = Find(name)) return type;
  return FindByFormerName(name);
}

const TypeInfo* Types::Resolve(std::string_view name) {
  const TypeInfo* type = FindIncludingFormerNames(name);
  if (!type) Diagnostics::Error("Unknown type '" + std::string(name) + "'");
  return type;
}

const TypeInfo* Types::FindListOf(const TypeInfo& element) {
  Registry& state = State();
  std::shared_lock lock(state.mutex);
  // Comparing addresses is enough, as each C++ type has a single TypeInfo.
  for (const TypeInfo* type : state.composed)
    if (type->List() && &type->List()->Element() == &element) return type;
  return nullptr;
}

std::vector<const TypeInfo*> Types::All() {
  EnsureBuiltins();
  Registry& state = State();
  std::shared_lock lock(state.mutex);
  return {state.named.begin(), state.named.end()};
}

std::shared_ptr<void> Types::CreateAs(const TypeInfo& type, const TypeInfo& base) {
  // Checked before anything is constructed, so a mismatch runs no factory.
  if (!type.IsAssignableTo(base)) {
    Diagnostics::Error("Type '" + type.DisplayName() + "' is not assignable to '" + base.DisplayName() + "'");
    return nullptr;
  }
  std::shared_ptr<void> object = type.CreateInstance();
  if (!object) return nullptr;
  void* adjusted = type.Upcast(object.get(), base);
  // The aliasing constructor shares ownership with the original pointer but exposes the adjusted
  // one. Destruction therefore still goes through the factory's own pointer, even if the base
  // subobject lies at another address.
  return std::shared_ptr<void>(std::move(object), adjusted);
}

void Types::Commit(TypeInfo& type, detail::TypeRegistration registration) {
  // Errors are collected under the lock and reported after it is released, so a lookup made during
  // reporting cannot block on this thread's own lock.
  std::vector<std::string> errors;
  {
    Registry& state = State();
    std::unique_lock lock(state.mutex);
    const bool generic = !registration.genericArguments.empty();
    // Repeating a registration under the same name is silently ignored, and the new draft is
    // dropped even if its contents differ.
    if (type.IsRegistered()) {
      const std::string& existing = type.registered_ ? type.reg_.fullName : type.core_.fullName;
      if (existing != registration.fullName)
        errors.push_back("Type '" + existing + "' cannot be registered again as '" + registration.fullName + "'");
    } else if (registration.fullName.empty()) {
      errors.push_back(std::string("A type needs a name to be registered: ") + type.core_.cppType.name());
    } else if (!generic && state.byName.count(registration.fullName)) {
      errors.push_back("Type name '" + registration.fullName + "' is already registered for another type");
    } else {
      // Accepted names enter the index as they are tested, so a duplicate within the same list is
      // refused the second time. A refused former name is dropped from the list but does not stop
      // the registration. The type's own name is compared separately because it is not in byName
      // yet.
      std::erase_if(registration.formerNames, [&](const std::string& former) {
        if (!state.byName.count(former) && !state.byFormerName.count(former) && former != registration.fullName) {
          state.byFormerName.emplace(former, &type);
          return false;
        }
        errors.push_back("Former name '" + former + "' of '" + registration.fullName + "' is already taken");
        return true;
      });
      type.reg_ = std::move(registration);
      type.registered_ = true;
      if (generic)
        state.composed.push_back(&type);
      else
        state.byName.emplace(type.reg_.fullName, &type);
      state.named.push_back(&type);
    }
  }
  ReportAll(errors);
}

bool Types::AddFormerName(const TypeInfo& type, std::string formerName) {
  std::string error;
  {
    Registry& state = State();
    std::unique_lock lock(state.mutex);
    if (!type.IsRegistered()) {
      error = "Former name '" + formerName + "' given to an unregistered type";
    } else if (state.byName.count(formerName) || state.byFormerName.count(formerName)) {
      error = "Former name '" + formerName + "' of '" + type.FullName() + "' is already taken";
    } else {
      // The string is copied into the index first and moved into the type's list afterwards; the
      // reverse order would index a moved-from string.
      state.byFormerName.emplace(formerName, &Mutable(type));
      Mutable(type).reg_.formerNames.push_back(std::move(formerName));
    }
  }
  if (error.empty()) return true;
  Diagnostics::Error(error);
  return false;
}

void Types::ResetForTests() {
  Registry& state = State();
  std::unique_lock lock(state.mutex);
  for (auto& [cppType, type] : state.byCppType) {
    if (type->core_.builtin) continue;
    // This frees the field and method tables, so FieldInfo and MethodInfo pointers obtained
    // earlier dangle, unlike references to the TypeInfo.
    type->reg_ = {};
    type->registered_ = false;
  }
  // Relies on the loop above having cleared registered_; what still counts as registered is built
  // in.
  auto unregistered = [](const TypeInfo* type) { return !type->IsRegistered(); };
  std::erase_if(state.byName, [&](const auto& entry) { return unregistered(entry.second); });
  std::erase_if(state.named, unregistered);
  std::erase_if(state.composed, [](const TypeInfo* type) { return !type->IsBuiltin(); });
  state.byFormerName.clear();
}

}  // namespace Engine
