#include "apps/gravitygun/LoadFailurePanel.h"

#include "engine/platform/Window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace app {

void LoadFailurePanel::Draw(const engine::platform::Window& window, std::string_view failure) {
    glViewport(0, 0, window.DrawableWidth(), window.DrawableHeight());
    glClearColor(0.10f, 0.10f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* view = ImGui::GetMainViewport();
    // ImGui's built-in font is a 13 px bitmap: whole-number scales keep it sharp; two on a phone-sized
    // window gives about 38 characters a line.
    const float scale = std::max(1.0f, std::floor(view->WorkSize.x / 270.0f));
    ImGui::SetNextWindowPos(view->WorkPos);
    ImGui::SetNextWindowSize(view->WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f * scale, 16.0f * scale));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f * scale, 6.0f * scale));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.10f, 0.10f, 0.12f, 1.0f));
    ImGui::Begin("##load-failure", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::SetWindowFontScale(scale);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.62f, 0.25f, 1.0f));
    ImGui::TextUnformatted(Title.data(), Title.data() + Title.size());
    ImGui::PopStyleColor();
    ImGui::Separator();
    ImGui::Spacing();

    // The error scrolls on its own once it is taller than the window, so that the way out stays in
    // sight below it. A child's font scale multiplies its parent's: the child keeps its own at 1.
    const float textHeight = ImGui::CalcTextSize(failure.data(), failure.data() + failure.size(), false,
                                                 ImGui::GetContentRegionAvail().x)
                                 .y;
    const float room = ImGui::GetContentRegionAvail().y - 2.0f * ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("##error", ImVec2(0.0f, std::min(textHeight + ImGui::GetStyle().ItemSpacing.y, room)));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(failure.data(), failure.data() + failure.size());
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::Spacing();
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.65f, 0.65f, 0.70f, 1.0f));
    ImGui::TextUnformatted(Footer.data(), Footer.data() + Footer.size());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace app
