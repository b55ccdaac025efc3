#pragma once

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorLayer.h"
#include "engine/anim/AnimatorParameter.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine::anim {

/// A state machine asset played by Animator components: typed parameters, layers of states with
/// transitions, and clips (inline or by file). JSON under assets/ ({"type": "AnimatorController",
/// "Parameters": [...], "Layers": [...], "Clips": [...]}), documented in docs/animation.md.
/// Loading resolves every name (parameters, states, clips, behaviour types, animated component
/// fields); anything that does not resolve is a load error naming the place and the reason.
/// Read-only once loaded.
class AnimatorController : public scene::Asset {
public:
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;
    std::vector<std::unique_ptr<AnimationClip>> Clips; // inline clips, by Name

    /// Resolves names to indices and collects the bindings; throws FieldError on the first fault.
    void Validate() const override;

    /// Index of a parameter, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of a state of a layer, or -1 (also for a layer out of range).
    int FindState(int layer, std::string_view name) const;
    /// An inline clip by name, or nullptr.
    const AnimationClip* FindClip(std::string_view name) const;

    /// Every distinct animated target of the controller's clips.
    const std::vector<AnimationBinding>& Bindings() const { return _bindings; }
    /// For each curve of `clip` (one of the controller's), the index of its binding; empty for a
    /// clip the controller does not play.
    const std::vector<int>& CurveBindings(const AnimationClip& clip) const;

    /// The hash animators report for state names (32-bit FNV-1a, as a signed int).
    static int32_t StringToHash(std::string_view name);

    static void Reflect(scene::TypeBuilder<AnimatorController>& type);

private:
    void Compile();
    void AddClip(const AnimationClip& clip);

    std::vector<AnimationBinding> _bindings;
    std::map<const AnimationClip*, std::vector<int>> _curveBindings;
};

} // namespace engine::anim
