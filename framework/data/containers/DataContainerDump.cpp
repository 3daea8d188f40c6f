#include "framework/data/containers/DataContainerDump.h"

#include <exception>

#include "engine/time/LocalTimeStamp.h"
#include "engine/time/Time.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Data {
namespace {

using Utility::FileUtility;
using Utility::TargetDirectory;

std::string FreeDumpPath(std::string_view containerClassName) {
  const std::string stem = std::string(DataContainerDumpFolder) + std::string(containerClassName) + "_" +
                           Engine::LocalTimeStamp(Engine::Time::Now());
  std::string path = stem + ".txt";
  for (int counter = 2; FileUtility::FileExists(path, TargetDirectory::PersistentDataPath); ++counter)
    path = stem + "_" + std::to_string(counter) + ".txt";
  return path;
}

}  // namespace

std::string DumpUnreadableData(std::string_view containerClassName, std::string_view error, std::string_view text) {
  Log::Error(std::string(error));
  try {
    if (!FileUtility::CreateDirectory(DataContainerDumpFolder, TargetDirectory::PersistentDataPath))
      throw std::runtime_error("the dump folder could not be created");
    const std::string path = FreeDumpPath(containerClassName);
    if (!FileUtility::WriteTextFile(path, text, TargetDirectory::PersistentDataPath))
      throw std::runtime_error("the dump file could not be written");
    Log::ErrorFormat("Saved invalid data dump at '{0}'", Hostix::Application::PersistentDataPath() + "/" + path);
    return path;
  } catch (const std::exception& exception) {
    Log::Error("Unable to save data dump. Exception:\n" + std::string(exception.what()));
  }
  return {};
}

}  // namespace Halvorn::Data
