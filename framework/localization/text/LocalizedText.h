#pragma once
// Texts that follow the active language. A LocalizedEntry is a translation key or a literal; a
// LocalizedText is a main entry with parameter entries (each a key or a literal), whose value is
// the main entry's translation (or literal) used as a composite format filled with the
// parameters' values. The value is recomputed when the text is marked dirty, at once unless a
// batch edit runs (BeginBatchEdit ... EndBatchEdit compute it once at the end). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/threads/Semaphore.h"

namespace Halvorn::Localization {

class LocalizedEntry {
 public:
  LocalizedEntry() = default;
  explicit LocalizedEntry(std::string localizedStringKey) : localizedStringKey(std::move(localizedStringKey)) {}
  LocalizedEntry(std::string text, bool isValueLocalizedStringKey);
  virtual ~LocalizedEntry() = default;

  bool isValueLocalizedStringKey = true;
  std::string localizedStringKey;
  std::string rawString;

  // With a localization service: a key's translation (or its fallback text), a literal as it is.
  // Without one: the key, or the literal.
  std::string Value() const;
  std::string GetTranslatedString() const { return Value(); }
};

using LocalizedEntryPtr = std::shared_ptr<LocalizedEntry>;

class LocalizedText : public Engine::EventSource<LocalizedText> {
 public:
  LocalizedText();
  explicit LocalizedText(std::string localizedStringKey);
  LocalizedText(std::string value, bool isValueLocalizedStringKey);
  LocalizedText(std::string localizedStringKey, std::vector<LocalizedEntryPtr> parameters);
  LocalizedText(std::string value, bool isValueLocalizedStringKey, std::vector<LocalizedEntryPtr> parameters);
  explicit LocalizedText(LocalizedEntryPtr localizedEntry);
  LocalizedText(LocalizedEntryPtr localizedEntry, std::vector<LocalizedEntryPtr> parameters);
  // Copies hold copies of the entries, their own semaphore and no handlers, and start dirty.
  LocalizedText(const LocalizedText& other);
  LocalizedText& operator=(const LocalizedText& other);
  virtual ~LocalizedText() = default;

  LocalizedEntryPtr localizedEntry;
  std::vector<LocalizedEntryPtr> localizedTextParams;

  Engine::Event<LocalizedText> BecameDirty;
  Engine::Event<LocalizedText> ValueUpdated;

  // Updates first when dirty.
  const std::string& Value();
  // The last computed value, without updating.
  const std::string& ToString() const { return value_; }
  bool IsDirty() const { return isDirty_; }
  std::vector<std::string> Parameters() const;

  void MarkDirty();
  void SetLocalizedStringKey(const std::string* key);
  void SetLocalizedStringKey(const std::string& key) { SetLocalizedStringKey(&key); }
  [[deprecated("Use SetLocalizedStringKey")]] void SetLocaleKey(const std::string& key) { SetLocalizedStringKey(key); }
  void SetRawString(const std::string* text);
  void SetRawString(const std::string& text) { SetRawString(&text); }
  void SetLocalizedStringParameter(int index, const std::string& key) { SetParameterValue(index, key, true); }
  [[deprecated("Use SetLocalizedStringParameter")]] void SetLocaleKeyParameter(int index, const std::string& key) {
    SetLocalizedStringParameter(index, key);
  }
  void SetRawStringParameter(int index, const std::string& rawString) { SetParameterValue(index, rawString, false); }

  void BeginBatchEdit() { batchEditingSemaphore_.Raise(); }
  void EndBatchEdit();

 private:
  void SetParameterValue(int index, const std::string& parameterValue, bool isValueLocalizedStringKey);
  void UpdateValue();

  bool isDirty_ = true;
  Semaphore batchEditingSemaphore_;
  std::string value_;
};

}  // namespace Halvorn::Localization

namespace Halvorn::UI {

// Older user-interface names of the localized entry and text.
class LabelText : public Localization::LocalizedEntry {
 public:
  using LocalizedEntry::LocalizedEntry;
};

class LabelContent : public Localization::LocalizedText {
 public:
  using LocalizedText::LocalizedText;
  // The main entry when it is exactly a LabelText, else null.
  std::shared_ptr<LabelText> labelText() const;
  void setLabelText(std::shared_ptr<LabelText> entry) { localizedEntry = std::move(entry); }
  // The parameters that are LabelText entries.
  std::vector<std::shared_ptr<LabelText>> labelTextParams() const;
  void setLabelTextParams(const std::vector<std::shared_ptr<LabelText>>& entries);
};

}  // namespace Halvorn::UI
