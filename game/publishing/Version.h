#pragma once

/// The store channel this build is made for; fixed when the app is built.
class Version {
public:
    static constexpr bool IsXiaoMi() { return true; }
    static constexpr bool IsHuaWei() { return false; }
    static constexpr bool IsOppo() { return false; }
    static constexpr bool IsVivo() { return false; }
    static constexpr bool IsDouYin() { return false; }
};
