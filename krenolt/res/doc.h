// Resource identifiers of the map program's map document and drawing.
#pragma once
