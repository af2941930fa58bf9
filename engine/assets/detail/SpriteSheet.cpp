/*
 * Turns the JSON description of a sprite sheet into a list of frames and a list of faults, and
 * checks whether a frame lies inside its texture. parseSpriteSheet parses the text once, then
 * hands each element of "frames" to readFrame, which uses readCoordinate for the four rectangle
 * members. A text that is not JSON fills only the error field. Bad elements are reported and
 * skipped while the rest are kept. fitsTexture is separate and works on an already parsed frame.
 */
#include "engine/assets/detail/SpriteSheet.h"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdint>
#include <utility>

namespace vn::detail {

namespace {

// The integer member `key` of object, when it is there and not negative.
bool readCoordinate(const rapidjson::Value& object, const char* key, int& out) {
    // IsInt fails for fractions such as 1.5 and for numbers outside the int range, so those count
    // as missing. On failure out is left untouched.
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsInt() || member->value.GetInt() < 0) {
        return false;
    }
    out = member->value.GetInt();
    return true;
}

// Fills frame from element; false when the element lacks something the frame needs.
bool readFrame(const rapidjson::Value& element, SheetFrame& frame) {
    if (!element.IsObject()) {
        return false;
    }
    const auto filename = element.FindMember("filename");
    const auto rectangle = element.FindMember("frame");
    if (filename == element.MemberEnd() || !filename->value.IsString() ||
        rectangle == element.MemberEnd() || !rectangle->value.IsObject()) {
        return false;
    }
    const rapidjson::Value& rect = rectangle->value;
    // A failure here can leave frame partly filled. The caller builds a fresh SheetFrame for each
    // element and drops a failed one, so nothing leaks into the result.
    if (!readCoordinate(rect, "x", frame.rect.x) || !readCoordinate(rect, "y", frame.rect.y) ||
        !readCoordinate(rect, "w", frame.rect.width) ||
        !readCoordinate(rect, "h", frame.rect.height)) {
        return false;
    }
    // Appended rather than "#" + std::string(...): GCC 12 warns falsely about the latter.
    frame.name.assign(1, '#');
    frame.name.append(filename->value.GetString(), filename->value.GetStringLength());
    const auto rotated = element.FindMember("rotated");
    // Only a literal true sets the flag: "rotated": 1 or "true" leaves the frame unrotated.
    frame.rotated = rotated != element.MemberEnd() && rotated->value.IsTrue();
    return true;
}

} // namespace

SpriteSheet parseSpriteSheet(const char* text, std::size_t size) {
    SpriteSheet sheet;
    rapidjson::Document document;
    // Iteratively: deep nesting in a damaged sheet must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text != nullptr ? text : "",
                                                   text != nullptr ? size : 0);
    if (document.HasParseError()) {
        sheet.error =
            fmt::format("{} (at byte {})", rapidjson::GetParseError_En(document.GetParseError()),
                        document.GetErrorOffset());
        return sheet;
    }
    if (!document.IsObject()) {
        sheet.faults.emplace_back("the description is not a JSON object");
        return sheet;
    }
    // Going through the const document makes FindMember and MemberEnd return the same const
    // iterator type, so the two can be compared.
    const auto frames = std::as_const(document).FindMember("frames");
    if (frames == std::as_const(document).MemberEnd()) {
        return sheet;
    }
    if (!frames->value.IsArray()) {
        sheet.faults.emplace_back("\"frames\" is not an array");
        return sheet;
    }
    // Counts every element, failed ones included, so the number in a fault is the array position:
    // the third element is reported as frame 2.
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& element : frames->value.GetArray()) {
        SheetFrame frame;
        if (readFrame(element, frame)) {
            sheet.frames.push_back(std::move(frame));
        } else {
            sheet.faults.push_back(
                fmt::format("frame {} lacks \"filename\" or a \"frame\" of x, y, w, h", index));
        }
        ++index;
    }
    return sheet;
}

bool fitsTexture(const SheetFrame& frame, Vector2<int> textureSize) {
    // A rotated frame occupies its rectangle turned by a quarter. With w 40 and h 20 it covers 20
    // columns and 40 rows, so it does not fit a 30 x 30 texture.
    const std::int64_t width = frame.rotated ? frame.rect.height : frame.rect.width;
    const std::int64_t height = frame.rotated ? frame.rect.width : frame.rect.height;
    // Sums are taken in 64 bits, so x + width cannot overflow int when both are near INT_MAX.
    return frame.rect.x >= 0 && frame.rect.y >= 0 && width >= 0 && height >= 0 &&
           std::int64_t{frame.rect.x} + width <= textureSize.x &&
           std::int64_t{frame.rect.y} + height <= textureSize.y;
}

} // namespace vn::detail
