/*
 * Reads typed values out of rapidjson objects. Each reader looks the member up through findMember,
 * checks its type, writes the destination only on a match, and returns whether it did, so a
 * caller's default survives a missing or mistyped member. describeMember names the JSON type
 * actually found, for messages about a mismatch.
 */
#include "game/shell/JsonReaders.h"

#include <limits>

namespace {

// The member, or null when object is not an object or has no such member.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    // rapidjson's FindMember requires an object, so non-objects are turned away first.
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() ? &member->value : nullptr;
}

} // namespace

bool readBool(const rapidjson::Value& object, const char* name, bool& destination) {
    const rapidjson::Value* value = findMember(object, name);
    // On false, destination keeps whatever it held.
    if (value == nullptr || !value->IsBool()) {
        return false;
    }
    destination = value->GetBool();
    return true;
}

bool readFloat(const rapidjson::Value& object, const char* name, float& destination) {
    const rapidjson::Value* value = findMember(object, name);
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    // Converting a double beyond the float range is undefined: saturate to infinity.
    const double number = value->GetDouble();
    constexpr double largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Example: 1e39 becomes infinity and -1e39 negative infinity; in-range values and integers are
    // cast, rounding to the nearest float.
    destination = number > largest    ? infinity
                  : number < -largest ? -infinity
                                      : static_cast<float>(number);
    return true;
}

bool readInt(const rapidjson::Value& object, const char* name, int& destination) {
    const rapidjson::Value* value = findMember(object, name);
    // IsInt holds only for integers that fit in 32 signed bits, so 3.5 and 5000000000 are both
    // rejected.
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    destination = value->GetInt();
    return true;
}

bool readLanguage(const rapidjson::Value& object, std::string& destination) {
    const rapidjson::Value* value = findMember(object, "language");
    if (value == nullptr || !value->IsString()) {
        return false;
    }
    // The length is passed so that embedded null characters are kept.
    destination.assign(value->GetString(), value->GetStringLength());
    return true;
}

std::string describeMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findMember(object, name);
    // An empty result means the member is absent or the value is not an object.
    if (value == nullptr) {
        return {};
    }
    if (value->IsNull()) {
        return "null";
    }
    if (value->IsBool()) {
        return "true or false";
    }
    // The checks go from narrow to wide: 5000000000 fails IsInt and gets "an integer beyond 32
    // bits", and only non-integers reach "a floating number".
    if (value->IsInt()) {
        return "an integer";
    }
    if (value->IsInt64() || value->IsUint64()) {
        return "an integer beyond 32 bits";
    }
    if (value->IsNumber()) {
        return "a floating number";
    }
    if (value->IsString()) {
        return "a string";
    }
    // Arrays and objects are the only types left at this point.
    return value->IsArray() ? "an array" : "an object";
}
