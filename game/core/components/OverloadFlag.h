#pragma once

/// The gun holds its maximum mass; GravityMassSystem removes it once the selection is gone.
struct OverloadFlag {};
