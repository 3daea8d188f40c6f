#pragma once
// When a data container is saved, and the text form its values are stored in.

namespace Halvorn::Data {

// Minimal: on pause and quit. Aggresive: also each created, changed or removed property at once.
// ManualOnly: only when a save is asked for.
enum class SavingMode { Minimal = 0, Aggresive = 1, ManualOnly = 2 };

// Binary: Base64 text of the compact binary form. Json: the framework's JSON text.
enum class SerializationFormat { Binary = 0, Json = 1 };

}  // namespace Halvorn::Data
