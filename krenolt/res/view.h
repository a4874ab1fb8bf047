// Resource identifiers of the map program's map view.
#pragma once
