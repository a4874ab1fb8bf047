// Resource identifiers of the map program's application shell.
#pragma once
