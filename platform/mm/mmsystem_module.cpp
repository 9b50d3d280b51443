// The module a driver loads as "MMSystem.dll" to learn that the multimedia services are there.
// The services themselves live in the platform library, which this module links, so the names
// a driver looks up here resolve to them.
#include <win16/mmsystem.h>
