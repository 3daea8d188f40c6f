#pragma once
// A provider over any store of string values under string keys. Every key k is stored as
// P(k) = profile + "#" + k when the provider has a profile identifier, else as k.

#include "framework/data/providers/IDataProvider.h"

namespace Halvorn::Data {

class DictionaryDataProvider : public IDataProvider {
 public:
  static constexpr std::string_view ProfileStringSeparator = "#";

  static std::string CreateProfileString(std::string_view key, std::string_view profileIdentifier);

  bool IsInitialized() const override { return isInitialized_; }

  std::shared_ptr<IFormatter> FormatterObject() const override { return formatter_; }
  bool SetFormatterObject(std::shared_ptr<IFormatter> formatter) override;
  const std::shared_ptr<IDictionaryProviderFormatter>& Formatter() const { return formatter_; }

  const std::string& DataIdentifier() const override { return dataIdentifier_; }
  void SetDataIdentifier(std::string identifier) override { dataIdentifier_ = std::move(identifier); }
  const std::string& ProfileIdentifier() const override { return profileIdentifier_; }
  void SetProfileIdentifier(std::string identifier) override { profileIdentifier_ = std::move(identifier); }
  Data::SerializationFormat SerializationFormat() const override { return serializationFormat_; }
  void SetSerializationFormat(Data::SerializationFormat format) override { serializationFormat_ = format; }

  void Initialize(Callback callback) override;
  void Initialize(bool readOnly, Callback callback) override;
  void Deinitialize() override { isInitialized_ = false; }

  // Hands the stored entries of the listed keys to the formatter (its whole cache is replaced).
  void LoadAll() final;
  void Load(std::string_view key) final;

  void SaveAll(Callback callback) override;
  void SaveProperties(const std::vector<std::string>& keys, Callback callback) override;
  void SaveProperty(std::string_view key, Callback callback) override;
  // Deletes every listed entry, forgets the formatter's entries, and saves the store.
  void DeleteAll(Callback callback) override;

  // The listed keys of this provider's container, without prefix.
  virtual std::vector<std::string> GetAllDataKeys() = 0;
  // Store access by exact key; a missing key reads as the empty text.
  virtual std::string GetString(std::string_view key) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // False when the entry was refused (and not written).
  virtual bool SetProfileString(std::string_view key, std::string_view value);
  virtual void DeleteProfileKey(std::string_view key);
  virtual void PersistAll(Callback callback) = 0;
  virtual void PersistSelectedKeys(const std::vector<std::string>& keys, Callback callback) = 0;
  virtual void PersistKey(std::string_view key, Callback callback) = 0;

 protected:
  std::string CreateProfileString(std::string_view key) const { return CreateProfileString(key, profileIdentifier_); }
  std::string StripProfileString(std::string_view storedKey) const;
  // The full save's write step; false when an entry was refused.
  bool WriteAllEntries();
  bool WriteSelectedEntries(const std::vector<std::string>& keys);
  bool WriteEntry(std::string_view key);
  static void Answer(const Callback& callback, bool result) {
    if (callback) callback(result);
  }

 private:
  bool isInitialized_ = false;
  std::shared_ptr<IDictionaryProviderFormatter> formatter_;
  std::string dataIdentifier_;
  std::string profileIdentifier_;
  Data::SerializationFormat serializationFormat_ = Data::SerializationFormat::Binary;
};

}  // namespace Halvorn::Data
