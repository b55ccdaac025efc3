#pragma once

#include <string>
#include <vector>

namespace levelcheck {

/// A loose body that starts where it cannot rest.
struct BodyProblem {
    std::string Object;
    std::string Reason;
};

/// Looks at every collider of the running engine's simulation as the level placed it: a dynamic
/// body may not start deeper than `overlap` metres inside another body or the ground (pairs whose
/// layers do not collide, triggers and the colliders of one body are left alone), and one that
/// falls may not start more than `floating` metres above whatever is under it.
std::vector<BodyProblem> FindBodyProblems(float overlap, float floating);

} // namespace levelcheck
