#pragma once

#include "engine/ui/FillGeometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFillMethod.h"
#include "engine/ui/ImageType.h"
#include "engine/ui/UiMeshBuilder.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine::ui {

/// A sprite or a plain colour filling its rect. The sprite is a PNG under the assets folder
/// ("ui/Panel.png"), drawn tinted by Color; without one (or when it does not load, which is
/// logged once) the rect is drawn in Color alone. "Color" and "FillAmount" are what animations
/// drive.
class Image : public Graphic {
public:
    std::string Sprite;
    ImageType Type = ImageType::Simple;
    ImageFillMethod FillMethod = ImageFillMethod::Radial360;
    /// See ImageFillMethod for what each value means per method.
    int FillOrigin = 0;
    /// 0 (nothing) to 1 (all); for Filled images.
    float FillAmount = 1.0f;
    /// The direction of a radial fill.
    bool FillClockwise = true;
    /// Shrinks the drawn rect (Simple and Filled) to the sprite's aspect ratio, centred.
    bool PreserveAspect = false;
    /// Nine-slice borders in sprite pixels (left, bottom, right, top) for Sliced; one sprite pixel
    /// is one canvas unit. Borders larger than the rect shrink to fit.
    glm::vec4 Border{0.0f};

    Image();

    void Populate(UiMeshBuilder& mesh, UiResources& resources, const RectSpace& space,
                  const glm::vec4& multiplier) override;

    static void Reflect(scene::TypeBuilder<Image>& type);

protected:
    bool DrawInputsOtherThanFloatsChanged() const override;
    void KeepDrawInputsOtherThanFloats() override;

private:
    struct DrawnInputs {
        std::string Sprite;
        ImageType Type = ImageType::Simple;
        ImageFillMethod FillMethod = ImageFillMethod::Radial360;
        int FillOrigin = 0;
    };
    DrawnInputs _drawnInputs;

    // Reused every frame so that drawing a fill does not allocate.
    std::vector<FillGeometry::Vertex> _fill;
    std::vector<UiMeshBuilder::Vertex> _vertices;
};

} // namespace engine::ui
