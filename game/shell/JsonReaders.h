#pragma once

#include <rapidjson/document.h>

#include <string>

// Readers of one member of a parsed JSON object (the settings files). Each copies the
// member `name` of object into destination and returns true when the member exists and
// is of the reader's kind. Otherwise, and also when object is not a JSON object at all,
// destination is left unchanged and false returned.

// true or false.
bool readBool(const rapidjson::Value& object, const char* name, bool& destination);
// Any number, integer or floating, as float; magnitudes beyond float become infinite.
bool readFloat(const rapidjson::Value& object, const char* name, float& destination);
// An integer that fits a 32-bit signed int (2.0 is a floating number and is not taken).
bool readInt(const rapidjson::Value& object, const char* name, int& destination);
// The member "language" when it is a string.
bool readLanguage(const rapidjson::Value& object, std::string& destination);

// For messages about a member that was not taken: what the member `name` of object is
// ("a string", "a floating number", "an integer beyond 32 bits", ...). Empty when
// object is not an object or has no such member.
[[nodiscard]] std::string describeMember(const rapidjson::Value& object, const char* name);
