/*
 * Gathers the event names as compile-time strings, so callers refer to a member and a mistyped
 * name fails to compile. GameButtons picks one by its object's name and hands it to SDKManager as
 * a plain C string. The literals have static storage, so the pointers stay valid for the whole
 * run.
 */
#pragma once

/// Analytics event names as the publisher's dashboards know them; each value is its own name.
struct CustomeEventName {
    // Casing varies between the names (show here, Show in the next two); changing a value's
    // spelling makes it a different event name.
    static constexpr const char* MainUI_show = "MainUI_show";
    static constexpr const char* FailureUI_Show = "FailureUI_Show";
    static constexpr const char* WinUI_Show = "WinUI_Show";
    static constexpr const char* MainUI_Start_Click = "MainUI_Start_Click";
    static constexpr const char* MainUI_GameSel_Click = "MainUI_GameSel_Click";
    static constexpr const char* promote_Vclick = "promote_Vclick";
    static constexpr const char* video_promote_Vclick = "video_promote_Vclick";
    // The numbers run 1, then 3 to 30 in steps of three, then 35 to 60 in steps of five; those
    // between have no constant.
    static constexpr const char* Achievement_mission1 = "Achievement_mission1";
    static constexpr const char* Achievement_mission3 = "Achievement_mission3";
    static constexpr const char* Achievement_mission6 = "Achievement_mission6";
    static constexpr const char* Achievement_mission9 = "Achievement_mission9";
    static constexpr const char* Achievement_mission12 = "Achievement_mission12";
    static constexpr const char* Achievement_mission15 = "Achievement_mission15";
    static constexpr const char* Achievement_mission18 = "Achievement_mission18";
    static constexpr const char* Achievement_mission21 = "Achievement_mission21";
    static constexpr const char* Achievement_mission24 = "Achievement_mission24";
    static constexpr const char* Achievement_mission27 = "Achievement_mission27";
    static constexpr const char* Achievement_mission30 = "Achievement_mission30";
    static constexpr const char* Achievement_mission35 = "Achievement_mission35";
    static constexpr const char* Achievement_mission40 = "Achievement_mission40";
    static constexpr const char* Achievement_mission45 = "Achievement_mission45";
    static constexpr const char* Achievement_mission50 = "Achievement_mission50";
    static constexpr const char* Achievement_mission55 = "Achievement_mission55";
    static constexpr const char* Achievement_mission60 = "Achievement_mission60";
};
