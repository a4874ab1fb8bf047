// Resource identifiers of the map program's map view.
#pragma once

// Commands of the map view.
#define ID_VIEW_HAND_PAN 33066
#define ID_VIEW_WHEEL_ZOOM_IN 33283
#define ID_VIEW_WHEEL_ZOOM_OUT 33284
