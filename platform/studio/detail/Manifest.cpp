/*
 * Parses a bank's manifest.json with RapidJSON and checks every field while building a Manifest:
 * global parameters, samples, and events with their parameters, modulations and layers. Each
 * reader takes a location string such as events[2].layers[0].gain and calls refuse on the first
 * bad field. The thrown Refused unwinds to parseManifest, which turns it into error text and an
 * empty optional. Global parameters and samples are read before events, because events check
 * modulation names against declared parameters and layer indices against the sample count.
 */
#include "platform/studio/detail/Manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <initializer_list>
#include <set>

namespace platform::studio::detail {

namespace {

using Value = rapidjson::Value;

// Thrown inside the reader with the reason; caught once in parseManifest.
struct Refused {
    // Holds the location and the reason as joined by refuse, for example "events[0].volume: out of
    // range".
    std::string reason;
};

// Throwing lets any single check end the whole read without every caller having to test a result.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Refused{where + ": " + what};
}

// The object at value, with exactly the members named (no more, none missing).
const Value& object(const Value& value, const std::string& where,
                    std::initializer_list<const char*> members) {
    if (!value.IsObject()) {
        refuse(where, "not an object");
    }
    for (const char* member : members) {
        if (!value.HasMember(member)) {
            refuse(where, std::string("no member \"") + member + "\"");
        }
    }
    // Every listed member is known to exist at this point, so an equal count leaves no room for
    // others. A key repeated in the JSON also raises the count and is refused as unknown members.
    if (value.MemberCount() != members.size()) {
        refuse(where, "unknown members");
    }
    return value;
}

const Value& array(const Value& value, const std::string& where, std::size_t maxCount) {
    if (!value.IsArray()) {
        refuse(where, "not an array");
    }
    // Only the upper bound is checked here. Callers that need entries refuse an empty array
    // themselves, and a point checks Size() == 2 after its limit of 2.
    if (value.Size() > maxCount) {
        refuse(where, "more than " + std::to_string(maxCount) + " entries");
    }
    return value;
}

float number(const Value& value, const std::string& where, float minimum, float maximum) {
    if (!value.IsNumber()) {
        refuse(where, "not a number");
    }
    // The value is compared as a double against the float bounds and then narrowed; every bound
    // used here lies within float range.
    const double number = value.GetDouble();
    if (!std::isfinite(number) || number < minimum || number > maximum) {
        refuse(where, "out of range");
    }
    return static_cast<float>(number);
}

std::uint32_t integer(const Value& value, const std::string& where, std::uint32_t minimum,
                      std::uint32_t maximum) {
    // IsUint refuses negative numbers, numbers written with a fraction and values above 32 bits.
    if (!value.IsUint()) {
        refuse(where, "not a whole number");
    }
    const std::uint32_t number = value.GetUint();
    if (number < minimum || number > maximum) {
        refuse(where, "out of range");
    }
    return number;
}

bool boolean(const Value& value, const std::string& where) {
    if (!value.IsBool()) {
        refuse(where, "not true or false");
    }
    return value.GetBool();
}

std::string text(const Value& value, const std::string& where) {
    if (!value.IsString()) {
        refuse(where, "not a text");
    }
    std::string result(value.GetString(), value.GetStringLength());
    if (result.empty() || result.size() > maxNameLength || result.find('\0') != std::string::npos) {
        refuse(where, "empty, too long or holding a zero");
    }
    return result;
}

std::vector<ParameterDeclaration> readParameters(const Value& list, const std::string& where) {
    std::vector<ParameterDeclaration> parameters;
    std::set<std::string> names;
    array(list, where, maxParameters);
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Value& entry = object(list[i], at, {"name", "minimum", "maximum", "initial"});
        ParameterDeclaration parameter;
        parameter.name = text(entry["name"], at + ".name");
        parameter.minimum = number(entry["minimum"], at + ".minimum", -1e6f, 1e6f);
        // maximum must be at least minimum, and initial must lie between them: minimum 0, maximum
        // 1, initial 2 is refused at .initial.
        parameter.maximum = number(entry["maximum"], at + ".maximum", parameter.minimum, 1e6f);
        parameter.initial =
            number(entry["initial"], at + ".initial", parameter.minimum, parameter.maximum);
        // Names must be unique within one list. The check comes after the fields, so a bad field
        // is reported first.
        if (!names.insert(parameter.name).second) {
            refuse(at, "a second parameter \"" + parameter.name + "\"");
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

// Layers share their event's timeline, so only whole events may change speed.
std::vector<Modulation> readModulations(const Value& list, const std::string& where,
                                        const std::set<std::string>& known, bool pitch) {
    std::vector<Modulation> modulations;
    array(list, where, maxModulations);
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Value& entry = object(list[i], at, {"parameter", "target", "points"});
        Modulation modulation;
        modulation.parameter = text(entry["parameter"], at + ".parameter");
        // known holds the bank's global names, plus the event's own parameters when the modulation
        // belongs to an event or one of its layers.
        if (known.count(modulation.parameter) == 0) {
            refuse(at, "the parameter \"" + modulation.parameter + "\" is not declared");
        }
        const std::string target = text(entry["target"], at + ".target");
        float low = 0.0f;
        // These defaults are gain's range, 0 to 4; filter and pitch replace them below.
        float high = 4.0f;
        if (target == "gain") {
            modulation.target = Target::Gain;
        } else if (target == "filter") {
            modulation.target = Target::Filter;
            low = 20.0f;
            high = 24000.0f;
        } else if (target == "pitch") {
            // pitch is true for event modulations and false for layer modulations.
            if (!pitch) {
                refuse(at + ".target", "pitch acts on whole events only");
            }
            modulation.target = Target::Pitch;
            low = 0.125f;
            high = 8.0f;
        } else {
            refuse(at + ".target", "not gain, filter or pitch");
        }
        const Value& points = array(entry["points"], at + ".points", maxPoints);
        if (points.Empty()) {
            refuse(at + ".points", "empty");
        }
        for (rapidjson::SizeType p = 0; p < points.Size(); ++p) {
            const std::string pointAt = at + ".points[" + std::to_string(p) + "]";
            const Value& point = array(points[p], pointAt, 2);
            if (point.Size() != 2) {
                refuse(pointAt, "not a pair");
            }
            const float x = number(point[0], pointAt, -1e6f, 1e6f);
            const float y = number(point[1], pointAt, low, high);
            // x must rise strictly from point to point, so Curve::at never divides by zero. Two
            // points that both have x 0 are refused.
            if (!modulation.curve.points.empty() && x <= modulation.curve.points.back().first) {
                refuse(pointAt, "not after the previous point");
            }
            modulation.curve.points.emplace_back(x, y);
        }
        modulations.push_back(std::move(modulation));
    }
    return modulations;
}

std::vector<SampleDeclaration> readSamples(const Value& list) {
    std::vector<SampleDeclaration> samples;
    std::set<std::string> entries;
    array(list, "samples", maxSamples);
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "samples[" + std::to_string(i) + "]";
        const Value& entry = object(list[i], at, {"entry", "frames", "channels", "stream"});
        SampleDeclaration sample;
        sample.entry = text(entry["entry"], at + ".entry");
        // stream is read before frames because it chooses the frame limit: maxFrames for streamed
        // samples, maxDecodedFrames for samples decoded at load.
        sample.stream = boolean(entry["stream"], at + ".stream");
        sample.frames = integer(entry["frames"], at + ".frames", 1,
                                sample.stream ? maxFrames : maxDecodedFrames);
        sample.channels = static_cast<int>(integer(entry["channels"], at + ".channels", 1, 2));
        // Two declarations of the same archive entry are refused.
        if (!entries.insert(sample.entry).second) {
            refuse(at, "a second sample from " + sample.entry);
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

EventDeclaration readEvent(const Value& value, const std::string& at, std::size_t sampleCount,
                           const std::set<std::string>& globals) {
    const Value& entry = object(value, at,
                                {"path", "length", "loop", "volume", "spatial", "pick",
                                 "parameters", "modulations", "layers"});
    EventDeclaration event;
    event.path = text(entry["path"], at + ".path");
    // rfind from position 0 can only match at the start, so this is a prefix test for "event:/".
    if (event.path.rfind("event:/", 0) != 0) {
        refuse(at + ".path", "not an event path");
    }
    // length is at least 1, so lengthMs - 1 below cannot wrap.
    event.lengthMs = integer(entry["length"], at + ".length", 1, maxLengthMs);
    event.loop = boolean(entry["loop"], at + ".loop");
    event.volume = number(entry["volume"], at + ".volume", 0.0f, 4.0f);
    event.spatial = boolean(entry["spatial"], at + ".spatial");
    const std::string pick = text(entry["pick"], at + ".pick");
    if (pick != "all" && pick != "random") {
        refuse(at + ".pick", "not all or random");
    }
    event.pickRandom = pick == "random";
    event.parameters = readParameters(entry["parameters"], at + ".parameters");
    // The event's own parameters join the global names for this event's modulations only.
    std::set<std::string> known = globals;
    for (const ParameterDeclaration& parameter : event.parameters) {
        known.insert(parameter.name);
    }
    event.modulations = readModulations(entry["modulations"], at + ".modulations", known, true);
    const Value& layers = array(entry["layers"], at + ".layers", maxLayers);
    if (layers.Empty()) {
        refuse(at + ".layers", "empty");
    }
    for (rapidjson::SizeType i = 0; i < layers.Size(); ++i) {
        const std::string layerAt = at + ".layers[" + std::to_string(i) + "]";
        const Value& layerValue =
            object(layers[i], layerAt, {"sample", "gain", "start", "modulations"});
        LayerDeclaration layer;
        // This is checked before the range so that sampleCount - 1 cannot wrap when the bank has
        // no samples.
        if (sampleCount == 0) {
            refuse(layerAt + ".sample", "the bank has no samples");
        }
        // A layer names a sample by its index in the samples list: with 3 samples, the index may
        // be 0 to 2.
        layer.sample = static_cast<int>(integer(layerValue["sample"], layerAt + ".sample", 0,
                                                static_cast<std::uint32_t>(sampleCount - 1)));
        layer.gain = number(layerValue["gain"], layerAt + ".gain", 0.0f, 4.0f);
        // A layer starts inside its event: with a length of 1000 ms, start may be 0 to 999.
        layer.startMs = integer(layerValue["start"], layerAt + ".start", 0, event.lengthMs - 1);
        layer.modulations =
            readModulations(layerValue["modulations"], layerAt + ".modulations", known, false);
        event.layers.push_back(std::move(layer));
    }
    return event;
}

Manifest read(const rapidjson::Document& document) {
    const Value& root = object(document, "manifest", {"format", "parameters", "samples", "events"});
    // Only format 1 is accepted; integer already refuses any other value before this comparison.
    if (integer(root["format"], "format", 1, 1) != 1) {
        refuse("format", "unknown");
    }
    Manifest manifest;
    manifest.parameters = readParameters(root["parameters"], "parameters");
    std::set<std::string> globals;
    for (const ParameterDeclaration& parameter : manifest.parameters) {
        globals.insert(parameter.name);
    }
    manifest.samples = readSamples(root["samples"]);
    const Value& events = array(root["events"], "events", maxEvents);
    std::set<std::string> paths;
    for (rapidjson::SizeType i = 0; i < events.Size(); ++i) {
        const std::string at = "events[" + std::to_string(i) + "]";
        // Each event is checked against the sample count and the global names, and event paths
        // must be unique across the bank.
        EventDeclaration event = readEvent(events[i], at, manifest.samples.size(), globals);
        if (!paths.insert(event.path).second) {
            refuse(at, "a second event " + event.path);
        }
        manifest.events.push_back(std::move(event));
    }
    return manifest;
}

} // namespace

// Piecewise-linear: at or below the first x it gives the first y, above the last x the last y, and
// between two points a straight line. With points (0, 1) and (10, 3), at(5) is 1 + 2 × 5 / 10 = 2.
float Curve::at(float x) const {
    if (points.empty()) {
        // The reader never builds an empty curve, because it refuses empty point lists.
        return 1.0f;
    }
    if (!(x > points.front().first)) { // NaN takes the first point
        return points.front().second;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The search stops at the first point at or beyond x, so an x equal to a point's x gives
        // exactly that point's y.
        if (x <= points[i].first) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return points.back().second;
}

std::optional<Manifest> parseManifest(std::string_view text, std::string& error) {
    // The size is checked first, so oversized text is refused without being parsed.
    if (text.size() > maxManifestBytes) {
        error = "the manifest is larger than " + std::to_string(maxManifestBytes) + " bytes";
        return std::nullopt;
    }
    rapidjson::Document document;
    // Iterative: deeply nested input cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        error = std::string("the manifest is not JSON: ") +
                rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                std::to_string(document.GetErrorOffset());
        return std::nullopt;
    }
    // Refused is the only exception caught here; any other exception propagates to the caller.
    try {
        return read(document);
    } catch (const Refused& refused) {
        // The reason gets a prefix, for example "manifest samples[1].channels: out of range".
        error = "manifest " + refused.reason;
        return std::nullopt;
    }
}

} // namespace platform::studio::detail
