#pragma once

#include "engine/scene/FieldError.h"
#include "engine/scene/ReadContext.h"

namespace test_support {

/// A read context for values that name no ids and no assets: a field read outside any file.
struct NoReferences : engine::scene::ReadContext {
    engine::scene::Handled& ResolveId(std::string_view) override { throw engine::scene::FieldError("no ids"); }
    engine::scene::Handled& LoadAsset(std::string_view) override { throw engine::scene::FieldError("no assets"); }
};

} // namespace test_support
