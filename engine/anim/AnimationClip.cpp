/*
 * Reads, writes and checks animation clips as JSON. The reflected clip fields take in curves and
 * events, whose codecs turn each JSON object into a struct and reject unknown keys, wrong types
 * and targets that cannot be animated. A curve's target fixes its Width first, and that width then
 * decides which key values are accepted and how they are written back. Key order and time ranges
 * are left to Validate, since an event's codec does not see the clip's Length.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/AnimJson.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace engine::anim {
namespace {

using json::Json;
using scene::FieldError;

// Used for both reading and writing. CurveProperty::Field is left out because a field curve is
// recognised by its 'Component' and 'Field' keys, so "Property": "Field" is rejected.
constexpr std::pair<CurveProperty, std::string_view> PropertyNames[] = {
    {CurveProperty::LocalPosition, "LocalPosition"},
    {CurveProperty::LocalRotation, "LocalRotation"},
    {CurveProperty::LocalScale, "LocalScale"},
    {CurveProperty::Active, "Active"},
};
constexpr std::pair<CurveInterpolation, std::string_view> InterpolationNames[] = {
    {CurveInterpolation::Linear, "Linear"},
    {CurveInterpolation::Step, "Step"},
};

/// Width of a component field curve; throws unless the type and its float-like field exist.
int FieldWidth(const std::string& component, const std::string& field) {
    const scene::TypeInfo* type = scene::TypeRegistry::Instance().Find(component);
    if (!type || type->Kind != scene::TypeKind::Component) {
        throw FieldError("'Component': no component type " + json::Quote(component));
    }
    const scene::FieldInfo* info = type->FindField(field);
    if (!info) {
        throw FieldError("'Field': " + json::Quote(component) + " has no field " + json::Quote(field));
    }
    // A field needs both a float count and a setter, or there would be no way to put a sampled
    // value into it.
    if (info->FloatCount == 0 || !info->SetFloats) {
        throw FieldError("'Field': " + json::Quote(component + "." + field) +
                         " is not made of floats (float, bool, vec2/3/4) and cannot be animated");
    }
    return info->FloatCount;
}

// Fills the first `width` floats of the key. With width 1 a bare number, a boolean (true becomes
// 1) or a one-element array will do; with width 3 only an array of exactly three numbers passes,
// so [1, 2] throws.
void ReadKeyValue(const Json& value, int width, AnimationKey& key) {
    if (value.is_number() && width == 1) {
        key.Value[0] = value.get<float>();
        return;
    }
    if (value.is_boolean() && width == 1) {
        key.Value[0] = value.get<bool>() ? 1.0f : 0.0f;
        return;
    }
    if (!value.is_array() || static_cast<int>(value.size()) != width) {
        throw FieldError(
            "'Value': expected " +
            (width == 1 ? std::string("a number") : "an array of " + std::to_string(width) + " numbers") +
            ", got " +
            (value.is_array() ? "an array of " + std::to_string(value.size()) : value.type_name()));
    }
    for (int i = 0; i < width; ++i) {
        // Booleans are accepted only as a bare value, not inside an array.
        if (!value[i].is_number()) {
            throw FieldError("'Value': element " + std::to_string(i) + " is a " + value[i].type_name() +
                             ", not a number");
        }
        key.Value[i] = value[i].get<float>();
    }
}

} // namespace
} // namespace engine::anim

// Specialised outside engine::anim because a template specialisation has to be declared in a
// namespace that encloses the template's own.
template <> struct engine::scene::FieldCodec<engine::anim::AnimationCurve> {
    static void Read(anim::AnimationCurve& out, const nlohmann::json& v, ReadContext&) {
        using namespace engine::anim;
        json::CheckObject(v, {"Path", "Property", "Component", "Field", "Interpolation", "Keys"});
        // Filled as a local and moved to `out` at the very end, so a throw on the way leaves `out`
        // as it was.
        AnimationCurve curve;
        curve.Path = json::String(v, "Path", false);
        // One of the two keys is enough to make it a field curve, so a 'Component' without its
        // 'Field' is reported as a missing 'Field' and not as a missing 'Property'.
        const bool isField = json::Find(v, "Component") || json::Find(v, "Field");
        if (isField) {
            if (json::Find(v, "Property")) {
                throw FieldError("give either 'Property' or 'Component' and 'Field', not both");
            }
            curve.Property = CurveProperty::Field;
            curve.Component = json::String(v, "Component", true);
            curve.Field = json::String(v, "Field", true);
            curve.Width = FieldWidth(curve.Component, curve.Field);
        } else {
            if (!json::Find(v, "Property")) {
                throw FieldError("a curve names a 'Property' or a 'Component' and its 'Field'");
            }
            curve.Property = json::Choice(v, "Property", PropertyNames);
            // Active is a single on/off value; position, rotation and scale take three numbers
            // each, so a rotation key with four is rejected.
            curve.Width = curve.Property == CurveProperty::Active ? 1 : 3;
        }
        if (json::Find(v, "Interpolation")) {
            curve.Interpolation = json::Choice(v, "Interpolation", InterpolationNames);
        }
        // Comes after the 'Interpolation' key is read, so it overrides even an explicit "Linear".
        if (curve.Property == CurveProperty::Active) {
            curve.Interpolation = CurveInterpolation::Step; // an object is on or off
        }
        const Json& keys = json::Array(v, "Keys");
        if (keys.empty()) {
            throw FieldError("'Keys': a curve needs at least one key");
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            // Puts the key's index in front of any error inside, as in "key 2: a key has a 'Time'
            // and a 'Value'".
            json::Within("key " + std::to_string(i), [&] {
                json::CheckObject(keys[i], {"Time", "Value"});
                AnimationKey key;
                // Both must be present: Number would otherwise turn a missing time into 0, and the
                // const lookup of "Value" below may only be used on a key that exists.
                if (!json::Find(keys[i], "Time") || !json::Find(keys[i], "Value")) {
                    throw FieldError("a key has a 'Time' and a 'Value'");
                }
                key.Time = json::Number(keys[i], "Time", 0.0f);
                // Relies on curve.Width, which is why the target is resolved before the keys.
                ReadKeyValue(keys[i]["Value"], curve.Width, key);
                curve.Keys.push_back(key);
            });
        }
        out = std::move(curve);
    }
    // Produces a form that Read accepts: either 'Property' or the 'Component' and 'Field' pair,
    // never both. The interpolation is written even when the source left it out.
    static nlohmann::json Write(const anim::AnimationCurve& curve) {
        using namespace engine::anim;
        nlohmann::json out = {{"Path", curve.Path}};
        if (curve.Property == CurveProperty::Field) {
            out["Component"] = curve.Component;
            out["Field"] = curve.Field;
        } else {
            out["Property"] = json::NameOf(curve.Property, PropertyNames);
        }
        out["Interpolation"] = json::NameOf(curve.Interpolation, InterpolationNames);
        nlohmann::json keys = nlohmann::json::array();
        for (const AnimationKey& key : curve.Keys) {
            nlohmann::json value = nlohmann::json::array();
            for (int i = 0; i < curve.Width; ++i) {
                value.push_back(key.Value[i]);
            }
            // Width 1 is written as a bare number, wider values as an array. A key read from true
            // therefore comes back as 1.0.
            keys.push_back({{"Time", key.Time}, {"Value", curve.Width == 1 ? value[0] : value}});
        }
        out["Keys"] = std::move(keys);
        return out;
    }
};

template <> struct engine::scene::FieldCodec<engine::anim::AnimationEvent> {
    static void Read(anim::AnimationEvent& out, const nlohmann::json& v, ReadContext&) {
        using namespace engine::anim;
        json::CheckObject(v, {"Time", "Method", "Argument"});
        // Checked here because Number would silently place an event without a time at 0.
        if (!json::Find(v, "Time")) {
            throw FieldError("'Time' is missing");
        }
        AnimationEvent event;
        event.Time = json::Number(v, "Time", 0.0f);
        event.Method = json::String(v, "Method", true);
        // String only makes sure the key is there; "" would get past it.
        if (event.Method.empty()) {
            throw FieldError("'Method' is empty");
        }
        // Tells an absent argument from an empty one, both of which leave Argument as "", so that
        // Write can restore the difference.
        event.HasArgument = json::Find(v, "Argument") != nullptr;
        event.Argument = json::String(v, "Argument", false);
        out = std::move(event);
    }
    static nlohmann::json Write(const anim::AnimationEvent& event) {
        nlohmann::json out = {{"Time", event.Time}, {"Method", event.Method}};
        if (event.HasArgument) {
            out["Argument"] = event.Argument;
        }
        return out;
    }
};

namespace engine::anim {

ENGINE_REFLECT(AnimationClip);

// The codecs have to stay above this point: a specialisation must be declared before the first use
// that would instantiate the template.
void AnimationClip::Reflect(scene::TypeBuilder<AnimationClip>& type) {
    type.Field("Name", &AnimationClip::Name)
        .Field("Length", &AnimationClip::Length)
        .Field("Loop", &AnimationClip::Loop)
        .Field("Curves", &AnimationClip::Curves)
        .Field("Events", &AnimationClip::Events);
}

// Throws a FieldError at the first fault found and changes nothing. Length is checked first
// because the event range below depends on it.
void AnimationClip::Validate() const {
    // Written as !(Length > 0) so that NaN fails as well; infinity passes that test and needs
    // isfinite.
    if (!(Length > 0.0f) || !std::isfinite(Length)) {
        throw FieldError("'Length' must be a positive number of seconds, got " + std::to_string(Length));
    }
    for (size_t c = 0; c < Curves.size(); ++c) {
        const AnimationCurve& curve = Curves[c];
        for (size_t k = 0; k < curve.Keys.size(); ++k) {
            const float time = curve.Keys[k].Time;
            // There is no upper bound here: a key may lie beyond Length, unlike an event.
            if (!std::isfinite(time) || time < 0.0f) {
                throw FieldError("curve " + std::to_string(c) + ": key " + std::to_string(k) +
                                 ": 'Time' must not be negative");
            }
            // Equal times are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 throws at key 2.
            if (k > 0 && time < curve.Keys[k - 1].Time) {
                throw FieldError("curve " + std::to_string(c) + ": key " + std::to_string(k) +
                                 ": keys must be in time order (" + std::to_string(time) + " after " +
                                 std::to_string(curve.Keys[k - 1].Time) + ")");
            }
        }
    }
    for (size_t e = 0; e < Events.size(); ++e) {
        const float time = Events[e].Time;
        // Both ends count as inside, so in a clip of 2 s events at 0 and at 2 are valid.
        if (!std::isfinite(time) || time < 0.0f || time > Length) {
            throw FieldError("event " + std::to_string(e) + " (" + json::Quote(Events[e].Method) +
                             "): 'Time' " + std::to_string(time) + " is outside the clip (0 to " +
                             std::to_string(Length) + " s)");
        }
    }
}

} // namespace engine::anim
