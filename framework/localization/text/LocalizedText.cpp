/*
 * Computes and caches the string of a localized text. A setter changes an entry and calls
 * MarkDirty, which sets the dirty flag, raises BecameDirty and, outside a batch, runs UpdateValue
 * to rebuild the cached string and raise ValueUpdated. Inside a batch the flag stays set until
 * EndBatchEdit or a call of Value(). The entries are public shared pointers, so code that edits
 * them directly has to call MarkDirty itself.
 */
#include "framework/localization/text/LocalizedText.h"

#include <stdexcept>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/text/CompositeFormat.h"
#include "framework/localization/text/TranslationFormat.h"

namespace Halvorn::Localization {
namespace {

// Keeps a LabelText a LabelText, so that LabelContent::labelText() still recognizes the main entry
// of a copied text; other entries become plain LocalizedEntry objects and null stays null.
LocalizedEntryPtr CopyOf(const LocalizedEntryPtr& entry) {
  if (!entry) return nullptr;
  if (auto label = std::dynamic_pointer_cast<UI::LabelText>(entry)) return std::make_shared<UI::LabelText>(*label);
  return std::make_shared<LocalizedEntry>(*entry);
}

std::vector<LocalizedEntryPtr> CopiesOf(const std::vector<LocalizedEntryPtr>& entries) {
  std::vector<LocalizedEntryPtr> copies;
  for (const auto& entry : entries) copies.push_back(CopyOf(entry));
  return copies;
}

}  // namespace

// Fills only the field that the flag selects; the other string stays empty.
LocalizedEntry::LocalizedEntry(std::string text, bool isValueLocalizedStringKey)
    : isValueLocalizedStringKey(isValueLocalizedStringKey) {
  if (isValueLocalizedStringKey)
    localizedStringKey = std::move(text);
  else
    rawString = std::move(text);
}

std::string LocalizedEntry::Value() const {
  if (!isValueLocalizedStringKey) return rawString;
  const auto& service = Core::Localization();
  if (!service) return localizedStringKey;
  std::string text;
  // The result is ignored: if the service leaves `text` untouched, the value is an empty string.
  service->TryGetString(localizedStringKey, text);
  return text;
}

LocalizedText::LocalizedText() : localizedEntry(std::make_shared<LocalizedEntry>()) {}
LocalizedText::LocalizedText(std::string localizedStringKey)
    : localizedEntry(std::make_shared<LocalizedEntry>(std::move(localizedStringKey))) {}
LocalizedText::LocalizedText(std::string value, bool isValueLocalizedStringKey)
    : localizedEntry(std::make_shared<LocalizedEntry>(std::move(value), isValueLocalizedStringKey)) {}
LocalizedText::LocalizedText(std::string localizedStringKey, std::vector<LocalizedEntryPtr> parameters)
    : localizedEntry(std::make_shared<LocalizedEntry>(std::move(localizedStringKey))),
      localizedTextParams(std::move(parameters)) {}
LocalizedText::LocalizedText(std::string value, bool isValueLocalizedStringKey,
                             std::vector<LocalizedEntryPtr> parameters)
    : localizedEntry(std::make_shared<LocalizedEntry>(std::move(value), isValueLocalizedStringKey)),
      localizedTextParams(std::move(parameters)) {}
// A null entry is replaced by an empty key, so a constructed text starts with a main entry.
LocalizedText::LocalizedText(LocalizedEntryPtr entry)
    : localizedEntry(entry ? std::move(entry) : std::make_shared<LocalizedEntry>()) {}
LocalizedText::LocalizedText(LocalizedEntryPtr entry, std::vector<LocalizedEntryPtr> parameters)
    : localizedEntry(entry ? std::move(entry) : std::make_shared<LocalizedEntry>()),
      localizedTextParams(std::move(parameters)) {}

// The dirty flag and the semaphore take their initial values. Copying value_ lets ToString()
// return the source's last string until the copy is first updated.
LocalizedText::LocalizedText(const LocalizedText& other)
    : EventSource<LocalizedText>(),
      localizedEntry(CopyOf(other.localizedEntry)),
      localizedTextParams(CopiesOf(other.localizedTextParams)),
      value_(other.value_) {}

// Keeps this text's own handlers and batch state and raises no event; the new entries take effect
// at the next update, for example in Value().
LocalizedText& LocalizedText::operator=(const LocalizedText& other) {
  if (this == &other) return *this;
  localizedEntry = CopyOf(other.localizedEntry);
  localizedTextParams = CopiesOf(other.localizedTextParams);
  value_ = other.value_;
  isDirty_ = true;
  return *this;
}

const std::string& LocalizedText::Value() {
  if (isDirty_) UpdateValue();
  return value_;
}

// A null entry gives an empty string instead of being left out, so later parameters keep their
// positions: with entries {null, "x"}, {1} is still "x".
std::vector<std::string> LocalizedText::Parameters() const {
  std::vector<std::string> values;
  for (const auto& entry : localizedTextParams) values.push_back(entry ? entry->Value() : std::string());
  return values;
}

// BecameDirty is raised before the update, so its handlers see IsDirty() as true and ToString()
// still returns the previous string.
void LocalizedText::MarkDirty() {
  isDirty_ = true;
  Raise(BecameDirty);
  if (batchEditingSemaphore_.IsUnlocked()) UpdateValue();
}

// Installs a new entry instead of editing the present one, so anyone else holding the old entry
// sees no change. A null key is stored as an empty key after the warning.
void LocalizedText::SetLocalizedStringKey(const std::string* key) {
  if (!key) Log::Warning("Setting null reference as a key. Make sure this was intended!");
  localizedEntry = std::make_shared<LocalizedEntry>(key ? *key : std::string(), true);
  MarkDirty();
}

void LocalizedText::SetRawString(const std::string* text) {
  if (!text) Log::Warning("Setting null reference as a text. Make sure this was intended!");
  localizedEntry = std::make_shared<LocalizedEntry>(text ? *text : std::string(), false);
  MarkDirty();
}

// Unlike the two setters above, this edits an existing entry in place, so other holders of that
// entry see the change too. Only the string selected by the flag is overwritten.
void LocalizedText::SetParameterValue(int index, const std::string& parameterValue, bool isValueLocalizedStringKey) {
  if (index < 0) {
    Exceptions::Throw(std::invalid_argument("Index has to be greater than 0 (Parameter 'idx')"));
    return;
  }
  const auto position = static_cast<std::size_t>(index);
  // An index past the end extends the list with empty key entries: with one parameter and index 3,
  // entries 1 and 2 are added as padding and the value becomes entry 3.
  if (position < localizedTextParams.size()) {
    auto& entry = localizedTextParams[position];
    if (!entry) entry = std::make_shared<LocalizedEntry>();
    entry->isValueLocalizedStringKey = isValueLocalizedStringKey;
    if (isValueLocalizedStringKey)
      entry->localizedStringKey = parameterValue;
    else
      entry->rawString = parameterValue;
  } else {
    while (localizedTextParams.size() < position) localizedTextParams.push_back(std::make_shared<LocalizedEntry>());
    localizedTextParams.push_back(std::make_shared<LocalizedEntry>(parameterValue, isValueLocalizedStringKey));
  }
  MarkDirty();
}

// A batch without edits on an up-to-date text computes nothing and raises no event. A text that is
// still dirty from its construction is computed here even if the batch changed nothing.
void LocalizedText::EndBatchEdit() {
  batchEditingSemaphore_.Release();
  if (isDirty_ && batchEditingSemaphore_.IsUnlocked()) UpdateValue();
}

void LocalizedText::UpdateValue() {
  // The field is public and may have been set to null, and the code below dereferences it.
  if (!localizedEntry) localizedEntry = std::make_shared<LocalizedEntry>();
  const LocalizedEntry& entry = *localizedEntry;
  const auto& service = Core::Localization();
  // Without a service the parameters are not filled in either: the literal "Level {0}" is shown
  // with its placeholder.
  if (!service) {
    value_ = entry.isValueLocalizedStringKey ? entry.localizedStringKey : entry.rawString;
  } else {
    const std::vector<std::string> parameters = Parameters();
    // With no parameters a literal is not treated as a format, so braces in it pass through
    // unchanged.
    if (parameters.empty()) {
      value_ = entry.isValueLocalizedStringKey ? service->GetString(entry.localizedStringKey) : entry.rawString;
    } else {
      FormattedTranslation formatted =
          FormatTranslation(service.get(), entry.isValueLocalizedStringKey ? entry.localizedStringKey : entry.rawString,
                            entry.isValueLocalizedStringKey, parameters);
      value_ = std::move(formatted.text);
      const std::string& formatError = formatted.error;
      // The partly formatted text is dropped for the unformatted one. If the literal "{0} of {1}"
      // is rejected with a single parameter, the value becomes "{0} of {1}" itself.
      if (!formatError.empty()) {
        Log::ErrorFormat(
            "Incorrect parameters count ({0}) in LocalizedText using localized string key \"{1}\". FormatException "
            "message: {2}",
            parameters.size(), entry.localizedStringKey, formatError);
        value_ = entry.isValueLocalizedStringKey ? service->GetString(entry.localizedStringKey) : entry.rawString;
      }
    }
  }
  // Cleared before the event, so that a handler calling Value(), as the text components do, gets
  // the cached string instead of entering this method again.
  isDirty_ = false;
  Raise(ValueUpdated);
}

}  // namespace Halvorn::Localization

namespace Halvorn::UI {

std::shared_ptr<LabelText> LabelContent::labelText() const {
  if (localizedEntry && typeid(*localizedEntry) == typeid(LabelText))
    return std::static_pointer_cast<LabelText>(localizedEntry);
  return nullptr;
}

// Returns one slot per parameter, with null for an entry that is not a LabelText, so indices match
// localizedTextParams. Classes derived from LabelText are accepted here, whereas labelText()
// rejects them.
std::vector<std::shared_ptr<LabelText>> LabelContent::labelTextParams() const {
  std::vector<std::shared_ptr<LabelText>> entries;
  for (const auto& entry : localizedTextParams) entries.push_back(std::dynamic_pointer_cast<LabelText>(entry));
  return entries;
}

// Shares the given entries without copying them and does not mark the text dirty; call MarkDirty()
// afterwards to recompute the value.
void LabelContent::setLabelTextParams(const std::vector<std::shared_ptr<LabelText>>& entries) {
  localizedTextParams.assign(entries.begin(), entries.end());
}

}  // namespace Halvorn::UI
