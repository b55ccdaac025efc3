#pragma once

/// A process-wide object kept alive by GlobalObjectManager.
class IGlobalObject {
public:
    virtual ~IGlobalObject() = default;

    virtual void Active() = 0;

    /// Detaches the object from its global access point; the next access creates a fresh one. The
    /// object itself stays alive (GlobalObjectManager owns it) so references still held stay valid.
    virtual void Release() = 0;
};
