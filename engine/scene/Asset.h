#pragma once

#include "engine/scene/Handled.h"

#include <string>

namespace engine::scene {

class TypeInfo;

/// Base of editor-authored data assets (tuning tables, level lists, templates). Loaded once per
/// path by the AssetDatabase and only read afterwards.
class Asset : public Handled {
public:
    /// Path relative to the assets folder, e.g. "data/StaticData.json".
    const std::string& AssetPath() const { return _path; }

    /// Called once its fields are read; throw FieldError to reject the asset (the message becomes
    /// the load error's reason).
    virtual void Validate() const {}

    /// The reflected type the asset was loaded as (null for templates).
    const TypeInfo* GetTypeInfo() const { return _type; }

private:
    friend class AssetDatabase;
    std::string _path;
    const TypeInfo* _type = nullptr;
};

} // namespace engine::scene
