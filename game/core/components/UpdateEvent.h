#pragma once

/// One-frame. Nothing raises it and no system reads it.
struct UpdateEvent {};
