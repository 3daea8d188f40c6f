/*
 * Builds JSON bodies from serialized text; the byte copy is read from payload_, which is declared
 * first and so already filled, because json has been moved from.
 */
#include "framework/core/web/JsonHttpContent.h"

namespace Halvorn::Serialization::Json {

JsonPayload::JsonPayload(std::string json, std::string contentType)
    : payload_(std::move(json)),
      contentType_(std::move(contentType)),
      binaryData_(std::vector<std::uint8_t>(payload_.begin(), payload_.end())) {}

JsonHttpContent::JsonHttpContent(std::string json, Text)
    : JsonPayload(std::move(json), std::string(MediaType) + "; charset=" + Encoding) {}

}  // namespace Halvorn::Serialization::Json
